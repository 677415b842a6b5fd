#include "screens/ScreenTransition.h"

#include "screens/RootRoute.h"

#include <algorithm>
#include <cmath>

namespace veltrano::ScreenTransition {

Frame frameAt(double progress)
{
    const double fade = std::clamp(progress, 0.0, 1.0);
    const double rest = 1 - progress;
    return {1 - fade, fade, 1 - (1 - RootRoute::incomingScale) * rest, RootRoute::incomingOffset * rest};
}

double displacement(double progress, double width, double height, double devicePixelRatio)
{
    // A point moves most at the top corners: the growth about the centre takes
    // it up by (1 - scale) times half the height as the offset takes it down,
    // both shrinking with the distance left.
    const Frame f = frameAt(progress);
    const double shrink = 1 - f.scale;
    const double across = std::abs(shrink) * width / 2;
    const double down = std::abs(shrink * height / 2 + f.offset);
    return std::max(across, down) * devicePixelRatio;
}

double colourSteps(double progress) { return frameAt(progress).outgoingOpacity * 255; }

bool inSight(double progress)
{
    const Frame f = frameAt(progress);
    return f.incomingOpacity >= f.outgoingOpacity;
}

double settledAfter(const Theme::Spring& spring, double width, double height, double devicePixelRatio)
{
    if (width <= 0 || height <= 0 || devicePixelRatio <= 0)
        return 0;
    const double limit = spring.settlingTime();
    const auto atRest = [&](double seconds) {
        const double p = spring.position(seconds);
        return colourSteps(p) < 0.5 && displacement(p, width, height, devicePixelRatio) < 0.5;
    };
    // The last frame time, on a fine grid, that still differs from rest; the
    // change from differing to resting then lies within one step after it.
    constexpr double step = 0.0005;
    double differs = -1;
    for (double t = 0; t < limit; t += step)
        if (!atRest(t))
            differs = t;
    if (differs < 0)
        return 0;
    double low = differs;
    double high = std::min(differs + step, limit);
    if (!atRest(high))
        return limit;
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        (atRest(mid) ? high : low) = mid;
    }
    return high;
}

} // namespace veltrano::ScreenTransition
