#pragma once

#include "ride/RideChoice.h"
#include "workout/Models.h"

#include <QString>

#include <optional>

namespace veltrano {

// The card the Today screen shows.
enum class TodayCard { freeRide, readyMade, planned, finished, loading, empty };

// The loaded workout stands for the selected planned ride only when it was
// fetched for that session: after another session is selected the previous
// document stays until the new one arrives, and must not be shown or started.
// The document's own id plays no part; a session's document may carry an id of
// its own.
inline bool plannedWorkoutCounts(const WorkoutDetail* workout, const std::optional<QString>& fetchedFor,
                                 const PlannedSession* selected)
{
    return workout && fetchedFor && selected && *fetchedFor == selected->id;
}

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

// Start ride can be pressed while no start is under way, no ride runs and
// something is chosen to ride: the free ride, a built-in workout, or a planned
// ride whose workout is loaded (plannedWorkoutCounts). A selected session whose
// document has not arrived yet leaves it disabled.
constexpr bool canStartRide(bool starting, bool riding, bool isFreeRide, bool hasReadyMade, bool hasPlannedWorkout)
{
    return !starting && !riding && chosenRide(isFreeRide, hasReadyMade, hasPlannedWorkout) != RideChoice::nothing;
}

} // namespace veltrano
