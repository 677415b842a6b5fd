// The ride session on the real Bluetooth manager over simulated devices, with
// time, ride keys and sleep driven by hand.

#include "../ride/Fixtures.h"
#include "RideSessionRig.h"
#include "TestHelpers.h"
#include "platform/TerminationSignal.h"
#include "ride/QuitCoordinator.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

using namespace veltrano;
using namespace veltrano::test;

namespace {

const QString kRideID = QStringLiteral("ride-1");

// Warm-up 150 W, an interval at 250 W, cool-down 100 W; a minute each.
Timeline workout()
{
    return makeTimeline({{60, 150}, {60, 250, true}, {60, 100}});
}

RideRecorder newRide(const Timeline& timeline = workout())
{
    return RideRecorder(kRideID, kStart, timeline);
}

// A ride of the workout that has recorded `seconds` seconds, to resume.
RideRecorder resumed(int seconds)
{
    // Ticks the recorder directly, without a session, so nothing is written to the trainer or the
    // disk for these seconds.
    return ticks(newRide().start(), seconds, reading(200, 90));
}

std::string describe(const RideState& state)
{
    // Makes a failed comparison of states readable in the test output.
    return QJsonDocument(state.toJson()).toJson(QJsonDocument::Compact).toStdString();
}

// The ramp in to 150 W over the first five seconds of pedalling.
const QList<QByteArray> kTakeControlAndRamp{cpRequestControl(), cpStart(), cpPower(75), cpPower(90),
                                            cpPower(105),       cpPower(120), cpPower(135), cpPower(150)};
// The first `n` writes of the ride on the workout.
QList<QByteArray> opening(int n)
{
    // Two commands take control and each second then adds one step, so after s seconds, up to six,
    // n is s + 2: opening(5) is the state after three seconds, ending at 105 W.
    return kTakeControlAndRamp.mid(0, n);
}

void makeFolder(const QString& path)
{
    // An assertion in a helper leaves the helper alone, so a scenario goes on after a failure
    // here.
    ASSERT_TRUE(QDir().mkpath(path));
}

void makeFile(const QString& path)
{
    // The parent folders must exist before the file can be written. Used to block a path where a
    // folder is needed.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    writeFile(path, "in the way");
}

void trainerOutOfRange(SimCentral& sim)
{
    // As a scenario's world this takes effect before the ride begins, so the control point is not
    // ready from the start.
    sim.setInRange(kSimTrainer, false);
}

// One row of the table. The rows use designated initialisers, which must follow the order of
// declaration, so a new field has to be placed where the rows can name it. The defaults describe a
// ride that is still going with no outcome; a row that ends the ride must set running and outcomes
// to match.
struct Scenario {
    const char* name;
    // A function and not a finished recorder, so it is built when the scenario runs and not while
    // the table is being set up.
    std::function<RideRecorder()> recorder = [] { return newRide(); };
    // Before the session: the simulated world, the clock, the folders.
    std::function<void(SimCentral&)> world = {};
    std::function<void(SessionRig&)> before = {};
    std::function<void(SessionRig&)> act;
    // What holds afterwards.
    QList<QByteArray> writes; // the trainer's control point, since the ride began
    // Quitting leaves this default in place: the ride is stopped but not finished, so it can be
    // resumed.
    RideState state = RideState::riding();
    qint64 elapsed = 0;
    bool running = true;
    size_t outcomes = 0;
    std::function<void(SessionRig&)> check = {};
};

class RideSessionScenario : public ::testing::TestWithParam<Scenario> {};

// Sets up the world, then the clock and folders, then starts the ride, acts, and compares what is
// left. The order counts: world shapes the rig as it is built, and before must run ahead of
// ride(), because the first tick is timed from the clock at that moment.
TEST_P(RideSessionScenario, Runs)
{
    const Scenario& s = GetParam();
    SessionRig rig(s.world);
    if (s.before)
        s.before(rig);
    rig.ride(s.recorder());
    s.act(rig);
    RideSession& session = *rig.session;
    // The whole list is compared, so a command sent twice or at the wrong second fails as surely
    // as a missing one.
    EXPECT_EQ(rig.controlWrites(), s.writes);
    EXPECT_EQ(session.recorder().state(), s.state) << describe(session.recorder().state());
    EXPECT_EQ(session.recorder().elapsed(), s.elapsed);
    EXPECT_EQ(session.isRunning(), s.running);
    EXPECT_EQ(rig.outcomes.size(), s.outcomes);
    // Running exactly while the keys, the power handling and the hooks are in place.
    EXPECT_EQ(rig.keys.grabs().size(), s.running ? 8u : 0u);
    EXPECT_EQ(rig.fakePower.riding(), s.running);
    if (s.check)
        s.check(rig);
}

// Tells each case by its name.
std::string scenarioName(const ::testing::TestParamInfo<Scenario>& info)
{
    // Test names may hold letters and digits but no spaces or dots, so the rest is dropped:
    // "resume at 37.4 s" becomes "resumeat374s". Two names that differ in punctuation alone would
    // clash. The cast is needed because isalnum is undefined for negative values.
    std::string out;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            out += *c;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RideSessionScenario,
    ::testing::Values(
        Scenario{
            .name = "resume at 37.4 s with 30 s ridden ticks first at 38 s",
            .recorder = [] { return resumed(30); },
            .before = [](SessionRig& rig) { rig.clock.setNow(kStart + 37.4); },
            .act =
                [](SessionRig& rig) {
                    // The tick goes to the next whole second of the ride that is not yet recorded:
                    // the clock gives 38, the recorder 31, and the later wins. 38 - 37.4 leaves
                    // 0.6 s.
                    const double due = *rig.scheduler.nextDue();
                    EXPECT_NEAR(due, 0.6, 1e-6);
                    // Stops a hundredth short to show that nothing ticks early; the next advance
                    // covers the rest. The recorder then goes from 30 to 38 in one tick, since
                    // seconds are counted from the start of the ride and not by ticks.
                    rig.advance(due - 0.01);
                    EXPECT_EQ(rig.session->recorder().elapsed(), 30);
                    rig.advance(*rig.scheduler.nextDue());
                    EXPECT_NEAR(rig.clock.now(), kStart + 38, 1e-6);
                },
            // The ramp starts over: control is taken afresh.
            .writes = opening(3),
            .elapsed = 38,
        },
        Scenario{
            .name = "resume at 37.4 s with 40 s ridden ticks first at 41 s",
            .recorder = [] { return resumed(40); },
            .before = [](SessionRig& rig) { rig.clock.setNow(kStart + 37.4); },
            .act =
                [](SessionRig& rig) {
                    // Here the recorder is ahead of the clock: 38 comes next by the clock but 40
                    // seconds are recorded, so 41 wins and the wait is 41 - 37.4 = 3.6 s. A tick
                    // at 38 would fall in a second already recorded.
                    const double due = *rig.scheduler.nextDue();
                    EXPECT_NEAR(due, 3.6, 1e-6);
                    rig.advance(due - 0.01);
                    EXPECT_EQ(rig.session->recorder().elapsed(), 40);
                    rig.advance(*rig.scheduler.nextDue());
                    EXPECT_NEAR(rig.clock.now(), kStart + 41, 1e-6);
                },
            .writes = opening(3),
            .elapsed = 41,
        },
        Scenario{
            .name = "a late tick after a jump of the wall clock keeps the ride's seconds",
            .act =
                [](SessionRig& rig) {
                    rig.advance(2);
                    // Asleep: the wall clock went on, the timer's clock did not.
                    rig.clock.setNow(rig.clock.now() + 5.3);
                    // The pending tick still comes one timer second later, when the wall clock
                    // reads 2 + 5.3 + 1 = 8.3, so second 8 is recorded. The next is aimed at 9
                    // again, 0.7 s away, which brings the ticks back to whole seconds.
                    rig.advance(1);
                    EXPECT_EQ(rig.session->recorder().elapsed(), 8);
                    EXPECT_NEAR(*rig.scheduler.nextDue(), 0.7, 1e-6);
                    // The writes show the jump too: after 75 W and 90 W the ramp's time has
                    // passed, so 150 W is sent directly, and this tick repeats nothing.
                    rig.advance(*rig.scheduler.nextDue());
                    EXPECT_NEAR(rig.clock.now(), kStart + 9, 1e-6);
                    EXPECT_EQ(rig.session->recorder().elapsed(), 9);
                },
            .writes = opening(4) + QList{cpPower(150)},
            .elapsed = 9,
        },
        Scenario{
            .name = "a checkpoint every tenth second",
            .act =
                [](SessionRig& rig) {
                    // Nothing may be saved before the tenth second, so a ride of up to nine
                    // seconds leaves no checkpoint behind by ticking alone.
                    rig.advance(9);
                    EXPECT_FALSE(rig.savedCheckpoint());
                    rig.advance(1);
                    ASSERT_TRUE(rig.savedCheckpoint());
                    EXPECT_EQ(rig.savedCheckpoint()->recorder.elapsed(), 10);
                    rig.advance(15);
                },
            .writes = kTakeControlAndRamp,
            .elapsed = 25,
            .check =
                [](SessionRig& rig) {
                    const auto saved = rig.savedCheckpoint();
                    ASSERT_TRUE(saved);
                    // The ride is at 25 s, so the last multiple of ten is 20. Up to five seconds
                    // have been ridden since the save.
                    EXPECT_EQ(saved->recorder.elapsed(), 20);
                    EXPECT_EQ(saved->savedAt, kStart + 20);
                    EXPECT_EQ(saved->title, "Threshold");
                    EXPECT_EQ(saved->workoutID, "w-9");
                    EXPECT_EQ(saved->ftp, 250);
                    EXPECT_EQ(saved->ownerID, kRideOwner);
                    EXPECT_EQ(saved->catalogID, std::nullopt);
                    EXPECT_EQ(saved->lthr, 170);
                    EXPECT_EQ(rig.session->checkpointError(), std::nullopt);
                },
        },
        Scenario{
            .name = "a stall of the main thread across a tenth second saves at the first tick after it",
            .act =
                [](SessionRig& rig) {
                    rig.advance(19);
                    ASSERT_TRUE(rig.savedCheckpoint());
                    EXPECT_EQ(rig.savedCheckpoint()->recorder.elapsed(), 10);
                    // Nothing is served for 2.7 s: the tick due at 20 s comes late.
                    rig.clock.step(2.7);
                    rig.advance(0);
                    EXPECT_EQ(rig.session->recorder().elapsed(), 21);
                    ASSERT_TRUE(rig.savedCheckpoint());
                    // The save depends on passing a multiple of ten and not on landing on one: 19
                    // to 21 passes 20. A test for seconds divisible by ten would miss this save.
                    EXPECT_EQ(rig.savedCheckpoint()->recorder.elapsed(), 21);
                    // The next tenth second saves as ever.
                    rig.advance(8);
                    EXPECT_EQ(rig.savedCheckpoint()->recorder.elapsed(), 21);
                    rig.advance(1);
                    EXPECT_EQ(rig.savedCheckpoint()->recorder.elapsed(), 30);
                },
            .writes = kTakeControlAndRamp,
            .elapsed = 30,
        },
        Scenario{
            .name = "a wall clock set back 30 s still tells the trainer every second",
            .act =
                [](SessionRig& rig) {
                    rig.advance(10);
                    // The clock now reads 20 s before the start of the ride, so the ticks cannot
                    // aim at a second of the ride and have to follow the timer.
                    rig.clock.setNow(rig.clock.now() - 30);
                    // Each second the rider raises the intensity by 2 %: 150 W becomes 153 W, 156 W, ...
                    for (int second = 1; second <= 5; ++second) {
                        // One press is one percent. Both take effect in the tick that follows: no
                        // 151 W or 152 W shows up in the writes, just 153 W for the two together.
                        rig.press(HotkeyAction::intensityUp);
                        rig.press(HotkeyAction::intensityUp);
                        rig.advance(1);
                        EXPECT_EQ(rig.controlWrites().last(), cpPower(150 + 3 * second)) << second;
                    }
                    // The recorder refuses the earlier seconds, and nothing is saved again.
                    EXPECT_EQ(rig.session->recorder().elapsed(), 10);
                    ASSERT_TRUE(rig.savedCheckpoint());
                    EXPECT_EQ(rig.savedCheckpoint()->savedAt, kStart + 10);
                    // Once the wall clock is back at the ride's next second, it records again.
                    rig.advance(25);
                    EXPECT_EQ(rig.session->recorder().elapsed(), 10);
                    EXPECT_EQ(rig.controlWrites().size(), kTakeControlAndRamp.size() + 5);
                    rig.advance(1);
                    EXPECT_NEAR(rig.clock.now(), kStart + 11, 1e-6);
                },
            .writes = kTakeControlAndRamp
                      + QList{cpPower(153), cpPower(156), cpPower(159), cpPower(162), cpPower(165)},
            .elapsed = 11,
        },
        Scenario{
            .name = "a checkpoint that cannot be saved shows until the next good save",
            .before = [](SessionRig& rig) { makeFile(rig.store.rides()); },
            .act =
                [](SessionRig& rig) {
                    // Counts changes of the message and not attempts to save: three saves are
                    // tried below, and two changes are expected.
                    QSignalSpy changes(rig.session.get(), &RideSession::checkpointErrorChanged);
                    rig.advance(10);
                    const auto error = rig.session->checkpointError();
                    ASSERT_TRUE(error);
                    EXPECT_TRUE(error->startsWith("Couldn't save the ride on this computer: ")) << error->toStdString();
                    // The message names the path, so the rider can find what is in the way.
                    EXPECT_TRUE(error->contains(rig.store.rides())) << error->toStdString();
                    EXPECT_EQ(changes.count(), 1);
                    // Tried again ten seconds later; the same message is no change.
                    rig.advance(10);
                    EXPECT_EQ(rig.session->checkpointError(), error);
                    EXPECT_EQ(changes.count(), 1);
                    // Clears the way for the save at 30 s, which succeeds and takes the message
                    // down.
                    QFile::remove(rig.store.rides());
                    rig.advance(10);
                    EXPECT_EQ(rig.session->checkpointError(), std::nullopt);
                    EXPECT_EQ(changes.count(), 2);
                    ASSERT_TRUE(rig.savedCheckpoint());
                    EXPECT_EQ(rig.savedCheckpoint()->recorder.elapsed(), 30);
                },
            .writes = kTakeControlAndRamp,
            .elapsed = 30,
        },
        Scenario{
            .name = "a skip in the last segment ends the ride within the action",
            .act =
                [](SessionRig& rig) {
                    rig.advance(3);
                    // The workout has three segments, so two skips lead from index 0 to 2, the
                    // last. The third has nowhere to go and ends the ride.
                    EXPECT_TRUE(rig.press(HotkeyAction::skip));
                    EXPECT_TRUE(rig.press(HotkeyAction::skip));
                    EXPECT_EQ(rig.session->recorder().segmentIndex(), 2);
                    EXPECT_TRUE(rig.outcomes.empty());
                    EXPECT_TRUE(rig.press(HotkeyAction::skip));
                    // The outcome is there before any tick or event is served. The five seconds
                    // that follow must add nothing: elapsed stays at 3.
                    EXPECT_EQ(rig.outcomes.size(), 1u);
                    rig.advance(5);
                },
            // Skips change the recorder only; the end hands the trainer back.
            .writes = opening(5) + cpRelease(),
            .state = RideState::finished(),
            .elapsed = 3,
            .running = false,
            .outcomes = 1,
            .check =
                [](SessionRig& rig) {
                    const RideOutcome& outcome = rig.outcomes.front();
                    EXPECT_EQ(outcome.recorder, rig.session->recorder());
                    // Three seconds are too short to keep, whereas the ride of 70 s in the next
                    // scenario is kept. The outcome is reported either way.
                    EXPECT_TRUE(outcome.discarded);
                    EXPECT_EQ(outcome.title, "Threshold");
                    EXPECT_EQ(outcome.ownerID, kRideOwner);
                },
        },
        Scenario{
            .name = "the end of the workout ends the ride at its last tick",
            .recorder = [] { return newRide(makeTimeline({{70, 150}})); },
            .act = [](SessionRig& rig) { rig.advance(75); },
            .writes = kTakeControlAndRamp + QList{cpResistance10()} + cpRelease(),
            .state = RideState::finished(),
            .elapsed = 70,
            .running = false,
            .outcomes = 1,
            .check =
                [](SessionRig& rig) {
                    const RideOutcome& outcome = rig.outcomes.front();
                    // Kept, and its file is written by the time the ride has ended. The clock ran
                    // to 75 s, but the recorder stopped at 70, the length of the workout.
                    EXPECT_FALSE(outcome.discarded);
                    EXPECT_EQ(outcome.saveError, std::nullopt);
                    EXPECT_TRUE(QFile::exists(rig.fitPath()));
                    EXPECT_EQ(outcome.recorder.elapsed(), 70);
                },
        },
        Scenario{
            .name = "ERG off and on again reaches the trainer at once",
            .act =
                [](SessionRig& rig) {
                    rig.advance(7);
                    // Both toggles write within the key press, with no tick between them.
                    rig.press(HotkeyAction::ergToggle);
                    EXPECT_FALSE(rig.session->ergOn());
                    EXPECT_EQ(rig.controlWrites().last(), cpResistance10());
                    // Control is still held, so no request or start is repeated. The ramp begins
                    // at 75 W although the trainer was at 150 W before.
                    rig.press(HotkeyAction::ergToggle);
                    EXPECT_TRUE(rig.session->ergOn());
                },
            // Back on, the target is ramped in again.
            .writes = kTakeControlAndRamp + QList{cpResistance10(), cpPower(75)},
            .elapsed = 7,
        },
        Scenario{
            .name = "ERG toggle without a ready control point only flips ERG",
            .world = trainerOutOfRange,
            .act =
                [](SessionRig& rig) {
                    rig.advance(2);
                    // With no control point to write to, the setting still changes, and nothing is
                    // kept to be sent later.
                    rig.press(HotkeyAction::ergToggle);
                    EXPECT_FALSE(rig.session->ergOn());
                },
            .writes = {},
            .elapsed = 2,
        },
        Scenario{
            .name = "control denied sends nothing with ERG on and the ERG-off commands without",
            .world = [](SimCentral& sim) { sim.script(kSimTrainer, 0x00, SimReply::refuse(0x05)); },
            .act =
                [](SessionRig& rig) {
                    // The request is refused in the first second. Four seconds with ERG on then
                    // bring no second request and no target.
                    rig.advance(4);
                    EXPECT_TRUE(rig.bluetooth->controlDenied());
                    // Ride without ERG, as the control-denied notice offers.
                    rig.session->setErgOn(false);
                    rig.session->sendCommands(90);
                    rig.settle();
                    rig.advance(2);
                },
            // The refusal drops what waited behind the request.
            .writes = {cpRequestControl(), cpResistance10()},
            .elapsed = 6,
        },
        Scenario{
            .name = "sleep while riding pauses, hands the trainer back and saves",
            .act =
                [](SessionRig& rig) {
                    rig.advance(5);
                    rig.fakePower.sleep();
                    // The system is held back from sleeping until the trainer has answered the
                    // release. Answering at once could let the computer sleep with the trainer
                    // still held at a target.
                    EXPECT_EQ(rig.fakePower.readies(), 0) << "the trainer has not answered yet";
                    rig.settle();
                    EXPECT_EQ(rig.fakePower.readies(), 1);
                    EXPECT_FALSE(rig.fakePower.sleepWaiting());
                    rig.fakePower.wake();
                    // Paused time counts as elapsed, so 5 s ridden and 3 s paused give 8. The ride
                    // does not go on by itself after waking.
                    rig.advance(3);
                },
            // The paused ride keeps the trainer released.
            .writes = opening(7) + cpRelease() + QList{cpResistance10()},
            .state = RideState::paused(PauseReason::manual),
            .elapsed = 8,
            .check =
                [](SessionRig& rig) {
                    const auto saved = rig.savedCheckpoint();
                    ASSERT_TRUE(saved);
                    EXPECT_EQ(saved->recorder.state(), RideState::paused(PauseReason::manual));
                    // Saved at the moment of going to sleep, at 5 s, well before the regular save
                    // at 10 s.
                    EXPECT_EQ(saved->savedAt, kStart + 5);
                },
        },
        Scenario{
            .name = "sleep during a manual pause keeps it, hands the trainer back and saves",
            .act =
                [](SessionRig& rig) {
                    rig.advance(5);
                    // The pause itself sends the resistance command. The release that sleep adds
                    // follows it, and the state stays the manual pause it was.
                    rig.press(HotkeyAction::pause);
                    rig.advance(2);
                    rig.fakePower.sleep();
                    rig.settle();
                    EXPECT_EQ(rig.fakePower.readies(), 1);
                },
            .writes = opening(7) + QList{cpResistance10()} + cpRelease(),
            .state = RideState::paused(PauseReason::manual),
            .elapsed = 7,
            .check =
                [](SessionRig& rig) {
                    ASSERT_TRUE(rig.savedCheckpoint());
                    // Sleep saves even though the ride was paused before, so the two paused
                    // seconds are in the checkpoint.
                    EXPECT_EQ(rig.savedCheckpoint()->savedAt, kStart + 7);
                },
        },
        Scenario{
            .name = "sleep without a ready control point leaves the release owed",
            .world = trainerOutOfRange,
            .act =
                [](SessionRig& rig) {
                    rig.advance(2);
                    rig.fakePower.sleep();
                    // The release cannot be sent, so it is remembered, and the system is told at
                    // once that it may sleep. Waiting for an answer here would hold up sleep for
                    // nothing.
                    EXPECT_TRUE(rig.bluetooth->releasePending);
                    EXPECT_EQ(rig.fakePower.readies(), 1) << "nothing to wait for";
                    EXPECT_TRUE(rig.savedCheckpoint());
                    EXPECT_TRUE(rig.controlWrites().isEmpty());
                    rig.fakePower.wake();
                    // The trainer comes back: the owed release goes first.
                    rig.sim->setInRange(kSimTrainer, true);
                    rig.settle();
                    EXPECT_FALSE(rig.bluetooth->releasePending);
                    // Control is asked for again after the owed release, in that order; the other
                    // way round, the release would give up the control just gained. The ride is
                    // paused, so the resistance command follows and not a target.
                    rig.advance(1);
                },
            .writes = cpRelease() + QList{cpRequestControl(), cpStart(), cpResistance10()},
            .state = RideState::paused(PauseReason::manual),
            .elapsed = 3,
        },
        Scenario{
            .name = "wake reconnects the remembered devices",
            .world = trainerOutOfRange,
            .act =
                [](SessionRig& rig) {
                    rig.advance(1);
                    rig.fakePower.sleep();
                    // Counted after going to sleep, so that the connection attempts made at the
                    // start of the ride do not hide the one that waking has to add.
                    const int trainer = rig.sim->connectRequests(kSimTrainer);
                    const int strap = rig.sim->connectRequests(kSimStrap);
                    rig.fakePower.wake();
                    rig.settle();
                    EXPECT_EQ(rig.sim->connectRequests(kSimTrainer), trainer + 1);
                    EXPECT_EQ(rig.sim->connectRequests(kSimStrap), strap) << "connected already";
                },
            .writes = {},
            .state = RideState::paused(PauseReason::manual),
            .elapsed = 1,
        },
        Scenario{
            .name = "wake with Bluetooth off does nothing",
            .act =
                [](SessionRig& rig) {
                    rig.advance(1);
                    rig.sim->setRadio(BleRadioState::poweredOff);
                    rig.settle();
                    rig.fakePower.sleep();
                    const int trainer = rig.sim->connectRequests(kSimTrainer);
                    const int strap = rig.sim->connectRequests(kSimStrap);
                    // Scans are counted along with connections, since looking for the devices
                    // afresh would also be wrong with the radio off.
                    const int scans = rig.sim->scanStarts();
                    rig.fakePower.wake();
                    rig.settle();
                    EXPECT_EQ(rig.sim->connectRequests(kSimTrainer), trainer);
                    EXPECT_EQ(rig.sim->connectRequests(kSimStrap), strap);
                    EXPECT_EQ(rig.sim->scanStarts(), scans);
                },
            .writes = opening(3),
            .state = RideState::paused(PauseReason::manual),
            .elapsed = 1,
        },
        Scenario{
            .name = "quit after a good checkpoint writes no FIT file",
            .act =
                [](SessionRig& rig) {
                    rig.advance(65);
                    int answers = 0;
                    // The answer comes through the callback and not as a return value, because the
                    // quit has to wait for the trainer to confirm the release. It must come once:
                    // a second answer could quit twice.
                    rig.session->stopForQuit([&answers] { ++answers; });
                    EXPECT_EQ(answers, 0) << "before the trainer answered";
                    rig.settle();
                    EXPECT_EQ(answers, 1);
                    rig.advance(5);
                    EXPECT_EQ(answers, 1);
                },
            .writes = kTakeControlAndRamp + QList{cpPower(250)} + cpRelease(),
            .elapsed = 65,
            .running = false,
            .check =
                [](SessionRig& rig) {
                    ASSERT_TRUE(rig.savedCheckpoint());
                    // The saved recorder equals the live one at 65 s, five seconds past the last
                    // regular save, so quitting loses nothing. The FIT file is left for when the
                    // ride ends, as the ride can still be resumed.
                    EXPECT_EQ(rig.savedCheckpoint()->recorder, rig.session->recorder());
                    EXPECT_EQ(rig.savedCheckpoint()->savedAt, kStart + 65);
                    EXPECT_FALSE(QFile::exists(rig.fitPath()));
                },
        },
        Scenario{
            .name = "quit when the checkpoint cannot be saved writes the FIT file",
            // A folder where the checkpoint file should go.
            .before = [](SessionRig& rig) { makeFolder(rig.store.rides() + "/" + kRideID + ".json"); },
            .act =
                [](SessionRig& rig) {
                    rig.advance(65);
                    // The regular saves have failed as well, so no older checkpoint exists to fall
                    // back on when the app quits.
                    EXPECT_TRUE(rig.session->checkpointError());
                    int answers = 0;
                    rig.session->stopForQuit([&answers] { ++answers; });
                    rig.settle();
                    EXPECT_EQ(answers, 1);
                },
            .writes = kTakeControlAndRamp + QList{cpPower(250)} + cpRelease(),
            .elapsed = 65,
            .running = false,
            .check =
                [](SessionRig& rig) {
                    // With no checkpoint the FIT file is the one record of the ride on disk, so it
                    // is written here although the ride has not finished.
                    EXPECT_TRUE(QFile::exists(rig.fitPath()));
                    EXPECT_TRUE(rig.outcomes.empty()) << "the outcome at quit is dropped";
                },
        },
        Scenario{
            .name = "a view key only asks for the view",
            .act =
                [](SessionRig& rig) {
                    rig.advance(2);
                    const RideRecorder before = rig.session->recorder();
                    QSignalSpy changes(rig.session.get(), &RideSession::recorderChanged);
                    rig.press(HotkeyAction::viewStrip);
                    rig.press(HotkeyAction::viewMini);
                    // A view key goes through the same action path as pause or skip, yet it must
                    // leave the ride untouched, and the change signal must not fire for nothing.
                    EXPECT_EQ(rig.session->recorder(), before);
                    EXPECT_EQ(changes.count(), 0);
                    EXPECT_EQ(rig.views, (std::vector{RideView::strip, RideView::mini}));
                },
            .writes = opening(4),
            .elapsed = 2,
        },
        Scenario{
            .name = "an end request and a tick in the same second finish once",
            .act =
                [](SessionRig& rig) {
                    rig.advance(3);
                    RideSession& session = *rig.session;
                    // Setting an ended recorder stands for the rider's request, and the two calls
                    // of finish() for the request and the tick both acting on it. The second must
                    // find the session finished: one release, one outcome.
                    session.setRecorder(session.recorder().end());
                    session.finish();
                    session.finish();
                    rig.advance(3);
                },
            .writes = opening(5) + cpRelease(),
            .state = RideState::finished(),
            .elapsed = 3,
            .running = false,
            .outcomes = 1,
        }),
    scenarioName);

TEST(RideSession, ObservedPropertiesSignalOnlyRealChanges)
{
    SessionRig rig;
    RideSession& session = rig.ride(newRide());
    QSignalSpy recorder(&session, &RideSession::recorderChanged);
    QSignalSpy erg(&session, &RideSession::ergOnChanged);

    // The same value is set again, and ERG is on from the start, so neither call is a change.
    session.setRecorder(session.recorder());
    session.setErgOn(true);
    EXPECT_EQ(recorder.count(), 0);
    EXPECT_EQ(erg.count(), 0);

    rig.advance(1);
    EXPECT_EQ(recorder.count(), 1);
    // At the top of the scale an intensity step changes nothing.
    for (int i = 0; i < 60; ++i)
        session.perform(HotkeyAction::intensityUp);
    // The intensity starts at 100 % and rises by 1 a press, so 50 presses reach the limit of 150
    // and the other ten have no effect.
    EXPECT_EQ(session.recorder().intensityPercent(), 150);
    recorder.clear();
    session.perform(HotkeyAction::intensityUp);
    EXPECT_EQ(recorder.count(), 0);
    // The strip is read afresh: it shows the change at once.
    EXPECT_EQ(session.strip().intensity, QStringLiteral("150 %"));
    EXPECT_EQ(session.strip().powerNote.kind(), PowerNote::Kind::gap);
    rig.sim->setInRange(kSimTrainer, false);
    // The loss of the link is an event still in the queue, so the strip shows the old note until
    // settle() lets it through.
    EXPECT_EQ(session.strip().powerNote.kind(), PowerNote::Kind::gap) << "not yet delivered";
    rig.settle();
    EXPECT_EQ(session.strip().powerNote.kind(), PowerNote::Kind::reconnecting);
}

TEST(RideSession, TheTrainerReadyAgainTakesControlAfresh)
{
    SessionRig rig;
    rig.ride(newRide());
    rig.advance(7);
    // The trainer drops out and comes back: control is asked for again and the
    // target sent again.
    rig.sim->dropLink(kSimTrainer);
    rig.settle();
    // Forgets what was written before the drop, so the list below holds just what the returning
    // trainer is sent.
    rig.sim->clearLogs();
    rig.advance(1);
    // The target comes back in one step. The ramp belongs to the first seconds of riding and to
    // switching ERG on, not to a lost connection.
    EXPECT_EQ(rig.controlWrites(), (QList<QByteArray>{cpRequestControl(), cpStart(), cpPower(150)}));
    rig.session->teardown();
    // Hooks are back to doing nothing.
    const TrainerController before = rig.session->controller();
    rig.bluetooth->onTrainerReady();
    EXPECT_EQ(rig.session->controller(), before);
}

TEST(RideSession, AnEndedSessionTornDownAgainLeavesTheNextRideAlone)
{
    SessionRig rig;
    RideSession& first = rig.ride(newRide());
    rig.advance(2);
    first.teardown();
    // Built on the same services as the first ride, as two rides in a row are. The hooks, keys and
    // power handling have one owner at a time, so begin() comes after the first teardown.
    RideSession second(RideRecorder(QStringLiteral("ride-2"), rig.clock.now(), workout()), QStringLiteral("Next"),
                       std::nullopt, 250, kRideOwner, std::nullopt, std::nullopt,
                       RideSession::Services{*rig.bluetooth, rig.clock, rig.scheduler, rig.store, rig.prefs,
                                             rig.fakePower, rig.keys});
    second.begin();
    // The second teardown of the first session must notice that it no longer owns anything. If it
    // cleared the shared hooks again, the running ride would lose its keys and its place with the
    // power handling.
    first.teardown();
    EXPECT_TRUE(rig.fakePower.riding());
    // The second ride's hooks stay: a fresh control point resets its controller.
    rig.advance(3);
    // Needed for the check after it: without control to lose, the reset could not be seen.
    ASSERT_TRUE(second.controller().hasControl());
    rig.bluetooth->onTrainerReady();
    EXPECT_FALSE(second.controller().hasControl());
    second.teardown();
}

TEST(RideSession, ASessionDestroyedWithoutTeardownIsNeverCalled)
{
    SessionRig rig;
    rig.ride(newRide());
    rig.advance(2);
    const auto onTrainerReady = rig.bluetooth->onTrainerReady;
    // Destroyed in mid-ride with the timer armed and the hooks set, which leaves each of them with
    // nothing to call.
    rig.session.reset();
    // Its keys went with it; the timer, the hooks and the power handlers find it gone.
    EXPECT_TRUE(rig.keys.grabs().empty());
    EXPECT_FALSE(rig.press(HotkeyAction::pause));
    rig.sim->clearLogs();
    // Long enough for many ticks and three regular saves, if the timer still reached the session.
    // The ride was two seconds old, so no earlier checkpoint exists to confuse the test for the
    // file below.
    rig.advance(30);
    rig.bluetooth->onTrainerReady();
    rig.bluetooth->onControlFailure();
    rig.fakePower.sleep();
    rig.fakePower.wake();
    rig.settle();
    EXPECT_TRUE(rig.controlWrites().isEmpty());
    EXPECT_FALSE(QFile::exists(rig.store.rides() + "/" + kRideID + ".json"));
    // Nobody is left to answer the sleep request, and the old handler must not answer in the
    // session's place.
    EXPECT_EQ(rig.fakePower.readies(), 0);
}

// The quit path with a real session.
class RideSessionQuit : public ::testing::Test {
protected:
    // Each test starts with a ride running. The coordinator is not told about it here, so that one
    // test can begin without a session.
    RideSessionQuit() { rig.ride(newRide()); }

    SessionRig rig;
    int quits = 0;
    // Declared after the rig because it uses the rig's scheduler, and so destroyed before it. The
    // callback counts quits instead of ending the process.
    QuitCoordinator quitter{rig.scheduler, [this] { ++quits; }};
};

TEST_F(RideSessionQuit, ATerminationSignalMidRideSavesAndReleasesThenQuits)
{
    quitter.setSession(rig.session.get());
    rig.advance(12);
    const auto before = rig.controlWrites();
    // Has to come before the signal is raised: by default SIGTERM would end the test program.
    catchTerminationSignals();
    QObject owner;
    onTerminationSignals(owner, [this] { quitter.requestQuit(); });
    std::raise(SIGTERM);
    // The quit does not happen inside raise(); events have to be served for the handler to run and
    // for the trainer to answer.
    ASSERT_TRUE(processEventsUntil([this] { return quits == 1; }));
    ASSERT_TRUE(rig.savedCheckpoint());
    // The last regular save was at 10 s, so a checkpoint of 12 s can come from the quit alone.
    EXPECT_EQ(rig.savedCheckpoint()->recorder.elapsed(), 12);
    EXPECT_EQ(rig.savedCheckpoint()->savedAt, kStart + 12);
    EXPECT_EQ(rig.controlWrites(), before + cpRelease());
    EXPECT_FALSE(rig.session->isRunning());
    EXPECT_FALSE(quitter.waiting());
}

TEST_F(RideSessionQuit, ASilentTrainerQuitsAfterOneSecond)
{
    quitter.setSession(rig.session.get());
    rig.advance(5);
    // The trainer takes the release but does not answer, so the usual end of the wait is missing
    // and the time limit has to step in.
    rig.sim->script(kSimTrainer, 0x00, SimReply::silent());
    EXPECT_EQ(quitter.requestQuit(), QuitCoordinator::Answer::Later);
    // 0.99 s is still within the wait and the next hundredth completes one second. The five
    // seconds after that show that the limit, once used, does not fire again.
    rig.advance(0.99);
    EXPECT_EQ(quits, 0);
    rig.advance(0.01);
    EXPECT_EQ(quits, 1);
    rig.advance(5);
    EXPECT_EQ(quits, 1);
}

TEST_F(RideSessionQuit, WithoutARunningRideQuitsAtOnce)
{
    // No session told.
    EXPECT_EQ(quitter.requestQuit(), QuitCoordinator::Answer::Now);
    // A session that has ended.
    quitter.setSession(rig.session.get());
    rig.advance(2);
    rig.session->teardown();
    // The session still exists but is no longer running, so there is no release to wait for.
    EXPECT_EQ(quitter.requestQuit(), QuitCoordinator::Answer::Now);
    // A session that is gone.
    rig.session.reset();
    EXPECT_EQ(quitter.requestQuit(), QuitCoordinator::Answer::Now);
    // An answer of Now also runs the callback, once for each of the three requests, so the caller
    // need not quit by itself.
    EXPECT_EQ(quits, 3);
    // The ride stopped after two seconds, before a regular save, and a quit without a running ride
    // must not write a checkpoint of its own.
    EXPECT_FALSE(QFile::exists(rig.store.rides() + "/" + kRideID + ".json"));
}

} // namespace
