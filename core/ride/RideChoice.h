#pragma once

// Which ride is chosen when more than one of the choices is set: the free ride,
// then a built-in workout, then a planned ride. Start and the Today card both
// decide by this one order, so the card always shows what Start would start.

namespace veltrano {

enum class RideChoice { freeRide, builtIn, planned, nothing };

constexpr RideChoice chosenRide(bool isFreeRide, bool hasCatalogPick, bool hasSelected)
{
    if (isFreeRide)
        return RideChoice::freeRide;
    if (hasCatalogPick)
        return RideChoice::builtIn;
    if (hasSelected)
        return RideChoice::planned;
    return RideChoice::nothing;
}

} // namespace veltrano
