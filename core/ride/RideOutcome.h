#pragma once

// How a ride ended: the finished recording with its statistics, whether it
// counts (a minute of moving time) and was saved, and the record kept for the
// Today screen. The ride store builds it when it closes a ride; the summary
// screen shows it and the app files it for upload.

#include "base/Instant.h"
#include "ride/FinishedRide.h"
#include "ride/RideRecorder.h"
#include "ride/Stats.h"
#include "workout/Timeline.h"

#include <QString>

#include <optional>

namespace veltrano {

struct RideOutcome {
    QString rideID;
    // Absent only for a ride saved without owner.
    std::optional<QString> ownerID;
    QString title;
    Instant startDate = 0;
    RideStats stats;
    Timeline timeline;      // empty for a free ride
    RideRecorder recorder;  // finished
    bool extra = false;     // a built-in workout
    bool discarded = false; // under a minute of moving time: nothing written, nothing uploaded
    // The message of a failed FIT write.
    std::optional<QString> saveError;
    std::optional<qint64> ftp;
    // Absent exactly when discarded.
    std::optional<FinishedRide> finished;

    bool operator==(const RideOutcome&) const = default;
};

} // namespace veltrano
