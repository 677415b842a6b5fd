// Start-up, the token refresh, the profile and rides left behind.

#include "ModelFixture.h"

#include "base/Text.h"
#include "files/FITActivity.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Tests of launch() and of what later activations do. The helpers put files on disk before the
// model is made, the way an earlier run would have left them.
class StartupTest : public ModelTest {
protected:
    // A ride with `moving` seconds pedalled, saved `age` seconds ago.
    RideCheckpoint leftover(const QString& rideID, int moving, double age, const QString& owner = kRider) const
    {
        // The start is set back far enough for the ticks to end before the save. With 120 seconds
        // pedalled and an age of 60, the ride starts 185 seconds ago, pedalling ends 65 seconds
        // ago and the save follows 5 seconds later.
        RideRecorder recorder = RideRecorder(rideID, clock.now() - age - moving - 5, Timeline()).start();
        recorder = test::ticks(std::move(recorder), moving, test::reading(180, 90));
        return RideCheckpoint{recorder, clock.now() - age, QStringLiteral("Left ride"), std::nullopt, std::nullopt,
                              owner, std::nullopt, std::nullopt};
    }
    void put(const RideCheckpoint& checkpoint) { ASSERT_TRUE(store.saveCheckpoint(checkpoint)); }
    bool hasCheckpoint(const QString& rideID) const
    {
        // Looks at the disk directly and by file name, so the answer does not depend on how the
        // store reads a checkpoint.
        return QFile::exists(store.rides() + QLatin1Char('/') + rideID + QStringLiteral(".json"));
    }
    // Leaves a ride file with neither a checkpoint nor an upload job. The short content is enough
    // for the queue, and can be recognised later to show the file was not rewritten.
    void putOrphanFIT(const QString& rideID)
    {
        ASSERT_TRUE(RideStore::write("FIT", store.files().fitURL(rideID, kRider).value()));
    }
    // Sends Qt's signal by hand, so the tests do not need a window system that really activates
    // the application.
    void activate() { emit qGuiApp->applicationStateChanged(Qt::ApplicationActive); }
};

TEST_F(StartupTest, WithoutATokenTheWelcomeScreenShowsAndNothingElseHappens)
{
    // The ride is long enough and old enough to be closed and queued if a rider were signed in, so
    // its survival shows that nothing touched it.
    put(leftover(QStringLiteral("old"), 120, 5000));
    AppModel& m = make();
    awaitTask(m.launch());
    EXPECT_EQ(m.screen(), Screen::welcome());
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(hasCheckpoint(QStringLiteral("old"))) << "leftovers wait for a sign-in";
}

TEST_F(StartupTest, ATokenRefusedOnRefreshEndsTheSessionBeforeAnythingElse)
{
    putOrphanFIT(QStringLiteral("orphan"));
    service.answer("POST", "auth/refresh", StandInAnswer::json(401, {{"error", "unauthorized"}}));
    // The token is saved before make(), so the model finds a session at launch.
    ASSERT_TRUE(awaitTask(tokens.save(tokenFor(kRider))));
    AppModel& m = make();
    awaitTask(m.launch());
    EXPECT_EQ(m.screen(), Screen::welcome());
    EXPECT_EQ(m.token(), std::nullopt);
    EXPECT_EQ(tokens.token(), std::nullopt);
    // One request in total shows that the refresh came first and that its refusal stopped the
    // profile and the plan from being asked for.
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests().front().path, QStringLiteral("auth/refresh"));
    EXPECT_TRUE(uploads->queue().jobs.empty()) << "no orphan adopted, no pump";
}

// Being offline is not a refusal: the session and its token stay, and the orphaned ride is still
// queued for later.
TEST_F(StartupTest, AnOfflineStartShowsTodayWithThePlanError)
{
    putOrphanFIT(QStringLiteral("orphan"));
    const QString token = tokenFor(kRider);
    ASSERT_TRUE(awaitTask(tokens.save(token)));
    // Nothing listens on port 1 of the local host.
    qputenv("ZORV_API_BASE", "http://127.0.0.1:1/api/v1");
    // The address is changed before the model is made, so that every request of the launch goes to
    // the closed port.
    AppModel& m = make();
    awaitTask(m.launch());
    EXPECT_EQ(m.screen(), Screen::today());
    EXPECT_EQ(m.token(), token);
    EXPECT_EQ(m.errorText(), APIError::offline().message());
    EXPECT_EQ(m.profile(), std::nullopt);
    EXPECT_FALSE(m.busy());
    // Queuing an orphan needs no connection, so it happens even though the upload cannot succeed
    // yet.
    EXPECT_TRUE(uploads->queue().job(QStringLiteral("orphan")).has_value());
}

TEST_F(StartupTest, StartingSignedInRefreshesThenLoadsProfileAndPlan)
{
    const QString fresh = tokenFor(kRider, 2);
    service.answer("POST", "auth/refresh", StandInAnswer::json(200, {{"token", fresh}}));
    ASSERT_TRUE(awaitTask(tokens.save(tokenFor(kRider))));
    AppModel& m = make();
    awaitTask(m.launch());
    EXPECT_EQ(m.screen(), Screen::today());
    EXPECT_EQ(m.token(), fresh);
    EXPECT_EQ(tokens.token(), fresh);
    // The time of the refresh is stored, as the day-old rule on later activations is measured from
    // it.
    EXPECT_EQ(preferences.value(AppModel::refreshedAtKey)->toDateTime(), dateTimeFromInstant(clock.now()));
    EXPECT_EQ(m.profile()->id, kRider);
    EXPECT_EQ(m.ftp(), 250);
    EXPECT_EQ(sent("GET", "plan-calendar").size(), 1u);
    // The plan was asked for with the new token, so the refresh had finished before the plan
    // request was sent.
    EXPECT_EQ(sent("GET", "plan-calendar").front().header("Authorization"), "Bearer " + fresh.toUtf8());
}

TEST_F(StartupTest, TodayShowsWhileTheKeyringStillSavesTheRefreshedToken)
{
    const QString fresh = tokenFor(kRider, 2);
    service.answer("POST", "auth/refresh", StandInAnswer::json(200, {{"token", fresh}}));
    ASSERT_TRUE(awaitTask(tokens.save(tokenFor(kRider))));
    // Saves are both held and refused: holding keeps the result open during the launch, refusing
    // decides what it will be once released.
    tokens.holdSaves();
    tokens.setRefuseSaves(true);
    AppModel& m = make();
    awaitTask(m.launch());
    EXPECT_EQ(m.screen(), Screen::today()) << "nothing shown waits for the keyring";
    EXPECT_EQ(m.token(), fresh);
    EXPECT_FALSE(m.busy());
    EXPECT_EQ(tokens.heldSaves(), 1);
    EXPECT_EQ(m.errorText(), std::nullopt);

    // Its refusal is still reported when it comes.
    tokens.releaseSaves();
    // The error is set as soon as the save is released. By then the launch is long over, so the
    // report cannot depend on it still running.
    EXPECT_EQ(m.errorText(), text("Couldn't save your sign-in to the keyring."));
    EXPECT_EQ(m.token(), fresh);
}

// Runs through the fates of a leftover ride in one launch. A ride is offered if it is this
// rider's, has no FIT file and was saved less than resumeWindow ago; an age of exactly that window
// is too old. Just one is offered, the newest of those that qualify.
TEST_F(StartupTest, LeftoverRides)
{
    // Both resumable: the newer is offered, the older closed and queued.
    put(leftover(QStringLiteral("newer"), 120, 60));
    // Saved 120 seconds ago against 60 for the other. Both would qualify, so the age alone decides
    // which one is closed.
    put(leftover(QStringLiteral("older"), 120, 120));
    // Saved too long ago, or with a FIT file already: closed, not offered.
    put(leftover(QStringLiteral("stale"), 120, RideCheckpoint::resumeWindow));
    // Saved 30 seconds ago, this would beat the ride that is offered if its FIT file did not rule
    // it out.
    put(leftover(QStringLiteral("hasFIT"), 120, 30));
    putOrphanFIT(QStringLiteral("hasFIT"));
    // Already uploaded: only its checkpoint goes.
    put(leftover(QStringLiteral("uploaded"), 120, 5000));
    ASSERT_TRUE(RideStore::write("FIT", store.files().uploadedURL(QStringLiteral("uploaded"), kRider).value()));
    // Under a minute: discarded.
    put(leftover(QStringLiteral("short"), 30, 5000));
    // Another rider's: closed into that rider's folder, waiting for that rider.
    put(leftover(QStringLiteral("theirs"), 120, 30, QStringLiteral("rider-2")));

    ASSERT_TRUE(awaitTask(tokens.save(tokenFor(kRider))));
    AppModel& m = make();
    awaitTask(m.launch());

    // ASSERT, because the next line reads through the checkpoint.
    ASSERT_TRUE(m.screen().checkpoint());
    EXPECT_EQ(m.screen().checkpoint()->recorder.rideID(), QStringLiteral("newer"));
    EXPECT_TRUE(sent("GET", "plan-calendar").empty()) << "no plan behind the resume screen";
    EXPECT_TRUE(hasCheckpoint(QStringLiteral("newer")));
    // The checkpoint goes in all six cases, whether the ride was queued, already uploaded or
    // discarded. Otherwise the next launch would handle it again.
    for (const char* closed : {"older", "stale", "hasFIT", "uploaded", "short", "theirs"})
        EXPECT_FALSE(hasCheckpoint(QString::fromLatin1(closed))) << closed;

    // This ride had no FIT file before the launch, so closing it has written one.
    EXPECT_TRUE(store.files().existingFIT(QStringLiteral("older"), kRider));
    // The queued rides may have gone up already; their files are wherever the
    // upload left them.
    EXPECT_EQ(test::readFile(store.files().existingFIT(QStringLiteral("hasFIT"), kRider).value()), "FIT")
        << "an existing file is kept";
    // With 30 seconds pedalled it was dropped before a file was written.
    EXPECT_FALSE(store.files().existingFIT(QStringLiteral("short"), kRider));
    EXPECT_TRUE(store.files().existingFIT(QStringLiteral("theirs"), QStringLiteral("rider-2")));
    const UploadQueue& queue = uploads->queue();
    for (const char* queued : {"older", "stale", "hasFIT", "theirs"})
        EXPECT_TRUE(queue.job(QString::fromLatin1(queued))) << queued;
    for (const char* notQueued : {"newer", "uploaded", "short"})
        EXPECT_FALSE(queue.job(QString::fromLatin1(notQueued))) << notQueued;
    // The other rider's ride is in the queue but waits for that rider, so it is not uploaded under
    // the current session.
    EXPECT_TRUE(queue.job(QStringLiteral("theirs"))->state.is<UploadJobState::NeedsSignIn>());
}

TEST_F(StartupTest, ALeftoverNamingAPathOutsideItsFolderIsLeftAlone)
{
    RideCheckpoint escaping = leftover(QStringLiteral("escape"), 120, 5000);
    // The file gets a harmless name while the ride ID inside points two folders up. Paths are
    // built from the ride ID, so closing this ride would write outside the rides folder.
    RideRecorder::Fields fields;
    fields.rideID = QStringLiteral("../../escape");
    escaping.recorder = RideRecorder(fields);
    // Written directly instead of through saveCheckpoint(), so that the file name and the ride ID
    // inside can differ.
    ASSERT_TRUE(RideStore::write(escaping.toJsonBytes(), store.rides() + QStringLiteral("/escape.json")));
    ASSERT_TRUE(awaitTask(tokens.save(tokenFor(kRider))));
    AppModel& m = make();
    awaitTask(m.launch());
    // One unusable leftover does not stop the launch: Today appears, and the file stays where it
    // was.
    EXPECT_EQ(m.screen(), Screen::today());
    EXPECT_TRUE(hasCheckpoint(QStringLiteral("escape")));
    EXPECT_TRUE(uploads->queue().jobs.empty());
}

TEST_F(StartupTest, RefreshOnActivationOnlyAfterMoreThanADay)
{
    struct Case {
        const char* what;
        std::optional<double> age;
        bool refreshes;
    };
    // The limit is 86400 seconds and must be exceeded: 86400 sends nothing, 86401 does. A stored
    // time in the future gives a negative age and counts as fresh, while no stored time counts as
    // stale.
    const Case cases[] = {
        {"exactly a day", 86400, false},
        {"a day and a second", 86401, true},
        {"in the future", -60, false},
        {"never", std::nullopt, true},
    };
    for (const Case& c : cases) {
        AppModel& m = signedIn();
        if (c.age)
            preferences.setValue(AppModel::refreshedAtKey, dateTimeFromInstant(clock.now() - *c.age));
        else
            preferences.remove(AppModel::refreshedAtKey);
        activate();
        // An expected request ends the wait as soon as it arrives, so the long limit costs
        // nothing. That nothing is sent can only be watched for a while, hence the short one.
        processEventsUntil([&] { return !service.requests().empty(); }, c.refreshes ? 20000 : 100);
        EXPECT_EQ(sent("POST", "auth/refresh").size(), c.refreshes ? 1u : 0u) << c.what;
        // Lets a refreshed token reach the store before the next round, so a late save cannot mix
        // with the next session.
        processEventsUntil([&] { return m.token() == tokens.token(); });
    }

    // Signed out, activation sends nothing.
    AppModel& m = signedIn();
    awaitTask(m.signOut(AccountNotice::none));
    // Without a stored time a signed-in model would refresh, as the last case above shows. The
    // missing session is what prevents it here.
    preferences.remove(AppModel::refreshedAtKey);
    activate();
    // The condition is never met, so this waits out the whole limit and gives a request the chance
    // to appear.
    processEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(StartupTest, OneRefreshAtATime)
{
    AppModel& m = signedIn();
    // One second more than a day, so the token from signedIn() is stale for both calls below.
    clock.step(86401);
    service.answer("POST", "auth/refresh", held(StandInAnswer::json(200, {{"token", tokenFor(kRider, 2)}})));
    Running first(m.refreshIfStale());
    Running second(m.refreshIfStale());
    // The first refresh has already started and marked itself as running, so the second call
    // returns without waiting for its result.
    EXPECT_TRUE(second.done()) << "the second caller does not wait";
    settle([&] { return service.heldCount() == 1; });
    service.releaseHeld();
    ASSERT_TRUE(first.finish());
    EXPECT_EQ(sent("POST", "auth/refresh").size(), 1u);
    EXPECT_EQ(m.token(), tokenFor(kRider, 2));
}

// A refusal during a running session has the same effect as one at launch: the stored token is
// removed and the welcome screen shows.
TEST_F(StartupTest, ARefusedRefreshOnActivationEndsTheSession)
{
    AppModel& m = signedIn();
    clock.step(86401);
    service.answer("POST", "auth/refresh", StandInAnswer::json(401, {}));
    awaitTask(m.refreshIfStale());
    EXPECT_EQ(m.screen(), Screen::welcome());
    EXPECT_EQ(tokens.token(), std::nullopt);
}

TEST_F(StartupTest, ARefreshAnsweredAfterSignOutSignsNobodyIn)
{
    struct Case {
        const char* what;
        StandInAnswer answer;
    };
    const Case cases[] = {
        {"new token", StandInAnswer::json(200, {{"token", tokenFor(kRider, 2)}})},
        {"refused", StandInAnswer::json(401, {})},
    };
    for (const Case& c : cases) {
        AppModel& m = signedIn();
        clock.step(86401);
        // The answer is held until after the sign-out, so it arrives for a session that no longer
        // exists.
        service.answer("POST", "auth/refresh", held(c.answer));
        Running refresh(m.refreshIfStale());
        settle([&] { return service.heldCount() == 1; });
        awaitTask(m.signOut(AccountNotice::none));
        // Moves away from the welcome screen on purpose. A late refusal that still ended the
        // session would switch back to it, which would go unnoticed if it were already showing.
        m.setScreen(Screen::signIn());
        service.releaseHeld();
        ASSERT_TRUE(refresh.finish());
        EXPECT_EQ(m.token(), std::nullopt) << c.what;
        EXPECT_EQ(tokens.token(), std::nullopt) << c.what;
        EXPECT_EQ(m.screen(), Screen::signIn()) << c.what;
        // The held answer would otherwise stay in place for the requests of the next round.
        service.resetAnswers();
    }
}

TEST_F(StartupTest, AKeyringThatRefusesTheTokenIsReportedAndTheTokenKept)
{
    AppModel& m = signedIn();
    clock.step(86401);
    tokens.setRefuseSaves(true);
    service.answer("POST", "auth/refresh", StandInAnswer::json(200, {{"token", tokenFor(kRider, 2)}}));
    awaitTask(m.refreshIfStale());
    EXPECT_EQ(m.errorText(), text("Couldn't save your sign-in to the keyring."));
    EXPECT_EQ(m.token(), tokenFor(kRider, 2));
    // The service did refresh the token, so the time is stored even though the keyring refused it.
    EXPECT_EQ(preferences.value(AppModel::refreshedAtKey)->toDateTime(), dateTimeFromInstant(clock.now()));
}

TEST_F(StartupTest, AProfileAnsweredAfterTheSessionChangedIsDropped)
{
    struct Case {
        const char* what;
        bool signInAgain;
        std::optional<QString> profileID;
    };
    const Case cases[] = {
        {"signed out", false, std::nullopt},
        {"another sign-in", true, kRider},
    };
    // The new session's token differs from the one the profile was asked with.
    service.answer("POST", "auth/login", StandInAnswer::json(200, {{"token", tokenFor(kRider, 3)}}));
    for (const Case& c : cases) {
        AppModel& m = signedIn();
        // Used for one request only: the profile asked for by the second sign-in gets the normal
        // answer, while this one stays held.
        service.answerOnce("GET", "auth/me", held(StandInAnswer::json(200, {{"id", "stale"}})));
        Running profile(m.loadProfile());
        settle([&] { return service.heldCount() == 1; });
        awaitTask(m.signOut(AccountNotice::none));
        if (c.signInAgain)
            awaitTask(m.signIn("b@example.org", "pw"));
        // The late answer comes last, after the new session has loaded its own profile, and would
        // overwrite it if it were accepted.
        service.releaseHeld();
        ASSERT_TRUE(profile.finish());
        // The ID "stale" must not appear in either case: without a session there is no profile,
        // and with a new one its own profile stays.
        EXPECT_EQ(m.profile() ? std::optional(m.profile()->id) : std::nullopt, c.profileID) << c.what;
    }
}

} // namespace
