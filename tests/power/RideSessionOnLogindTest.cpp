// A ride session with logind's power events on the private bus: the locks it
// holds, what it does before sleep and after wake, and that it leaves none.

#include "MockServices.h"

#include "../ride/Fixtures.h"
#include "RideSessionRig.h"
#include "TestHelpers.h"
#include "platform/LogindPowerEvents.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::test;

namespace {

const QStringList kIdleBlock{"idle", "Veltrano", "Recording a ride", "block"};

bool holdsSleepDelay()
{
    const auto inhibitors = logindInhibitors();
    return std::any_of(inhibitors.begin(), inhibitors.end(), [](const QStringList& inhibitor) {
        return inhibitor.size() == 4 && inhibitor[0] == "sleep" && inhibitor[1] == "Veltrano" && inhibitor[3] == "delay";
    });
}

TEST(RideSessionOnLogind, SleepPausesReleasesAndSavesBeforeTheDelayGoesAndWakeReconnects)
{
    auto& services = MockServices::instance();
    services.logind.start();
    services.gnomeSession.start();
    services.powerManagement.stop();
    for (const MockService* service : {&services.logind, &services.gnomeSession, &services.powerManagement})
        ASSERT_TRUE(service->error().isEmpty()) << service->error().toStdString();

    SessionRig rig;
    LogindPowerEvents power(rig.scheduler);
    rig.power = &power;
    RideSession& session = rig.ride(RideRecorder(QStringLiteral("ride-1"), kStart, makeTimeline({{600, 150}})));
    ASSERT_TRUE(processEventsUntil([] { return logindInhibitors().size() == 2 && gnomeInhibitors().size() == 1; }));
    EXPECT_TRUE(logindInhibitors().contains(kIdleBlock));
    EXPECT_TRUE(holdsSleepDelay());
    rig.advance(5);
    ASSERT_TRUE(session.recorder().state().isRiding());
    const auto ridden = rig.controlWrites();

    // The manual clock stands still from here: only the trainer's answer lets
    // the delay go, never the power layer's own one-second wait.
    emitPrepareForSleep(true);
    ASSERT_TRUE(processEventsUntil([&] { return session.recorder().state().isPaused(); }));
    EXPECT_EQ(session.recorder().state(), RideState::paused(PauseReason::manual));
    ASSERT_TRUE(rig.savedCheckpoint());
    EXPECT_TRUE(rig.savedCheckpoint()->recorder.state().isPaused());
    EXPECT_TRUE(processEventsUntil([] { return !holdsSleepDelay(); }));
    EXPECT_EQ(rig.controlWrites(), ridden + cpRelease());
    EXPECT_TRUE(rig.bluetooth->queue().isIdle());
    EXPECT_TRUE(logindInhibitors().contains(kIdleBlock));

    // The trainer went away during the sleep; wake asks for it again.
    rig.sim->setInRange(kSimTrainer, false);
    rig.settle();
    const int asked = rig.sim->connectRequests(kSimTrainer);
    emitPrepareForSleep(false);
    EXPECT_TRUE(processEventsUntil([&] { return rig.sim->connectRequests(kSimTrainer) == asked + 1; }));
    EXPECT_TRUE(processEventsUntil([] { return holdsSleepDelay(); }));
    EXPECT_TRUE(session.recorder().state().isPaused()) << "a sleep's pause waits for the rider";

    session.teardown();
    EXPECT_TRUE(processEventsUntil([] { return logindInhibitors().isEmpty() && gnomeInhibitors().isEmpty(); }))
        << logindInhibitors().size() << " " << gnomeInhibitors().size();
}

} // namespace
