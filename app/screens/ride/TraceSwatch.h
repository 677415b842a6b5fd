#pragma once

// The legend sample of a trace colour: a capsule 14 wide and 3 high. Painted
// only, never announced: the text beside it names the trace.

#include <QColor>
#include <QRectF>

class QPainter;

namespace veltrano::TraceSwatch {

inline constexpr double width = 14;
inline constexpr double height = 3;

// The swatch centred vertically at the left edge of `area`.
void paint(QPainter& painter, const QRectF& area, const QColor& color);

} // namespace veltrano::TraceSwatch
