// The workout browser's hot paths: re-deriving the rows and the pick after a
// keystroke in the search field (goal: under 50 µs with a 30-session plan),
// painting every built-in row into the list column at pixel ratio 2 (under
// 4 ms), and the detail pane's 90-point chart (under 1 ms).

#include "screens/RideChart.h"
#include "screens/WorkoutBrowser.h"
#include "screens/WorkoutBrowserTexts.h"
#include "screens/charts/RideChartView.h"
#include "screens/workouts/PickRowDelegate.h"
#include "BenchApplication.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace veltrano;
using namespace veltrano::WorkoutBrowser;

namespace {

// Each step is timed in seconds, with a power target given as a low and a high bound.
WorkoutStep step(const char* type, double seconds, double low, double high)
{
    WorkoutStep s;
    s.stepType = QString::fromLatin1(type);
    s.durationType = QStringLiteral("time");
    s.durationValue = seconds;
    s.target = ResolvedTarget{QStringLiteral("power"), low, high};
    return s;
}

// A warm-up, five repeats of work and recovery, and a cool-down: 600 + 5 × (180 + 120) + 600 =
// 2700 seconds of riding.
LoadedWorkout document(const QString& id)
{
    WorkoutStep repeat;
    repeat.stepType = QStringLiteral("repeat");
    repeat.durationType = QStringLiteral("time");
    repeat.repeatCount = 5;
    repeat.steps = std::vector{step("interval", 180, 240, 260), step("recovery", 120, 120, 140)};
    WorkoutDetail w;
    w.id = id;
    w.name = QStringLiteral("Intervals");
    w.sport = QStringLiteral("bike");
    w.structure = std::vector{step("warmup", 600, 120, 160), repeat, step("cooldown", 600, 110, 130)};
    return LoadedWorkout{w, false};
}

// Thirty planned rides over the window, the fifth one chosen with its document.
Inputs thirtySessions()
{
    Inputs in;
    PlanCalendar plan;
    for (int i = 0; i < 30; ++i) {
        PlannedSession s;
        s.id = QStringLiteral("session-%1").arg(i);
        // Every third ride, from the first, is named Endurance and the others Tempo, so 10 names
        // lack the searched word and 20 have it.
        s.name = QStringLiteral("%1 ride %2").arg(i % 3 ? "Tempo" : "Endurance").arg(i);
        s.sport = QStringLiteral("bike");
        s.sessionType = QStringLiteral("tempo");
        // Five rides share a day: 0 to 4 fall on 2025-03-07, which is also today, and 25 to 29 on
        // 2025-03-12. The day is padded to two digits to keep the date in ISO form.
        s.scheduledDate = QStringLiteral("2025-03-%1T06:00:00").arg(7 + i / 5, 2, 10, QLatin1Char('0'));
        s.status = QStringLiteral("planned");
        s.durationMinutes = 60;
        plan.workouts.push_back(s);
    }
    in.model.plan = plan;
    in.model.today = QStringLiteral("2025-03-07");
    in.model.ftp = 250;
    in.model.choice.selected = plan.workouts[4];
    // The document carries the chosen session's id, and workoutFor repeats it, so that choice,
    // document and owner agree.
    in.model.choice.workout = document(plan.workouts[4].id);
    in.model.choice.workoutFor = plan.workouts[4].id;
    return in;
}

void BM_RowsAndPickAfterAKeystroke(benchmark::State& bench)
{
    const Inputs in = thirtySessions();
    State state = initial(in);
    state.query = QStringLiteral("temp");
    for (auto _ : bench) {
        // The query goes from "temp" to "tempo" and is cut back below, so every pass times the
        // same keystroke. Both edits are inside the timing, while the plan and the initial state
        // are built once outside it.
        state.query.append(QLatin1Char('o'));
        benchmark::DoNotOptimize(rowIDs(state, in));
        benchmark::DoNotOptimize(pick(state, in));
        state.query.chop(1);
    }
}
BENCHMARK(BM_RowsAndPickAfterAKeystroke)->Unit(benchmark::kMicrosecond);

void BM_PaintAllCatalogueRows(benchmark::State& bench)
{
    // Qt needs an application object before fonts can be measured or drawn, so this comes before
    // any row height is asked for.
    bench::application();
    std::vector<BrowserRow> rows;
    for (const CatalogWorkout& w : WorkoutCatalog::all()) {
        BrowserRow row;
        row.id = w.id;
        row.pick = WorkoutPick::of(w, 250);
        row.ftp = 250;
        row.detail = WorkoutBrowserText::builtInDetail(w);
        // True only while the list is still empty, so just the first row is painted as selected.
        row.selected = rows.empty();
        rows.push_back(std::move(row));
    }
    double height = 0;
    for (const BrowserRow& row : rows)
        height += PickRowDelegate::rowHeight(row);
    // The image is sized in pixels, 688 wide for 344 points. With the ratio set to 2 below, the
    // painter works in points, so the rows are placed with the same figures as their heights.
    QImage image(QSize(344, int(height)) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds uninitialised pixels. It is cleared once, outside the timing, so later
    // passes paint over the earlier ones.
    image.fill(Qt::transparent);
    for (auto _ : bench) {
        QPainter painter(&image);
        double y = 0;
        for (const BrowserRow& row : rows) {
            // Measured again in each pass, so the time covers laying the rows out as well as
            // painting them.
            const double h = PickRowDelegate::rowHeight(row);
            PickRowDelegate::paintRow(painter, QRectF(0, y, 344, h), row, false);
            y += h;
        }
    }
}
BENCHMARK(BM_PaintAllCatalogueRows)->Unit(benchmark::kMillisecond);

void BM_PaneChart(benchmark::State& bench)
{
    bench::application();
    RideChart chart;
    // The segments are derived once here, so the loop times the painting alone.
    chart.segments = Timeline::fromWorkout(document("pane").detail, 250).segments;
    chart.ftp = 250;
    chart.showHeartRate = true;
    chart.ftpLine = true;
    chart.endDot = true;
    chart.gap = 2;
    chart.radius = 3;
    chart.pad = 3;
    QImage image(QSize(368, 90) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    for (auto _ : bench) {
        QPainter painter(&image);
        paintRideChart(painter, QRectF(0, 0, 368, 90), chart);
    }
}
BENCHMARK(BM_PaneChart)->Unit(benchmark::kMicrosecond);

} // namespace
