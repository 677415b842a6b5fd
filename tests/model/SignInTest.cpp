// Sign-in by e-mail, Google and Apple, and sign-out.

#include "ModelFixture.h"

#include "base/Text.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Sign-in tests. signedOut() gives the starting point, while answerApple() plays the system's side
// of an Apple sign-in.
class SignInTest : public ModelTest {
protected:
    // A model started without a token, on the sign-in screen.
    AppModel& signedOut()
    {
        // The token store must be empty here, or launch() would start a session. Loops that sign
        // in successfully therefore sign out before the next round.
        AppModel& m = make();
        awaitTask(m.launch());
        m.setScreen(Screen::signIn());
        return m;
    }
    // A body that is not a JSON object gives an empty object, so the comparisons fail with a
    // readable message instead of crashing.
    QJsonObject bodyOf(const RecordedRequest& request) const { return QJsonDocument::fromJson(request.body).object(); }
    // Tells whether the port of the address is closed on this machine. Just the port is taken from
    // the URL; the connection goes to the loopback address whatever host the URL names.
    static bool refusesConnections(const QUrl& url)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), url.port());
        // The attempt ends in one of two states: connected if something listens, unconnected again
        // if the port refuses.
        processEventsUntil([&] {
            return socket.state() == QAbstractSocket::UnconnectedState
                   || socket.state() == QAbstractSocket::ConnectedState;
        });
        return socket.state() != QAbstractSocket::ConnectedState;
    }
    void answerApple(AppleAuthorizationResult result)
    {
        // The delegate appears once the model has asked for the authorization, which may take a
        // few turns of the event loop.
        settle([&] { return appleDelegate != nullptr; });
        // The pointer is cleared before the delegate is called, so the next answerApple() waits
        // for the delegate of the next attempt instead of answering this one twice.
        std::exchange(appleDelegate, nullptr)->didComplete(result);
    }
};

TEST_F(SignInTest, TheEmailIsSentWithoutSpacesAndTabsButWithLineEnds)
{
    struct Case {
        QString typed;
        QString sent;
    };
    // The first address loses the space and tab in front and the two spaces behind. The second
    // keeps its line feed, so this is narrower than trimming all white space.
    const Case cases[] = {
        {QStringLiteral(" \trider@example.org  "), QStringLiteral("rider@example.org")},
        {QStringLiteral("rider@example.org\n"), QStringLiteral("rider@example.org\n")},
    };
    for (const Case& c : cases) {
        AppModel& m = signedOut();
        awaitTask(m.signIn(c.typed, QStringLiteral(" pass word ")));
        const auto login = sent("POST", "auth/login");
        ASSERT_EQ(login.size(), 1u);
        EXPECT_EQ(bodyOf(login.front()).value("email").toString(), c.sent);
        // The password goes out exactly as typed, since spaces may belong to it.
        EXPECT_EQ(bodyOf(login.front()).value("password").toString(), QStringLiteral(" pass word "));
        // The address kept for display until a profile arrives is the one that was sent, not the
        // one typed.
        EXPECT_EQ(m.profileFallback(), (ProfileFallback{std::nullopt, c.sent}));
        // Each round expects exactly one login request, so the log must not carry over into the
        // next.
        service.clearRequests();
        awaitTask(m.signOut(AccountNotice::none));
    }
}

TEST_F(SignInTest, ASuccessfulSignInStoresTheTokenAndShowsTodayWithThePlan)
{
    const QString token = tokenFor(kRider, 5);
    service.answer("POST", "auth/login", StandInAnswer::json(200, {{"token", token}}));
    // The profile is held back, which leaves time to look at the state between the accepted login
    // and the loaded profile.
    service.answer("GET", "auth/me", held(StandInAnswer::json(200, {{"id", kRider}, {"email", "server@example.org"}})));
    AppModel& m = signedOut();
    // An error is set first, so that the check further down can see the sign-in clear it.
    m.handle(APIError::offline());

    Running signIn(m.signIn(QStringLiteral("typed@example.org"), QStringLiteral("pw")));
    settle([&] { return service.heldCount() == 1; });
    // The fallback shows until the profile arrives.
    EXPECT_EQ(m.shownProfile().email, QStringLiteral("typed@example.org"));
    // The thresholds are requested and busy ends while the profile is still held. The rider can
    // use Today without waiting for the slowest answer.
    settle([&] { return !sent("GET", "profile/thresholds").empty() && !m.busy(); });
    EXPECT_EQ(m.screen(), Screen::today());
    EXPECT_FALSE(signIn.done()) << "the sign-in waits for the profile";
    service.releaseHeld();
    ASSERT_TRUE(signIn.finish());

    EXPECT_EQ(m.token(), token);
    EXPECT_EQ(tokens.token(), token);
    EXPECT_EQ(m.errorText(), std::nullopt) << "an earlier error is cleared";
    EXPECT_EQ(m.shownProfile().email, QStringLiteral("server@example.org"));
    EXPECT_FALSE(m.busy());
    // The token has just been issued, so the day-old rule for refreshing does not apply to it.
    EXPECT_TRUE(sent("POST", "auth/refresh").empty()) << "a new token is fresh";
}

TEST_F(SignInTest, FailedSignIns)
{
    struct Case {
        const char* what;
        StandInAnswer answer;
        QString error;
    };
    // A 401 with the code invalid_credentials gets the app's own wording. The 500 shows the
    // message sent by the service.
    const Case cases[] = {
        {"wrong password", StandInAnswer::json(401, {{"error", "invalid_credentials"}}),
         text("That email and password don't match a Corvanta account.")},
        {"server fault", StandInAnswer::json(500, {{"message", "Down for maintenance."}}),
         QStringLiteral("Down for maintenance.")},
    };
    for (const Case& c : cases) {
        service.answer("POST", "auth/login", c.answer);
        // A failed sign-in stores no token, so the next round can start signed out without a
        // sign-out in between.
        AppModel& m = signedOut();
        awaitTask(m.signIn(QStringLiteral("rider@example.org"), QStringLiteral("wrong")));
        EXPECT_EQ(m.screen(), Screen::signIn()) << c.what;
        EXPECT_EQ(m.errorText(), c.error) << c.what;
        EXPECT_FALSE(m.busy()) << c.what;
        EXPECT_EQ(m.token(), std::nullopt) << c.what;
    }
}

TEST_F(SignInTest, Google)
{
    // The browser cannot be opened: sign-in is unavailable.
    AppModel& m = signedOut();
    awaitTask(m.signInWithGoogle());
    EXPECT_EQ(m.errorText(), text("Google sign-in is unavailable right now."));
    EXPECT_FALSE(m.busy());

    // The rider closes the Google page: nothing is shown.
    browserOpens = true;
    // The task runs up to its first wait as soon as it is started, so busy is already set on the
    // next line, and the error of the first attempt is gone.
    Running signIn(m.signInWithGoogle());
    EXPECT_TRUE(m.busy());
    EXPECT_EQ(m.errorText(), std::nullopt);
    google.cancel();
    ASSERT_TRUE(signIn.finish());
    EXPECT_EQ(m.errorText(), std::nullopt);
    EXPECT_FALSE(m.busy());
    // Neither attempt got as far as a Google answer, so there was nothing to exchange with the
    // service.
    EXPECT_TRUE(service.requests().empty());
}

// The rider may never return from the browser, so leaving has to end the wait by itself. Both ways
// out must free the controls, stop the local listener and leave no error.
TEST_F(SignInTest, AGoogleSignInLeftInTheBrowserEndsAtOnceOnCancelOrWhenItsScreenIsLeft)
{
    struct Case {
        const char* what;
        std::function<void(AppModel&)> leave;
    };
    const Case cases[] = {
        {"Cancel", [](AppModel& m) { m.cancelGoogleSignIn(); }},
        {"Back to the welcome screen", [](AppModel& m) { m.setScreen(Screen::welcome()); }},
    };
    browserOpens = true;
    for (const Case& c : cases) {
        AppModel& m = signedOut();
        int raised = 0;
        // Counts how often the window is brought to the front. That belongs to the browser coming
        // back, so an abandoned attempt must leave it at 0.
        m.showWindow = [&raised] { ++raised; };
        Running signIn(m.signInWithGoogle());
        EXPECT_TRUE(m.busy()) << c.what;
        EXPECT_TRUE(m.googleWaiting()) << c.what;
        // The page opened in the browser names the local address it will return to. The port is
        // read now, while the listener runs, so that it can be tried after the attempt has ended.
        const QUrl redirect(QUrlQuery(browserPage).queryItemValue("redirect_uri", QUrl::FullyDecoded));
        ASSERT_GT(redirect.port(), 0) << c.what;

        // The checks directly below run before the event loop turns again, so the model has to
        // release the controls inside this call.
        c.leave(m);
        // The sign-in controls are usable again before the attempt has wound down.
        EXPECT_FALSE(m.busy()) << c.what;
        EXPECT_FALSE(m.googleWaiting()) << c.what;
        ASSERT_TRUE(signIn.finish()) << c.what;
        EXPECT_FALSE(m.busy()) << c.what;
        EXPECT_EQ(m.errorText(), std::nullopt) << c.what;
        EXPECT_FALSE(google.isRunning()) << c.what;
        // Trying the port itself shows that it is closed, beyond what isRunning() reports.
        EXPECT_TRUE(refusesConnections(redirect)) << c.what;
        EXPECT_EQ(raised, 0) << c.what;
        EXPECT_TRUE(service.requests().empty()) << c.what;
    }
}

// Two attempts overlap here: the first is cancelled but still winding down when the second begins.
// Its clean-up must not touch the state that now belongs to the second.
TEST_F(SignInTest, ACancelledGoogleSignInLeavesTheNextSignInAlone)
{
    browserOpens = true;
    AppModel& m = signedOut();
    Running first(m.signInWithGoogle());
    m.cancelGoogleSignIn();
    // Pressed again before the first attempt has wound down.
    Running second(m.signInWithGoogle());
    ASSERT_TRUE(first.finish());
    // The first attempt has finished by now. Had it reset busy or the waiting flag on its way out,
    // the second would look ended here.
    EXPECT_TRUE(m.busy());
    EXPECT_TRUE(m.googleWaiting());
    m.cancelGoogleSignIn();
    ASSERT_TRUE(second.finish());
    EXPECT_FALSE(m.busy());
    m.cancelGoogleSignIn(); // nothing waits: nothing happens
    EXPECT_FALSE(m.busy());
}

TEST_F(SignInTest, TheBrowserComingBackBringsTheWindowToTheFront)
{
    browserOpens = true;
    AppModel& m = signedOut();
    int raised = 0;
    m.showWindow = [&raised] { ++raised; };
    Running signIn(m.signInWithGoogle());
    const QUrlQuery page(browserPage);
    const QUrl redirect(page.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    QUrl back = redirect;
    // Plays the redirect of a rider who declined. The state is copied from the opened page so the
    // answer matches this attempt, and stays encoded because it goes straight into another query.
    back.setQuery("error=access_denied&state=" + page.queryItemValue("state", QUrl::FullyEncoded));
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(back)));
    // The browser's request gets its own reply from the local listener, so the test waits for that
    // before the sign-in itself.
    settle([&] { return reply->isFinished(); });
    ASSERT_TRUE(signIn.finish());
    // The window comes forward even though the sign-in was declined, because the rider is back
    // from the browser either way.
    EXPECT_EQ(raised, 1);
    // Declined at Google: nothing to say.
    EXPECT_EQ(m.errorText(), std::nullopt);
    EXPECT_FALSE(m.busy());
}

// The attempts share one model and run in order, so each also shows that the error left by the
// previous one does not linger.
TEST_F(SignInTest, Apple)
{
    AppModel& m = signedOut();
    m.handle(APIError::offline());

    // Cancelled: nothing changes, not even busy.
    QSignalSpy busy(&m, &AppModel::busyChanged);
    Running cancelled(m.signInWithApple());
    answerApple(AppleAuthorizationError{true, AppleAuthorizationError::kCanceled});
    ASSERT_TRUE(cancelled.finish());
    EXPECT_EQ(busy.count(), 0);
    // The offline error set at the start is gone, even though the attempt was cancelled.
    EXPECT_EQ(m.errorText(), std::nullopt);

    // Failed.
    Running failed(m.signInWithApple());
    // Any code but kCanceled would be news to the rider; this one leads to a message.
    answerApple(AppleAuthorizationError{true, 1000});
    ASSERT_TRUE(failed.finish());
    EXPECT_EQ(m.errorText(), text("Apple sign-in is unavailable right now."));

    // Refused by the service.
    service.answer("POST", "auth/social", StandInAnswer::json(401, {}));
    Running refused(m.signInWithApple());
    answerApple(AppleAuthorization{true, QByteArray("apple-id"), std::nullopt});
    ASSERT_TRUE(refused.finish());
    EXPECT_EQ(m.errorText(), text("Sign-in failed. Please try again."));
    EXPECT_FALSE(m.busy());

    // Signed in with a name: the name is sent and shown until the profile comes.
    service.resetAnswers();
    // Holding the profile leaves the name from Apple as the one source for what is shown.
    service.answer("GET", "auth/me", held(StandInAnswer::json(200, {{"id", kRider}})));
    Running named(m.signInWithApple());
    answerApple(AppleAuthorization{true, QByteArray("apple-id"),
                                   AppleAuthorization::PersonName{QStringLiteral("River"), QStringLiteral("Stone")}});
    settle([&] { return service.heldCount() == 1; });
    // The refused attempt above is in the log too, so the last request is the one to read.
    const auto social = sent("POST", "auth/social");
    ASSERT_FALSE(social.empty());
    EXPECT_EQ(bodyOf(social.back()).value("provider").toString(), QStringLiteral("apple"));
    EXPECT_EQ(bodyOf(social.back()).value("id_token").toString(), QStringLiteral("apple-id"));
    // Of the given and family name, just the given name is sent.
    EXPECT_EQ(bodyOf(social.back()).value("name").toString(), QStringLiteral("River"));
    EXPECT_EQ(m.shownProfile(), (ShownProfile{QStringLiteral("River"), std::nullopt}));
    service.releaseHeld();
    ASSERT_TRUE(named.finish());
    EXPECT_TRUE(m.token().has_value());
}

TEST_F(SignInTest, SigningInWhileALeftoverRideWaitsShowsTheResumeScreen)
{
    // The ride began 200 seconds ago, has 120 ticks and was saved 60 seconds ago. It belongs to
    // the rider who signs in below, so it can be offered for resuming.
    RideRecorder recorder = RideRecorder(QStringLiteral("left"), clock.now() - 200, Timeline()).start();
    recorder = test::ticks(std::move(recorder), 120, test::reading(180, 90));
    ASSERT_TRUE(store.saveCheckpoint(RideCheckpoint{recorder, clock.now() - 60, QStringLiteral("Left"), std::nullopt,
                                                    std::nullopt, kRider, std::nullopt, std::nullopt}));
    // The checkpoint is on disk before the launch, which leaves it alone without a token. The
    // sign-in is what picks it up.
    AppModel& m = signedOut();
    awaitTask(m.signIn(QStringLiteral("rider@example.org"), QStringLiteral("pw")));
    ASSERT_TRUE(m.screen().checkpoint());
    EXPECT_EQ(m.screen().checkpoint()->recorder.rideID(), QStringLiteral("left"));
    EXPECT_TRUE(sent("GET", "plan-calendar").empty());
}

// A token that cannot be saved does not undo the sign-in: the session goes on in memory and the
// error appears on Today.
TEST_F(SignInTest, AKeyringThatRefusesTheTokenIsReportedOnTheNextScreen)
{
    tokens.setRefuseSaves(true);
    AppModel& m = signedOut();
    awaitTask(m.signIn(QStringLiteral("rider@example.org"), QStringLiteral("pw")));
    EXPECT_EQ(m.screen(), Screen::today());
    EXPECT_TRUE(m.token().has_value());
    EXPECT_EQ(m.errorText(), text("Couldn't save your sign-in to the keyring."));
}

TEST_F(SignInTest, SignOut)
{
    const RideOutcome outcome{QStringLiteral("r"), kRider, QStringLiteral("Ride"), clock.now(), RideStats(),
                              Timeline(), RideRecorder(QStringLiteral("r"), clock.now(), Timeline()), false, true,
                              std::nullopt, std::nullopt, std::nullopt};
    struct Case {
        AccountNotice notice;
        bool noticeShown;
    };
    for (const Case& c : {Case{AccountNotice::deleted, true}, Case{AccountNotice::none, false}}) {
        AppModel& m = signedIn();
        m.keepForToday(finishedRide(kRider, std::nullopt, today()));
        // The notice starts as the opposite of what is expected, so signOut() has to set it in one
        // case and clear it in the other.
        m.setAccountDeletedNotice(!c.noticeShown);
        m.setScreen(Screen::done(outcome));
        awaitTask(m.signOut(c.notice));
        EXPECT_EQ(m.screen(), Screen::welcome());
        EXPECT_EQ(m.accountDeletedNotice(), c.noticeShown);
        EXPECT_EQ(m.token(), std::nullopt);
        EXPECT_EQ(tokens.token(), std::nullopt);
        // The last ride outlives the sign-out, while the ride finished today is forgotten with the
        // session.
        EXPECT_TRUE(m.lastRide().has_value());
        EXPECT_EQ(m.finishedToday(), std::nullopt);
    }
}

} // namespace
