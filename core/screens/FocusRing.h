#pragma once

// The ring that shows which control has the keyboard: the accent colour, as the
// desktop draws its own, around the control's outline with a little air
// between, so that it shows on filled controls as on plain ones. Large areas
// (a list, a row of a card) have no room around them and take it just inside
// their edge instead.

#include "screens/Theme.h"

#include <QRectF>

namespace veltrano::FocusRing {

enum class Shape {
    capsule,     // fully rounded ends along the shorter side
    roundedRect, // corners of the outline's radius
    circle,
};

enum class Placement { outside, inside };

// The control's own outline, in points.
struct Outline {
    Shape shape = Shape::roundedRect;
    QRectF rect;
    double radius = 0; // corner radius of a rounded rectangle
    Placement placement = Placement::outside;
    friend bool operator==(const Outline&, const Outline&) = default;
};

// The ring as drawn: a line of `width` along `rect`, whose corners have
// `radius` (a capsule's and a circle's are half the shorter side).
struct Ring {
    Shape shape = Shape::roundedRect;
    Theme::Color color = Theme::Color::accent;
    double opacity = 1;
    double width = 0;
    QRectF rect; // the middle of the line
    double radius = 0;
    friend bool operator==(const Ring&, const Ring&) = default;
};

// Width of the line and the air between it and an outline it goes around.
inline constexpr double lineWidth = 3;
inline constexpr double air = 1;

Ring ring(const Outline& outline);
// Everything the ring covers: its line's middle grown by half the width.
QRectF bounds(const Ring& ring);

} // namespace veltrano::FocusRing
