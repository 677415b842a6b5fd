/*
 * Works out which part of a screen is free of panels and docks. Strut::fromValues turns raw
 * numbers into edge reservations with their extents, and visibleFrame cuts the screen by those
 * that reach it. Coordinates are the whole desktop's, and QRect's right and bottom are inclusive,
 * hence the ones subtracted throughout.
 */
#include "screens/VisibleFrame.h"

#include <algorithm>

namespace veltrano {

std::optional<Strut> Strut::fromValues(const std::vector<uint32_t>& values, const QSize& desktop)
{
    // Capped before the cast, since a larger unsigned value would turn negative as an int.
    const auto at = [&](std::size_t i) { return int(std::min<uint32_t>(values[i], uint32_t(INT32_MAX))); };
    if (values.size() >= 12) {
        return Strut{at(0), at(1), at(2),  at(3),  at(4),  at(5),
                     at(6), at(7), at(8), at(9), at(10), at(11)};
    }
    // The short form has no extents, so each band spans the whole edge: 0 to 1919 on a desktop
    // 1920 wide.
    if (values.size() >= 4) {
        const int lastX = desktop.width() - 1;
        const int lastY = desktop.height() - 1;
        return Strut{at(0), at(1), at(2), at(3), 0, lastY, 0, lastY, 0, lastX, 0, lastX};
    }
    return std::nullopt;
}

QRect visibleFrame(const QRect& screen, const QRect& available, const Reservations& reservations)
{
    if (reservations.workArea)
        return available;
    int left = screen.left();
    int right = screen.right();
    int top = screen.top();
    int bottom = screen.bottom();
    const QSize& desktop = reservations.desktop;
    // A strut keeps a band along the desktop's edge; it cuts into this screen
    // only where the band overlaps it.
    const auto cuts = [&](const QRect& band) { return band.isValid() && band.intersects(screen); };
    for (const Strut& s : reservations.struts) {
        if (s.top > 0 && cuts(QRect(QPoint(s.topStartX, 0), QPoint(s.topEndX, s.top - 1))))
            top = std::max(top, s.top);
        // On a desktop 1080 high, a strut of 40 covers rows 1040 to 1079, so the last free row is
        // 1039.
        if (s.bottom > 0
            && cuts(QRect(QPoint(s.bottomStartX, desktop.height() - s.bottom), QPoint(s.bottomEndX, desktop.height() - 1))))
            bottom = std::min(bottom, desktop.height() - s.bottom - 1);
        if (s.left > 0 && cuts(QRect(QPoint(0, s.leftStartY), QPoint(s.left - 1, s.leftEndY))))
            left = std::max(left, s.left);
        if (s.right > 0
            && cuts(QRect(QPoint(desktop.width() - s.right, s.rightStartY), QPoint(desktop.width() - 1, s.rightEndY))))
            right = std::min(right, desktop.width() - s.right - 1);
    }
    // A strut that would leave nothing is not heeded.
    const QRect frame(QPoint(left, top), QPoint(right, bottom));
    // The test comes after all cuts, so struts that together leave nothing are all dropped.
    return frame.isValid() ? frame.intersected(available) : available;
}

} // namespace veltrano
