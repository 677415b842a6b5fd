#include "ControlPoint.h"
#include "FTMS.h"

#include <benchmark/benchmark.h>

using namespace veltrano;

// A typical trainer notification: speed, cadence, power and heart rate.
static void ParseIndoorBikeData(benchmark::State& state)
{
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
