/*
 * Times three steps for workouts: decoding the service's JSON, turning a workout into a timeline,
 * and estimating the plan from it, with 250 passed as the rider's figure throughout. The inputs
 * are the longest workout in the built-in catalogue and a planned four-hour one, each made once in
 * a function-local static that the benchmarks fetch before their loops. A last benchmark times how
 * fast a deeply nested document is turned down.
 */
#include "workout/PlanEstimate.h"
#include "service/ServiceDecoder.h"
#include "workout/Timeline.h"
#include "workout/WorkoutCatalog.h"

#include <benchmark/benchmark.h>

using namespace veltrano;

namespace {

// A four-hour planned ride: warm-up, 12 blocks of over-unders with recoveries
// and cadence notes, long tempo, cool-down.
QByteArray fourHourDocument()
{
    // The durations add up to 4 hours: 1200 + 12 x (3 x (120 + 60) + 300) + 2520 + 600 = 14,400 s.
    // FourHourEstimate checks this sum, so a changed duration or repeat count has to keep it.
    // Targets come both as flat target_value fields and as a nested target object, so decoding
    // meets both forms.
    return R"({"id":"w4h","name":"Long day","sport":"bike","structure":[
      {"step_type":"warmup","duration_type":"time","duration_value":1200,"target_type":"power","target_value_low":50,"target_value_high":65},
      {"step_type":"repeat","duration_type":"time","repeat_count":12,"steps":[
        {"step_type":"repeat","duration_type":"time","repeat_count":3,"steps":[
          {"step_type":"interval","duration_type":"time","duration_value":120,"target_type":"power","target_value_low":92,"target_value_high":97,"notes":"Seated, 85-95 rpm"},
          {"step_type":"interval","duration_type":"time","duration_value":60,"target":{"kind":"power","low":260,"high":275}}]},
        {"step_type":"recovery","duration_type":"time","duration_value":300,"target_type":"power","target_value_low":45,"target_value_high":55}]},
      {"step_type":"active","duration_type":"time","duration_value":2520,"target_type":"power","target_value_low":75,"target_value_high":80},
      {"step_type":"cooldown","duration_type":"time","duration_value":600,"target_type":"power","target_value_low":40,"target_value_high":50}]})";
}

const WorkoutDetail& fourHourWorkout()
{
    static const WorkoutDetail workout = service::decodeDocument<WorkoutDetail>(fourHourDocument()).value();
    return workout;
}

const CatalogWorkout& longestBuiltIn()
{
    static const CatalogWorkout longest = [] {
        CatalogWorkout best = WorkoutCatalog::all().front();
        for (const CatalogWorkout& w : WorkoutCatalog::all()) {
            // The strict comparison keeps the first of several equally long workouts; front()
            // above needs a catalogue that is not empty.
            if (w.seconds() > best.seconds())
                best = w;
        }
        return best;
    }();
    return longest;
}

} // namespace

static void BuiltInTimeline(benchmark::State& state)
{
    const CatalogWorkout& workout = longestBuiltIn();
    for (auto _ : state)
        benchmark::DoNotOptimize(workout.timeline(250));
}
BENCHMARK(BuiltInTimeline)->Unit(benchmark::kMicrosecond);

static void BuiltInEstimate(benchmark::State& state)
{
    const CatalogWorkout& workout = longestBuiltIn();
    for (auto _ : state)
        benchmark::DoNotOptimize(workout.estimate(250));
}
BENCHMARK(BuiltInEstimate)->Unit(benchmark::kMicrosecond);

static void FourHourTimeline(benchmark::State& state)
{
    const WorkoutDetail& workout = fourHourWorkout();
    for (auto _ : state)
        benchmark::DoNotOptimize(Timeline::fromWorkout(workout, 250));
}
BENCHMARK(FourHourTimeline)->Unit(benchmark::kMicrosecond);

static void FourHourEstimate(benchmark::State& state)
{
    const Timeline timeline = Timeline::fromWorkout(fourHourWorkout(), 250);
    // Set before the loop, the error keeps the loop from running, so no time is reported for a
    // ride of another length.
    if (timeline.totalSeconds() != 4 * 3600)
        state.SkipWithError("the planned workout is not four hours long");
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanEstimate::make(timeline.segments, 250));
}
BENCHMARK(FourHourEstimate)->Unit(benchmark::kMicrosecond);

static void FourHourDecode(benchmark::State& state)
{
    // Built outside the loop, so that only the decoding is timed.
    const QByteArray bytes = fourHourDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(service::decodeDocument<WorkoutDetail>(bytes));
}
BENCHMARK(FourHourDecode)->Unit(benchmark::kMicrosecond);

static void HostileDocumentRefused(benchmark::State& state)
{
    QByteArray deep = R"({"step_type":"interval","duration_type":"time","duration_value":1})";
    // Each pass wraps the document in one more repeat of 1,000,000,000, so 30 levels would unroll
    // to 10^270 steps; the nesting itself stays small, at 30 repeats around one interval.
    for (int i = 0; i < 30; ++i)
        deep = R"({"step_type":"repeat","duration_type":"time","repeat_count":1000000000,"steps":[)" + deep + "]}";
    const QByteArray bytes = R"({"id":"x","name":"x","sport":"bike","steps":[)" + deep + "]}";
    for (auto _ : state) {
        const auto r = service::decodeDocument<WorkoutDetail>(bytes);
        // A time only means something here if the document was refused, so acceptance is reported
        // as an error.
        if (r.ok())
            state.SkipWithError("a hostile document was accepted");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(HostileDocumentRefused)->Unit(benchmark::kMicrosecond);
