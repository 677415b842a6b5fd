/*
 * Fills one capsule as tall as the constant height, centring it by moving up half that height from
 * the area's middle.
 */
#include "screens/ride/TraceSwatch.h"

#include "shell/Look.h"

#include <QPainter>

namespace veltrano::TraceSwatch {

// Nothing limits the swatch to the area, so an area narrower than 14 is painted past its right
// edge.
void paint(QPainter& painter, const QRectF& area, const QColor& color)
{
    const QRectF rect(area.left(), area.center().y() - height / 2, width, height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::capsule(rect), color);
    painter.restore();
}

} // namespace veltrano::TraceSwatch
