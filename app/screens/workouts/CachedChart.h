#pragma once

// The list rows' small workout charts, painted once into an image and laid
// down from it on later paints. A chart of many rounded, gradient-filled bars
// took a third of a list repaint, and a row's chart changes only with its
// workout, the FTP or the screen.

#include "screens/RideChart.h"

class QPainter;

namespace veltrano::CachedChart {

// Paints `chart` in `area` as paintRideChart does. The image is kept for the
// chart's layout, the device's pixel ratio and where `area` falls within a
// device pixel, so it lands on the same pixels with the same values, but for a
// level of rounding in some edge and gradient pixels (see LayerCache). Charts
// with traces, a marker or a scrub line, and painters that rotate, shear,
// scale otherwise than by the pixel ratio, fade or blend otherwise than
// source-over are painted directly.
void paint(QPainter& painter, const QRectF& area, const RideChart& chart);

// The images kept; for tests.
int size();
void clear();

} // namespace veltrano::CachedChart
