#pragma once

// Number and clock formats shared by the ride displays. Not translated.

#include "workout/Timeline.h"

#include <QString>

#include <optional>

namespace veltrano {

// Which work repetition the rider is in: `index` of `of` efforts.
struct WorkRep {
    int index = 0;
    int of = 0;
    bool operator==(const WorkRep&) const = default;
};

// How many of `of` efforts are done while the rider recovers.
struct RecoveryProgress {
    int done = 0;
    int of = 0;
    bool operator==(const RecoveryProgress&) const = default;
};

namespace RideFormat {

// The minus sign U+2212.
QString minus();
// "m:ss" below an hour, else "h:mm:ss"; negative values show 0:00.
QString clock(qint64 seconds);
// "+7", "+0", "−12" (with the minus sign).
QString signedNumber(qint64 n);
QString signedWatts(qint64 n);
QString signedBPM(qint64 n);
// "105 %"; nothing at exactly 100.
std::optional<QString> intensity(qint64 percent);

// The repetition of the work segment at `segmentIndex`; none on a segment that is
// not work and past the end.
std::optional<WorkRep> workRep(const Timeline& timeline, int segmentIndex);
// The efforts done before the recovery segment at `segmentIndex`; none on other
// segments, past the end, or when the timeline has no effort.
std::optional<RecoveryProgress> recoveryProgress(const Timeline& timeline, int segmentIndex);

} // namespace RideFormat

} // namespace veltrano
