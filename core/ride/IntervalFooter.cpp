#include "ride/IntervalFooter.h"

#include <algorithm>

namespace veltrano::IntervalFooter {

Layout layout(double width, const Widths& w)
{
    Layout out;
    out.elapsedLeft = w.clock + clockGap;
    const auto lead = [&](double room) {
        // The elapsed text and the tag within `room` from the row's start.
        if (w.tag && out.elapsedLeft + w.elapsed + spacing + *w.tag <= room) {
            out.elapsedWidth = w.elapsed;
            out.tagLeft = out.elapsedLeft + w.elapsed + spacing;
            return *out.tagLeft + *w.tag;
        }
        out.elapsedWidth = std::clamp(room - out.elapsedLeft, 0.0, w.elapsed);
        return out.elapsedLeft + out.elapsedWidth;
    };

    if (w.hint && w.hintHolds) {
        // The clock symbol stays; everything else may go before the hint is cut.
        out.hintWidth = std::clamp(width - w.clock - spacing, 0.0, *w.hint);
        out.hintLeft = width - out.hintWidth;
        lead(out.hintLeft - spacing);
        return out;
    }
    const double end = lead(width);
    if (w.hint) {
        out.hintLeft = end + spacing;
        out.hintWidth = std::max(0.0, width - out.hintLeft);
    } else {
        out.hintLeft = width;
    }
    return out;
}

} // namespace veltrano::IntervalFooter
