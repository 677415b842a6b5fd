#pragma once

// The profile of a workout or a ridden workout as a row of rounded bars: each as
// wide as its seconds, as high as its watts against the highest, coloured by the
// power zone of its watts; with a marker where the ride is now. The geometry
// only: the view paints what these give.

#include "screens/ChartPaint.h"
#include "workout/ProfileBar.h"
#include "workout/Zones.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace veltrano {

struct ProfileChart {
    // The bar the ride is in and the seconds spent in it.
    using Now = ChartNow;

    // A bar's place: its left edge and its share of the width, gap included.
    struct LayoutEntry {
        double x = 0;
        double width = 0;
        bool operator==(const LayoutEntry&) const = default;
    };

    // Seconds a bar without seconds counts for.
    static constexpr qint64 openSeconds = 300;

    std::vector<ProfileBar> bars;
    std::optional<qint64> ftp;
    std::optional<Now> now;
    double gap = 2;
    double radius = 4;

    std::vector<LayoutEntry> layout(double width) const;
    // The bars as drawn in a chart `height` points high, in bar order.
    std::vector<ChartBar> drawnBars(const std::vector<LayoutEntry>& layout, double height) const;
    // The marker's position, never past the right end of its bar; none without
    // `now` or when it names no bar.
    std::optional<double> markerX(const std::vector<LayoutEntry>& layout) const;

    // The colour of a zone; white at 0.25 without one.
    static ChartColor color(std::optional<PowerZone> zone);
    // The marker capsule at `x`: 2.5 wide, overhanging the chart by 3 above and below.
    static QRectF markerRect(double x, double height);
};

} // namespace veltrano
