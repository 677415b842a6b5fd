#pragma once

#include "workout/Timeline.h"

#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace veltrano {

class RideRecorder;

// One recorded second placed on the workout's time axis.
struct TracePoint {
    double x = 0; // seconds from the start of the workout
    std::optional<qint64> segmentIndex;
    std::optional<int> power;
    std::optional<int> cadence;
    std::optional<int> hr;

    bool operator==(const TracePoint&) const = default;
};

// The value range of a chart lane and the vertical band it occupies, as
// fractions of the chart's height from its bottom edge.
struct TraceScale {
    double low = 0;
    double high = 0;
    double bandLow = 0;
    double bandHigh = 0;

    bool operator==(const TraceScale&) const = default;

    static TraceScale cadence(const std::vector<int>& values);
    static TraceScale heartRate(const std::vector<int>& values);
    // The height of a value as a fraction of the chart, within the band.
    double level(double value) const;
};

// The data of the ride chart: the axis is the workout's own time, so pauses,
// skipped remainders and long open segments do not stretch it.
namespace RideTrace {

inline constexpr int openSegmentSeconds = 300;
inline constexpr int minimumFreeSeconds = 600;

struct LinePoint {
    double x = 0;
    double value = 0;
    bool operator==(const LinePoint&) const = default;
};

qint64 totalSeconds(const RideRecorder& recorder);
// The axis second at which each segment starts.
std::vector<qint64> starts(const Timeline& timeline);
// One point per sample, in lap order.
std::vector<TracePoint> points(const RideRecorder& recorder);
// The bucket of `line` in axis seconds: about one per 2.2 drawing points.
qint64 bucketSeconds(qint64 totalSeconds, double width);
// A lane thinned to about one point per 2.2 drawing points of width.
std::vector<LinePoint> line(const std::vector<TracePoint>& points,
                            const std::function<std::optional<int>(const TracePoint&)>& value,
                            qint64 totalSeconds, double width);
// The point closest to an axis second (the earlier one on a tie); absent when
// there is none or it lies further than `within`.
std::optional<TracePoint> nearest(const std::vector<TracePoint>& points, double toAxisSecond,
                                  std::optional<double> within = std::nullopt);
double scrubTolerance(qint64 totalSeconds);

} // namespace RideTrace

} // namespace veltrano
