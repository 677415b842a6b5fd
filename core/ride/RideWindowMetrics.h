#pragma once

// Every size of the ride window's content, one row per width class. The window
// builds the row from its width on every render and hands it to each block.
// Sizes are device-independent pixels.

#include "ride/RideView.h"

namespace veltrano {

struct RideWindowMetrics {
    RideWindowLayout layout = RideWindowLayout::regular;
    double toolbar = 0;   // height of the toolbar
    double top = 0;       // padding above the content
    double side = 0;      // padding left and right of the content
    double bottom = 0;    // padding below the content
    double gap = 0;       // spacing between the content rows
    double power = 0;     // size of the power figure
    double time = 0;      // size of the time figure
    double readout = 0;   // size of the readout figures
    double chart = 0;     // height of the workout chart
    double chartGap = 0;  // spacing between the readouts and the chart
    double lineWidth = 0; // width of the chart's traces
    double barGap = 0;    // gap between the chart's bars
    double radius = 0;    // corner radius of the chart's bars
    double foot = 0;      // size of the blocks' small caption texts

    static RideWindowMetrics of(RideWindowLayout layout);
    // The row of the width's class.
    static RideWindowMetrics forWidth(double width) { return of(rideWindowLayout(width)); }

    // The chart block's height: the chart's frame (chart + 6), a gap of 3 and a
    // caption line of 13. The control notice takes the same room in its place.
    double chartBlock() const { return chart + 22; }

    bool operator==(const RideWindowMetrics&) const = default;
};

} // namespace veltrano
