#pragma once

// A symbol drawn from the icon font in one colour, centred in its frame; it
// says nothing to a screen reader. It can bounce once (a short swell and settle
// on the theme spring) unless the desktop asks for less motion.

#include <QColor>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace veltrano {

class Glyph : public QWidget {
    Q_OBJECT
public:
    // `frameWidth` 0: as wide as the symbol.
    Glyph(const QString& symbol, double points, const QColor& color, double frameWidth = 0, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);
    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }
    // Swells and settles once; nothing under Reduce Motion.
    void bounce();
    bool bouncing() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_points;
    QColor m_color;
    double m_frameWidth;
    double m_scale = 1;
    QVariantAnimation* m_bounce = nullptr;
};

} // namespace veltrano
