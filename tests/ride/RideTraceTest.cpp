#include "DamagedCheckpoints.h"
#include "Fixtures.h"

#include "ride/Checkpoint.h"
#include "ride/RideTrace.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <ostream>

using namespace veltrano;
using namespace veltrano::test;

namespace veltrano::RideTrace {
inline void PrintTo(const LinePoint& point, std::ostream* os)
{
    *os << '(' << std::setprecision(20) << point.x << ", " << point.value << ')';
}
} // namespace veltrano::RideTrace

namespace {

std::vector<double> xs(const std::vector<TracePoint>& points)
{
    std::vector<double> out;
    for (const TracePoint& p : points)
        out.push_back(p.x);
    return out;
}

std::optional<int> cadenceOf(const TracePoint& p)
{
    return p.cadence;
}

TracePoint at(double x, std::optional<int> cadence)
{
    return TracePoint{x, std::nullopt, std::nullopt, cadence, std::nullopt};
}

} // namespace

TEST(RideTrace, AxisOfATimeline)
{
    const RideRecorder r = started({{600, 200}, {std::nullopt, 150}, {300, 250}});
    EXPECT_EQ(RideTrace::totalSeconds(r), 1200);
    EXPECT_EQ(RideTrace::starts(r.timeline()), (std::vector<qint64>{0, 600, 900}));
    EXPECT_TRUE(RideTrace::starts(Timeline{}).empty());

    EXPECT_EQ(RideTrace::totalSeconds(ticks(started({}), 120, reading(100, 80))), 600);
    EXPECT_EQ(RideTrace::totalSeconds(ticks(started({}), 4000, reading(100, 80))), 4000);
}

TEST(RideTrace, PointsSitOnTheWorkoutAxis)
{
    // Two seconds on a 3-second segment, a ten-minute pause, the third second;
    // then 400 seconds on an open segment (axis length 300): the last 101 pile up.
    RideRecorder r = started({{3, 200}, {std::nullopt, 150}, {0, 100}, {5, 100}});
    r = ticks(r, 2, reading(200, 90, 130)).togglePause();
    r = ticks(r, 600, reading(200, 90)).togglePause();
    r = r.tick(reading(210, 91, 131));
    r = ticks(r, 400, reading(150, 85));
    r = r.skipSegment().skipSegment(); // the 0-second segment gets nothing
    r = ticks(r, 2, reading(100, 80));
    const std::vector<TracePoint> points = RideTrace::points(r);
    ASSERT_EQ(points.size(), r.samples().size());
    EXPECT_EQ(points[0], (TracePoint{0, 0, 200, 90, 130}));
    EXPECT_EQ(points[2], (TracePoint{2, 0, 210, 91, 131})) << "after the pause, the next second of the segment";
    EXPECT_EQ(points[3].x, 3);
    EXPECT_EQ(points[3].segmentIndex, 1);
    EXPECT_EQ(points[301].x, 3 + 298);
    for (size_t i = 302; i <= 402; ++i)
        EXPECT_EQ(points[i].x, 3 + 299) << i;
    EXPECT_EQ(points[403].x, 303);
    EXPECT_EQ(points[404].x, 304);

    // A free ride counts recorded seconds, whatever the pauses.
    RideRecorder free = ticks(started({}), 3, reading(100, 80)).togglePause();
    free = ticks(ticks(free, 50, reading(100, 80)).togglePause(), 2, reading(100, 80));
    EXPECT_EQ(xs(RideTrace::points(free)), (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(RideTrace::points(free)[0].segmentIndex, std::nullopt);

    // A segment of 1 second puts all its samples at its start.
    RideRecorder::Fields f;
    f.timeline = makeTimeline({{10, 100}, {1, 100}});
    f.laps = {{1, 0, 100}};
    f.samples = {{0, 100, 80, {}}, {1, 100, 80, {}}, {2, 100, 80, {}}};
    EXPECT_EQ(xs(RideTrace::points(RideRecorder(f))), (std::vector<double>{10, 10, 10}));
}

TEST(RideTrace, LineThinsALane)
{
    EXPECT_EQ(RideTrace::bucketSeconds(3600, 440), 18);
    EXPECT_EQ(RideTrace::bucketSeconds(3600, 1000), 7);
    EXPECT_EQ(RideTrace::bucketSeconds(3600, 1), 3600);
    EXPECT_EQ(RideTrace::bucketSeconds(0, 440), 1);

    // Bucket 10 s (100 s over 22 points of width).
    const std::vector<TracePoint> points{at(0, 80), at(4, 90), at(5, std::nullopt), at(9, 100), at(10, 60), at(15, 70)};
    EXPECT_EQ(RideTrace::line(points, cadenceOf, 100, 22),
              (std::vector<RideTrace::LinePoint>{{0, 80}, {9, 90}, {15, 65}}));
    EXPECT_TRUE(RideTrace::line({at(0, std::nullopt), at(1, std::nullopt)}, cadenceOf, 100, 22).empty());
    EXPECT_EQ(RideTrace::line({at(3, 88)}, cadenceOf, 100, 22), (std::vector<RideTrace::LinePoint>{{3, 88}}));
    // A run ending where the first point was emitted is not repeated.
    EXPECT_EQ(RideTrace::line({at(0, 80), at(20, 90)}, cadenceOf, 100, 22),
              (std::vector<RideTrace::LinePoint>{{0, 80}, {20, 90}}));

    // An hour at 440 points wide stays near one pair per 2.2 points.
    std::vector<TracePoint> hour;
    for (int s = 0; s < 3600; ++s)
        hour.push_back(at(s, 80 + s % 20));
    EXPECT_LE(RideTrace::line(hour, cadenceOf, 3600, 440).size(), 201u);
}

TEST(RideTrace, APointPastTheRangeOfSecondsCountsAsItsLastSecond)
{
    // A damaged checkpoint whose first two segments sum past the largest
    // second: the last segment starts at that second, where its sample lands.
    const auto checkpoint = RideCheckpoint::decode(test::segmentsPastTheRange);
    ASSERT_TRUE(checkpoint.ok()) << checkpoint.error().toStdString();
    const RideRecorder& r = checkpoint.value().recorder;
    const qint64 most = std::numeric_limits<qint64>::max();
    const double pastTheRange = 9223372036854775808.0; // 2^63, the nearest real to the largest second
    ASSERT_EQ(RideTrace::totalSeconds(r), most);
    const std::vector<TracePoint> points = RideTrace::points(r);
    ASSERT_EQ(xs(points), (std::vector<double>{0, pastTheRange}));
    const auto powerOf = [](const TracePoint& p) { return p.power; };
    EXPECT_EQ(RideTrace::line(points, powerOf, most, 640),
              (std::vector<RideTrace::LinePoint>{{0, 150}, {pastTheRange, 210}}));

    // Beside the real just below it, that point falls in the same bucket
    // (10^15 s, the largest): the two make one run.
    const double below = 9223372036854774784.0; // 2^63 - 1024
    EXPECT_EQ(RideTrace::line({at(below, 80), at(pastTheRange, 90)}, cadenceOf, most, 2.2),
              (std::vector<RideTrace::LinePoint>{{below, 80}, {pastTheRange, 85}}));
}

TEST(RideTrace, NearestAndTolerance)
{
    const std::vector<TracePoint> points{at(10, 80), at(20, 90), at(20, 95)};
    EXPECT_EQ(RideTrace::nearest(points, 15), points[0]) << "midway: the earlier point";
    EXPECT_EQ(RideTrace::nearest(points, 21), points[1]);
    EXPECT_EQ(RideTrace::nearest(points, 25.5, 5), std::nullopt);
    EXPECT_EQ(RideTrace::nearest(points, 25, 5), points[1]) << "a distance equal to the limit still counts";
    EXPECT_EQ(RideTrace::nearest({}, 0), std::nullopt);

    EXPECT_EQ(RideTrace::scrubTolerance(300), 5);
    EXPECT_EQ(RideTrace::scrubTolerance(3600), 36);
}

TEST(RideTrace, Scales)
{
    struct Case {
        TraceScale scale;
        double low, high;
    };
    const Case cases[] = {
        {TraceScale::cadence({0, 95}), 50, 102},
        {TraceScale::cadence({85, 130}), 78, 130},
        {TraceScale::cadence({}), 78, 102},
        {TraceScale::cadence({60, 90}), 60, 102},
        {TraceScale::heartRate({60, 150}), 60, 185},
        {TraceScale::heartRate({20, 190}), 40, 190},
        {TraceScale::heartRate({}), 85, 185},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.scale.low, c.low);
        EXPECT_EQ(c.scale.high, c.high);
    }
    EXPECT_EQ(TraceScale::cadence({}).bandLow, 0.06);
    EXPECT_EQ(TraceScale::heartRate({}).bandHigh, 0.97);

    const TraceScale cadence = TraceScale::cadence({});
    EXPECT_DOUBLE_EQ(cadence.level(40), 0.06);
    EXPECT_DOUBLE_EQ(cadence.level(102), 0.40);
    EXPECT_DOUBLE_EQ(cadence.level(90), 0.23);
    EXPECT_DOUBLE_EQ(cadence.level(500), 0.40);
    EXPECT_DOUBLE_EQ((TraceScale{100, 100.5, 0, 1}).level(100.5), 0.5) << "a range under 1 counts as 1";
}
