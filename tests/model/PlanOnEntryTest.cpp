// The plan and thresholds after a start-up that offered a ride left behind:
// nothing is asked for behind the resume screen, and Today or the workout
// browser loads them when it shows, whichever way the rider gets there.

#include "ModelFixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

class PlanOnEntryTest : public ModelTest {
protected:
    // Started with a ride left behind a minute ago, answered with Resume and
    // ended: the summary shows and nothing of the plan was asked for.
    AppModel& summaryOfAResumedRide()
    {
        const QString rideID = QStringLiteral("left-%1").arg(++m_rides);
        RideRecorder recorder = RideRecorder(rideID, clock.now() - 200, Timeline()).start();
        recorder = test::ticks(std::move(recorder), 120, test::reading(180, 90));
        EXPECT_TRUE(store.saveCheckpoint(RideCheckpoint{recorder, clock.now() - 60, QStringLiteral("Left ride"),
                                                        std::nullopt, std::nullopt, kRider, std::nullopt,
                                                        std::nullopt}));
        EXPECT_TRUE(awaitTask(tokens.save(tokenFor(kRider))));
        AppModel& m = make();
        awaitTask(m.launch());
        EXPECT_TRUE(m.screen().is(Screen::Kind::resume));
        // Settings and back on the resume screen ask for nothing either.
        m.openSettings(SettingsFocus::top);
        m.closeSettings();
        EXPECT_TRUE(m.screen().is(Screen::Kind::resume));
        m.resume(*m.screen().checkpoint());
        m.endRide();
        EXPECT_TRUE(m.screen().is(Screen::Kind::done));
        EXPECT_EQ(planRequests(), 0u) << "no plan behind the resume screen";
        EXPECT_EQ(thresholdRequests(), 0u);
        EXPECT_EQ(m.ftp(), std::nullopt);
        return m;
    }
    size_t planRequests() const { return sent("GET", "plan-calendar").size(); }
    size_t thresholdRequests() const { return sent("GET", "profile/thresholds").size(); }

private:
    int m_rides = 0;
};

TEST_F(PlanOnEntryTest, EveryWayFromTheSummaryToTodayOrTheBrowserHasThePlan)
{
    struct Case {
        const char* what;
        std::function<void(AppModel&)> act;
        Screen::Kind screen;
        size_t loads;
    };
    const Case cases[] = {
        // What the File menu's New Ride does.
        {"New Ride", [](AppModel& m) { m.setScreen(Screen::chooseRide()); }, Screen::Kind::chooseRide, 1},
        // Closing the summary loads, once.
        {"Done", [](AppModel& m) { m.doneDismissed(); }, Screen::Kind::today, 1},
        // The browser's load, then Back's own with nothing chosen.
        {"New Ride, then Back",
         [](AppModel& m) {
             m.setScreen(Screen::chooseRide());
             m.closeWorkouts();
         },
         Screen::Kind::today, 2},
        {"settings and back to the summary",
         [](AppModel& m) {
             m.openSettings(SettingsFocus::top);
             m.closeSettings();
         },
         Screen::Kind::done, 0},
    };
    for (const Case& c : cases) {
        AppModel& m = summaryOfAResumedRide();
        c.act(m);
        EXPECT_EQ(m.screen().kind(), c.screen) << c.what;
        settle([&] { return !m.busy() && planRequests() == c.loads && thresholdRequests() == c.loads; });
        processEventsUntil([] { return false; }, 50); // nothing more follows
        EXPECT_EQ(planRequests(), c.loads) << c.what;
        EXPECT_EQ(thresholdRequests(), c.loads) << c.what;
        EXPECT_EQ(m.ftp(), c.loads ? std::optional<qint64>(250) : std::nullopt) << c.what;
        retire();
        service.clearRequests();
    }
}

TEST_F(PlanOnEntryTest, ALoadOnItsWayIsNotDoubledAndAFailedOneIsMadeGoodKeepingTheRidersChoice)
{
    planWith({session(QStringLiteral("a"), today())});
    AppModel& m = summaryOfAResumedRide();
    service.answerOnce("GET", "plan-calendar", held(StandInAnswer::json(500, {{"message", "Plan trouble"}})));
    m.setScreen(Screen::chooseRide());
    settle([&] { return service.heldCount() == 1; });
    // The free ride leads to Today while that load is on its way.
    m.chooseFreeRide();
    ASSERT_EQ(m.screen(), Screen::today());
    service.releaseHeld();
    settle([&] { return !m.busy() && m.errorText(); });
    EXPECT_EQ(planRequests(), 1u);

    // Today again, from the devices screen: loaded now, the free ride kept
    // rather than today's planned ride.
    m.openDevices();
    m.closeDevices();
    settle([&] { return !m.busy() && !m.errorText(); });
    EXPECT_EQ(planRequests(), 2u);
    EXPECT_EQ(m.ftp(), std::optional<qint64>(250));
    ASSERT_TRUE(m.plan().has_value());
    EXPECT_TRUE(m.isFreeRide());
    EXPECT_EQ(m.selected(), std::nullopt);

    // Loaded once, the screens load nothing more by themselves.
    m.setScreen(Screen::chooseRide());
    m.closeWorkouts(); // a choice stands: no reload
    processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(planRequests(), 2u);
}

} // namespace
