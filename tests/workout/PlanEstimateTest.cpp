#include "workout/PlanEstimate.h"

#include <gtest/gtest.h>

#include <limits>

using namespace veltrano;

namespace {
Segment watts(qint64 seconds, std::optional<qint64> w, std::optional<double> intensity = std::nullopt)
{
    return Segment::make("S", seconds, w, w, {}, {}, {}, false, false, intensity, false, false);
}
} // namespace

TEST(PlanEstimate, WorkedFigures)
{
    struct Case {
        const char* what;
        std::vector<Segment> segments;
        PlanEstimate expected;
    };
    const Case cases[] = {
        {"600 s at 200 W", {watts(600, 200)}, {600, 200, 0.8, 11, 120}},
        {"an hour at FTP", {watts(3600, 250)}, {3600, 250, 1.0, 100, 900}},
        {"30 s, 4.5 kJ to even", {watts(30, 150)}, {30, 150, 0.6, 0, 4}},
        {"intensity 0.65", {watts(600, std::nullopt, 0.65)}, {600, 160, 0.64, 7, 96}},
        {"intensity 0.75", {watts(600, std::nullopt, 0.75)}, {600, 190, 0.76, 10, 114}},
        {"watts win over intensity", {watts(600, 200, 0.75)}, {600, 200, 0.8, 11, 120}},
        {"0-s segment adds nothing", {watts(0, 900), watts(600, 200)}, {600, 200, 0.8, 11, 120}},
    };
    for (const Case& c : cases) {
        const auto e = PlanEstimate::make(c.segments, 250);
        ASSERT_TRUE(e) << c.what;
        EXPECT_EQ(e->seconds, c.expected.seconds) << c.what;
        EXPECT_EQ(e->normalizedPower, c.expected.normalizedPower) << c.what;
        EXPECT_NEAR(e->intensityFactor, c.expected.intensityFactor, 1e-12) << c.what;
        EXPECT_EQ(e->tss, c.expected.tss) << c.what;
        EXPECT_EQ(e->kilojoules, c.expected.kilojoules) << c.what;
    }

    // Normalized power lies above the mean of a varied ride.
    const auto varied = PlanEstimate::make({watts(300, 100), watts(300, 300)}, 250);
    ASSERT_TRUE(varied);
    EXPECT_EQ(varied->normalizedPower, 252);
    EXPECT_EQ(varied->tss, 17);
    EXPECT_EQ(varied->kilojoules, 120);
}

TEST(PlanEstimate, AnFtpNearTheLimitHoldsTheWattsThere)
{
    // The service sends the FTP it has. At the limit of qint64 a segment above
    // FTP asks for more watts than qint64 holds: they stay at the limit (2^63 as
    // a real), which makes it the normalized power and the FTP itself.
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const auto e = PlanEstimate::make({watts(600, std::nullopt, 1.2)}, most);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->normalizedPower, most);
    EXPECT_DOUBLE_EQ(e->intensityFactor, 1.0);
    EXPECT_EQ(e->tss, 17);
    EXPECT_EQ(e->kilojoules, 5534023222112865280); // 2^63 W for 600 s, in kJ
}

TEST(PlanEstimate, NoEstimate)
{
    Segment open = watts(60, 200);
    open.seconds.reset();
    const std::pair<const char*, std::vector<Segment>> cases[] = {
        {"29 s", {watts(29, 150)}},
        {"open segment", {watts(600, 200), open}},
        {"no watts", {watts(600, 200), watts(60, std::nullopt)}},
        {"no watts, even for 0 s", {watts(600, 200), watts(0, std::nullopt)}},
        {"no segments", {}},
        {"longer than a day", {watts(86400, 200), watts(1, 200)}},
        {"absurd length", {watts(std::numeric_limits<qint64>::max(), 200), watts(100, 200)}},
    };
    for (const auto& [what, segments] : cases)
        EXPECT_FALSE(PlanEstimate::make(segments, 250)) << what;
    EXPECT_FALSE(PlanEstimate::make({watts(600, 200)}, 0));
    EXPECT_FALSE(PlanEstimate::make({watts(600, 200)}, std::nullopt));
    EXPECT_TRUE(PlanEstimate::make({watts(86400, 200)}, 250));
}

TEST(PlanEstimate, RollingNormalizedPowerOfAList)
{
    EXPECT_FALSE(PlanEstimate::normalizedPowerOf(std::vector<qint64>(29, 200)));
    EXPECT_DOUBLE_EQ(*PlanEstimate::normalizedPowerOf(std::vector<qint64>(30, 200)), 200);
    // 30 at 0 then 30 at 300: 31 rolling averages 0, 10, ..., 300.
    std::vector<qint64> values(30, 0);
    values.insert(values.end(), 30, 300);
    double acc = 0;
    for (int k = 0; k <= 30; ++k)
        acc += std::pow(10.0 * k, 4);
    EXPECT_NEAR(*PlanEstimate::normalizedPowerOf(values), std::pow(acc / 31, 0.25), 1e-9);
}

TEST(PlanEstimate, RememberedFiguresFollowTheirInput)
{
    // Workouts of the same length with other watts, and the same workout at
    // another FTP, asked for in turn: each keeps its own figures.
    const std::vector<Segment> steady{watts(300, 200), watts(300, 200)};
    const std::vector<Segment> varied{watts(300, 100), watts(300, 300)};
    const std::vector<Segment> byIntensity{watts(600, std::nullopt, 0.75)};
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(PlanEstimate::make(steady, 250)->normalizedPower, 200);
        EXPECT_EQ(PlanEstimate::make(varied, 250)->normalizedPower, 252);
        EXPECT_EQ(PlanEstimate::make(byIntensity, 250)->normalizedPower, 190);
        EXPECT_EQ(PlanEstimate::make(byIntensity, 300)->normalizedPower, 225);
        EXPECT_EQ(PlanEstimate::make(varied, 200)->tss, 26);
    }
    // More workouts than are remembered, then the first again.
    for (qint64 w = 100; w < 300; w += 5)
        EXPECT_EQ(PlanEstimate::make({watts(600, w)}, 250)->normalizedPower, w);
    EXPECT_EQ(PlanEstimate::make(varied, 250)->tss, 17);
}
