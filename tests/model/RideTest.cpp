// Starting, resuming and ending rides, and the ride summary.

#include "ModelFixture.h"

#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/FakeMotion.h"
#include "platform/FakeScreenSource.h"
#include "ride/RideSession.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Compared word for word with errorText(). Start shows this text in place of the service's own
// message, which in that test is "Down.".
const char* const kLoadError = "Couldn't load this ride. Check your connection and try again.";

// Builds on the fixture with a rider who has two planned sessions, and counts how often the model
// asks for its window to be shown or hidden. Tests on rides left behind make their checkpoint with
// leftover(), which writes nothing to disk.
class RideTest : public ModelTest {
protected:
    // Signed in with today's planned session "a", its workout "Tempo" loaded.
    AppModel& planned()
    {
        // "b" is there for tests that move away from the default; "a" comes first and is therefore
        // selected at sign-in.
        planWith({session(QStringLiteral("a"), today()), session(QStringLiteral("b"), today())});
        service.answer("GET", "workouts/a", workoutNamed(QStringLiteral("a"), QStringLiteral("Tempo")));
        AppModel& m = signedIn();
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns the model.
        EXPECT_EQ(m.workoutID(), std::optional<QString>(QStringLiteral("a")));
        // Set after sign-in, so the counters cover only what the test itself does.
        m.showWindow = [this] { ++shown; };
        m.hideWindow = [this] { ++hidden; };
        return m;
    }
    // Made by hand so that the tests don't depend on the catalog's content. One step of 600
    // seconds gives a timeline of one segment.
    static CatalogWorkout builtIn()
    {
        CatalogWorkout workout;
        workout.id = QStringLiteral("cat-1");
        workout.name = QStringLiteral("Sweet spot");
        CatalogStep step;
        step.seconds = 600;
        step.intensity = 0.9;
        step.label = QStringLiteral("Work");
        step.isWork = true;
        workout.steps = {step};
        return workout;
    }
    // Looks for the file itself, named after the ride id, so a checkpoint counts as gone only when
    // it has left the disk.
    bool hasCheckpoint(const QString& rideID) const
    {
        return QFile::exists(store.rides() + QLatin1Char('/') + rideID + QStringLiteral(".json"));
    }
    RideCheckpoint leftover(const QString& owner, std::optional<qint64> lthr) const
    {
        // Started 200 seconds ago and fed 120 one-second readings, the ride ends 80 seconds ago;
        // the checkpoint says it was saved 60 seconds ago. The times must stay in that order, and
        // the 120 come back as moving seconds after a resume.
        RideRecorder recorder = RideRecorder(QStringLiteral("left-1"), clock.now() - 200, Timeline()).start();
        recorder = test::ticks(std::move(recorder), 120, test::reading(180, 90));
        return RideCheckpoint{recorder, clock.now() - 60, QStringLiteral("Left ride"), QStringLiteral("a"), 250,
                              owner, std::nullopt, lthr};
    }

    int shown = 0;
    int hidden = 0;
};

// The rows go from the weakest choice to the strongest. "a" is selected at sign-in in each of
// them, so the built-in workout and the free ride have to win over it.
TEST_F(RideTest, StartTakesTheFreeRideThenABuiltInWorkoutThenThePlannedRide)
{
    struct Case {
        const char* what;
        std::function<void(AppModel&)> choose;
        QString title;
        std::optional<QString> workoutID;
        std::optional<QString> catalogID;
        size_t segments;
    };
    // The segment count tells the timelines apart: one for "Tempo", one for the single built-in
    // step, none for a free ride.
    const Case cases[] = {
        {"planned", [](AppModel&) {}, QStringLiteral("Tempo"), QStringLiteral("a"), std::nullopt, 1},
        {"built-in over planned", [](AppModel& m) { m.setCatalogPick(builtIn()); }, QStringLiteral("Sweet spot"),
         std::nullopt, QStringLiteral("cat-1"), 1},
        {"free ride", [](AppModel& m) { m.chooseFreeRide(); }, QStringLiteral("Free ride"), std::nullopt,
         std::nullopt, 0},
    };
    for (const Case& c : cases) {
        AppModel& m = planned();
        c.choose(m);
        // The expected card follows from the ids: a catalog id means ready made, a workout id
        // planned, and neither a free ride.
        EXPECT_EQ(m.todayCard(), c.catalogID ? TodayCard::readyMade
                                 : c.workoutID ? TodayCard::planned
                                               : TodayCard::freeRide)
            << c.what;
        awaitTask(m.startRide());
        ASSERT_NE(m.session(), nullptr) << c.what;
        EXPECT_EQ(m.session()->title(), c.title) << c.what;
        EXPECT_EQ(m.session()->workoutID(), c.workoutID) << c.what;
        EXPECT_EQ(m.session()->catalogID(), c.catalogID) << c.what;
        EXPECT_EQ(m.session()->recorder().timeline().segments.size(), c.segments) << c.what;
        EXPECT_EQ(m.session()->ownerID(), kRider) << c.what;
        EXPECT_EQ(m.screen(), Screen::riding()) << c.what;
        EXPECT_FALSE(m.starting()) << c.what;
        // Only the planned ride needs its document from the service; the other two start without
        // asking for it.
        EXPECT_EQ(sent("GET", "workouts/a").size(), c.workoutID ? 1u : 0u) << c.what;
        // The ride has to end here, since the next row starts one of its own.
        m.endRide();
    }
}

// If the fetch fails, Start may use the loaded document, but only when it belongs to the selected
// session. Otherwise it shows an error and no ride begins.
TEST_F(RideTest, StartFailuresAndTheCachedWorkout)
{
    struct Case {
        const char* what;
        bool signedOut;
        std::optional<QString> chosen; // selected, its workout fetch failing
        std::optional<QString> error;
        std::optional<QString> title;
    };
    const Case cases[] = {
        {"signed out", true, std::nullopt, QStringLiteral("Sign in to start a ride."), std::nullopt},
        {"offline with this session's workout cached", false, QStringLiteral("a"), std::nullopt,
         QStringLiteral("Tempo")},
        {"offline with another session's workout cached", false, QStringLiteral("b"), QString::fromLatin1(kLoadError),
         std::nullopt},
    };
    for (const Case& c : cases) {
        AppModel& m = planned();
        if (c.signedOut)
            awaitTask(m.signOut(AccountNotice::none));
        if (c.chosen && *c.chosen == QStringLiteral("b")) {
            // B is chosen; its document has not arrived, A's is still held.
            service.answerOnce("GET", "workouts/b", held(workoutNamed(QStringLiteral("b"), QStringLiteral("B"))));
            // The request for "b" is held so that the selection is "b" while the loaded document
            // is still that of "a". Starting now must not ride "Tempo" under the name of "b".
            Running choosing(m.select(m.plan()->bikeSessions()[1], false));
            settle([&] { return service.heldCount() == 1; });
            EXPECT_EQ(m.workoutID(), std::optional<QString>(QStringLiteral("a"))) << c.what;
        }
        // Set after sign-in, so only the fetch made by Start fails. The signed-out row names no
        // session and falls back to "a".
        service.answer("GET", QStringLiteral("workouts/") + c.chosen.value_or(QStringLiteral("a")),
                       StandInAnswer::json(503, {{"message", "Down."}}));
        awaitTask(m.startRide());
        EXPECT_EQ(m.errorText(), c.error) << c.what;
        EXPECT_EQ(m.session() ? std::optional(m.session()->title()) : std::nullopt, c.title) << c.what;
        EXPECT_FALSE(m.starting()) << c.what;
        if (c.title) {
            EXPECT_EQ(m.workoutID(), c.chosen) << c.what << ": the cached copy stays";
        }
        // Runs for the rows without a ride too, where ending does nothing. The held answer is then
        // let go before the answers are reset for the next row.
        m.endRide();
        service.releaseHeld();
        service.resetAnswers();
    }
}

TEST_F(RideTest, AStartWhoseRiderChangedWhileTheWorkoutLoadedStartsNothing)
{
    AppModel& m = planned();
    // planned() has already loaded "a" with an immediate answer, so it is the fetch made by Start
    // that waits here.
    service.answer("GET", "workouts/a", held(workoutNamed(QStringLiteral("a"), QStringLiteral("Tempo"))));
    Running start(m.startRide());
    settle([&] { return service.heldCount() == 1; });
    EXPECT_TRUE(m.starting());
    awaitTask(m.startRide()); // a second start while preparing is ignored
    // Signing out while the document is awaited: Start must check the rider again when the answer
    // comes, or it would begin a ride for someone who has left.
    awaitTask(m.signOut(AccountNotice::none));
    service.releaseHeld();
    ASSERT_TRUE(start.finish());
    EXPECT_EQ(m.session(), nullptr);
    EXPECT_FALSE(m.starting());
    EXPECT_EQ(m.screen(), Screen::welcome());
    // One request in total shows that the second start was turned away before it asked for
    // anything.
    EXPECT_EQ(sent("GET", "workouts/a").size(), 1u);
}

TEST_F(RideTest, EndingARideShowsItsSummaryAndDismissingItReloadsThePlan)
{
    AppModel& m = planned();
    m.endRide(); // nothing runs
    EXPECT_EQ(m.screen(), Screen::today());
    EXPECT_EQ(shown, 0);

    m.setCatalogPick(builtIn());
    awaitTask(m.startRide());
    // Connected after the start, so the single signal counted below is the one for the ride's end.
    QSignalSpy sessions(&m, &AppModel::sessionChanged);
    // Read beforehand, because there is no session left to ask once the ride has ended.
    const QString rideID = m.session()->recorder().rideID();
    m.endRide();
    EXPECT_EQ(m.session(), nullptr);
    EXPECT_EQ(sessions.count(), 1);
    ASSERT_TRUE(m.screen().is(Screen::Kind::done));
    EXPECT_EQ(m.screen().outcome()->rideID, rideID);
    // The ride ends without a single reading, so it is discarded and its checkpoint removed. The
    // summary appears all the same and the window is shown.
    EXPECT_TRUE(m.screen().outcome()->discarded);
    EXPECT_FALSE(hasCheckpoint(rideID));
    EXPECT_EQ(shown, 1);

    service.clearRequests();
    m.doneDismissed();
    EXPECT_EQ(m.screen(), Screen::today());
    // Dismissing drops the built-in pick before the plan is reloaded; a reload by itself would
    // have kept it.
    EXPECT_EQ(m.catalogPick(), std::nullopt);
    settle([&] { return !m.busy(); });
    EXPECT_EQ(sent("GET", "plan-calendar").size(), 1u);

    // Dismissed while another ride runs: the riding screen stays.
    awaitTask(m.startRide());
    m.setCatalogPick(builtIn());
    m.doneDismissed();
    EXPECT_EQ(m.screen(), Screen::riding());
    // The pick is cleared even while a ride runs; only the change of screen is held back.
    EXPECT_EQ(m.catalogPick(), std::nullopt);
    m.endRide();
}

TEST_F(RideTest, OnlyTheCheckpointsOwnRiderResumesIt)
{
    AppModel& m = planned();
    // The checkpoint belongs to another rider, so resuming it does nothing and reports nothing
    // through the session.
    m.resume(leftover(QStringLiteral("rider-2"), std::nullopt));
    EXPECT_EQ(m.session(), nullptr);

    m.resume(leftover(kRider, 180));
    ASSERT_NE(m.session(), nullptr);
    EXPECT_EQ(m.session()->recorder().rideID(), QStringLiteral("left-1"));
    EXPECT_EQ(m.session()->recorder().movingSeconds(), 120);
    // The zones are made from the threshold stored in the checkpoint, so the ride goes on with the
    // values it started with.
    EXPECT_EQ(m.session()->hrZones(), HRZones::make(180));
    EXPECT_EQ(m.screen(), Screen::riding());
    m.resume(leftover(kRider, 180)); // a ride runs already
    m.endRide();
    ASSERT_TRUE(m.screen().is(Screen::Kind::done));
    // 120 moving seconds are enough for the ride to be kept, unlike the one above that ended with
    // none.
    EXPECT_FALSE(m.screen().outcome()->discarded);
    EXPECT_FALSE(hasCheckpoint(QStringLiteral("left-1")));
}

TEST_F(RideTest, EndingALeftoverFilesItAndShowsItsSummary)
{
    AppModel& m = planned();
    const RideCheckpoint checkpoint = leftover(kRider, std::nullopt);
    // Saved first, so that the missing file further down shows a removal and not a checkpoint that
    // never existed.
    ASSERT_TRUE(store.saveCheckpoint(checkpoint));
    m.endLeftover(checkpoint);
    ASSERT_TRUE(m.screen().is(Screen::Kind::done));
    EXPECT_EQ(m.screen().outcome()->rideID, QStringLiteral("left-1"));
    // The ride file is looked up by ride and owner, so it must be filed under the checkpoint's
    // rider.
    EXPECT_TRUE(store.files().existingFIT(QStringLiteral("left-1"), kRider).has_value());
    EXPECT_FALSE(hasCheckpoint(QStringLiteral("left-1")));
    ASSERT_TRUE(m.lastRide().has_value());
    EXPECT_EQ(m.lastRide()->rideID, QStringLiteral("left-1"));
    EXPECT_EQ(shown, 1);
}

TEST_F(RideTest, TheRideViewShowsOrHidesTheMainWindowAndTheSummaryAlwaysShows)
{
    FakeScreenSource screens;
    screens.set({{QStringLiteral("main"), QRect(0, 25, 1440, 875)}});
    FakeMotion motion;
    // Declared after the screens and the motion it refers to, so it is destroyed before them. The
    // fixture's strip pointer is set before planned() supplies the model.
    StripController controller(preferences, screens, motion);
    strip = &controller;
    AppModel& m = planned();
    m.chooseFreeRide();
    awaitTask(m.startRide());
    ASSERT_NE(m.session(), nullptr);
    EXPECT_EQ(shown, 1) << "the ride window shows first";
    EXPECT_NE(controller.panel(), nullptr);

    m.session()->perform(HotkeyAction::viewStrip);
    EXPECT_EQ(controller.view(), RideView::strip);
    EXPECT_EQ(hidden, 1);
    // Going from strip to mini asks for hiding again although the window is hidden already, so the
    // hook must bear repeated calls.
    m.session()->perform(HotkeyAction::viewMini);
    EXPECT_EQ(hidden, 2);

    m.endRide(); // from the mini strip
    EXPECT_EQ(controller.panel(), nullptr);
    // The summary lives in the main window, so ending the ride shows it again even from a view
    // that had hidden it.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(m.screen().is(Screen::Kind::done));
    retire();
    // The closed panel is gone before the next test looks for windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
