#pragma once

// A small coloured label: the text in 11-point semibold in its colour, on a
// capsule of the same colour at 18 % opacity, padded 9 points left and right
// and 4 above and below. The text arrives finished.

#include <QColor>
#include <QString>
#include <QWidget>

namespace veltrano {

class Tag : public QWidget {
    Q_OBJECT
public:
    explicit Tag(const QString& text, const QColor& color, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};

} // namespace veltrano
