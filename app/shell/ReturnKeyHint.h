#pragma once

// The Return-key sign inside a button that Return triggers: the "return"
// symbol at 11 points, padded 5 left and right and 2 above and below, on a
// rounded rectangle (radius 4, continuous corners) of white at 20 % opacity.
// It repeats what its button says, so it is painted, never announced.

#include <QColor>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace veltrano::ReturnKeyHint {

QSizeF size();
// Paints the hint with its top-left corner at `topLeft`, the symbol in `color`
// (the button's own text colour).
void paint(QPainter& painter, const QPointF& topLeft, const QColor& color);

} // namespace veltrano::ReturnKeyHint
