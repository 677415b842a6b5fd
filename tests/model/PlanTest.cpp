// Plan loading and ride choice.

#include "ModelFixture.h"

using namespace veltrano;
using namespace veltrano::test;

namespace {

// The static helpers turn an optional session or workout into an optional string, so a single
// EXPECT_EQ checks both that something is there and which one it is. An absent value compares
// equal to std::nullopt instead of being dereferenced.
class PlanTest : public ModelTest {
protected:
    static std::optional<QString> idOf(const std::optional<PlannedSession>& session)
    {
        return session ? std::optional(session->id) : std::nullopt;
    }
    static std::optional<QString> nameOf(const std::optional<LoadedWorkout>& workout)
    {
        return workout ? std::optional(workout->detail.name) : std::nullopt;
    }
    // Taken from the plan window's first day, so the name holds only while the window opens one
    // day before the clock's now. It follows the fixture's clock, not the system's.
    QString yesterday() const { return PlanWindow::around(clock.now()).start; }
};

// Each row lays out a plan and a last-ride file, signs in, and reads what the load at sign-in
// chose. The last ride blocks a session only if owner and day both match: another rider's,
// yesterday's or an ownerless one leaves "a" on offer.
TEST_F(PlanTest, TodaysDefaultRide)
{
    const QString other = QStringLiteral("rider-2");
    struct Case {
        const char* what;
        QJsonArray sessions;
        std::optional<FinishedRide> lastRide;
        std::optional<QString> selected;
        TodayCard card;
    };
    // The first row has four sessions today: the run is the wrong sport and "done" is completed,
    // which leaves "a" and "b". Both are open, so plan order decides and "a" is expected.
    const Case cases[] = {
        {"first open bike session of today",
         {session("run", today(), "planned", "run"), session("done", today(), "completed"), session("a", today()),
          session("b", today())},
         std::nullopt, QStringLiteral("a"), TodayCard::planned},
        {"none today", {session("y", yesterday())}, std::nullopt, std::nullopt, TodayCard::empty},
        {"only completed or skipped", {session("c", today(), "completed"), session("s", today(), "skipped")},
         std::nullopt, std::nullopt, TodayCard::empty},
        {"ridden in the app today", {session("a", today())}, finishedRide(kRider, QStringLiteral("a"), today()),
         std::nullopt, TodayCard::finished},
        {"ridden by another rider", {session("a", today())}, finishedRide(other, QStringLiteral("a"), today()),
         QStringLiteral("a"), TodayCard::planned},
        {"ridden yesterday", {session("a", today())}, finishedRide(kRider, QStringLiteral("a"), yesterday()),
         QStringLiteral("a"), TodayCard::planned},
        {"last ride without owner", {session("a", today())}, finishedRide(std::nullopt, QStringLiteral("a"), today()),
         QStringLiteral("a"), TodayCard::planned},
    };
    for (const Case& c : cases) {
        // The plan and the last-ride file must be in place before signedIn(), because the
        // selection is made by the load that signing in runs.
        planWith(c.sessions);
        if (c.lastRide)
            ASSERT_TRUE(RideStore::write(c.lastRide->toJsonBytes(), store.lastRideFile()));
        else
            QFile::remove(store.lastRideFile());
        // A row without a last ride has had the file removed by now, so it can't inherit the ride
        // of the row before it.
        AppModel& m = signedIn();
        EXPECT_EQ(idOf(m.selected()), c.selected) << c.what;
        // A workout document is present exactly when a session is selected, and workoutID() names
        // that same session.
        EXPECT_EQ(m.workout().has_value(), c.selected.has_value()) << c.what;
        EXPECT_EQ(m.workoutID(), c.selected) << c.what;
        // Having nothing to ride is a state of its own: the rows with no selection must not fall
        // back to a free ride.
        EXPECT_FALSE(m.isFreeRide()) << c.what;
        EXPECT_EQ(m.todayCard(), c.card) << c.what;
        EXPECT_FALSE(m.busy()) << c.what;
    }
}

// The thresholds are part of the load at sign-in, so each row sets its answer first and then reads
// FTP and zones from the model.
TEST_F(PlanTest, ThresholdsGiveFTPAndHeartRateZones)
{
    struct Case {
        QJsonObject thresholds;
        std::optional<qint64> ftp;
        std::optional<qint64> lthr;
    };
    // Zero counts as not set. In the second row ftp 0 gives way to auto_ftp 231, while lthr and
    // auto_lthr are both 0 and so give no zones. The empty object must give neither value, not
    // zeros.
    const Case cases[] = {
        {{{"ftp", 250}, {"lthr", 165}}, 250, 165},
        {{{"ftp", 0}, {"auto_ftp", 231}, {"lthr", 0}, {"auto_lthr", 0}}, 231, std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        service.answer("GET", "profile/thresholds", StandInAnswer::json(200, c.thresholds));
        AppModel& m = signedIn();
        EXPECT_EQ(m.ftp(), c.ftp);
        // The zones are absent as a whole without a threshold heart rate, so the pointer-like
        // result has to be tested before lthr is read.
        EXPECT_EQ(m.hrZones() ? std::optional(m.hrZones()->lthr) : std::nullopt, c.lthr);
    }
}

// A reload treats the two choices differently: a built-in workout outlives it, while a free ride
// is replaced by today's default or by nothing.
TEST_F(PlanTest, AReloadKeepsABuiltInWorkoutButDropsTheFreeRide)
{
    // The plan offers "a" throughout the first two reloads, so the built-in pick survives although
    // there is a planned ride that could take its place.
    planWith({session("a", today())});
    AppModel& m = signedIn();
    const CatalogWorkout pick = WorkoutCatalog::all().front();
    m.setCatalogPick(pick);
    EXPECT_EQ(m.todayCard(), TodayCard::readyMade);
    awaitTask(m.loadPlan());
    EXPECT_EQ(m.catalogPick(), pick);
    EXPECT_EQ(m.todayCard(), TodayCard::readyMade);

    // Choosing the free ride clears both the planned session and the built-in pick, so the three
    // choices exclude each other here.
    m.chooseFreeRide();
    EXPECT_EQ(m.todayCard(), TodayCard::freeRide);
    EXPECT_EQ(m.selected(), std::nullopt);
    EXPECT_EQ(m.catalogPick(), std::nullopt);
    // With "a" still open today, the reload puts the default ride where the free ride was.
    awaitTask(m.loadPlan());
    EXPECT_FALSE(m.isFreeRide());
    EXPECT_EQ(idOf(m.selected()), QStringLiteral("a"));

    // With an empty plan there is no default to fall back on. The free ride is dropped all the
    // same, and nothing is selected.
    planWith({});
    m.chooseFreeRide();
    awaitTask(m.loadPlan());
    EXPECT_FALSE(m.isFreeRide());
    EXPECT_EQ(m.selected(), std::nullopt);
}

// While the browser is open, a reload may clear the selection but doesn't pick a new default,
// since that would change the rider's row under their hands.
TEST_F(PlanTest, OnTheWorkoutBrowserTheSelectionStaysWhileThePlanHasIt)
{
    planWith({session("a", today()), session("b", today())});
    AppModel& m = signedIn();
    // "b" is second in the plan, so it is never what the default would pick; finding it after the
    // reload shows that the selection was kept. Passing true leaves the screen as it is.
    awaitTask(m.select(m.plan()->workouts.at(1), true));
    m.setScreen(Screen::chooseRide());
    awaitTask(m.loadPlan());
    EXPECT_EQ(idOf(m.selected()), QStringLiteral("b"));
    EXPECT_EQ(m.screen(), Screen::chooseRide());

    // Gone from the plan, or no longer a bike session: cleared, the screen stays.
    for (const QJsonArray& plan : {QJsonArray{session("a", today())}, QJsonArray{session("b", today(), "planned", "run")}}) {
        // Index 1 is "b" only in the plan of two sessions, which is why each pass ends by loading
        // that plan again.
        awaitTask(m.select(m.plan()->workouts.at(1), true));
        planWith(plan);
        awaitTask(m.loadPlan());
        // In the first pass "a" is open today and could be the default, yet the selection stays
        // empty. In the second "b" keeps its id and only its sport changes, which is enough to
        // clear it.
        EXPECT_EQ(m.selected(), std::nullopt);
        EXPECT_EQ(m.workout(), std::nullopt);
        EXPECT_EQ(m.screen(), Screen::chooseRide());
        planWith({session("a", today()), session("b", today())});
        awaitTask(m.loadPlan());
    }
}

// The four failures run one after another on the same model, so each step starts from the state
// the one before left. Reordering them changes what the later checks compare with.
TEST_F(PlanTest, FailedLoads)
{
    planWith({session("a", today())});
    AppModel& m = signedIn();
    // Copies of the plan and the choice from the good load at sign-in; the failed loads are
    // measured against them.
    const auto plan = m.plan();
    const auto choice = m.ridePick();

    // The plan fails: nothing but the error and the window changes.
    service.answer("GET", "plan-calendar", StandInAnswer::json(503, {{"message", "Try later."}}));
    // The plan is the first request of a load, and its failure ends the load before FTP or choice
    // are touched. The service's own message becomes the error text.
    awaitTask(m.loadPlan());
    EXPECT_EQ(m.errorText(), QStringLiteral("Try later."));
    EXPECT_EQ(m.plan(), plan);
    EXPECT_EQ(m.ridePick(), choice);
    EXPECT_EQ(m.ftp(), 250);
    EXPECT_FALSE(m.busy());

    // The thresholds fail: the new plan stays, FTP and choice are untouched.
    planWith({session("a", today()), session("b", today())});
    service.answer("GET", "profile/thresholds", StandInAnswer::json(500, {{"message", "No thresholds."}}));
    awaitTask(m.loadPlan());
    // Two sessions show that the new plan was applied before the thresholds were asked for; a load
    // is not undone when a later step fails.
    EXPECT_EQ(m.plan()->workouts.size(), 2u);
    EXPECT_EQ(m.ftp(), 250);
    // The choice is still the one from sign-in, although the plan it was made from has been
    // replaced.
    EXPECT_EQ(m.ridePick(), choice);
    EXPECT_EQ(m.errorText(), QStringLiteral("No thresholds."));
    EXPECT_FALSE(m.busy());

    // The workout fails while still selected: no workout, the error shows.
    service.resetAnswers();
    // The reset also takes away the answers set by hand, so the plan has to be given again before
    // the load.
    planWith({session("a", today())});
    service.answer("GET", "workouts/a", StandInAnswer::json(404, {{"message", "No such workout."}}));
    awaitTask(m.loadPlan());
    EXPECT_EQ(idOf(m.selected()), QStringLiteral("a"));
    // The document of "a" was loaded earlier, but a failed reload removes it and keeps the session
    // selected. A failed fetch by startRide() is different: it may go on with the copy it has.
    EXPECT_EQ(m.workout(), std::nullopt);
    EXPECT_EQ(m.errorText(), QStringLiteral("No such workout."));

    // Refused: the session ends.
    service.answer("GET", "plan-calendar", StandInAnswer::json(401, {}));
    // A 401 is not shown as a load error but signs the rider out: the token goes and the welcome
    // screen comes up.
    awaitTask(m.loadPlan());
    EXPECT_EQ(m.screen(), Screen::welcome());
    EXPECT_EQ(m.token(), std::nullopt);
    EXPECT_FALSE(m.busy());
}

// A load is halted at one of its three requests, the session ends or passes to another rider, and
// only then does the answer arrive. Nothing of it may reach the model, neither data nor an error
// nor a busy state that never ends.
TEST_F(PlanTest, APlanAnsweredAfterTheSessionChangedIsNotApplied)
{
    struct Case {
        const char* what;
        const char* held;
        bool signInAgain;
    };
    const Case cases[] = {
        {"plan after sign-out", "plan-calendar", false},
        {"thresholds after sign-out", "profile/thresholds", false},
        {"plan after another rider's sign-in", "plan-calendar", true},
        {"workout after another rider's sign-in", "workouts/a", true},
    };
    for (const Case& c : cases) {
        service.resetAnswers();
        planWith({session("a", today())});
        AppModel& m = signedIn();
        // The late answers carry values found nowhere else in the test, such as session "late",
        // FTP 999 and "Late workout", so any of them leaking through would show in the comparison.
        QJsonObject held{{"start", today()}, {"end", today()}, {"workouts", QJsonArray{session("late", today())}}};
        if (QByteArray(c.held) == "profile/thresholds")
            held = {{"ftp", 999}, {"lthr", 150}};
        // The local variable named held hides the fixture's function of that name, hence the
        // ModelTest:: in front. The answer is set after signedIn(), so loadPlan() meets it and not
        // the load at sign-in.
        if (QByteArray(c.held) == "workouts/a")
            service.answerOnce("GET", c.held, ModelTest::held(workoutNamed("a", "Late workout")));
        else
            service.answerOnce("GET", c.held, ModelTest::held(StandInAnswer::json(200, held)));
        // Running lets the load go on without waiting for it. The session may change only once the
        // request has reached the service; before that there would be no late answer to test.
        Running load(m.loadPlan());
        settle([&] { return service.heldCount() == 1; });

        awaitTask(m.signOut(AccountNotice::none));
        if (c.signInAgain) {
            // The second rider gets an empty plan and FTP 180, unlike anything the first rider
            // has. The held answer serves one request only, so this sign-in can finish while the
            // first load still waits.
            service.setUserID(QStringLiteral("rider-2"));
            planWith({});
            service.answer("GET", "profile/thresholds", StandInAnswer::json(200, {{"ftp", 180}}));
            awaitTask(m.signIn(QStringLiteral("two@example.org"), QStringLiteral("pw")));
            // Puts the first rider back for the signedIn() of the next row.
            service.setUserID(kRider);
        }
        // Taken after the session changed and before the answer is let go, so the checks below
        // compare only what the late answer did. Taken earlier, they would also pick up the
        // effects of signing out and in.
        const auto pick = m.ridePick();
        const auto plan = m.plan();
        const auto ftp = m.ftp();
        service.releaseHeld();
        ASSERT_TRUE(load.finish()) << c.what;
        EXPECT_EQ(m.plan(), plan) << c.what;
        EXPECT_EQ(m.ridePick(), pick) << c.what;
        EXPECT_EQ(m.ftp(), ftp) << c.what;
        EXPECT_EQ(m.errorText(), std::nullopt) << c.what;
        // The abandoned load must not leave the model busy, although its results are thrown away.
        EXPECT_FALSE(m.busy()) << c.what;
    }
}

// A day-old token is refreshed when the window becomes active, which may be the
// very click that asks for the plan or starts the ride.
TEST_F(PlanTest, ATokenRefreshedWhileALoadIsUnderWayKeepsItsResults)
{
    struct Case {
        const char* what;
        const char* held;
        bool start;
    };
    // The counterpart of the test above: here the rider stays the same and only the token changes,
    // so a load must not judge its session by comparing tokens.
    const Case cases[] = {
        {"plan", "plan-calendar", false},
        {"thresholds", "profile/thresholds", false},
        {"workout document", "workouts/a", false},
        {"Start's fetch", "workouts/a", true},
    };
    for (const Case& c : cases) {
        service.resetAnswers();
        planWith({session("a", today())});
        // The starting values are one session, FTP 200 and "Workout A". The held answer changes
        // exactly one of them, to two sessions, FTP 280 or the revised name.
        service.answer("GET", "profile/thresholds", StandInAnswer::json(200, {{"ftp", 200}}));
        service.answer("GET", "workouts/a", workoutNamed("a", "Workout A"));
        AppModel& m = signedIn();
        ASSERT_EQ(nameOf(m.workout()), QStringLiteral("Workout A")) << c.what;

        const QString held = QString::fromLatin1(c.held);
        if (held == "plan-calendar")
            service.answerOnce("GET", held,
                               ModelTest::held(StandInAnswer::json(
                                   200, {{"start", today()},
                                         {"end", today()},
                                         {"workouts", QJsonArray{session("a", today()), session("new", today())}}})));
        else if (held == "profile/thresholds")
            service.answerOnce("GET", held, ModelTest::held(StandInAnswer::json(200, {{"ftp", 280}})));
        else
            service.answerOnce("GET", held, ModelTest::held(workoutNamed("a", "Workout A, revised")));
        // Start fetches the workout document again even though a copy is loaded, so the last row
        // can hold that request just as a load's.
        Running load(c.start ? m.startRide() : m.loadPlan());
        settle([&] { return service.heldCount() == 1; });

        // 86401 seconds is one second more than a day, which makes the token old enough for
        // refreshIfStale() to ask for a new one.
        preferences.setValue(AppModel::refreshedAtKey, dateTimeFromInstant(clock.now() - 86401));
        service.answer("POST", "auth/refresh", StandInAnswer::json(200, {{"token", tokenFor(kRider, 2)}}));
        awaitTask(m.refreshIfStale());
        // Without a new token in place before the release, the checks below would pass without
        // testing anything.
        ASSERT_EQ(m.token(), tokenFor(kRider, 2)) << c.what;

        service.releaseHeld();
        ASSERT_TRUE(load.finish()) << c.what;
        // In the plan row this means 2 sessions, FTP 200 and "Workout A"; in the thresholds row 1,
        // 280 and "Workout A". The values that weren't held keep their starting state.
        EXPECT_EQ(m.plan()->workouts.size(), held == "plan-calendar" ? 2u : 1u) << c.what;
        EXPECT_EQ(m.ftp(), held == "profile/thresholds" ? 280 : 200) << c.what;
        EXPECT_EQ(nameOf(m.workout()), held == "workouts/a" ? "Workout A, revised" : "Workout A") << c.what;
        EXPECT_EQ(m.todayCard(), TodayCard::planned) << c.what;
        EXPECT_EQ(m.errorText(), std::nullopt) << c.what;
        EXPECT_FALSE(m.busy()) << c.what;
        EXPECT_FALSE(m.starting()) << c.what;
        if (c.start) {
            ASSERT_NE(m.session(), nullptr) << c.what;
            // The ride must be built from the document that arrived after the refresh, not from
            // the copy loaded before it.
            EXPECT_EQ(m.session()->title(), QStringLiteral("Workout A, revised")) << c.what;
            m.endRide();
        }
    }
}

// Selection and document change at different moments, so a reader of workout() must compare
// workoutID() with the selected id before taking the document for the selected session's.
TEST_F(PlanTest, TheWorkoutOfAnEarlierSelectionNeverPassesForTheNewOne)
{
    planWith({session("a", today()), session("b", today())});
    service.answer("GET", "workouts/a", workoutNamed("a", "Workout A"));
    AppModel& m = signedIn();
    ASSERT_EQ(nameOf(m.workout()), QStringLiteral("Workout A"));

    // B is chosen while its document is on its way: A's document is still
    // there, and says whose it is.
    service.answer("GET", "workouts/b", held(workoutNamed("b", "Workout B")));
    // The selection moves to "b" at once, while the document follows only when its answer comes;
    // the checks before the release look at that gap.
    Running selectB(m.select(m.plan()->workouts.at(1), false));
    settle([&] { return service.heldCount() == 1; });
    EXPECT_EQ(idOf(m.selected()), QStringLiteral("b"));
    EXPECT_EQ(nameOf(m.workout()), QStringLiteral("Workout A"));
    EXPECT_EQ(m.workoutID(), QStringLiteral("a"));
    service.releaseHeld();
    ASSERT_TRUE(selectB.finish());
    EXPECT_EQ(nameOf(m.workout()), QStringLiteral("Workout B"));
    EXPECT_EQ(m.workoutID(), QStringLiteral("b"));

    // A, then B before A's answer: A's document is dropped, and so is its failure.
    for (const StandInAnswer& late : {workoutNamed("a", "Workout A"), StandInAnswer::json(500, {{"message", "x"}})}) {
        // "b" is still selected when each pass begins, so choosing "a" is a real change that is
        // then taken back.
        service.answer("GET", "workouts/a", held(late));
        service.answer("GET", "workouts/b", workoutNamed("b", "Workout B"));
        Running selectA(m.select(m.plan()->workouts.at(0), false));
        settle([&] { return service.heldCount() == 1; });
        // "b" is chosen and fully loaded while the answer for "a" is still held, so the older
        // request finishes last.
        awaitTask(m.select(m.plan()->workouts.at(1), false));
        service.releaseHeld();
        ASSERT_TRUE(selectA.finish());
        EXPECT_EQ(idOf(m.selected()), QStringLiteral("b"));
        EXPECT_EQ(nameOf(m.workout()), QStringLiteral("Workout B"));
        EXPECT_EQ(m.workoutID(), QStringLiteral("b"));
        // In the second pass the late answer is a 500. Its message must not appear, since it
        // concerns a session the rider has already left.
        EXPECT_EQ(m.errorText(), std::nullopt);
    }
}

TEST_F(PlanTest, ClosingTheWorkoutBrowserReloadsOnlyWithNothingChosen)
{
    planWith({session("a", today())});
    AppModel& m = signedIn();
    m.setScreen(Screen::chooseRide());
    m.chooseFreeRide();
    // Choosing the free ride has already left the browser, so it is opened again for
    // closeWorkouts() to have something to close.
    m.setScreen(Screen::chooseRide());
    m.closeWorkouts();
    EXPECT_EQ(m.screen(), Screen::today());
    // Checked without waiting: closing with a free ride chosen must not even start a load, which
    // would drop that choice.
    EXPECT_FALSE(m.busy());

    m.setScreen(Screen::chooseRide());
    awaitTask(m.select(m.plan()->workouts.at(0), true));
    EXPECT_EQ(m.screen(), Screen::chooseRide()) << "stay";
    // Selecting the same session again with false leaves the browser; the flag alone decides
    // whether the screen changes.
    awaitTask(m.select(m.plan()->workouts.at(0), false));
    EXPECT_EQ(m.screen(), Screen::today());

    // Nothing chosen: the reload picks today's ride again.
    planWith({});
    awaitTask(m.loadPlan());
    ASSERT_EQ(m.selected(), std::nullopt);
    planWith({session("a", today())});
    // Forgets the requests made so far, so that the count below covers only the reload on closing.
    service.clearRequests();
    m.setScreen(Screen::chooseRide());
    m.closeWorkouts();
    // The load is marked as running before closeWorkouts() returns, so waiting for busy to end
    // can't finish too early.
    EXPECT_TRUE(m.busy());
    settle([&] { return !m.busy(); });
    EXPECT_EQ(sent("GET", "plan-calendar").size(), 1u);
    EXPECT_EQ(idOf(m.selected()), QStringLiteral("a"));
}

// Both ways out of the summary must end alike: today's screen, the finished card and no session on
// offer.
TEST_F(PlanTest, LeavingTheSummaryByNewRideSettlesTheChoiceAsDoneDoes)
{
    struct Case {
        const char* what;
        std::function<void(AppModel&)> leave;
    };
    const Case cases[] = {
        {"Done", [](AppModel& m) { m.doneDismissed(); }},
        // The File menu's New Ride, then Back with what the browser shows.
        {"New Ride, then Back",
         [this](AppModel& m) {
             m.setScreen(Screen::chooseRide());
             // Opening the browser from the summary starts a load, which has to finish before Back
             // is pressed here. Back with nothing chosen may start another, so the loop below
             // waits again.
             settle([&] { return !m.busy(); });
             m.closeWorkouts();
         }},
    };
    for (const Case& c : cases) {
        planWith({session("a", today())});
        // A ride filed by the row before would count as today's at sign-in, and "a" would not be
        // selected to begin with.
        QFile::remove(store.lastRideFile());
        AppModel& m = signedIn();
        ASSERT_EQ(idOf(m.selected()), QStringLiteral("a")) << c.what;
        // Today's planned ride, ridden and filed: the summary shows.
        m.keepForToday(finishedRide(kRider, QStringLiteral("a"), today()));
        m.setScreen(Screen::done(outcomeOf(QStringLiteral("r"), clock.now())));
        c.leave(m);
        settle([&] { return !m.busy(); });
        EXPECT_TRUE(m.screen().is(Screen::Kind::today)) << c.what;
        // The service still lists "a" as planned, so it is the ride kept for today that holds the
        // session back.
        EXPECT_EQ(idOf(m.selected()), std::nullopt) << c.what << ": the ridden session is no longer offered";
        EXPECT_EQ(m.todayCard(), TodayCard::finished) << c.what;
    }
}

// Leaving the summary starts a load; the rider chooses while it waits for the thresholds. A choice
// made in that time must outlast the load's own default, under both ways of leaving and for each
// of the five choices.
TEST_F(PlanTest, AChoiceMadeWhileTheLoadAfterTheSummaryRunsStands)
{
    const CatalogWorkout builtIn = WorkoutCatalog::all().front();
    struct Choice {
        const char* what;
        // In the workout browser, chosen and left before the thresholds come.
        std::function<void(AppModel&)> choose;
        // The expected session, which is also the expected workoutID() once things have settled.
        std::optional<QString> selected;
        bool free;
        std::optional<CatalogWorkout> catalog;
        // The plan the load brings, when it is not the one the rider chose from.
        std::optional<QJsonArray> newPlan = std::nullopt;
    };
    const Choice choices[] = {
        {"Free ride", [](AppModel& m) { m.chooseFreeRide(); }, std::nullopt, true, std::nullopt},
        {"another planned ride",
         [](AppModel& m) {
             // Not awaited, as with a click: the document may still be on its way when the browser
             // closes.
             m.select(m.plan()->workouts.at(1), true);
             m.closeWorkouts();
         },
         QStringLiteral("b"), false, std::nullopt},
        // Gone from the plan the load brings: today's default ride instead.
        {"a planned ride the new plan no longer holds",
         [this](AppModel& m) {
             // As the rider saw it: the new plan may be in already.
             const QString day = today();
             // Built by hand because index 1 of the plan now loaded may already be "c". The plan
             // that arrives holds "a" and "c", so "b" can't stand and the default "a" is expected.
             m.select(PlannedSession{"b", "Session b", "bike", std::nullopt, day + "T06:00:00", "planned", std::nullopt,
                                     std::nullopt},
                      true);
             m.closeWorkouts();
         },
         QStringLiteral("a"), false, std::nullopt, QJsonArray{session("a", today()), session("c", today())}},
        {"built-in workout",
         [builtIn](AppModel& m) {
             m.chooseBuiltIn(builtIn);
             m.closeWorkouts();
         },
         std::nullopt, false, builtIn},
        // The browser picks a row as it appears; Back untouched puts the entry
        // choice back, which is no choice of the rider's.
        {"nothing: the browser's Back",
         [](AppModel& m) {
             // The entry choice is noted before the row is picked and handed back by
             // restoreChoice(). That must not count as choosing, so the load stays free to set
             // "a".
             const AppModel::RidePick entry = m.ridePick();
             const std::optional<QString> workoutFor = m.workoutID();
             m.select(m.plan()->workouts.at(1), true);
             m.restoreChoice(entry, workoutFor);
             m.closeWorkouts();
         },
         QStringLiteral("a"), false, std::nullopt},
    };
    struct Leave {
        const char* what;
        std::function<void(AppModel&)> leave;
    };
    const Leave leaves[] = {
        {"Done",
         [](AppModel& m) {
             m.doneDismissed();
             m.setScreen(Screen::chooseRide());
         }},
        {"New Ride", [](AppModel& m) { m.setScreen(Screen::chooseRide()); }},
    };
    for (const Leave& l : leaves)
        for (const Choice& c : choices) {
            // Plan and thresholds are set afresh in each pass, since the one before left FTP 260
            // and perhaps another plan behind.
            planWith({session("a", today()), session("b", today())});
            service.answer("GET", "profile/thresholds", StandInAnswer::json(200, {{"ftp", 250}}));
            AppModel& m = signedIn();
            // The ride before was a free ride.
            m.chooseFreeRide();
            m.setScreen(Screen::done(outcomeOf(QStringLiteral("r"), clock.now())));
            // Changed after sign-in, so the rider has seen "b" in the plan and only the load after
            // the summary brings the new one.
            if (c.newPlan)
                planWith(*c.newPlan);
            // From here every load brings 260: the first is held.
            service.answer("GET", "profile/thresholds", StandInAnswer::json(200, {{"ftp", 260}}));
            // This single answer goes before the standing one. The plan comes before the
            // thresholds, so at this point the load has the new plan but has not finished.
            service.answerOnce("GET", "profile/thresholds", held(StandInAnswer::json(200, {{"ftp", 260}})));
            l.leave(m);
            settle([&] { return service.heldCount() == 1; });
            ASSERT_EQ(m.screen(), Screen::chooseRide()) << l.what << ", " << c.what;
            c.choose(m);
            ASSERT_EQ(m.screen(), Screen::today()) << l.what << ", " << c.what;
            service.releaseHeld();
            // FTP 250 is from sign-in and 260 from the load under test, so an idle model alone
            // isn't enough to show that the load was applied.
            settle([&] { return !m.busy() && m.ftp() == std::optional<qint64>(260); });
            // The condition is never true, so events are handled for the full time; a late step
            // that overturned the choice would still be caught.
            processEventsUntil([] { return false; }, 50);
            EXPECT_EQ(idOf(m.selected()), c.selected) << l.what << ", " << c.what;
            EXPECT_EQ(m.isFreeRide(), c.free) << l.what << ", " << c.what;
            EXPECT_EQ(m.catalogPick(), c.catalog) << l.what << ", " << c.what;
            EXPECT_EQ(m.workoutID(), c.selected) << l.what << ", " << c.what;
            retire();
        }
}

// The finished card goes before the busy state: a rider who has ridden today sees it while the
// plan is loading.
TEST_F(PlanTest, ARideFinishedTodayWinsOverALoadInProgress)
{
    AppModel& m = signedIn();
    // The ride has no workout id, so the card depends on owner and day and not on a planned
    // session.
    m.keepForToday(finishedRide(kRider, std::nullopt, today()));
    service.answer("GET", "plan-calendar", held(StandInAnswer::json(200, {{"workouts", QJsonArray()}})));
    Running load(m.loadPlan());
    EXPECT_TRUE(m.busy());
    EXPECT_EQ(m.todayCard(), TodayCard::finished);
    // Only a request that has reached the service can be released, so the order of these two lines
    // matters.
    settle([&] { return service.heldCount() == 1; });
    service.releaseHeld();
    ASSERT_TRUE(load.finish());

    // After midnight the ride no longer counts.
    clock.step(86400);
    // 86400 seconds is one full day. No load runs after the step, so finishedToday() must compare
    // the ride's day with the clock when it is asked.
    EXPECT_EQ(m.finishedToday(), std::nullopt);
}

} // namespace
