/*
 * Times three steps of talking to a trainer: parsing a notification, queueing a command and
 * working out the next target. Each prepares its input outside the loop and discards the result,
 * so every pass starts from the same state.
 */
#include "ble/ControlPoint.h"
#include "ble/FTMS.h"
#include "ble/TrainerControl.h"

#include <benchmark/benchmark.h>

using namespace veltrano;

// A typical trainer notification: speed, cadence, power and heart rate.
static void ParseIndoorBikeData(benchmark::State& state)
{
    // The length is given because the frame contains zero bytes; without it QByteArray would stop
    // at the first one, after five bytes.
    const QByteArray frame("\x44\x02\xD0\x07\xB4\x00\xFA\x00\x8C", 9);
    for (auto _ : state)
        benchmark::DoNotOptimize(IndoorBikeData::parse(frame));
}
BENCHMARK(ParseIndoorBikeData);

static void EnqueueTarget(benchmark::State& state)
{
    const auto queue = ControlPointQueue().enqueue({TrainerCommand::requestControl(), TrainerCommand::start()}, 0).queue;
    const std::vector<TrainerCommand> tick{TrainerCommand::setPower(250)};
    for (auto _ : state)
        benchmark::DoNotOptimize(queue.enqueue(tick, 1));
}
BENCHMARK(EnqueueTarget);

// One second of a steady ERG ride: the controller works out the target and sends nothing new.
static void ControllerUpdate(benchmark::State& state)
{
    Timeline timeline;
    for (int i = 0; i < 40; ++i) {
        Segment segment;
        segment.label = QStringLiteral("Interval");
        segment.seconds = 300;
        segment.targetWatts = 150 + 5 * i;
        timeline.segments.push_back(segment);
    }
    RideRecorder::Fields fields;
    fields.rideID = QStringLiteral("bench");
    fields.timeline = timeline;
    fields.state = RideState::riding();
    // Consistent with the position below: 12 full segments of 300 seconds plus 125 make 3725.
    // Segment 12 asks for 150 + 5 × 12 = 210 watts.
    fields.elapsed = 3725;
    fields.segmentIndex = 12;
    fields.segmentElapsed = 125;
    const RideRecorder ride(fields);

    TrainerController controller;
    // Ten updates, each carrying on from the controller the last one returned, bring it to a
    // steady state before the timing.
    for (int i = 0; i < 10; ++i)
        controller = controller.update(ride, 90, true).controller;
    for (auto _ : state)
        benchmark::DoNotOptimize(controller.update(ride, 90, true));
}
BENCHMARK(ControllerUpdate);
