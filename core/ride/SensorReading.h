#pragma once

#include <optional>

namespace veltrano {

// One second's worth of sensor values, handed to the ride recorder on each tick.
// Each value is absent when no fresh reading of it exists.
struct SensorReading {
    std::optional<int> power;     // watts
    std::optional<int> cadence;   // crank revolutions per minute
    std::optional<int> heartRate; // beats per minute

    bool operator==(const SensorReading&) const = default;
};

} // namespace veltrano
