#pragma once

#include "Models.h"

namespace veltrano {

// A workout document with the service's flag that it adapted the workout for today.
struct LoadedWorkout {
    WorkoutDetail detail;
    bool adapted = false;

    bool operator==(const LoadedWorkout&) const = default;
};

} // namespace veltrano
