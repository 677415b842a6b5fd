#pragma once

// What the Today screen shows, read from the app model in one go: the card
// and the very values that chose it, the rider's FTP, the error line and the
// state of Start ride.

#include "ride/FinishedRide.h"
#include "ride/TodayCard.h"
#include "workout/LoadedWorkout.h"
#include "workout/Models.h"
#include "workout/WorkoutCatalog.h"

#include <QString>

#include <optional>

namespace veltrano {

class AppModel;

struct TodayState {
    TodayCard card = TodayCard::empty;
    // The values of the card shown, and only those.
    std::optional<LoadedWorkout> workout;
    std::optional<PlannedSession> session;
    std::optional<CatalogWorkout> catalog;
    std::optional<FinishedRide> finished;
    std::optional<qint64> ftp;
    std::optional<QString> errorText;
    bool starting = false;
    bool riding = false;
    // A plan load (or a sign-in) is in flight: the card may change when it ends.
    bool busy = false;
    bool canStart = false;

    static TodayState of(const AppModel& model);

    bool operator==(const TodayState&) const = default;
};

// The loaded workout when it is the selected planned session's own document.
const LoadedWorkout* plannedWorkout(const AppModel& model);

} // namespace veltrano
