// The ride window's chart and the whole window, drawn offscreen into images at
// twice the pixel density.
//
// Goals: one frame of the large chart of a 4-hour ride (14,400 samples), with
// the points taken from the recorder inside the loop as every render takes
// them, under 4 ms; the traces are thinned to about one point per 2.2 points of
// width, never drawn sample by sample, with round joins. A frame between the
// ride's seconds keeps the layout of the last; the first frame of a new second
// lays the chart out afresh and strokes again only the traces' ends, under
// 4 ms too. A free ride's axis grows with each second, so each of its seconds
// strokes the whole traces again: under 4 ms as well. A whole render of the
// large ride window under 10 ms.

#include "platform/ReduceMotion.h"
#include "ride/RideTrace.h"
#include "screens/charts/RideChartView.h"
#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RideSamples.h"
#include "screens/ride/RideWindowView.h"
#include "BenchApplication.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace veltrano;

namespace {

// Four hours of the planned workout's pattern, repeated: 14,400 samples.
const RideRecorder& fourHourRide()
{
    static const RideRecorder ride = [] {
        Timeline timeline;
        const Timeline block = RideSamples::plannedTimeline();
        while (timeline.totalSeconds() < 4 * 3600)
            timeline.segments.insert(timeline.segments.end(), block.segments.begin(), block.segments.end());
        return RideSamples::ridden(timeline, 4 * 3600);
    }();
    return ride;
}

void BM_LargeChartFrame(benchmark::State& state)
{
    bench::application();
    const RideFrame frame = RideSamples::frame(fourHourRide(), 760);
    const RideWindowMetrics m = frame.metrics();
    const QSizeF size(760 - 2 * m.side, m.chart + 6);
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        // What one render does: the points from the recorder, the chart laid out and painted.
        RideChart chart = frame.liveChart(true, m.barGap, m.radius, 3, m.lineWidth);
        QPainter painter(&image);
        paintRideChart(painter, QRectF(QPointF(0, 0), size), chart);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["samples"] = double(fourHourRide().samples().size());
}
BENCHMARK(BM_LargeChartFrame)->Unit(benchmark::kMillisecond);

// Frames of the six seconds before `end` of a ride on `timeline`.
std::vector<RideFrame> lastSeconds(const Timeline& timeline, qint64 end)
{
    std::vector<RideFrame> out;
    for (int k = 0; k < 6; ++k)
        out.push_back(RideSamples::frame(RideSamples::ridden(timeline, end - 6 + k), 760));
    return out;
}

// Each frame a second later than the one before, so no layout can be kept.
void newSeconds(benchmark::State& state, const std::vector<RideFrame>& seconds)
{
    bench::application();
    const RideWindowMetrics m = seconds.front().metrics();
    const QSizeF size(760 - 2 * m.side, m.chart + 6);
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    size_t next = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        RideChart chart = seconds[next].liveChart(true, m.barGap, m.radius, 3, m.lineWidth);
        next = (next + 1) % seconds.size();
        QPainter painter(&image);
        paintRideChart(painter, QRectF(QPointF(0, 0), size), chart);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_LargeChartNewSecond(benchmark::State& state)
{
    static const std::vector<RideFrame> seconds = lastSeconds(fourHourRide().timeline(), 4 * 3600);
    newSeconds(state, seconds);
}
BENCHMARK(BM_LargeChartNewSecond)->Unit(benchmark::kMillisecond);

// A free ride of four hours: its axis is the seconds ridden, so each new
// second places every point anew.
void BM_LargeFreeRideNewSecond(benchmark::State& state)
{
    static const std::vector<RideFrame> seconds = lastSeconds(Timeline{}, 4 * 3600);
    newSeconds(state, seconds);
}
BENCHMARK(BM_LargeFreeRideNewSecond)->Unit(benchmark::kMillisecond);

void BM_LargeRideWindow(benchmark::State& state)
{
    bench::application();
    ReduceMotion::shared().setOn(true);
    FixedRideDisplaySource source(RideSamples::frame(fourHourRide(), 760));
    RideWindowView view(source);
    view.resize(760, view.sizeHint().height());
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        view.render();
        QWidget& widget = view;
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_LargeRideWindow)->Unit(benchmark::kMillisecond);

} // namespace

// The parts of one chart frame on their own: the points, the layout and the
// painting of the bars and of the traces.
namespace {

void BM_ChartPoints(benchmark::State& state)
{
    const RideRecorder& ride = fourHourRide();
    for (auto _ : state)
        benchmark::DoNotOptimize(RideTrace::points(ride));
}
BENCHMARK(BM_ChartPoints)->Unit(benchmark::kMillisecond);

void BM_ChartLayout(benchmark::State& state)
{
    const RideChart chart = RideSamples::frame(fourHourRide(), 760).liveChart(true, 2.5, 4, 3, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(chart.layout(QSizeF(712, 156)));
}
BENCHMARK(BM_ChartLayout)->Unit(benchmark::kMillisecond);

// 0: the bars alone, 1: the traces alone.
void paintPart(benchmark::State& state, int part)
{
    bench::application();
    RideChart::Layout layout =
        RideSamples::frame(fourHourRide(), 760).liveChart(true, 2.5, 4, 3, 2).layout(QSizeF(712, 156));
    if (part == 0)
        layout.lanes.clear();
    else
        layout.bars.clear();
    QImage image(QSize(1424, 312), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&image);
        paintRideChart(painter, QRectF(0, 0, 712, 156), layout);
    }
    state.counters["bars"] = double(layout.bars.size());
    state.counters["linePoints"] = double(layout.lanes.empty() ? 0 : layout.lanes[0].line.size());
}
void BM_ChartBars(benchmark::State& state) { paintPart(state, 0); }
void BM_ChartTraces(benchmark::State& state) { paintPart(state, 1); }
BENCHMARK(BM_ChartBars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartTraces)->Unit(benchmark::kMillisecond);

} // namespace
