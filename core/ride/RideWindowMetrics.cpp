/*
 * Holds one row of sizes per width class, given by position in the field order of
 * RideWindowMetrics, so a field inserted or moved there shifts the meaning of these numbers.
 */
#include "ride/RideWindowMetrics.h"

namespace veltrano {

RideWindowMetrics RideWindowMetrics::of(RideWindowLayout layout)
{
    switch (layout) {
    case RideWindowLayout::compact:
        return {layout, 34, 0, 16, 14, 10, 40, 28, 15, 54, 6, 1.4, 1.5, 2, 10.5};
    case RideWindowLayout::regular:
        return {layout, 40, 2, 20, 14, 14, 56, 40, 17, 84, 8, 1.6, 2, 3, 11};
    case RideWindowLayout::large:
        break;
    }
    return {RideWindowLayout::large, 40, 4, 24, 16, 18, 76, 52, 22, 150, 10, 2, 2.5, 4, 11};
}

} // namespace veltrano
