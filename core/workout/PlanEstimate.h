#pragma once

// What a workout demands if every target is held exactly: length, normalized
// power, intensity factor, training stress score and work.

#include "workout/Timeline.h"

#include <optional>
#include <vector>

namespace veltrano {

struct PlanEstimate {
    qint64 seconds = 0;
    qint64 normalizedPower = 0; // watts, halves away from zero
    double intensityFactor = 0; // from the unrounded normalized power
    qint64 tss = 0;             // halves to even
    qint64 kilojoules = 0;      // halves to even

    // None without an FTP above 0, without segments, with an open segment, with
    // a segment that has neither watts nor intensity, with fewer than 30 seconds
    // in all, or with more than kMaxSeconds (no ride is that long; the figures
    // are worked out run by run, never as one entry per second).
    static std::optional<PlanEstimate> make(const std::vector<Segment>& segments, std::optional<qint64> ftp);

    // The 30-second normalized power of per-second watts; none below 30 values.
    static std::optional<double> normalizedPowerOf(const std::vector<qint64>& values);

    static constexpr qint64 kMaxSeconds = 24 * 3600;

    bool operator==(const PlanEstimate&) const = default;
};

} // namespace veltrano
