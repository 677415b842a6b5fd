#include "BlePrinters.h"
#include "ble/TrainerControl.h"

#include <gtest/gtest.h>

#include <limits>

using namespace veltrano;

namespace {

using Cmd = TrainerCommand;
using Commands = std::vector<TrainerCommand>;

Segment segment(std::optional<qint64> seconds, std::optional<qint64> watts)
{
    Segment s;
    s.label = QStringLiteral("Step");
    s.seconds = seconds;
    s.targetWatts = watts;
    return s;
}

// A ride at one moment: the controller reads only the state, the position and the intensity.
struct Ride {
    std::vector<Segment> segments{segment(600, 200)};
    RideState state = RideState::riding();
    qint64 elapsed = 0;
    qint64 segmentIndex = 0;
    qint64 segmentElapsed = 0;
    int intensityPercent = 100;

    RideRecorder recorder() const
    {
        RideRecorder::Fields fields;
        fields.rideID = QStringLiteral("ride");
        fields.timeline = Timeline{segments};
        fields.state = state;
        fields.elapsed = elapsed;
        fields.segmentIndex = segmentIndex;
        fields.segmentElapsed = segmentElapsed;
        fields.intensityPercent = intensityPercent;
        return RideRecorder(fields);
    }
};

// Drives a controller second by second and keeps what it sent.
struct Driver {
    TrainerController controller;
    Ride ride;

    Commands tick(std::optional<int> cadence, bool ergOn = true)
    {
        auto result = controller.update(ride.recorder(), cadence, ergOn);
        controller = result.controller;
        ride.elapsed += 1;
        ride.segmentElapsed += 1;
        return result.commands;
    }
};

// The target wanted at one moment by a controller that is past its ramp.
std::optional<Cmd> steadyTarget(const Ride& ride)
{
    // Ramp in on the spot: time passes, the position in the timeline stays.
    Driver driver{TrainerController(), ride};
    for (int i = 0; i < 7; ++i) {
        driver.tick(90);
        driver.ride.segmentElapsed = ride.segmentElapsed;
    }
    driver.controller = driver.controller.connected();
    return driver.tick(90).back();
}

} // namespace

TEST(TrainerController, FirstTickTakesControlAndRampsInOncePedalling)
{
    Driver driver;
    driver.ride.elapsed = 118;
    EXPECT_EQ(driver.tick(0), (Commands{Cmd::requestControl(), Cmd::start(), Cmd::setResistance(10)}));
    EXPECT_EQ(driver.tick(60), Commands{}); // 60 rpm is not enough
    ASSERT_EQ(driver.ride.elapsed, 120);

    const int ramp[] = {100, 120, 140, 160, 180, 200};
    for (int watts : ramp)
        EXPECT_EQ(driver.tick(61), Commands{Cmd::setPower(watts)}) << "elapsed " << driver.ride.elapsed - 1;
    EXPECT_EQ(driver.tick(0), Commands{}); // steady: cadence no longer matters
    EXPECT_EQ(driver.tick(std::nullopt), Commands{});
}

TEST(TrainerController, RampRoundsHalvesAwayFromZero)
{
    Driver driver;
    driver.ride.segments = {segment(600, 215)};
    EXPECT_EQ(driver.tick(90).back(), Cmd::setPower(108));
}

TEST(TrainerController, TargetLooksAheadAndScales)
{
    Ride ride;
    ride.segments = {segment(60, 150), segment(300, 300)};
    ride.segmentElapsed = 58;
    EXPECT_EQ(steadyTarget(ride), Cmd::setPower(300));
    ride.segmentElapsed = 57;
    EXPECT_EQ(steadyTarget(ride), Cmd::setPower(150));

    // The last segment keeps its own target to the end.
    ride.segmentIndex = 1;
    ride.segmentElapsed = 299;
    EXPECT_EQ(steadyTarget(ride), Cmd::setPower(300));

    // An open segment never looks ahead.
    ride.segments = {segment(std::nullopt, 180), segment(60, 300)};
    ride.segmentIndex = 0;
    ride.segmentElapsed = 5000;
    EXPECT_EQ(steadyTarget(ride), Cmd::setPower(180));

    // 95 % of 210 W is 199.5 W; 105 % of 250 W is 262.5 W.
    ride.segments = {segment(600, 210)};
    ride.segmentElapsed = 0;
    ride.intensityPercent = 95;
    EXPECT_EQ(steadyTarget(ride), Cmd::setPower(200));
    ride.segments = {segment(600, 250)};
    ride.intensityPercent = 105;
    EXPECT_EQ(steadyTarget(ride), Cmd::setPower(263));

    // No target: past the end, a free ride, or a segment without watts.
    ride.segmentIndex = 1;
    EXPECT_EQ(steadyTarget(ride), Cmd::release());
    ride.segments = {};
    ride.segmentIndex = 0;
    EXPECT_EQ(steadyTarget(ride), Cmd::release());
    ride.segments = {segment(600, std::nullopt)};
    EXPECT_EQ(steadyTarget(ride), Cmd::release());
    // A damaged checkpoint's index reads as no segment.
    ride.segments = {segment(600, 200)};
    ride.segmentIndex = -1;
    EXPECT_EQ(steadyTarget(ride), Cmd::release());
}

TEST(TrainerController, PositionsAndTimesOfADamagedCheckpointSaturate)
{
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    // The seconds left in the segment saturate: far from its end, or long past it.
    struct Case {
        const char* what;
        qint64 segmentSeconds;
        qint64 segmentElapsed;
        Cmd expected;
    };
    const Case cases[] = {
        {"the least elapsed in a timed segment", 60, least, Cmd::setPower(150)},
        {"a segment of the least length", least, 1, Cmd::setPower(300)},
    };
    for (const Case& c : cases) {
        Ride ride;
        ride.segments = {segment(c.segmentSeconds, 150), segment(300, 300)};
        ride.segmentElapsed = c.segmentElapsed;
        EXPECT_EQ(steadyTarget(ride), c.expected) << c.what;
    }

    // A ramp that began at the least elapsed second is long over at the most.
    Driver driver;
    driver.ride.elapsed = least;
    EXPECT_EQ(driver.tick(90).back(), Cmd::setPower(100));
    driver.ride.elapsed = most - 1;
    EXPECT_EQ(driver.tick(90), Commands{Cmd::setPower(200)});
}

TEST(TrainerController, PauseAndErgOffReleaseAndRestartTheRamp)
{
    Driver driver;
    for (int i = 0; i < 6; ++i)
        driver.tick(90);
    ASSERT_EQ(driver.controller.lastSent(), Cmd::setPower(200));

    driver.ride.state = RideState::paused(PauseReason::manual);
    EXPECT_EQ(driver.tick(90), Commands{Cmd::release()});
    driver.ride.state = RideState::riding();
    EXPECT_EQ(driver.tick(50), Commands{}); // still released
    EXPECT_EQ(driver.tick(70), Commands{Cmd::setPower(100)});

    for (int i = 0; i < 5; ++i)
        driver.tick(90);
    EXPECT_EQ(driver.tick(90, false), Commands{Cmd::release()});
    EXPECT_EQ(driver.tick(90, true), Commands{Cmd::setPower(100)});
}

TEST(TrainerController, SegmentWithoutTargetReleasesButKeepsTheRamp)
{
    Driver driver;
    driver.ride.segments = {segment(600, 200), segment(60, std::nullopt), segment(600, 250)};
    for (int i = 0; i < 6; ++i)
        driver.tick(90);
    driver.ride.segmentIndex = 1;
    driver.ride.segmentElapsed = 0;
    EXPECT_EQ(driver.tick(90), Commands{Cmd::release()});
    driver.ride.segmentIndex = 2;
    EXPECT_EQ(driver.tick(0), Commands{Cmd::setPower(250)}); // steady: no new ramp
}

TEST(TrainerController, ReconnectionTakesControlAgainAndResends)
{
    Driver driver;
    driver.ride.segments = {segment(600, 250)};
    for (int i = 0; i < 6; ++i)
        driver.tick(90);
    driver.controller = driver.controller.connected();
    EXPECT_FALSE(driver.controller.hasControl());
    EXPECT_EQ(driver.controller.lastSent(), std::nullopt);
    EXPECT_EQ(driver.tick(90), (Commands{Cmd::requestControl(), Cmd::start(), Cmd::setPower(250)}));
    EXPECT_EQ(driver.tick(90), Commands{});

    // Mid-ramp, the ramp carries on where it was.
    Driver ramping;
    ramping.tick(90); // 100 W
    ramping.controller = ramping.controller.connected();
    EXPECT_EQ(ramping.tick(90), (Commands{Cmd::requestControl(), Cmd::start(), Cmd::setPower(120)}));

    EXPECT_EQ(TrainerController::releaseCommands(), (Commands{Cmd::requestControl(), Cmd::setResistance(10)}));
}

TEST(TrainerController, ScriptedRideThroughATrainerWithoutResistanceTargets)
{
    // What reaches the queue: the controller's commands adapted by the release.
    Driver driver;
    driver.ride.segments = {segment(6, 200), segment(600, 300)};
    TrainerRelease release(FitnessMachineFeature{0x08});
    Commands log;
    auto second = [&](std::optional<int> cadence) {
        auto adapted = release.adapt(driver.tick(cadence));
        release = adapted.release;
        log.insert(log.end(), adapted.commands.begin(), adapted.commands.end());
    };

    second(0);                    // take control, released by stopping
    for (int i = 0; i < 6; ++i)   // ramp in; the lead target turns up 2 s before the boundary
        second(90);
    driver.ride.state = RideState::paused(PauseReason::automatic);
    second(0);                    // paused: stopped again
    driver.ride.state = RideState::riding();
    driver.ride.segmentIndex = 1;
    driver.ride.segmentElapsed = 0;
    second(95);                   // restarted before the ramp's first target

    const Commands expected{
        Cmd::requestControl(), Cmd::start(), Cmd::stop(),
        Cmd::start(), Cmd::setPower(100), Cmd::setPower(120), Cmd::setPower(140),
        Cmd::setPower(240), Cmd::setPower(270), Cmd::setPower(300),
        Cmd::stop(),
        Cmd::start(), Cmd::setPower(150),
    };
    EXPECT_EQ(log, expected);
}
