#include "TestHelpers.h"
#include "platform/ManualClock.h"
#include "platform/TerminationSignal.h"
#include "ride/QuitCoordinator.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace veltrano;
using namespace veltrano::test;
using Answer = QuitCoordinator::Answer;

namespace {

// A ride as the quit path sees it: running or not, and what it does with the
// completion it is handed.
struct FakeRide {
    enum Stop { None, Answers, Silent, AtOnce };
    Stop stop = None;
    int stops = 0;
    std::function<void()> stopped;

    QuitCoordinator::RideStop hook()
    {
        return [this](std::function<void()> then) {
            if (stop == None)
                return false;
            ++stops;
            stopped = std::move(then);
            if (stop == AtOnce)
                stopped();
            return true;
        };
    }
};

class QuitCoordinatorTest : public ::testing::Test {
protected:
    QuitCoordinatorTest() { quitter.setRideStop(ride.hook()); }

    ManualClock clock;
    ManualScheduler scheduler{clock};
    int quits = 0;
    FakeRide ride;
    QuitCoordinator quitter{scheduler, [this] { ++quits; }};
};

TEST_F(QuitCoordinatorTest, WithoutARunningRideQuitsAtOnce)
{
    for (auto stop : {FakeRide::None, FakeRide::AtOnce}) {
        ride.stop = stop;
        quits = 0;
        EXPECT_EQ(quitter.requestQuit(), Answer::Now);
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(quitter.waiting());
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }
    QuitCoordinator bare(scheduler, [this] { ++quits; });
    EXPECT_EQ(bare.requestQuit(), Answer::Now);
    EXPECT_EQ(quits, 2);
}

TEST_F(QuitCoordinatorTest, ARunningRideStopsFirstAndItsAnswerQuitsOnce)
{
    ride.stop = FakeRide::Answers;
    EXPECT_EQ(quitter.requestQuit(), Answer::Later);
    EXPECT_EQ(ride.stops, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(quitter.requestQuit(), Answer::Refused);
    EXPECT_EQ(ride.stops, 1);

    scheduler.advance(1.5);
    ride.stopped();
    EXPECT_EQ(quits, 1);
    // Neither the fall-back nor a second answer quits again.
    scheduler.advance(5);
    ride.stopped();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(quitter.waiting());
}

TEST_F(QuitCoordinatorTest, ASilentRideQuitsAfterTwoSeconds)
{
    ride.stop = FakeRide::Silent;
    EXPECT_EQ(quitter.requestQuit(), Answer::Later);
    scheduler.advance(1.99);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(quitter.requestQuit(), Answer::Refused);
    scheduler.advance(0.01);
    EXPECT_EQ(quits, 1);
    // The late answer belongs to a quit already given.
    ride.stopped();
    EXPECT_EQ(quits, 1);
}

TEST_F(QuitCoordinatorTest, AnAnswerAfterTheCoordinatorIsGoneDoesNothing)
{
    ride.stop = FakeRide::Silent;
    auto shortLived = std::make_unique<QuitCoordinator>(scheduler, [this] { ++quits; });
    shortLived->setRideStop(ride.hook());
    EXPECT_EQ(shortLived->requestQuit(), Answer::Later);
    shortLived.reset();
    ride.stopped();
    scheduler.advance(5);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(QuitCoordinatorTest, ATerminationSignalAsksForTheQuit)
{
    ride.stop = FakeRide::Answers;
    catchTerminationSignals();
    QObject owner;
    onTerminationSignals(owner, [this] { quitter.requestQuit(); });
    std::raise(SIGTERM);
    ASSERT_TRUE(processEventsUntil([this] { return ride.stops == 1; }));
    EXPECT_TRUE(quitter.waiting());
    ride.stopped();
    EXPECT_EQ(quits, 1);
}

} // namespace
