#pragma once

// A small upper-case heading: an optional symbol, 4 points of space, then the
// text upper-cased for the current language, all in 10.5-point semibold with
// 0.6 points of tracking, in one colour. The text arrives finished (looked up
// by the caller).

#include <QColor>
#include <QString>
#include <QWidget>

namespace veltrano {

class Caption : public QWidget {
    Q_OBJECT
public:
    explicit Caption(const QString& text, const QString& symbol = {}, const QColor& color = Qt::white,
                     QWidget* parent = nullptr);

    void setText(const QString& text);
    void setColor(const QColor& color);
    QString shownText() const;
    // The font and the shown text of a caption, for a part that paints one
    // itself (scaled with the rest of it).
    static QFont textFont();
    static QString shown(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QString m_symbol;
    QColor m_color;
};

} // namespace veltrano
