#include "screens/Pulse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veltrano::Pulse {

Beat beat(double perSecond)
{
    Beat out;
    out.period = 1 / std::max(0.1, perSecond);
    // A fast heart still rests a quarter of each period.
    out.length = std::min(beatSeconds, 0.75 * out.period);
    out.frames = std::max(2, int(std::lround(out.length * framesPerSecond)));
    return out;
}

int frameAt(const Beat& beat, double seconds)
{
    if (seconds <= 0)
        return 0;
    if (seconds >= beat.length)
        return beat.frames;
    return std::min(beat.frames, int(std::floor(seconds / beat.length * beat.frames)));
}

double opacity(const Beat& beat, int frame)
{
    const double at = std::clamp(double(frame) / beat.frames, 0.0, 1.0);
    // Down and up again along half a sine.
    const double dip = std::sin(std::numbers::pi * at);
    return 1 - (1 - lowest) * dip;
}

} // namespace veltrano::Pulse
