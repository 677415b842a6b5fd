// The ride window on a real ride: today's planned ride on the simulated trainer
// and strap, driven by the window's buttons: pause and resume, intensity, ERG;
// the trainer refuses control, the notice takes the chart's place and riding
// without ERG sends the trainer its commands at once; then the end of the ride
// through its confirmation, and the summary.

#include "DemoWorld.h"
#include "EndToEndTest.h"

#include "StandInService.h"
#include "base/Text.h"
#include "ble/ControlPoint.h"
#include "platform/ReduceMotion.h"
#include "ride/RideSession.h"
#include "screens/ride/IntervalBlock.h"
#include "screens/ride/RideBlocks.h"
#include "screens/ride/RideControls.h"
#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RideWindowView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTemporaryDir>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class RideWindowEndToEnd : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        ReduceMotion::shared().setOn(true);
    }
    void TearDown() override
    {
        ReduceMotion::shared().setOn(false);
        EndToEndTest::TearDown();
    }

};

} // namespace

TEST_F(RideWindowEndToEnd, APlannedRideDrivenFromTheWindow)
{
    DemoWorld world(base.path(), start);
    AppModel& m = *world.model;
    world.signIn();
    ASSERT_TRUE(world.connected());
    awaitTask(m.startRide());
    RideSession* ride = m.session();
    ASSERT_NE(ride, nullptr);

    LiveRideDisplaySource source(*ride, m.strip(), *world.bluetooth, world.clock, [&] { m.endRide(); });
    RideWindowView view(source);
    view.resize(520, view.sizeHint().height());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    world.advance(3);
    RideControls* controls = view.inlineControls();

    // Pause: the button reads Resume; again: riding on.
    controls->pauseButton()->click();
    world.settle();
    EXPECT_TRUE(ride->recorder().state().isPaused());
    EXPECT_EQ(controls->pauseButton()->accessibleName(), "Resume");
    controls->pauseButton()->click();
    world.settle();
    EXPECT_FALSE(ride->recorder().state().isPaused());
    EXPECT_EQ(controls->pauseButton()->accessibleName(), "Pause");

    controls->intensityUp()->click();
    world.settle();
    EXPECT_EQ(ride->recorder().intensityPercent(), 101);
    EXPECT_EQ(controls->intensityValue()->accessibleName(), "Intensity 101 %");

    controls->ergButton()->click();
    world.settle();
    EXPECT_FALSE(ride->ergOn());
    EXPECT_EQ(controls->ergButton()->accessibleName(), "ERG off");
    controls->ergButton()->click();
    world.settle();
    EXPECT_TRUE(ride->ergOn());
    EXPECT_EQ(controls->ergButton()->accessibleName(), "ERG");

    // Another program holds the trainer: asked for control again, it refuses.
    world.sim->script(DemoWorld::trainer, FTMSControl::requestControl().at(0),
                      SimReply::refuse(FTMSControl::controlNotPermitted));
    world.bluetooth->retryControl();
    for (int i = 0; i < 10 && !world.bluetooth->controlDenied(); ++i)
        world.advance(1);
    ASSERT_TRUE(world.bluetooth->controlDenied());
    EXPECT_TRUE(view.notice()->isVisible());
    EXPECT_FALSE(view.chartBlock()->isVisible());

    // Ride without ERG: the notice goes and the trainer's commands leave at once.
    world.sim->script(DemoWorld::trainer, FTMSControl::requestControl().at(0), SimReply::accept());
    const qsizetype writesBefore = world.sim->controlWrites(DemoWorld::trainer).size();
    const double clockBefore = world.clock.monotonic();
    view.notice()->rideWithoutErgButton()->click();
    EXPECT_FALSE(ride->ergOn());
    EXPECT_GT(world.sim->controlWrites(DemoWorld::trainer).size(), writesBefore);
    EXPECT_EQ(world.clock.monotonic(), clockBefore);
    world.settle();
    EXPECT_FALSE(view.notice()->isVisible());
    EXPECT_TRUE(view.chartBlock()->isVisible());

    // End ride, then End: the summary.
    controls->wideEndButton()->click();
    EXPECT_NE(m.session(), nullptr);
    controls->confirmEndButton()->click();
    world.settle();
    EXPECT_EQ(m.session(), nullptr);
    EXPECT_TRUE(m.screen().is(Screen::Kind::done));
}
