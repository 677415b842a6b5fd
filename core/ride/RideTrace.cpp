/*
 * Places recorded samples on the workout's time axis and prepares them for drawing. Segment
 * lengths give the start seconds, and points() puts the samples of each lap behind the start of
 * its segment. line() then thins one value of those points to the chart's width, and TraceScale
 * turns a value into a height inside its band. nearest() searches the same points for the one
 * closest to a given axis second.
 */
#include "ride/RideTrace.h"

#include "ride/RideRecorder.h"
#include "base/Saturating.h"
#include "ride/Stats.h"

#include <algorithm>
#include <cmath>

namespace veltrano {

namespace {

qint64 axisLength(const Segment& segment)
{
    // A segment without a length takes a fixed 300 seconds of the axis. starts, totalSeconds and
    // points all measure through this function, which keeps them in agreement.
    return segment.seconds ? *segment.seconds : qint64(RideTrace::openSegmentSeconds);
}

TraceScale scaleOf(const std::vector<int>& values, double defaultLow, double defaultHigh, double lowFloor, double bandLow,
                   double bandHigh)
{
    if (values.empty())
        return TraceScale{defaultLow, defaultHigh, bandLow, bandHigh};
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    // The defaults are the narrowest range, and data can only widen it. Cadence values from 60 to
    // 95 give 60 to 102; a value of 0 lowers the bottom no further than 50.
    const double low = std::clamp(double(*smallest), lowFloor, defaultLow);
    const double high = std::max(double(*largest), defaultHigh);
    return TraceScale{low, high, bandLow, bandHigh};
}

} // namespace

TraceScale TraceScale::cadence(const std::vector<int>& values)
{
    return scaleOf(values, 78, 102, 50, 0.06, 0.40);
}

TraceScale TraceScale::heartRate(const std::vector<int>& values)
{
    return scaleOf(values, 85, 185, 40, 0.38, 0.97);
}

double TraceScale::level(double value) const
{
    const double clamped = std::min(high, std::max(low, value));
    // The divisor is at least 1, so an empty range cannot divide by zero. Cadence 90 on the
    // default scale gives 12 / 24 * 0.34 + 0.06 = 0.23.
    return (clamped - low) / std::max(1.0, high - low) * (bandHigh - bandLow) + bandLow;
}

namespace RideTrace {

std::vector<qint64> starts(const Timeline& timeline)
{
    std::vector<qint64> out;
    out.reserve(timeline.segments.size());
    qint64 start = 0;
    for (const Segment& segment : timeline.segments) {
        out.push_back(start);
        // Lengths of 600, open and 120 give the starts 0, 600 and 900.
        start = saturatingAdd(start, axisLength(segment));
    }
    return out;
}

qint64 totalSeconds(const RideRecorder& recorder)
{
    const auto& segments = recorder.timeline().segments;
    // Without segments the axis covers at least 600 seconds and grows with the moving time after
    // that.
    if (segments.empty())
        return std::max<qint64>(minimumFreeSeconds, recorder.movingSeconds());
    qint64 total = 0;
    for (const Segment& segment : segments)
        total = saturatingAdd(total, axisLength(segment));
    return total;
}

std::vector<TracePoint> points(const RideRecorder& recorder)
{
    const auto& segments = recorder.timeline().segments;
    const std::vector<qint64> segmentStarts = starts(recorder.timeline());
    std::vector<TracePoint> out;
    out.reserve(recorder.samples().size());
    // Shared by all laps without a valid segment, so their samples follow one another without a
    // break.
    qint64 freeCounter = 0;
    for (const Stats::LapSamples& lap : Stats::lapSamples(recorder)) {
        const std::optional<qint64> index = lap.lap.segmentIndex;
        if (index && *index >= 0 && *index < qint64(segments.size())) {
            const qint64 start = segmentStarts[size_t(*index)];
            // Samples beyond the segment's length pile up on its last second instead of running
            // into the next one. In an open segment starting at 600, the 301st and later samples
            // all get 899.
            const qint64 last = std::max<qint64>(0, axisLength(segments[size_t(*index)]) - 1);
            // Counts samples within the lap; their own t is not used, so paused time leaves no
            // hole.
            qint64 k = 0;
            for (const Sample& s : lap.samples) {
                out.push_back(TracePoint{double(saturatingAdd(start, std::min(k, last))), index, s.power, s.cadence, s.hr});
                ++k;
            }
        } else {
            for (const Sample& s : lap.samples)
                out.push_back(TracePoint{double(freeCounter++), std::nullopt, s.power, s.cadence, s.hr});
        }
    }
    return out;
}

qint64 bucketSeconds(qint64 totalSeconds, double width)
{
    // 3600 seconds on a width of 660 make 300 buckets of 12 seconds.
    const double perBucket = double(totalSeconds) / std::max(1.0, width / 2.2);
    // Truncated towards zero, at least 1; a width that is not a number gives 1.
    if (!std::isfinite(perBucket))
        return 1;
    // Clamped before the conversion, because a double outside the range of qint64 has no defined
    // result. The minimum of 1 also lets line() divide by it.
    return std::max<qint64>(1, qint64(std::clamp(perBucket, -1.0e15, 1.0e15)));
}

std::vector<LinePoint> line(const std::vector<TracePoint>& points,
                            const std::function<std::optional<int>(const TracePoint&)>& value, qint64 totalSeconds,
                            double width)
{
    const qint64 bucket = bucketSeconds(totalSeconds, width);

    std::vector<LinePoint> out;
    bool inRun = false;
    qint64 runBucket = 0;
    double runSum = 0;
    qint64 runCount = 0;
    double runLastX = 0;
    const auto closeRun = [&] {
        // A bucket is drawn as its mean, placed at its last point.
        const LinePoint pair{runLastX, runSum / double(runCount)};
        // When the first bucket holds a single point, its mean would repeat the opening point, so
        // it is dropped.
        if (out.empty() || out.back().x != pair.x)
            out.push_back(pair);
    };
    for (const TracePoint& point : points) {
        const std::optional<int> v = value(point);
        // A point without a value is skipped and does not end the run, so the line bridges the
        // gap.
        if (!v)
            continue;
        // A damaged checkpoint can place a point beyond the range of qint64
        // (segment lengths that sum past it): such a point counts as the last
        // second of the range.
        const qint64 number = saturatingInteger(std::floor(point.x)) / bucket;
        if (!inRun) {
            // The first value is also written unaveraged, so the line starts where the data does
            // and not at the end of the first bucket.
            out.push_back(LinePoint{point.x, double(*v)});
            inRun = true;
        } else if (number != runBucket) {
            closeRun();
            runSum = 0;
            runCount = 0;
        }
        runBucket = number;
        runSum += *v;
        ++runCount;
        runLastX = point.x;
    }
    if (inRun)
        closeRun();
    return out;
}

std::optional<TracePoint> nearest(const std::vector<TracePoint>& points, double toAxisSecond, std::optional<double> within)
{
    const TracePoint* best = nullptr;
    double bestDistance = 0;
    for (const TracePoint& point : points) {
        const double distance = std::abs(point.x - toAxisSecond);
        // The strict comparison keeps the earlier point on a tie.
        if (!best || distance < bestDistance) {
            best = &point;
            bestDistance = distance;
        }
    }
    if (!best || (within && bestDistance > *within))
        return std::nullopt;
    return *best;
}

double scrubTolerance(qint64 totalSeconds)
{
    // One hundredth of the axis, but at least 5 seconds: 3600 gives 36, and 500 or less gives 5.
    return std::max(5.0, double(totalSeconds) / 100.0);
}

} // namespace RideTrace

} // namespace veltrano
