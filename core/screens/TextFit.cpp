#include "screens/TextFit.h"

#include <algorithm>
#include <cmath>

namespace veltrano::TextFit {

Fit fit(double ideal, double room, double minimumScale)
{
    const double smallest = std::clamp(std::isfinite(minimumScale) ? minimumScale : 1.0, 0.0, 1.0);
    if (!(ideal > 0) || room >= ideal)
        return Fit{1, false};
    // A cell without room (or a width that is not a number) still shows the
    // text at its smallest, cut short.
    const double scale = room > 0 ? room / ideal : 0;
    if (scale >= smallest)
        return Fit{scale, false};
    return Fit{smallest, true};
}

} // namespace veltrano::TextFit
