/*
 * Checks the lines drawn over a ride chart: cadence and heart rate, each in a lane with its own
 * scale. Points are thinned to the width, placed by the lane's scale and ended by a dot; while a
 * scrub position is set, dots at the nearest point take the place of the end dots. The charts here
 * have no segments, so the axis comes from the total seconds alone. Expected heights are worked
 * out again from the scale that the layout returns.
 */
#include "WorkoutFixtures.h"

#include "screens/RideChart.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace veltrano;
using namespace veltrano::fixtures;

namespace {

// The second and third values stay empty; these tests set only the time, cadence and heart rate.
TracePoint at(double x, std::optional<int> cadence, std::optional<int> hr = std::nullopt)
{
    return TracePoint{x, std::nullopt, std::nullopt, cadence, hr};
}

// A free-ride chart: no bars, an axis of `total` seconds, pad 3 on 126 points
// high, so the band is 120 high from y 3.
RideChart traces(std::vector<TracePoint> points, qint64 total = 600)
{
    RideChart c;
    c.points = std::move(points);
    c.totalSeconds = total;
    c.pad = 3;
    c.lineWidth = 1.6;
    c.endDot = true;
    c.showHeartRate = true;
    return c;
}

// Turns a value into its y in the band: level 1 gives 3, the top, and level 0 gives 123. It is
// tied to the pad of 3 and the height of 126, so both must change together.
double yOf(const TraceScale& scale, double value)
{
    return (1 - scale.level(value)) * 120 + 3;
}

} // namespace

TEST(RideChartTraces, NoPointsDrawNoTraces)
{
    RideChart c = traces({});
    // Even with a scrub position there is no line when there are no points to read.
    c.scrub = 30;
    const RideChart::Layout l = c.layout(QSizeF(600, 126));
    EXPECT_TRUE(l.lanes.empty());
    EXPECT_TRUE(l.dots.empty());
    EXPECT_EQ(l.scrubLine, std::nullopt); // the scrub line belongs to the traces
}

TEST(RideChartTraces, LanesArePlacedByTheirScales)
{
    // One point per second on 600 points of width over 600 s: a bucket of 2 s.
    std::vector<TracePoint> points;
    for (int s = 0; s < 10; ++s)
        points.push_back(at(s, s == 4 ? 0 : 90, 140));
    const RideChart::Layout l = traces(points).layout(QSizeF(600, 126));
    // The order is fixed, cadence first and then heart rate, and the dots follow it. The tests
    // rely on these indexes.
    ASSERT_EQ(l.lanes.size(), 2u);
    const RideChart::Lane& cadence = l.lanes[0];
    const RideChart::Lane& heart = l.lanes[1];
    // The 0 rpm second does not widen the scale (78 to 102 stays), but the line averages it in.
    EXPECT_EQ(cadence.scale, TraceScale::cadence({90}));
    EXPECT_EQ(cadence.color, ChartColor::theme(Theme::Color::cadenceLine));
    EXPECT_EQ(heart.color, ChartColor::theme(Theme::Color::heartLine));
    // The expected line comes from the same thinning with the same width and axis, so this checks
    // how the points are placed, not how they are thinned. At one point a second, x equals the
    // seconds.
    const auto thinned = RideTrace::line(points, [](const TracePoint& p) { return p.cadence; }, 600, 600);
    ASSERT_EQ(cadence.line.size(), thinned.size());
    for (size_t i = 0; i < thinned.size(); ++i) {
        EXPECT_DOUBLE_EQ(cadence.line[i].x(), thinned[i].x);
        EXPECT_DOUBLE_EQ(cadence.line[i].y(), yOf(cadence.scale, thinned[i].value)) << i;
    }
    // The bucket holding seconds 4 and 5 averages 0 and 90 to 45. Without this check the test
    // would still pass if zeros were dropped before the averaging.
    EXPECT_TRUE(std::any_of(thinned.begin(), thinned.end(), [](const auto& p) { return p.value == 45; }));
    // End dots at the last point of each line, in the lane's full colour.
    ASSERT_EQ(l.dots.size(), 2u);
    EXPECT_EQ(l.dots[0], (RideChart::Dot{cadence.line.back(), ChartColor::theme(Theme::Color::cadenceLine)}));
    EXPECT_EQ(l.dots[1].center, heart.line.back());
    EXPECT_EQ(l.lineWidth, 1.6);
}

TEST(RideChartTraces, WhichLanesAndDotsAreDrawn)
{
    struct Case {
        const char* name;
        std::vector<TracePoint> points;
        bool showHeartRate;
        bool endDot;
        bool dimmed;
        size_t lanes;
        size_t dots;
        double laneOpacity;
    };
    // All three points have both values, so a missing lane or dot in the cases that use them comes
    // from the flags and not from the data.
    const std::vector<TracePoint> both{at(0, 90, 140), at(1, 92, 141), at(2, 94, 142)};
    const Case cases[] = {
        {"both lanes", both, true, true, false, 2, 2, 1},
        {"no heart rate asked for", both, false, true, false, 1, 1, 1},
        {"no end dots", both, true, false, false, 2, 0, 1},
        {"dimmed lanes, dots at full opacity", both, true, true, true, 2, 2, 0.5},
        {"no heart-rate values: that lane is empty and draws nothing", {at(0, 90), at(1, 92)}, true, true, false, 1, 1,
         1},
        {"a one-point lane keeps its end dot", {at(5, 90)}, false, true, false, 1, 1, 1},
    };
    for (const Case& c : cases) {
        RideChart chart = traces(c.points);
        chart.showHeartRate = c.showHeartRate;
        chart.endDot = c.endDot;
        chart.dimmed = c.dimmed;
        const RideChart::Layout l = chart.layout(QSizeF(600, 126));
        EXPECT_EQ(l.lanes.size(), c.lanes) << c.name;
        EXPECT_EQ(l.dots.size(), c.dots) << c.name;
        // Dimming halves the opacity of the lines only; the dots keep theirs so that they still
        // stand out.
        for (const RideChart::Lane& lane : l.lanes)
            EXPECT_DOUBLE_EQ(lane.color.opacity, c.laneOpacity) << c.name;
        for (const RideChart::Dot& dot : l.dots)
            EXPECT_DOUBLE_EQ(dot.color.opacity, 1) << c.name;
        EXPECT_EQ(l.scrubLine, std::nullopt) << c.name;
    }
    const RideChart::Layout one = traces({at(5, 90)}).layout(QSizeF(600, 126));
    // A single point makes no stroke, but it stays in the line so that the end dot has a place.
    ASSERT_EQ(one.lanes[0].line.size(), 1u);
    EXPECT_EQ(one.dots[0].center, one.lanes[0].line[0]);
}

TEST(RideChartTraces, ScrubLineAndDotsAtTheNearestPoint)
{
    struct Case {
        const char* name;
        qint64 total;
        std::vector<TracePoint> points;
        double scrub;
        std::optional<double> dotSecond; // none: the line without dots
        size_t dots;
    };
    // On the 300 s axis 23 is 3 s from the point at 20 and 13 s from the one at 10, so the dots go
    // to 20. At 26 the nearest is 6 s away and there are none. The cases at 12.3 and 12.6 s lie on
    // either side of 12.5, so a tolerance cut to whole seconds would fail the first.
    const Case cases[] = {
        {"the nearest point within 5 s", 300, {at(10, 90, 140), at(20, 100, 150)}, 23, 20, 2},
        {"nothing within 5 s: the line alone", 300, {at(10, 90, 140), at(20, 100, 150)}, 26, std::nullopt, 0},
        // The tolerance is a hundredth of the axis as a real number: 12.5 s on 1250 s.
        {"12.3 s away on a 1250 s axis", 1250, {at(100, 90, 140)}, 112.3, 100, 2},
        {"12.6 s away on a 1250 s axis", 1250, {at(100, 90, 140)}, 112.6, std::nullopt, 0},
        {"a point without heart rate gets the cadence dot only", 300, {at(10, 90, 140), at(20, 100)}, 20, 20, 1},
    };
    for (const Case& c : cases) {
        RideChart chart = traces(c.points, c.total);
        chart.scrub = c.scrub;
        // The helper turns end dots on, so the cases that expect 0 dots also prove that scrubbing
        // hides them.
        const RideChart::Layout l = chart.layout(QSizeF(500, 126));
        ASSERT_TRUE(l.scrubLine) << c.name;
        // The line is 1 wide and centred on the scrub position itself: 500 × 23 / 300 is 38.33,
        // less 0.5. It doesn't jump to the nearest point.
        EXPECT_DOUBLE_EQ(l.scrubLine->x(), 500 * c.scrub / double(c.total) - 0.5) << c.name;
        EXPECT_EQ(l.scrubLine->width(), 1) << c.name;
        EXPECT_EQ(l.scrubLine->height(), 126) << c.name;
        EXPECT_EQ(l.dots.size(), c.dots) << c.name;
        // The dots stand at the point's second, not at the scrub position. Cases without a dot
        // second expect no dots, so the empty value is never read.
        for (const RideChart::Dot& dot : l.dots)
            EXPECT_DOUBLE_EQ(dot.center.x(), 500 * *c.dotSecond / double(c.total)) << c.name;
    }
    // The scrubbed dot takes the point's own value, clamped into the lane's range.
    RideChart chart = traces({at(10, 200, 140), at(11, 90, 141)}, 300);
    chart.scrub = 10;
    const RideChart::Layout l = chart.layout(QSizeF(300, 126));
    ASSERT_EQ(l.dots.size(), 2u);
    // Level 200 is above the lane's range and is clamped to its top, 0.40 of the band, so the dot
    // lies at 3 + 0.6 × 120 = 75.
    EXPECT_DOUBLE_EQ(l.dots[0].center.y(), yOf(l.lanes[0].scale, 200));
    EXPECT_DOUBLE_EQ(l.dots[0].center.y(), 3 + (1 - 0.40) * 120); // the top of the cadence band
}

TEST(RideChartTraces, WithoutSegmentsOrTotalTheAxisIsOneSecond)
{
    RideChart chart = traces({at(0, 90), at(1, 92)});
    // The helper always sets a total, so it has to be cleared to reach the fallback.
    chart.totalSeconds = std::nullopt;
    const RideChart::Layout l = chart.layout(QSizeF(100, 126));
    EXPECT_EQ(l.axisSeconds, 1);
    ASSERT_FALSE(l.lanes.empty());
    EXPECT_DOUBLE_EQ(l.lanes[0].line.front().x(), 0);
    // With an axis of 1 s, second 1 takes the whole width of 100.
    EXPECT_DOUBLE_EQ(l.lanes[0].line.back().x(), 100); // the second point lies on the right edge
}
