#include "base/Text.h"
#include "screens/Formats.h"
#include "screens/RideDoneChartModel.h"
#include "workout/RideFormat.h"

#include <gtest/gtest.h>

#include <limits>

using namespace veltrano;

namespace {

Segment segment(const QString& label, qint64 seconds, bool work, bool recovery = false)
{
    return Segment::make(label, seconds, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, work,
                         false, std::nullopt, recovery, false);
}

// Points every second from `from` to `to`, all in segment 0.
std::vector<TracePoint> pointsFrom(int from, int to)
{
    std::vector<TracePoint> out;
    for (int t = from; t <= to; ++t)
        out.push_back(TracePoint{double(t), 0, 200, 90, 150});
    return out;
}

RideDoneChartModel model(qint64 total, std::vector<TracePoint> points = {})
{
    RideDoneChartModel m;
    m.total = total;
    m.points = std::move(points);
    return m;
}

double fixedWidth(const QString& text) { return 6.0 * text.size(); }

} // namespace

TEST(TimeAxis, StepIsTheFirstGivingFewerThanSevenLabels)
{
    const std::pair<qint64, qint64> cases[] = {
        {0, 30}, {209, 30}, {210, 60}, {3600, 600}, {4199, 600}, {4200, 900}, {42 * 3600, 43200}, {41 * 3600, 21600},
    };
    for (const auto& [total, step] : cases)
        EXPECT_EQ(TimeAxis::step(total), step) << total;
}

TEST(TimeAxis, LabelsRunToTheTotalAndStayInside)
{
    const auto hour = TimeAxis::labels(3600, 600, fixedWidth);
    ASSERT_EQ(hour.size(), 7u);
    EXPECT_EQ(hour.front(), (TimeAxis::Label{"0:00", 0}));           // raised to 0
    EXPECT_EQ(hour[1], (TimeAxis::Label{"10:00", 100 - 15}));        // centred
    EXPECT_EQ(hour.back(), (TimeAxis::Label{"1:00:00", 600 - 42})); // lowered to the edge

    // 209 s: 0:00 to 3:00, the total itself gets none.
    const auto shortRide = TimeAxis::labels(209, 209, fixedWidth);
    ASSERT_EQ(shortRide.size(), 7u);
    EXPECT_EQ(shortRide.back().text, "3:00");

    // Labels wider than the axis sit at its left edge.
    for (const auto& label : TimeAxis::labels(60, 10, fixedWidth))
        EXPECT_EQ(label.left, 0) << label.text.toStdString();
}

TEST(TimeAxis, AHugeTotalStopsAtOneLabelPerPointOfWidth)
{
    // A damaged checkpoint or service workout can make the axis absurdly long;
    // the largest value is what the saturating sum of segment lengths gives.
    const qint64 cases[] = {1'000'000'000'000, std::numeric_limits<qint64>::max()};
    for (qint64 total : cases) {
        EXPECT_EQ(TimeAxis::step(total), 43200) << total;
        const auto labels = TimeAxis::labels(total, 300.5, fixedWidth);
        ASSERT_EQ(labels.size(), 301u) << total;
        EXPECT_EQ(labels.front(), (TimeAxis::Label{"0:00", 0})) << total;
        EXPECT_EQ(labels.back().text, RideFormat::clock(300 * qint64(43200))) << total;
    }
    // Before the first layout the axis has no width: the first label alone.
    EXPECT_EQ(TimeAxis::labels(3600, 0, fixedWidth).size(), 1u);
}

TEST(RideDoneChart, KeptInsideCentresThenClampsWithTheLeftEdgeWinning)
{
    const std::tuple<double, double, double, double> cases[] = {
        {100, 40, 300, 80},  // centred
        {5, 40, 300, 0},     // raised to the left edge
        {295, 40, 300, 260}, // lowered to the right edge
        {150, 400, 300, 0},  // wider than the strip: at the left edge
    };
    for (const auto& [x, w, strip, left] : cases)
        EXPECT_EQ(keptInside(x, w, strip), left) << x << " " << w;
}

TEST(RideDoneChart, KeyStepsStartInTheMiddleAndStayInRange)
{
    const RideDoneChartModel m = model(1800, pointsFrom(0, 1799));
    EXPECT_EQ(m.scrubRange(), (RideDoneChartModel::Range{0, 1799}));
    EXPECT_EQ(m.step(std::nullopt, 5), 899.5);
    EXPECT_EQ(m.step(std::nullopt, -5), 899.5);
    EXPECT_EQ(m.step(899.5, 5), 904.5);
    EXPECT_EQ(m.step(2, -5), 0);
    EXPECT_EQ(m.step(1797, 5), 1799);

    const RideDoneChartModel empty = model(600);
    EXPECT_EQ(empty.step(std::nullopt, 5), 300);
    EXPECT_EQ(empty.step(598, 5), 600);
    EXPECT_EQ(empty.step(3, -5), 0);

    // Points that start late: the range starts with them.
    EXPECT_EQ(model(600, pointsFrom(100, 300)).step(110, -50), 100);
}

TEST(RideDoneChart, HoverMapsTheChartWidthOntoTheAxis)
{
    const RideDoneChartModel m = model(1200);
    EXPECT_EQ(m.hover(-3, 600), 0);
    EXPECT_EQ(m.hover(300, 600), 600);
    EXPECT_EQ(m.hover(900, 600), 1200);
    // Before any width report the width is 1: x itself is the fraction.
    EXPECT_EQ(m.hover(0.25, 1), 300);
    EXPECT_EQ(m.hover(3, 1), 1200);
    EXPECT_EQ(m.scrubX(600, 600), 300);
    EXPECT_EQ(model(0).scrubX(0.5, 100), 50); // a total of 0 divides by 1
}

TEST(RideDoneChart, Readouts)
{
    RideDoneChartModel m = model(1800);
    m.timeline.segments = {segment("Warm up", 300, false), segment("Threshold 1/2", 300, true),
                           segment("Easy", 120, false, true), segment("Threshold 2/2", 300, true),
                           segment("", 300, false)};
    m.points = {
        TracePoint{754, 3, 250, 90, 160},
        TracePoint{650, 2, std::nullopt, std::nullopt, std::nullopt},
        TracePoint{900, 3, std::nullopt, std::nullopt, std::nullopt},
        TracePoint{1100, 4, 120, std::nullopt, std::nullopt},
        TracePoint{1400, 9, 130, std::nullopt, std::nullopt},
        TracePoint{1500, std::nullopt, std::nullopt, 80, std::nullopt},
    };
    const std::pair<std::optional<double>, std::optional<QString>> cases[] = {
        {754.4, "12:34 · Threshold 2 · 250 W · 160 bpm · 90 rpm"},
        {650, "10:50 · Easy"},         // a recovery has no number; no values, time and name alone
        {900, "15:00 · Threshold 2"},
        {1100, "18:20 · 120 W"},        // a segment without a name
        {1400, "23:20 · 130 W"},        // an index outside the timeline
        {1500, "25:00 · 80 rpm"},
        {1518, "25:00 · 80 rpm"},       // tolerance 18 s for 1800 s
        {1518.5, std::nullopt},         // beyond it
        {std::nullopt, std::nullopt},
    };
    for (const auto& [scrub, expected] : cases)
        EXPECT_EQ(m.readout(scrub), expected) << scrub.value_or(-1);

    // A short ride keeps the 5 s floor.
    const RideDoneChartModel shortRide = model(120, {TracePoint{60, std::nullopt, 100, {}, {}}});
    EXPECT_TRUE(shortRide.readout(65));
    EXPECT_FALSE(shortRide.readout(65.1));
}

TEST(RideDoneChart, AnAxisPastTheRangeOfSecondsScrubsToItsLastPoint)
{
    // A damaged checkpoint: two segments that together run past the largest
    // second, and a sample on the segment after them, placed at that second.
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const double pastTheRange = 9223372036854775808.0; // 2^63, the nearest real to the largest second
    RideDoneChartModel m = model(most, {TracePoint{0, 0, 150, 90, std::nullopt},
                                        TracePoint{pastTheRange, 2, 210, 95, std::nullopt}});
    m.timeline.segments = {segment("A", 9223372036854775000, false), segment("A2", 9223372036854775000, false),
                           segment("", 60, true)};

    // Well within the scrub tolerance of the last point (a hundredth of the axis).
    const double scrub = pastTheRange - 1048576;
    EXPECT_EQ(m.readout(scrub), RideFormat::clock(most) + " · 210 W · 95 rpm");
    // The chart marks the point the readout names.
    const RideChart::Layout layout = m.chart(scrub).layout(QSizeF(600, 120));
    ASSERT_EQ(layout.dots.size(), 1u);
    EXPECT_NEAR(layout.dots.front().center.x(), 300, 1) << "halfway: the axis runs on for another such stretch";
}

TEST(RideDoneChart, BubbleStaysInTheStrip)
{
    const RideDoneChartModel m = model(1000);
    EXPECT_EQ(m.bubbleLeft(500, 100, 400), 150);
    EXPECT_EQ(m.bubbleLeft(0, 100, 400), 0);
    EXPECT_EQ(m.bubbleLeft(1000, 100, 400), 300);
    EXPECT_EQ(m.bubbleLeft(1000, 500, 400), 0);
}

TEST(RideDoneChart, SpokenSummary)
{
    RideDoneChartModel m = model(45 * 60 + 59);
    m.stats.summary.avgHeartRate = 140;
    m.stats.summary.maxHeartRate = 171;
    m.stats.summary.avgCadence = 88;
    m.stats.summary.maxCadence = 112;
    EXPECT_EQ(m.summary(), "Heart rate over 45 minutes, average 140, maximum 171; cadence average 88, maximum 112");

    m.stats.summary.maxHeartRate.reset(); // an average alone is not enough
    EXPECT_EQ(m.summary(), "cadence average 88, maximum 112");

    m.stats.summary.avgCadence.reset();
    EXPECT_EQ(m.summary(), "Intervals, 45 min");
    EXPECT_EQ(m.summary(), text("Intervals") + ", " + Formats::duration(45));
}

TEST(RideDoneChart, HeaderAndLegend)
{
    RideDoneChartModel m = model(3600);
    EXPECT_FALSE(m.header()); // a free ride: the caption alone
    EXPECT_TRUE(m.legend().empty());

    m.stats.intervalsTotal = 3;
    m.stats.intervalsOnTarget = 2;
    EXPECT_EQ(m.header(), (RideSummary::IntervalsLabel{"2 of 3 on target", {"scope", Theme::Color::yellow}}));
    m.stats.intervalsOnTarget = 3;
    EXPECT_EQ(m.header()->icon, (CardIcon{"target", Theme::Color::green}));

    m.stats.summary.avgCadence = 90;
    m.stats.summary.maxCadence = 118;
    ASSERT_EQ(m.legend().size(), 1u);
    EXPECT_EQ(m.legend()[0], (RideDoneChartModel::LegendItem{Theme::Color::cadenceLine,
                                                             {"arrow.triangle.2.circlepath", Theme::Color::cyan},
                                                             "Cadence",
                                                             "avg 90 · max 118 rpm"}));
    m.stats.summary.avgHeartRate = 150;
    m.stats.summary.maxHeartRate = 180;
    ASSERT_EQ(m.legend().size(), 2u);
    EXPECT_EQ(m.legend()[0].title, "Heart rate");
    EXPECT_EQ(m.legend()[0].detail, "avg 150 · max 180 bpm");
    EXPECT_EQ(m.legend()[0].icon, (CardIcon{"heart.fill", Theme::Color::red}));
}

TEST(RideDoneChart, ChartFieldsGiveTheTotalOnlyToAFreeRide)
{
    RideDoneChartModel m = model(900, pointsFrom(0, 10));
    m.timeline.segments = {segment("Steady", 900, true)};
    m.ftp = 250;
    RideChart chart = m.chart(42.0);
    EXPECT_EQ(chart.totalSeconds, std::nullopt);
    EXPECT_EQ(chart.scrub, 42.0);
    EXPECT_EQ(chart.segments, m.timeline.segments);
    EXPECT_EQ(chart.ftp, 250);
    EXPECT_FALSE(chart.showHeartRate);
    EXPECT_FALSE(chart.endDot);
    EXPECT_FALSE(chart.ftpLine);
    EXPECT_EQ(chart.radius, 3);
    EXPECT_EQ(chart.lineWidth, 1.5);
    EXPECT_EQ(chart.barOpacity, (RideChart::Opacity{0.66, 0.4}));
    EXPECT_EQ(chart.doneOpacity, (RideChart::Opacity{0.3, 0.16}));

    m.freeRide = true;
    m.stats.summary.avgHeartRate = 130;
    chart = m.chart(std::nullopt);
    EXPECT_EQ(chart.totalSeconds, 900);
    EXPECT_TRUE(chart.showHeartRate);
}
