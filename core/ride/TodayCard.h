#pragma once

namespace veltrano {

// The card the Today screen shows.
enum class TodayCard { freeRide, readyMade, planned, finished, loading, empty };

// The first of the flags that holds decides, in this order; a chosen ride
// hides the finished-ride card.
constexpr TodayCard todayCard(bool isFreeRide, bool hasReadyMade, bool hasPlannedWorkout, bool hasFinishedToday, bool busy)
{
    if (isFreeRide)
        return TodayCard::freeRide;
    if (hasReadyMade)
        return TodayCard::readyMade;
    if (hasPlannedWorkout)
        return TodayCard::planned;
    if (hasFinishedToday)
        return TodayCard::finished;
    if (busy)
        return TodayCard::loading;
    return TodayCard::empty;
}

} // namespace veltrano
