#pragma once

// The shared look for painting: theme colours as Qt colours, the timing curves
// as Qt easing curves, and the shapes and fills of the glass surfaces.

#include "screens/Theme.h"

#include <QColor>
#include <QEasingCurve>
#include <QPainterPath>
#include <QRectF>

class QPainter;

class QScrollArea;

namespace veltrano::Look {

QColor color(Theme::Color name);
// `color` with its opacity multiplied by `opacity`.
QColor faded(const QColor& color, double opacity);
QColor white(double opacity);

QEasingCurve easing(const Theme::CubicBezier& curve);
// The shared spring, run over springDuration(); with Reduce Motion a change
// applies at once instead.
QEasingCurve springCurve();
int springDurationMs();

// A rounded rectangle with continuous corners: the curve eases into the
// straight edges instead of meeting them at a circle's tangent. The radius
// shrinks where the rectangle is too small for it.
QPainterPath continuousRect(const QRectF& rect, double radius);
// A rectangle with fully rounded ends along its shorter side.
QPainterPath capsule(const QRectF& rect);

// The glass behind panels and buttons: grey 0.13 at opacity 0.94, flat.
QColor glassFill();
void paintGlass(QPainter& painter, const QPainterPath& shape);

// Device pixels per point of what `painter` paints on: the screen's, or an
// image's while a widget is rendered into one (the widget's own ratio stays the
// screen's then). For layers kept as images, so that they land pixel for pixel.
double paintRatio(const QPainter& painter);

// A scroll area without frame that scrolls only vertically and lets the
// window's background show through, its content sized to its width. It takes
// no keyboard focus itself.
QScrollArea* verticalScrollArea();

} // namespace veltrano::Look
