#pragma once

// The sentences a screen reader speaks for three blocks of the ride window (the
// place in the workout, the cadence and the heart rate), and the spoken form of
// a duration. Each sentence is short looked-up phrases joined with ", ", so the
// block reads as one label. Pure apart from the catalogue.

#include "ble/Battery.h"
#include "ride/RideKeyHints.h"
#include "ride/RideRecorder.h"
#include "ride/StripState.h"
#include "workout/Timeline.h"
#include "workout/Zones.h"

#include <QString>

#include <optional>

namespace veltrano {

namespace RideSpoken {

// A number of seconds in words with its units' plural forms: "5 minutes, 30
// seconds", "1 hour, 2 minutes, 5 seconds"; hours only from an hour on, units of
// zero left out, "0 seconds" for nothing (and for a negative number).
QString duration(qint64 seconds);

// Where the rider is: the title, the time left in the segment, the next step
// and the intensity; while paused, "Paused" and how to resume.
QString place(const StripState& state, const RideRecorder& recorder, const RideKeys& keys);

// The cadence in rpm, against the segment's guidance and the ride's average,
// with the low-cadence warning.
QString cadence(std::optional<qint64> cadence, const std::optional<RpmRange>& range, std::optional<qint64> average,
                bool low);

// The heart rate with its zone and the ride's average; `battery`: a strap
// battery to report as critically low.
QString heartRate(std::optional<qint64> heartRate, std::optional<HRZone> zone, std::optional<qint64> average,
                  bool strapConnected, const std::optional<BatteryDisplay>& battery);

} // namespace RideSpoken

} // namespace veltrano
