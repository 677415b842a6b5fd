#pragma once

// The latest power, cadence and heart rate the sensors delivered, with their
// arrival times, and the rules that turn them into one moment's SensorReading.

#include "ble/FTMS.h"
#include "base/Instant.h"
#include "ride/SensorReading.h"

#include <optional>

namespace veltrano {

class SensorReadings {
public:
    // Power and cadence older than this read as 0.
    static constexpr double staleAfter = 3.0;
    // A heart rate older than this reads as absent.
    static constexpr double heartRateStaleAfter = 6.0;

    SensorReadings() = default;

    void bikeData(const IndoorBikeData& data, Instant now);
    void cyclingPower(const CyclingPowerMeasurement& measurement, Instant now);
    void heartRate(int bpm, Instant now);
    void trainerDropped();
    void strapDropped();

    SensorReading reading(bool trainerConnected, bool strapConnected, Instant now) const;

    const std::optional<int>& power() const { return m_power; }
    const std::optional<Instant>& powerAt() const { return m_powerAt; }
    const std::optional<int>& cadence() const { return m_cadence; }
    const std::optional<Instant>& cadenceAt() const { return m_cadenceAt; }
    const std::optional<int>& heartRate() const { return m_heartRate; }
    const std::optional<Instant>& heartRateAt() const { return m_heartRateAt; }
    const std::optional<CrankRevolutions>& lastCrank() const { return m_lastCrank; }
    bool bikeDataHasCadence() const { return m_bikeDataHasCadence; }
    bool hasCadenceSource() const { return m_hasCadenceSource; }

    bool operator==(const SensorReadings&) const = default;

private:
    std::optional<int> m_power;
    std::optional<Instant> m_powerAt;
    std::optional<int> m_cadence;
    std::optional<Instant> m_cadenceAt;
    std::optional<int> m_heartRate;
    std::optional<Instant> m_heartRateAt;
    std::optional<CrankRevolutions> m_lastCrank;
    bool m_bikeDataHasCadence = false; // bike data delivered a cadence since the trainer was dropped
    bool m_hasCadenceSource = false;   // bike data or crank data seen since the trainer was dropped
};

} // namespace veltrano
