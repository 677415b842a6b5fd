#pragma once

// Sample rides for the screenshots, the widget tests and the benchmark: a
// planned over-under workout ridden for a while with believable readings, a
// free ride, and a frame around either. Not used by the running program.

#include "ride/RideFrame.h"

namespace veltrano::RideSamples {

// Warm up 10 min, five times 3 min of work and 2 min of recovery, cool down 5 min.
Timeline plannedTimeline(std::optional<qint64> ftp = 250);
// `seconds` ridden from the start with readings that follow the targets, the
// cadence around 90 and the heart rate climbing; `heartRate` false leaves it out.
RideRecorder ridden(Timeline timeline, qint64 seconds, bool heartRate = true);
// A frame of the ride as the window shows it, every device connected.
RideFrame frame(RideRecorder recorder, double width, std::optional<qint64> ftp = 250);

} // namespace veltrano::RideSamples
