/*
 * Paints a text centred on a capsule filled with a fainter shade of the text's own colour. The
 * size hint and the painting use the same font, so the capsule fits the text, and the fixed size
 * policy keeps layouts to that hint.
 */
#include "shell/Tag.h"

#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veltrano {

namespace {

constexpr double kPoints = 11;
constexpr double kPadX = 9;
constexpr double kPadY = 4;

} // namespace

Tag::Tag(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Tag::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    // A new text changes the size hint; a new colour needs only the repaint.
    updateGeometry();
    update();
}

void Tag::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize Tag::sizeHint() const
{
    const QFontMetricsF metrics(Fonts::text(kPoints, QFont::DemiBold));
    // Rounded up so nothing is cut off: an advance of 30.2 plus 18 of padding gives 49.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + 2 * kPadX)),
                 int(std::ceil(metrics.height() + 2 * kPadY)));
}

void Tag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::capsule(rect()), Look::faded(m_color, 0.18));
    painter.setPen(m_color);
    painter.setFont(Fonts::text(kPoints, QFont::DemiBold));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace veltrano
