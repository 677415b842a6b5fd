/*
 * Measures and paints a small key sign; paint() takes its box from size(), so the room a caller
 * reserves matches what is filled.
 */
#include "shell/ReturnKeyHint.h"

#include "shell/Fonts.h"
#include "shell/Look.h"
#include "screens/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>

namespace veltrano::ReturnKeyHint {

namespace {

constexpr double kPoints = 11;
constexpr double kPadX = 5;
constexpr double kPadY = 2;

QString glyph() { return Symbols::glyph(u"return"); }

} // namespace

QSizeF size()
{
    // The icon font's glyphs fill a square of its size.
    const QFontMetricsF metrics(Fonts::symbol(kPoints));
    // Only the width depends on the glyph; the height stays 11 + 2 × 2 = 15.
    return QSizeF(metrics.horizontalAdvance(glyph()) + 2 * kPadX, kPoints + 2 * kPadY);
}

void paint(QPainter& painter, const QPointF& topLeft, const QColor& color)
{
    const QRectF box(topLeft, size());
    // Antialiasing, pen and font change below; the caller gets its own back at restore().
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::continuousRect(box, 4), Look::white(0.2));
    painter.setPen(color);
    painter.setFont(Fonts::symbol(kPoints));
    painter.drawText(box, Qt::AlignCenter, glyph());
    painter.restore();
}

} // namespace veltrano::ReturnKeyHint
