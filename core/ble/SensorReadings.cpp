/*
 * Stores the last power, cadence and heart rate beside their arrival times, and leaves it to
 * reading() to judge their age at the moment asked about, so no timer has to clear old values.
 * Bike data and power measurements write the same power slot, and the later call wins. Cadence
 * prefers bike data: once that has delivered one, crank data is passed over until
 * trainerDropped().
 */
#include "ble/SensorReadings.h"

#include "base/Rounding.h"

#include <limits>

namespace veltrano {

void SensorReadings::bikeData(const IndoorBikeData& data, Instant now)
{
    if (data.powerW) {
        m_power = data.powerW;
        m_powerAt = now;
    }
    if (!data.cadenceRPM)
        return;
    m_cadence = int(roundHalfAway(*data.cadenceRPM));
    m_cadenceAt = now;
    m_bikeDataHasCadence = true;
    m_hasCadenceSource = true;
}

void SensorReadings::cyclingPower(const CyclingPowerMeasurement& measurement, Instant now)
{
    m_power = measurement.powerW;
    m_powerAt = now;
    // While the trainer's bike data supplies cadence, crank data is ignored.
    if (!measurement.crank || m_bikeDataHasCadence)
        return;
    m_hasCadenceSource = true;
    // Cadence needs two crank readings with different event times. A repeated event time leaves
    // the old cadence to age, so it reads as 0 once staleAfter has passed.
    if (m_lastCrank && m_lastCrank->lastEventTime != measurement.crank->lastEventTime) {
        const auto rpm = CrankRevolutions::cadence(*m_lastCrank, *measurement.crank);
        // Nonsense counters can give billions of rpm, more than an int holds: no cadence then.
        if (rpm && roundHalfAway(*rpm) <= double(std::numeric_limits<int>::max())) {
            m_cadence = int(roundHalfAway(*rpm));
            m_cadenceAt = now;
        }
    }
    m_lastCrank = measurement.crank;
}

void SensorReadings::heartRate(int bpm, Instant now)
{
    if (bpm <= 0)
        return;
    m_heartRate = bpm;
    m_heartRateAt = now;
}

void SensorReadings::trainerDropped()
{
    m_power.reset();
    m_cadence.reset();
    // Otherwise the first crank data after a reconnection would be measured against counters from
    // before the drop.
    m_lastCrank.reset();
    m_bikeDataHasCadence = false;
    m_hasCadenceSource = false;
}

void SensorReadings::strapDropped()
{
    m_heartRate.reset();
    m_heartRateAt.reset();
}

SensorReading SensorReadings::reading(bool trainerConnected, bool strapConnected, Instant now) const
{
    // A value that arrived after `now` counts as current.
    const auto current = [now](const std::optional<Instant>& at, double limit) { return at && now - *at <= limit; };

    SensorReading reading;
    if (trainerConnected) {
        reading.power = m_power && current(m_powerAt, staleAfter) ? *m_power : 0;
        // Without a cadence source the field keeps its initial value; with one, a stale cadence
        // becomes 0.
        if (m_hasCadenceSource)
            reading.cadence = m_cadence && current(m_cadenceAt, staleAfter) ? *m_cadence : 0;
    }
    if (strapConnected && m_heartRate && current(m_heartRateAt, heartRateStaleAfter))
        reading.heartRate = m_heartRate;
    return reading;
}

} // namespace veltrano
