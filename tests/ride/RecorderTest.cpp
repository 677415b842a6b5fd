#include "Fixtures.h"

#include "ride/FinishedRide.h"
#include "ride/RideRecorder.h"
#include "ride/Stats.h"

#include <gtest/gtest.h>

#include <variant>

using namespace veltrano;
using namespace veltrano::test;

namespace {

Instant at(double secondsSinceStart)
{
    return kStart + secondsSinceStart;
}

// Ticks once per second, just after each whole second: k = from ... to.
RideRecorder tickSeconds(RideRecorder recorder, int from, int to, const SensorReading& r)
{
    for (int k = from; k <= to; ++k)
        recorder = std::move(recorder).tick(r, at(k + 0.05));
    return recorder;
}

} // namespace

// A scripted ride through the clock-driven tick: warm-up, an interval with an
// automatic pause and an intensity change, a recovery reached after a late
// timer and skipped while paused by the rider, and a last interval that ends
// the ride.
TEST(RideRecorder, ReplaysAScriptedRide)
{
    RideRecorder r = RideRecorder(QStringLiteral("ride-1"), kStart,
                                  makeTimeline({{10, 100}, {20, 200, true}, {10, 100}, {10, 300, true}}));
    EXPECT_EQ(r.state(), RideState::ready());
    EXPECT_EQ(r.nextTickDate(at(0)), at(1));
    r = r.start();
    ASSERT_EQ(r.laps().size(), 1u);

    r = tickSeconds(r, 1, 10, reading(100, 90, 120)); // t 0..9: the warm-up
    EXPECT_EQ(r.segmentIndex(), 1);
    EXPECT_EQ(r.laps().back(), (Lap{1, 10, 200}));

    r = tickSeconds(r, 11, 15, reading(200, 90, 140)); // t 10..14
    r = tickSeconds(r, 16, 18, reading(0, 0, 140));    // t 15, 16 recorded; 17 pauses
    EXPECT_EQ(r.state(), RideState::paused(PauseReason::automatic));
    EXPECT_EQ(r.elapsed(), 18);
    r = tickSeconds(r, 19, 19, reading(200, 0, 140)); // power alone does not resume
    EXPECT_TRUE(r.state().isPaused());
    r = tickSeconds(r, 20, 20, reading(std::nullopt, 85, 140)); // cadence does; t 19 recorded
    EXPECT_EQ(r.state(), RideState::riding());
    EXPECT_EQ(r.samples().back(), (Sample{19, std::nullopt, 85, 140}));

    r = r.adjustIntensity(1);
    EXPECT_EQ(r.targetWatts(), 202);
    r = tickSeconds(r, 21, 32, reading(202, 90, 150)); // t 20..31: the 20th recorded second of the interval
    EXPECT_EQ(r.segmentIndex(), 2);
    EXPECT_EQ(r.laps()[1].targetWatts, 200) << "a lap keeps the target it began with";
    EXPECT_EQ(r.laps().back(), (Lap{2, 32, 101}));

    // The timer falls behind: it fires 4.4 s late, then twice within one second.
    r = r.tick(reading(101, 90, 130), at(36.4));
    EXPECT_EQ(r.elapsed(), 36);
    EXPECT_EQ(r.samples().back().t, 35);
    EXPECT_EQ(r.segmentElapsed(), 1);
    const RideRecorder beforeDoubleFire = r;
    EXPECT_EQ(r.tick(reading(101, 90, 130), at(36.9)), beforeDoubleFire);

    r = r.togglePause();
    r = tickSeconds(r, 37, 38, reading(150, 90, 130)); // paused by the rider: pedalling does not resume
    EXPECT_EQ(r.state(), RideState::paused(PauseReason::manual));
    EXPECT_EQ(r.elapsed(), 38);
    r = r.skipSegment(); // skipped while paused: the next lap starts at the next second to account for
    EXPECT_EQ(r.laps().back(), (Lap{3, 38, 303}));
    r = r.togglePause();
    r = tickSeconds(r, 39, 48, reading(303, 95, 160)); // t 38..47: the last interval runs out
    EXPECT_EQ(r.state(), RideState::finished());
    EXPECT_EQ(r.elapsed(), 48);
    const RideRecorder finished = r;
    EXPECT_EQ(r.tick(reading(303, 95, 160), at(49.05)), finished);

    std::vector<qint64> expectedTimes;
    for (qint64 t = 0; t <= 16; ++t)
        expectedTimes.push_back(t);
    for (qint64 t = 19; t <= 31; ++t)
        expectedTimes.push_back(t);
    expectedTimes.push_back(35);
    for (qint64 t = 38; t <= 47; ++t)
        expectedTimes.push_back(t);
    EXPECT_EQ(sampleTimes(r), expectedTimes);
    EXPECT_EQ(r.movingSeconds(), qint64(expectedTimes.size()));
    EXPECT_EQ(r.laps().toVector(), (std::vector<Lap>{{0, 0, 100}, {1, 10, 200}, {2, 32, 101}, {3, 38, 303}}));

    const RideStats stats(r);
    EXPECT_EQ(stats.summary.seconds, 41);
    EXPECT_EQ(stats.summary.workJ, 1000 + 1000 + 12 * 202 + 101 + 3030);
    EXPECT_EQ(stats.summary.maxPower, 303);
    EXPECT_EQ(stats.summary.avgCadence, 87);
    EXPECT_EQ(stats.summary.avgHeartRate, 143);
    EXPECT_EQ(stats.summary.maxHeartRate, 160);
    EXPECT_TRUE(stats.summary.normalizedPower.has_value());
    EXPECT_EQ(stats.movingSeconds, 41);
    EXPECT_EQ(stats.elapsedSeconds, 48);
    // The first interval averaged 180 W against 200 W (the zero seconds count);
    // the second was on its 303 W target.
    EXPECT_EQ(stats.intervalsTotal, 2);
    EXPECT_EQ(stats.intervalsOnTarget, 1);

    EXPECT_EQ(ProfileBar::ridden(r), (std::vector<ProfileBar>{{10, 100}, {20, 180}, {10, 101}, {10, 303}}));
}

TEST(RideRecorder, AutomaticPauseRules)
{
    struct Toggle {};
    using Step = std::variant<SensorReading, Toggle>;
    const SensorReading zero = reading(0, 0);
    struct Case {
        const char* name;
        std::vector<Step> steps;
        RideState state;
        size_t samples;
    };
    const auto repeat = [](int n, const SensorReading& r) { return std::vector<Step>(size_t(n), r); };
    const auto join = [](std::vector<Step> a, const std::vector<Step>& b) {
        for (const Step& step : b)
            a.push_back(step);
        return a;
    };
    const RideState autoPaused = RideState::paused(PauseReason::automatic);
    const Case cases[] = {
        {"third zero second pauses, unrecorded", repeat(3, zero), autoPaused, 2},
        {"paused seconds are not recorded", repeat(6, zero), autoPaused, 2},
        {"power 0 without cadence never pauses", repeat(200, reading(0, std::nullopt)), RideState::riding(), 200},
        {"cadence 0 without power never pauses", repeat(5, reading(std::nullopt, 0)), RideState::riding(), 5},
        {"a pedal stroke restarts the count", {zero, zero, reading(100, 90), zero, zero}, RideState::riding(), 5},
        {"cadence resumes without power", join(repeat(3, zero), {reading(std::nullopt, 1)}), RideState::riding(), 3},
        {"power alone does not resume", join(repeat(3, zero), {reading(200, 0)}), autoPaused, 2},
        {"paused by the rider stays paused", join({Toggle{}}, repeat(3, reading(200, 90))), RideState::paused(PauseReason::manual), 0},
        {"resumed by hand without pedalling pauses again", join(join(repeat(3, zero), {Toggle{}}), repeat(3, zero)), autoPaused, 4},
    };
    for (const Case& c : cases) {
        RideRecorder r = started({});
        for (const Step& step : c.steps)
            r = std::holds_alternative<Toggle>(step) ? r.togglePause() : r.tick(std::get<SensorReading>(step));
        qint64 readings = 0;
        for (const Step& step : c.steps)
            readings += std::holds_alternative<SensorReading>(step) ? 1 : 0;
        EXPECT_EQ(r.state(), c.state) << c.name;
        EXPECT_EQ(r.samples().size(), c.samples) << c.name;
        EXPECT_EQ(r.movingSeconds(), qint64(c.samples)) << c.name;
        EXPECT_EQ(r.elapsed(), readings) << c.name << ": every tick accounts for a second";
    }
}

TEST(RideRecorder, ClockDrivenTicks)
{
    RideRecorder r = started({});
    r = ticks(r, 5, reading(200, 90));
    ASSERT_EQ(r.elapsed(), 5);

    // Early, or the clock set back: nothing happens until a new second has passed.
    for (double early : {4.9, 5.0, 5.99, -30.0})
        EXPECT_EQ(r.tick(reading(200, 90), at(early)), r) << early;
    EXPECT_EQ(r.tick(reading(200, 90), at(6.0)).samples().back().t, 5);

    // A gap clears the zero streak: two zero seconds before it and one after do not pause.
    r = ticks(r, 2, reading(0, 0));
    r = r.tick(reading(0, 0), at(20.5));
    EXPECT_EQ(r.state(), RideState::riding());
    EXPECT_EQ(r.elapsed(), 20);
    EXPECT_EQ(r.samples().back().t, 19);

    // Ready and finished recorders never tick.
    const RideRecorder ready(QStringLiteral("r"), kStart, Timeline{});
    EXPECT_EQ(ready.tick(reading(200, 90), at(3)), ready);
    EXPECT_EQ(ready.tick(reading(200, 90)), ready);
    EXPECT_EQ(r.end().tick(reading(200, 90), at(30)), r.end());
}

TEST(RideRecorder, NextTickDate)
{
    RideRecorder r = ticks(started({}), 5, reading(200, 90));
    EXPECT_DOUBLE_EQ(r.nextTickDate(at(5.3)), at(6));
    EXPECT_DOUBLE_EQ(r.nextTickDate(at(9.2)), at(10));
    EXPECT_DOUBLE_EQ(r.nextTickDate(at(2)), at(6)) << "never before a second not yet accounted for";
}

TEST(RideRecorder, SegmentsLapsAndSkips)
{
    // A 60-second segment ridden without a pause: last sample t 59, next lap at 60.
    RideRecorder r = ticks(started({{60, 200}, {std::nullopt, 100}, {30, 150}}), 60, reading(200, 90));
    EXPECT_EQ(r.samples().back().t, 59);
    EXPECT_EQ(r.laps().back(), (Lap{1, 60, std::nullopt})) << "an open segment has no watt target";

    // An open segment never ends by itself; skipping leaves it.
    r = ticks(r, 500, reading(200, 90));
    EXPECT_EQ(r.segmentIndex(), 1);
    r = r.skipSegment();
    EXPECT_EQ(r.laps().back(), (Lap{2, 560, 150}));
    EXPECT_EQ(r.movingSeconds(), 560);

    // Skipping the last segment finishes without a new lap.
    const size_t laps = r.laps().size();
    r = r.skipSegment();
    EXPECT_EQ(r.state(), RideState::finished());
    EXPECT_EQ(r.laps().size(), laps);
    EXPECT_EQ(r.skipSegment(), r);

    // A free ride: one lap without segment or target, never ends by itself, cannot skip.
    RideRecorder free = started({});
    EXPECT_EQ(free.laps().toVector(), (std::vector<Lap>{{std::nullopt, 0, std::nullopt}}));
    free = ticks(free, 4000, reading(150, 85));
    EXPECT_TRUE(free.state().isRiding());
    EXPECT_EQ(free.skipSegment(), free);
    EXPECT_EQ(free.laps().size(), 1u);

    // Ending a ready recorder: finished, nothing recorded; start() on it changes nothing.
    const RideRecorder ended = RideRecorder(QStringLiteral("r"), kStart, makeTimeline({{60, 200}})).end();
    EXPECT_EQ(ended.state(), RideState::finished());
    EXPECT_TRUE(ended.samples().empty());
    EXPECT_TRUE(ended.laps().empty());
    EXPECT_EQ(ended.start(), ended);
    EXPECT_EQ(r.start(), r) << "start() continues a recorder that has begun, as stored";
}

TEST(RideRecorder, IntensityScale)
{
    struct Case {
        int steps;
        int expectedPercent;
        std::optional<int> expectedTarget;
    };
    const Case cases[] = {
        {0, 100, 250}, {1, 101, 253}, {-1, 99, 248}, {50, 150, 375}, {51, 150, 375}, {-50, 50, 125}, {-51, 50, 125},
    };
    const RideRecorder base = started({{600, 250}});
    for (const Case& c : cases) {
        const RideRecorder r = base.adjustIntensity(c.steps);
        EXPECT_EQ(r.intensityPercent(), c.expectedPercent) << c.steps;
        EXPECT_EQ(r.targetWatts(), c.expectedTarget) << c.steps;
        EXPECT_EQ(r.laps()[0].targetWatts, 250) << "laps keep their target";
    }
    EXPECT_EQ(base.adjustIntensity(100).adjustIntensity(1).intensityPercent(), 150);
    EXPECT_EQ(base.end().adjustIntensity(-3).intensityPercent(), 97) << "the scale changes in any state";
    EXPECT_EQ(base.targetWatts(std::nullopt), std::nullopt);
    EXPECT_EQ(base.adjustIntensity(5).targetWatts(makeSegment({60, 200})), 210);
}

TEST(RideRecorder, DerivedValues)
{
    RideRecorder r = started({{30, 200}, {20, 300}, {10, 100}});
    EXPECT_EQ(r.secondsToGo(), 60);

    r = ticks(r, 19, reading(200, 90));
    EXPECT_EQ(r.secondsLeftInSegment(), 11);
    EXPECT_EQ(r.upcomingChange(), std::nullopt) << "11 seconds left";
    r = r.tick(reading(200, 90));
    ASSERT_TRUE(r.upcomingChange().has_value()) << "exactly 10 seconds left";
    EXPECT_EQ(r.upcomingChange()->inSeconds, 10);
    EXPECT_EQ(r.upcomingChange()->next, makeSegment({20, 300}));
    EXPECT_EQ(r.secondsToGo(), 40);
    EXPECT_EQ(r.nextSegment(), makeSegment({20, 300}));

    r = ticks(r, 35, reading(200, 90)); // into the last segment with 5 seconds left
    EXPECT_EQ(r.segmentIndex(), 2);
    EXPECT_EQ(r.secondsLeftInSegment(), 5);
    EXPECT_EQ(r.upcomingChange(), std::nullopt) << "no next segment";
    EXPECT_EQ(r.nextSegment(), std::nullopt);

    // An open segment ahead leaves the seconds to go unknown.
    EXPECT_EQ(started({{30, 200}, {std::nullopt, 100}}).secondsToGo(), std::nullopt);
    EXPECT_EQ(started({}).secondsToGo(), std::nullopt);
    EXPECT_EQ(started({}).currentSegment(), std::nullopt);
    EXPECT_TRUE(started({}).isFreeRide());

    // Discardable under a minute of moving time; the end date counts paused seconds too.
    RideRecorder moving = ticks(started({}), 59, reading(150, 80));
    EXPECT_TRUE(moving.isDiscardable());
    moving = moving.togglePause();
    moving = ticks(moving, 10, reading(150, 80));
    EXPECT_TRUE(moving.isDiscardable());
    EXPECT_DOUBLE_EQ(moving.endDate(), kStart + 69);
    EXPECT_FALSE(ticks(moving.togglePause(), 1, reading(150, 80)).isDiscardable());
}

TEST(RideRecorder, AveragesStatusAndCadenceWarning)
{
    RideRecorder r = started({{600, 250}, {600, 250, false, 140, 150}});
    EXPECT_EQ(r.averagePower(3), std::nullopt);
    r = r.tick(reading(240, 90, 150));
    r = r.tick(reading(std::nullopt, 90, std::nullopt));
    r = r.togglePause().tick(reading(999, 90, 999)).togglePause(); // paused seconds contribute nothing
    r = r.tick(reading(261, 90, 146));
    r = r.tick(reading(0, 70, 145));
    // The last three recorded seconds, only present values, zeros included, not rounded.
    EXPECT_DOUBLE_EQ(*r.averagePower(3), 130.5);
    EXPECT_DOUBLE_EQ(*r.averagePower(100), 167);
    EXPECT_DOUBLE_EQ(*r.averageHeartRate(3), 145.5);
    EXPECT_EQ(r.averagePower(0), std::nullopt);
    EXPECT_EQ(r.averagePower(1), 0);

    EXPECT_EQ(r.status(), Erg::status(130.5, 250));
    EXPECT_TRUE(r.isCadenceLow(250)) << "a 250 W target at FTP 250 ridden at 70 rpm";
    EXPECT_FALSE(r.isCadenceLow(std::nullopt));
    EXPECT_FALSE(r.tick(reading(250, 75)).isCadenceLow(250));
    EXPECT_FALSE(r.tick(reading(250, std::nullopt)).isCadenceLow(250));
    EXPECT_EQ(r.adjustIntensity(-10).status(), Erg::status(130.5, 225)) << "against the scaled target";

    // A heart-rate band decides over the watt target.
    r = r.skipSegment();
    EXPECT_EQ(r.status(), Erg::status(145.5, 140, 150));
    EXPECT_EQ(r.skipSegment().status(), ErgStatus::noTarget()) << "the timeline has run out";
}
