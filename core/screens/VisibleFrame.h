#pragma once

// The part of a screen that windows may use. Where the window manager publishes
// a work area it has already left out its panels and docks; where it publishes
// none (a tiling window manager such as i3), the screen is taken less what the
// dock windows keep along its edges through their struts.
//
// Everything here is in the window system's pixels, with y growing downward
// from the top-left corner of the whole desktop.

#include <QList>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

namespace veltrano {

// What one dock window keeps along the desktop's edges: how far in from each
// edge, over which span of that edge (first and last pixel, inclusive).
struct Strut {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int leftStartY = 0, leftEndY = 0;
    int rightStartY = 0, rightEndY = 0;
    int topStartX = 0, topEndX = 0;
    int bottomStartX = 0, bottomEndX = 0;

    // The twelve values of a partial strut, or the four of a plain one (which
    // spans whole edges of `desktop`); none for any other count.
    static std::optional<Strut> fromValues(const std::vector<uint32_t>& values, const QSize& desktop);

    bool operator==(const Strut&) const = default;
};

struct Reservations {
    // The window manager publishes a work area, and the screen's available
    // geometry already leaves the docks out.
    bool workArea = true;
    // The struts of the dock windows shown, when it publishes none.
    QList<Strut> struts;
    // The size of the whole desktop, from whose edges struts count.
    QSize desktop;

    bool operator==(const Reservations&) const = default;
};

// The visible frame of `screen` (its whole geometry) whose available geometry
// as the window manager reports it is `available`.
QRect visibleFrame(const QRect& screen, const QRect& available, const Reservations& reservations);

} // namespace veltrano
