// The profile chart: layout and painting into an image of the workout card's
// size (696 × 120 points at pixel ratio 2), for the longest and the most
// segmented built-in workouts and a four-hour planned workout of 30-second
// steps; and that workout's step lines.

#include "screens/Formats.h"
#include "screens/ProfileChart.h"
#include "screens/charts/ProfileChartView.h"
#include "workout/ProfileBar.h"
#include "workout/Timeline.h"
#include "workout/WorkoutCatalog.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

using namespace veltrano;

namespace {

// Turns workouts into bars by way of their timelines and times what is then done with them. The
// workouts are built once and kept in function statics, so the benchmarks share them by reference.
// In the chart benchmarks the timeline, the bars and the chart are all made before the timed loop,
// which leaves only drawing or layout to be measured. The step lines skip the chart and go from
// the workout straight to text.
constexpr qint64 kFtp = 250;
const QSizeF kSize(696, 120);

// The first call makes both picks, whichever flag it is given; later calls only choose between
// them. The reference stays valid until the program exits.
const CatalogWorkout& builtIn(bool bySegments)
{
    static const auto pick = [](bool segments) {
        const auto measure = [&](const CatalogWorkout& w) {
            return segments ? qint64(w.timeline(kFtp).segments.size()) : w.seconds();
        };
        // Needs a catalog with at least one workout. The strict comparison below keeps the
        // earliest of equals.
        CatalogWorkout best = WorkoutCatalog::all().front();
        for (const CatalogWorkout& w : WorkoutCatalog::all())
            if (measure(w) > measure(best))
                best = w;
        return best;
    };
    static const CatalogWorkout longest = pick(false);
    static const CatalogWorkout mostSegmented = pick(true);
    return bySegments ? mostSegmented : longest;
}

// Four hours of 30-second steps, their power climbing and falling in waves.
const WorkoutDetail& fourHoursOfShortSteps()
{
    static const WorkoutDetail workout = [] {
        WorkoutDetail w;
        w.id = QStringLiteral("w4h");
        w.name = QStringLiteral("Four hours of 30 s steps");
        w.sport = QStringLiteral("bike");
        std::vector<WorkoutStep> steps;
        // 480 steps of 30 s make 14,400 s.
        for (int i = 0; i < 480; ++i) {
            WorkoutStep step;
            step.stepType = i % 2 ? QStringLiteral("recovery") : QStringLiteral("interval");
            step.durationType = QStringLiteral("time");
            step.durationValue = 30;
            // The low end stays within 120 to 319 W and the range is 0, 10 or 20 W wide. Step 5
            // gives 185 and so 305 to 325 W; step 6 wraps from 222 to 22 and gives 142 to 142 W.
            const double watts = 120 + (i * 37 % 200);
            step.target = ResolvedTarget{QStringLiteral("power"), watts, watts + (i % 3) * 10};
            steps.push_back(step);
        }
        w.structure = std::move(steps);
        return w;
    }();
    return workout;
}

void paintChart(benchmark::State& state, const std::vector<ProfileBar>& bars)
{
    const ProfileChart chart{bars, kFtp, std::nullopt, 2, 4};
    // 1392 × 240 pixels; the ratio set next lets the painter go on working in points.
    QImage image((kSize * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        // Clearing is part of the measured time; without it each pass would blend over the last
        // one.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintProfileChart(painter, QRectF(QPointF(0, 0), kSize), chart);
        painter.end();
        // Reading through constBits avoids the detach that bits could cause.
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = double(bars.size());
}

void BM_ProfileChartLongestBuiltIn(benchmark::State& state)
{
    paintChart(state, ProfileBar::planned(builtIn(false).timeline(kFtp).segments));
}
BENCHMARK(BM_ProfileChartLongestBuiltIn)->Unit(benchmark::kMicrosecond);

void BM_ProfileChartMostSegmentedBuiltIn(benchmark::State& state)
{
    paintChart(state, ProfileBar::planned(builtIn(true).timeline(kFtp).segments));
}
BENCHMARK(BM_ProfileChartMostSegmentedBuiltIn)->Unit(benchmark::kMicrosecond);

void BM_ProfileChartFourHoursOf30sSteps(benchmark::State& state)
{
    paintChart(state, ProfileBar::planned(Timeline::fromWorkout(fourHoursOfShortSteps(), kFtp).segments));
}
BENCHMARK(BM_ProfileChartFourHoursOf30sSteps)->Unit(benchmark::kMicrosecond);

// Layout and drawn bars alone, without painting.
void BM_ProfileChartLayoutFourHours(benchmark::State& state)
{
    const ProfileChart chart{ProfileBar::planned(Timeline::fromWorkout(fourHoursOfShortSteps(), kFtp).segments), kFtp,
                             std::nullopt, 2, 4};
    for (auto _ : state) {
        // Laid out anew in each pass, since the layout is part of what is timed.
        const auto layout = chart.layout(kSize.width());
        benchmark::DoNotOptimize(chart.drawnBars(layout, kSize.height()));
    }
}
BENCHMARK(BM_ProfileChartLayoutFourHours)->Unit(benchmark::kMicrosecond);

void BM_StepLinesFourHoursOf30sSteps(benchmark::State& state)
{
    // Each pass formats the same static workout, so the steps aren't rebuilt.
    for (auto _ : state)
        benchmark::DoNotOptimize(Formats::stepLines(fourHoursOfShortSteps(), kFtp));
}
BENCHMARK(BM_StepLinesFourHoursOf30sSteps)->Unit(benchmark::kMicrosecond);

} // namespace
