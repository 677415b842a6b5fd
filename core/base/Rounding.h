#pragma once

#include <cmath>

namespace veltrano {

// To the nearest integer, halves away from zero: 2.5 -> 3, -2.5 -> -3.
inline double roundHalfAway(double x) { return std::round(x); }

// To the nearest integer, halves to even: 2.5 -> 2, 3.5 -> 4.
// std::nearbyint honours the current rounding mode, which this program never changes.
inline double roundHalfEven(double x) { return std::nearbyint(x); }

} // namespace veltrano
