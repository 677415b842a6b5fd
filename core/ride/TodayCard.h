#pragma once

#include "ride/RideChoice.h"

namespace veltrano {

// The card the Today screen shows.
enum class TodayCard { freeRide, readyMade, planned, finished, loading, empty };

// The chosen ride decides first, in the order of chosenRide(); a planned ride
// shows only once its workout is loaded. Without a ride to show, a ride finished
// today wins over a load in progress.
constexpr TodayCard todayCard(bool isFreeRide, bool hasReadyMade, bool hasPlannedWorkout, bool hasFinishedToday, bool busy)
{
    switch (chosenRide(isFreeRide, hasReadyMade, hasPlannedWorkout)) {
    case RideChoice::freeRide:
        return TodayCard::freeRide;
    case RideChoice::builtIn:
        return TodayCard::readyMade;
    case RideChoice::planned:
        return TodayCard::planned;
    case RideChoice::nothing:
        break;
    }
    if (hasFinishedToday)
        return TodayCard::finished;
    if (busy)
        return TodayCard::loading;
    return TodayCard::empty;
}

} // namespace veltrano
