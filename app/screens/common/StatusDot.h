#pragma once

// A coloured dot and a short status text beside it, 6 points apart. The dot can
// pulse (its opacity breathing once a second) unless the desktop asks for less
// motion. The text is shown as given.

#include <QColor>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace veltrano {

class StatusDot : public QWidget {
    Q_OBJECT
public:
    explicit StatusDot(const QString& text = {}, const QColor& color = Qt::white, bool pulsing = false,
                       QWidget* parent = nullptr);

    void set(const QString& text, const QColor& color, bool pulsing);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    bool pulsing() const { return m_pulsing; }
    // Whether the dot is animating right now (pulsing, and motion allowed).
    bool animating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followMotion();

    QString m_text;
    QColor m_color;
    bool m_pulsing = false;
    double m_dotOpacity = 1;
    QVariantAnimation* m_pulse = nullptr;
};

} // namespace veltrano
