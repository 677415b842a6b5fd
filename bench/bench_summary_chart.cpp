// One frame of the summary chart of a 4-hour ride (14,400 samples), scrubbed,
// readout included, painted into an image at pixel ratio 2. Goal: under 4 ms
// while the rider scrubs. The first frame at a size also paints the bars and
// traces into the chart's cache; the second benchmark measures that frame.

#include "ride/RideRecorder.h"
#include "screens/summary/RideDoneChart.h"
#include "BenchApplication.h"

#include <QImage>

#include <benchmark/benchmark.h>

using namespace veltrano;

namespace {

// 48 segments of 5 minutes, alternating work and recovery.
Timeline fourHours()
{
    Timeline timeline;
    for (int i = 0; i < 48; ++i) {
        const bool work = i % 2 == 1;
        timeline.segments.push_back(Segment::make(work ? QStringLiteral("Sweet spot") : QStringLiteral("Easy"), 300,
                                                  work ? 230 : 140, work ? 250 : 160, std::nullopt, std::nullopt,
                                                  std::nullopt, work, false, std::nullopt, !work, false));
    }
    return timeline;
}

RideOutcome fourHourRide()
{
    const Timeline timeline = fourHours();
    RideStats stats;
    stats.summary.avgHeartRate = 142;
    stats.summary.maxHeartRate = 171;
    stats.summary.avgCadence = 88;
    stats.summary.maxCadence = 104;
    stats.intervalsTotal = 24;
    stats.intervalsOnTarget = 22;
    const RideOutcome outcome{QStringLiteral("r1"), QStringLiteral("rider-1"), QStringLiteral("Long ride"), 0,
                              stats, timeline, RideRecorder(QStringLiteral("r1"), 0, timeline), false, false,
                              std::nullopt, std::optional<qint64>(250), std::nullopt};
    return outcome;
}

std::vector<TracePoint> fourHourPoints()
{
    std::vector<TracePoint> points;
    points.reserve(14400);
    for (int t = 0; t < 14400; ++t)
        points.push_back(TracePoint{double(t), t / 300, 180 + (t * 7) % 90, 80 + (t * 3) % 20, 120 + (t / 60) % 50});
    return points;
}

void frames(benchmark::State& state, bool resize)
{
    bench::application();
    const RideOutcome outcome = fourHourRide();
    std::vector<TracePoint> points = fourHourPoints();

    RideDoneChart chart(outcome, std::move(points), true, std::nullopt);
    chart.resize(640, 260);
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.show();
    QImage image(chart.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    double scrub = 7000;
    for (auto _ : state) {
        // A new scrub each frame, as a moving pointer gives.
        scrub = scrub >= 14000 ? 100 : scrub + 37;
        chart.setScrub(scrub);
        if (resize)
            chart.resize(chart.width() == 640 ? 641 : 640, 260);
        image.fill(Qt::black);
        chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (!chart.readout())
        state.SkipWithError("no readout");
}
void BM_SummaryChartFrame(benchmark::State& state)
{
    frames(state, false);
}
BENCHMARK(BM_SummaryChartFrame)->Unit(benchmark::kMillisecond);

void BM_SummaryChartFirstFrameAtASize(benchmark::State& state)
{
    frames(state, true);
}
BENCHMARK(BM_SummaryChartFirstFrameAtASize)->Unit(benchmark::kMillisecond);

} // namespace
