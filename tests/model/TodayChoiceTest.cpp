// The ride the Today card shows is the ride Start starts.

#include "ModelFixture.h"

#include "ride/RideSession.h"
#include "screens/today/TodayState.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

class TodayChoiceTest : public ModelTest {
protected:
    AppModel& planned()
    {
        planWith({session(QStringLiteral("a"), today()), session(QStringLiteral("b"), today())});
        service.answer("GET", "workouts/a", workoutNamed(QStringLiteral("a"), QStringLiteral("Workout A")));
        return signedIn();
    }
};

TEST_F(TodayChoiceTest, AFreeRideBesideABuiltInPickIsShownAndStarted)
{
    AppModel& m = planned();
    m.chooseFreeRide();
    m.setCatalogPick(WorkoutCatalog::all().front());
    ASSERT_TRUE(m.isFreeRide());
    EXPECT_EQ(m.todayCard(), TodayCard::freeRide);
    awaitTask(m.startRide());
    ASSERT_NE(m.session(), nullptr);
    EXPECT_EQ(m.session()->catalogID(), std::nullopt);
    EXPECT_EQ(m.session()->title(), QStringLiteral("Free ride"));
    m.endRide();
}

TEST_F(TodayChoiceTest, TheWorkoutOfTheSessionBeforeIsNoCardForTheNewOne)
{
    AppModel& m = planned();
    ASSERT_EQ(m.todayCard(), TodayCard::planned);

    service.answer("GET", "workouts/b", held(workoutNamed(QStringLiteral("b"), QStringLiteral("Workout B"))));
    QSignalSpy cardChanged(&m, &AppModel::todayCardChanged);
    Running selectB(m.select(m.plan()->workouts.at(1), false));
    settle([&] { return service.heldCount() == 1; });
    // Workout A is still held while B's document is on its way.
    ASSERT_EQ(m.workout()->detail.id, QStringLiteral("a"));
    EXPECT_EQ(m.todayCard(), TodayCard::empty);
    EXPECT_EQ(cardChanged.count(), 1);

    service.releaseHeld();
    ASSERT_TRUE(selectB.finish());
    EXPECT_EQ(m.todayCard(), TodayCard::planned);
    EXPECT_EQ(m.workout()->detail.name, QStringLiteral("Workout B"));
}

TEST_F(TodayChoiceTest, ASessionsDocumentWithAnIdOfItsOwnIsShownAndStarted)
{
    planWith({session(QStringLiteral("a"), today())});
    service.answer("GET", "workouts/a", workoutNamed(QStringLiteral("w-77"), QStringLiteral("Workout A")));
    AppModel& m = signedIn();
    ASSERT_EQ(m.workout()->detail.id, QStringLiteral("w-77"));
    EXPECT_EQ(m.workoutID(), QStringLiteral("a"));
    EXPECT_EQ(m.todayCard(), TodayCard::planned);
    const TodayState today = TodayState::of(m);
    EXPECT_EQ(today.card, TodayCard::planned);
    ASSERT_TRUE(today.workout);
    EXPECT_EQ(today.workout->detail.name, QStringLiteral("Workout A"));
    EXPECT_TRUE(today.canStart);

    awaitTask(m.startRide());
    ASSERT_NE(m.session(), nullptr);
    EXPECT_EQ(m.session()->title(), QStringLiteral("Workout A"));
    EXPECT_EQ(m.session()->workoutID(), QStringLiteral("a"));
    m.endRide();
}

} // namespace
