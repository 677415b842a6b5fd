// The recorder is copied back on every one-second tick and the checkpoint is
// written every ten seconds on the main thread, so both must cost the same
// whatever the length of the ride.
//
// Goals: a tick at hour 4 costs no more than twice a tick at minute 1 and is
// under 5 us; a 4-hour checkpoint (14,400 samples) encodes in under 20 ms and
// decodes in under 50 ms.

#include "ride/Checkpoint.h"
#include "base/JsonCodec.h"
#include "ride/RideRecorder.h"
#include "ride/RideTrace.h"
#include "ride/Stats.h"

#include <benchmark/benchmark.h>

using namespace veltrano;

namespace {

constexpr Instant kStart = 725760000;

// Five hours of 5-minute segments: still riding at hour 4 plus one more hour of ticks.
Timeline fiveHourWorkout()
{
    Timeline timeline;
    for (int i = 0; i < 60; ++i) {
        Segment s;
        s.label = QStringLiteral("Interval");
        s.seconds = 300;
        s.lowW = 180 + (i % 4) * 20;
        s.highW = 200 + (i % 4) * 20;
        s.targetWatts = 190 + (i % 4) * 20;
        s.isWork = i % 2 == 1;
        timeline.segments.push_back(s);
    }
    return timeline;
}

SensorReading readingAt(qint64 second)
{
    return SensorReading{int(180 + second % 60), int(85 + second % 10), int(130 + second % 30)};
}

// A ride recorded through the clock-driven tick for `seconds` seconds.
RideRecorder rideOf(qint64 seconds)
{
    RideRecorder r = RideRecorder(QStringLiteral("3f0c9a5e-4b1d-4f7e-9a51-2c8d7e6b1a40"), kStart, fiveHourWorkout()).start();
    for (qint64 s = 0; s < seconds; ++s)
        r = std::move(r).tick(readingAt(s), kStart + double(s) + 1.05);
    return r;
}

RideCheckpoint checkpointOf(qint64 seconds)
{
    return RideCheckpoint{rideOf(seconds), kStart + double(seconds) + 1.1, QStringLiteral("Four hours"), QStringLiteral("w-1"), 250,
                          QStringLiteral("user-1"), std::nullopt, 165};
}

// One tick as the ride session does it: the new value replaces the stored one.
// Every 3,000 ticks the recorder goes back to its starting point.
void tickFrom(benchmark::State& state, qint64 recordedSeconds)
{
    const RideRecorder base = rideOf(recordedSeconds);
    RideRecorder r = base;
    qint64 n = 0;
    for (auto _ : state) {
        const qint64 second = recordedSeconds + n;
        r = r.tick(readingAt(second), kStart + double(second) + 1.05);
        benchmark::DoNotOptimize(r);
        if (++n == 3000) {
            n = 0;
            r = base;
        }
    }
    if (!r.state().isRiding())
        state.SkipWithError("the ride ended during the benchmark");
    state.counters["samples"] = double(recordedSeconds);
}

} // namespace

static void TickAtMinute1(benchmark::State& state)
{
    tickFrom(state, 60);
}
BENCHMARK(TickAtMinute1);

static void TickAtHour4(benchmark::State& state)
{
    tickFrom(state, 4 * 3600);
}
BENCHMARK(TickAtHour4);

static void CheckpointEncode4Hours(benchmark::State& state)
{
    const RideCheckpoint checkpoint = checkpointOf(4 * 3600);
    for (auto _ : state)
        benchmark::DoNotOptimize(checkpoint.toJsonBytes());
}
BENCHMARK(CheckpointEncode4Hours)->Unit(benchmark::kMillisecond);

// For comparison: the same bytes through a tree of JSON objects.
static void CheckpointEncode4HoursAsObjects(benchmark::State& state)
{
    const RideCheckpoint checkpoint = checkpointOf(4 * 3600);
    for (auto _ : state)
        benchmark::DoNotOptimize(json::compact(checkpoint.toJson()));
}
BENCHMARK(CheckpointEncode4HoursAsObjects)->Unit(benchmark::kMillisecond);

static void CheckpointDecode4Hours(benchmark::State& state)
{
    const QByteArray bytes = checkpointOf(4 * 3600).toJsonBytes();
    for (auto _ : state) {
        auto decoded = RideCheckpoint::decode(bytes);
        if (!decoded.ok())
            state.SkipWithError("checkpoint did not decode");
        benchmark::DoNotOptimize(decoded);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(CheckpointDecode4Hours)->Unit(benchmark::kMillisecond);

static void RideStats4Hours(benchmark::State& state)
{
    const RideRecorder r = rideOf(4 * 3600);
    for (auto _ : state)
        benchmark::DoNotOptimize(RideStats(r));
}
BENCHMARK(RideStats4Hours)->Unit(benchmark::kMillisecond);

static void RideTraceLine4Hours(benchmark::State& state)
{
    const RideRecorder r = rideOf(4 * 3600);
    for (auto _ : state) {
        const auto points = RideTrace::points(r);
        benchmark::DoNotOptimize(
            RideTrace::line(points, [](const TracePoint& p) { return p.cadence; }, RideTrace::totalSeconds(r), 900));
    }
}
BENCHMARK(RideTraceLine4Hours)->Unit(benchmark::kMillisecond);
