/*
 * Builds the timelines, recorders and sensor readings that the ride tests share. A test describes
 * segments as short shapes, which makeSegment and makeTimeline turn into real ones; started wraps
 * them in a running recorder and ticks moves it forward with one repeated reading. The start time
 * and ride id are fixed, so tests can compare against exact values.
 */
#pragma once

#include "ride/RideRecorder.h"
#include "ride/SensorReading.h"
#include "workout/Timeline.h"

#include <optional>
#include <ostream>
#include <vector>

namespace veltrano {
// Failures show the recorder's JSON rather than its bytes.
inline void PrintTo(const RideRecorder& recorder, std::ostream* os)
{
    *os << recorder.checkpointData().toStdString();
}
} // namespace veltrano

namespace veltrano::test {

// 2024-01-01T00:00:00Z.
inline constexpr Instant kStart = 725760000;

// The defaults in the constructor let tests write {600, 200} or {600, 200, true}. Empty seconds
// describe an open-ended segment.
struct SegmentShape {
    SegmentShape(std::optional<int> seconds, std::optional<int> watts, bool work = false, std::optional<int> hrLow = std::nullopt,
                std::optional<int> hrHigh = std::nullopt, bool continuesEffort = false)
        : seconds(seconds), watts(watts), work(work), hrLow(hrLow), hrHigh(hrHigh), continuesEffort(continuesEffort)
    {
    }
    std::optional<int> seconds;
    std::optional<int> watts;
    bool work = false;
    std::optional<int> hrLow;
    std::optional<int> hrHigh;
    bool continuesEffort = false;
};

inline Segment makeSegment(const SegmentShape& shape)
{
    Segment s;
    s.label = shape.work ? QStringLiteral("Interval") : QStringLiteral("Steady");
    s.seconds = shape.seconds;
    s.lowW = shape.watts;
    s.highW = shape.watts;
    // Only a segment with a length gets a target: {std::nullopt, 150} keeps 150 in lowW and highW
    // but leaves targetWatts empty, and the bar tests depend on that.
    s.targetWatts = shape.seconds ? shape.watts : std::nullopt;
    s.hrLow = shape.hrLow;
    s.hrHigh = shape.hrHigh;
    s.isWork = shape.work;
    // Written only on request, so otherwise the field keeps the default that Segment gives it.
    if (shape.continuesEffort)
        s.continuesEffort = true;
    return s;
}

inline Timeline makeTimeline(const std::vector<SegmentShape>& shapes)
{
    Timeline timeline;
    for (const SegmentShape& shape : shapes)
        timeline.segments.push_back(makeSegment(shape));
    return timeline;
}

inline RideRecorder started(const std::vector<SegmentShape>& shapes)
{
    return RideRecorder(QStringLiteral("ride-1"), kStart, makeTimeline(shapes)).start();
}

inline SensorReading reading(std::optional<int> power, std::optional<int> cadence, std::optional<int> hr = std::nullopt)
{
    return SensorReading{power, cadence, hr};
}

// Ticks `count` times with the same reading.
inline RideRecorder ticks(RideRecorder recorder, int count, const SensorReading& r)
{
    // The recorder is a parameter taken by value and is replaced by the result of each tick, so
    // the caller's own recorder stays unchanged and a count of 0 returns an equal one.
    for (int i = 0; i < count; ++i)
        recorder = std::move(recorder).tick(r);
    return recorder;
}

inline std::vector<qint64> sampleTimes(const RideRecorder& recorder)
{
    std::vector<qint64> times;
    for (const Sample& s : recorder.samples())
        times.push_back(s.t);
    return times;
}

} // namespace veltrano::test
