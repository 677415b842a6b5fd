/*
 * Decides how a part enters or leaves from its phase and whether it is wanted, keeping no state:
 * the caller stores the phase that next returns and passes it in again. swap takes its moves from
 * next.
 */
#include "screens/Presence.h"

#include <algorithm>
#include <cmath>

namespace veltrano::Presence {

Step next(Phase phase, bool wanted, bool animated)
{
    switch (phase) {
    case Phase::absent:
        if (!wanted)
            return {Phase::absent, Move::none};
        return {Phase::present, animated ? Move::fadeIn : Move::show};
    case Phase::present:
        if (wanted)
            return {Phase::present, Move::none};
        return animated ? Step{Phase::leaving, Move::fadeOut} : Step{Phase::absent, Move::remove};
    case Phase::leaving:
        if (wanted)
            return {Phase::present, animated ? Move::fadeIn : Move::show};
        return animated ? Step{Phase::leaving, Move::none} : Step{Phase::absent, Move::remove};
    }
    return {Phase::absent, Move::none};
}

Swap swap(bool animated)
{
    // The earlier part is never animated, so its move is always remove.
    return {next(Phase::absent, true, animated).move, next(Phase::present, false, animated).move,
            next(Phase::leaving, false, false).move};
}

double fadeSeconds(double from, double to, double whole)
{
    // std::clamp would let NaN through, so it counts as 0. From 0.25 to 1 with a whole of 0.4
    // takes 0.3 seconds.
    const auto clamp = [](double opacity) { return std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0); };
    return std::max(0.0, whole) * std::abs(clamp(to) - clamp(from));
}

} // namespace veltrano::Presence
