// The strip's rendering: one repaint of the full strip into a 2x image, one
// repaint of the mini strip with its choice among the six drop levels, and one
// riding second (a full repaint and the heart's 30 pulse frames).
//
// Goals: full strip under 2 ms, mini strip under 1 ms, a riding second under
// 20 ms (2 % of a core).

#include "ride/StripFrame.h"
#include "screens/strip/MiniStrip.h"
#include "screens/strip/StripSource.h"
#include "screens/strip/StripView.h"
#include "shell/Fonts.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace veltrano;

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_strip";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        Fonts::load();
        return created;
    }();
    return *app;
}

StripFrame riding(bool compact)
{
    StripFrame f;
    const auto work = StripTitle::segment(QStringLiteral("Threshold"), 3, 5);
    f.state = StripState{work, work, QStringLiteral("4:12"), QStringLiteral("1:23:45"), PowerNote::onTarget(), false,
                         QStringLiteral("95 %"), RideNext::next(QStringLiteral("5:00"), 250)};
    f.reading = {212, 91, 148};
    f.powerFigure = QStringLiteral("212");
    f.targetWatts = 210;
    f.secondsLeft = 252;
    f.elapsedSeconds = 5025;
    f.trainerConnected = true;
    f.strapConnected = true;
    f.keys = RideKeys{true, false, {}};
    f.placement.compact = compact;
    f.view = compact ? RideView::mini : RideView::strip;
    f.miniLimit = 1416;
    return f;
}

void BM_FullStripRepaint(benchmark::State& state)
{
    application();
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
    application();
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
        frame.state.elapsed = QStringLiteral("1:%1:%2").arg(second / 60 % 60, 2, 10, QLatin1Char('0')).arg(second % 60, 2, 10, QLatin1Char('0'));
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
    application();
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
