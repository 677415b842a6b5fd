#pragma once

#include "workout/Models.h"
#include "service/ServiceDecoder.h"

namespace veltrano {

// A workout document with the service's flag that it adapted the workout for today.
struct LoadedWorkout {
    WorkoutDetail detail;
    bool adapted = false;

    bool operator==(const LoadedWorkout&) const = default;
};

namespace service {
// The workout and, beside its fields, "adapted" (absent or null: not adapted).
template <>
inline LoadedWorkout read<LoadedWorkout>(const ObjectReader& object)
{
    return LoadedWorkout{read<WorkoutDetail>(object), object.optionalBoolean(QStringLiteral("adapted")).value_or(false)};
}
} // namespace service

} // namespace veltrano
