// The strip's rendering: one repaint of the full strip into a 2x image, one
// repaint of the mini strip with its choice among the six drop levels, and one
// riding second (a full repaint and the heart's 30 pulse frames).
//
// Goals: full strip under 2 ms, mini strip under 1 ms, a riding second under
// 20 ms (2 % of a core).

#include "ride/Stats.h"
#include "ride/StripFrame.h"
#include "screens/strip/MiniStrip.h"
#include "screens/strip/StripSource.h"
#include "screens/strip/StripView.h"
#include "BenchApplication.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace veltrano;

namespace {

// Warm up 10 min, sixteen times 3 min of work and 2 min of recovery, cool down:
// 90 minutes ridden, so the interval block draws a 90-minute trace.
RideRecorder ninetyMinutes()
{
    const auto segment = [](const char* label, qint64 seconds, qint64 watts, bool work, bool recovery) {
        return Segment::make(QString::fromLatin1(label), seconds, watts - 10, watts + 10, std::nullopt, std::nullopt,
                             std::nullopt, work, false, std::nullopt, recovery, false);
    };
    Timeline timeline;
    timeline.segments.push_back(segment("Warm up", 600, 150, false, false));
    for (int i = 0; i < 16; ++i) {
        timeline.segments.push_back(segment("Threshold", 180, 280, true, false));
        timeline.segments.push_back(segment("Recover", 120, 140, false, true));
    }
    timeline.segments.push_back(segment("Cool down", 600, 120, false, false));
    RideRecorder recorder = RideRecorder(QStringLiteral("ride-1"), 725760000, timeline).start();
    for (int t = 0; t < 5400; ++t) {
        const int target = int(recorder.targetWatts().value_or(180));
        recorder = std::move(recorder).tick(SensorReading{target + (t * 7) % 5 - 2, 88 + (t * 3) % 5, 120 + t % 30});
    }
    return recorder;
}

StripFrame riding(bool compact)
{
    static const RideRecorder recorder = ninetyMinutes();
    RideFrame ride(recorder, StripState::make(recorder, true, 250, false));
    ride.reading = {212, 91, 148};
    ride.averages = SampleSummary(recorder.samples());
    ride.ftp = 250;
    ride.trainerConnected = true;
    ride.strapConnected = true;
    ride.keys = RideKeys{true, false, {}, {}};
    ride.view = compact ? RideView::mini : RideView::strip;
    ride.reduceMotion = true;
    return StripFrame::from(ride, StripPlacement{StripPlacement::Edge::bottom, compact}, false, 1416);
}

void BM_FullStripRepaint(benchmark::State& state)
{
    bench::application();
    FixedStripSource source(riding(false));
    StripView view(source);
    view.resize(1452, 124);
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    view.render(&image); // the shadow image is made once per size
    for (auto _ : state) {
        image.fill(Qt::transparent);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FullStripRepaint)->Unit(benchmark::kMillisecond);

void BM_MiniStripChoiceAndRepaint(benchmark::State& state)
{
    bench::application();
    StripFrame frame = riding(true);
    FixedStripSource source(frame);
    StripView view(source);
    view.resize(900, 80);
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    view.render(&image);
    qint64 second = frame.elapsedSeconds;
    for (auto _ : state) {
        // A new second: new texts, measured anew at every level.
        ++second;
        frame.state.elapsed = QStringLiteral("1:%1:%2")
                                  .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(second % 60, 2, 10, QLatin1Char('0'));
        frame.elapsedSeconds = second;
        view.mini()->setFrame(frame, false);
        image.fill(Qt::transparent);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_MiniStripChoiceAndRepaint)->Unit(benchmark::kMillisecond);

void BM_RidingSecond(benchmark::State& state)
{
    bench::application();
    FixedStripSource source(riding(false));
    StripView view(source);
    view.resize(1452, 124);
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    view.render(&image);
    // The heart symbol's rectangle in the heart-rate block.
    const QRect heart(18 + 24 + 150 + 22 + 108 + 22, 18 + 20, 16, 16);
    for (auto _ : state) {
        source.setFrame(riding(false));
        view.render(&image);
        for (int frame = 0; frame < 30; ++frame)
            view.render(&image, heart.topLeft(), QRegion(heart));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RidingSecond)->Unit(benchmark::kMillisecond);

} // namespace

