#pragma once

// Paints what the chart layouts of core/screens compute: their colours as Qt
// colours and their rounded, gradient-filled bars.

#include "screens/ChartPaint.h"

#include <QColor>

class QPainter;

namespace veltrano::ChartPainter {

QColor color(const ChartColor& color);
// The bar's rounded rectangle filled from its top colour to its bottom colour.
void paintBar(QPainter& painter, const ChartBar& bar);

} // namespace veltrano::ChartPainter
