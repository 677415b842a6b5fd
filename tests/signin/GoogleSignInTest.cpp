/*
 * Runs GoogleSignIn from start to end against a scripted browser, a manual clock and a local
 * service in place of Google. idToken() hands the authorization page to the opener; the browser
 * records it, and the test plays the redirect over real HTTP to the address and state found there.
 * GoogleSignInFlow covers the ends that need no token, and GoogleTokenExchange adds a token
 * endpoint for the rest. Several tests also check what an ended sign-in leaves behind: it no
 * longer runs, its timer is gone and its port is closed.
 */
#include "service/SocialSignIn.h"

#include "service/APIClient.h"
#include "platform/ManualClock.h"
#include "OpenerOnPath.h"
#include "StandInService.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace veltrano;
using veltrano::test::processEventsUntil;

namespace {

// The rider's browser, scripted: it records the page the app opens and then
// requests whatever redirect the test says Google sent it to.
struct ScriptedBrowser {
    QNetworkAccessManager network;
    // Holds the page of the latest sign-in only; the redirect address and the state are read from
    // it, so they change when the next one starts.
    QUrl opened;
    // When false the page is still recorded, so a test can find the redirect port of a sign-in
    // whose browser did not open.
    bool canOpen = true;

    BrowserOpener opener()
    {
        return [this](const QUrl& url) {
            opened = url;
            return answer(canOpen);
        };
    }
    // A coroutine with its argument taken by value, so the task owns all it needs and does not
    // depend on the lambda or the address that led to it.
    static QCoro::Task<bool> answer(bool opens) { co_return opens; }

    // Decoded in full so that redirect_uri comes out as a usable address. The result is empty when
    // the page lacks the item or no page has been opened.
    QString item(const char* name) const
    {
        return QUrlQuery(opened).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    }
    QUrl redirectURI() const { return QUrl(item("redirect_uri")); }

    // Follows Google's redirect back to the app; the HTTP status of the app's answer.
    int returnTo(const QString& pathAndQuery)
    {
        const QUrl url = redirectURI().resolved(QUrl(pathAndQuery));
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        // The app's listener is served by this same event loop, so a blocking wait here would keep
        // it from ever answering.
        processEventsUntil([&] { return reply->isFinished(); });
        // Comes out as 0 when the request ended without an HTTP answer, which matches none of the
        // expected statuses.
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    int returnWith(const QString& query) { return returnTo(redirectURI().path() + "?" + query); }
};

class GoogleSignInFlow : public ::testing::Test {
protected:
    // Tests on this fixture alone end before any token request, so nothing has to listen at the
    // token endpoint; GoogleTokenExchange replaces it.
    GoogleOAuthSettings settings{QStringLiteral("1234-abc.apps.example.com"), QString(),
                                 QUrl(QStringLiteral("https://accounts.example.com/o/oauth2/v2/auth")),
                                 QUrl(QStringLiteral("http://127.0.0.1:9/token"))};
    ManualClock clock;
    // Declared after the clock it refers to, so that it is built later and destroyed earlier.
    ManualScheduler scheduler{clock};
    QNetworkAccessManager network;
    ScriptedBrowser browser;

    using Outcome = GoogleSignIn::Outcome;

    // Tests read browser.opened right after this returns, without running events, so idToken()
    // must reach the opener before it first waits.
    std::shared_ptr<std::optional<Outcome>> start(GoogleSignIn& signIn)
    {
        auto result = std::make_shared<std::optional<Outcome>>();
        signIn.idToken().then([result](Outcome value) { *result = std::move(value); });
        return result;
    }

    // False means that no outcome came in the time processEventsUntil allows, so tests assert it
    // before they read **result.
    static bool finished(const std::shared_ptr<std::optional<Outcome>>& result)
    {
        return processEventsUntil([&] { return result->has_value(); });
    }

    static bool refusesConnections(const QUrl& url)
    {
        QTcpSocket socket;
        // This only begins the attempt. The state then settles at connected if something still
        // listens on the port, or falls back to unconnected when the system refuses.
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), url.port());
        processEventsUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState
                                        || socket.state() == QAbstractSocket::ConnectedState; });
        return socket.state() != QAbstractSocket::ConnectedState;
    }
};

// A cancel is a successful outcome without a token, not an error. An outcome therefore has three
// forms: a token, no token, or a failure.
const GoogleSignIn::Outcome kCancelled = std::optional<QString>();
const GoogleSignIn::Outcome kUnavailable = fail(GoogleSignIn::Failure::unavailable);

} // namespace

TEST_F(GoogleSignInFlow, OpensTheAuthorizationPageWithALoopbackRedirect)
{
    GoogleSignIn signIn(settings, network, scheduler, browser.opener());
    auto result = start(signIn);
    EXPECT_TRUE(signIn.isRunning());

    EXPECT_EQ(browser.opened.adjusted(QUrl::RemoveQuery), settings.authorizationEndpoint);
    const QUrl redirect = browser.redirectURI();
    EXPECT_EQ(redirect.scheme(), QStringLiteral("http"));
    EXPECT_EQ(redirect.host(), QStringLiteral("127.0.0.1"));
    // The port is picked at run time, so only its presence can be checked; QUrl::port() gives -1
    // for an address without one.
    EXPECT_GT(redirect.port(), 0);
    EXPECT_EQ(redirect.path(), QStringLiteral("/oauth2redirect"));
    EXPECT_EQ(browser.item("client_id"), settings.clientID);
    // The length of a random token: 32 bytes in unpadded base64url.
    EXPECT_EQ(browser.item("state").size(), 43);

    signIn.cancel();
    ASSERT_TRUE(finished(result));
    EXPECT_EQ(**result, kCancelled);
    EXPECT_FALSE(signIn.isRunning());
    // The listener must go with the sign-in, or the port would stay open after the cancel.
    EXPECT_TRUE(refusesConnections(redirect));
}

TEST_F(GoogleSignInFlow, OnlyThisSignInsRedirectEndsIt)
{
    GoogleSignIn signIn(settings, network, scheduler, browser.opener());
    auto result = start(signIn);
    const QString state = browser.item("state");

    // A browser may ask for other paths on the same port. These get 404 and leave the sign-in
    // waiting.
    EXPECT_EQ(browser.returnTo("/favicon.ico"), 404);
    EXPECT_EQ(browser.returnTo("/elsewhere?state=" + state + "&code=4/abc"), 404);
    // The right path with a foreign or absent state gets 400 and must not end the sign-in either,
    // or any local page could break it off.
    EXPECT_EQ(browser.returnWith("state=forged&code=4/abc"), 400);
    EXPECT_EQ(browser.returnWith("code=4/abc"), 400);
    // Lets an outcome that was wrongly produced arrive before the next check looks for it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(result->has_value());
    EXPECT_TRUE(signIn.isRunning());

    // Declining at Google is a cancel, not a failure.
    EXPECT_EQ(browser.returnWith("error=access_denied&state=" + state), 200);
    ASSERT_TRUE(finished(result));
    EXPECT_EQ(**result, kCancelled);
    EXPECT_FALSE(signIn.isRunning());
}

TEST_F(GoogleSignInFlow, ARedirectWithoutACodeIsUnavailable)
{
    GoogleSignIn signIn(settings, network, scheduler, browser.opener());
    auto result = start(signIn);
    // The browser gets 200 because the redirect does belong to this sign-in; the failure shows
    // only in the outcome.
    EXPECT_EQ(browser.returnWith("error=server_error&state=" + browser.item("state")), 200);
    ASSERT_TRUE(finished(result));
    EXPECT_EQ(**result, kUnavailable);
}

TEST_F(GoogleSignInFlow, EndsAsCancelledAfterFiveMinutes)
{
    GoogleSignIn signIn(settings, network, scheduler, browser.opener());
    auto result = start(signIn);
    const QUrl redirect = browser.redirectURI();

    // One second short of the limit: 299 + 1 = 300 seconds, which is five minutes. The sign-in
    // must still wait here and end at the next step.
    scheduler.advance(299.0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(result->has_value());

    scheduler.advance(1.0);
    ASSERT_TRUE(finished(result));
    EXPECT_EQ(**result, kCancelled);
    EXPECT_TRUE(refusesConnections(redirect));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// No browser could be asked, answered at once or by the desktop's opener
// once it has failed (a script first on PATH that exits 1): the sign-in ends
// then, not at its time-out.
TEST_F(GoogleSignInFlow, NoBrowserIsUnavailable)
{
    // The first round uses the scripted opener, which answers false at once. The second goes
    // through openInDesktopBrowser, whose failure is known only after the script has exited.
    for (const bool desktop : {false, true}) {
        browser.canOpen = false;
        const test::OpenerOnPath opener("exit 1");
        BrowserOpener open = browser.opener();
        if (desktop)
            open = [this](const QUrl& url) {
                // Recorded here as well, because the check for a closed port below reads the
                // redirect address from it.
                browser.opened = url;
                return openInDesktopBrowser(url);
            };
        GoogleSignIn signIn(settings, network, scheduler, open);
        auto result = start(signIn);
        // The scheduler is not advanced in this test, so the time-out cannot be what ends the
        // sign-in.
        ASSERT_TRUE(finished(result)) << desktop;
        EXPECT_EQ(**result, kUnavailable) << desktop;
        EXPECT_FALSE(signIn.isRunning()) << desktop;
        EXPECT_TRUE(refusesConnections(browser.redirectURI())) << desktop;
        EXPECT_EQ(scheduler.pendingCount(), 0u) << desktop;
        // The script must have been asked in the desktop round and only there, which shows that
        // each round took its own way.
        EXPECT_EQ(opener.asked().isEmpty(), !desktop) << desktop;
    }
}

// The token exchange, against the stand-in service playing Google's token endpoint.
class GoogleTokenExchange : public GoogleSignInFlow {
protected:
    test::StandInService service;

    void SetUp() override
    {
        // This also leads the APIClient used below, which is given no address, to the same
        // service.
        service.useAsOverride();
        // Must be set before a test builds its GoogleSignIn from the settings, which holds because
        // SetUp runs before the test body.
        settings.tokenEndpoint = QUrl(service.base().toString() + QStringLiteral("/token"));
    }

    // Runs one sign-in to the point where the browser comes back with `code`.
    std::shared_ptr<std::optional<Outcome>> signInWithCode(GoogleSignIn& signIn, const QString& code)
    {
        // The code goes into the query as it stands, so a caller must escape it where needed. The
        // extra scope item checks that unknown items do no harm.
        auto result = start(signIn);
        EXPECT_EQ(browser.returnWith("state=" + browser.item("state") + "&code=" + code + "&scope=email"), 200);
        return result;
    }
};

TEST_F(GoogleTokenExchange, CompletesASignInThroughTheServiceClient)
{
    service.answer("POST", "token", test::StandInAnswer::json(200, {{"id_token", "google.id.token"}, {"expires_in", 3599}}));
    GoogleSignIn signIn(settings, network, scheduler, browser.opener());
    // In the query "+" stays a plus and %2F is decoded, so the code read is "4/0Ab+c/d" and the
    // token request carries it as "4/0Ab%2Bc/d".
    auto result = signInWithCode(signIn, QStringLiteral("4/0Ab+c%2Fd"));
    ASSERT_TRUE(finished(result));
    const Outcome& outcome = **result;
    // Two levels to pass: the outcome is no failure, and it holds a token rather than a cancel.
    ASSERT_TRUE(outcome.ok() && outcome->has_value());
    const QString idToken = **outcome;
    EXPECT_EQ(idToken, QStringLiteral("google.id.token"));
    EXPECT_FALSE(signIn.isRunning());

    const auto exchanges = service.requests("POST", "token");
    ASSERT_EQ(exchanges.size(), 1u);
    const test::RecordedRequest& exchange = exchanges.front();
    EXPECT_EQ(exchange.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_FALSE(exchange.hasHeader("Authorization"));
    // The "+" of the code reaches the endpoint as "%2B", not as a space.
    const QByteArray prefix = "code=4/0Ab%2Bc/d&client_id=1234-abc.apps.example.com&redirect_uri="
                              + browser.redirectURI().toEncoded() + "&grant_type=authorization_code&code_verifier=";
    // Has to stop the test on a mismatch, because the verifier below is cut out of the body by the
    // length of this prefix.
    ASSERT_TRUE(exchange.body.startsWith(prefix)) << exchange.body.constData();
    // The verifier is the one the challenge in the browser was made from.
    const QString verifier = QString::fromLatin1(exchange.body.mid(prefix.size()));
    // The verifier is taken as everything up to the end of the body, so 43 characters also prove
    // that no item follows it.
    EXPECT_EQ(verifier.size(), 43);
    EXPECT_EQ(GoogleOAuth::challenge(verifier), browser.item("code_challenge"));

    // The app model then trades the ID token for a session token.
    std::optional<Result<AuthToken, APIError>> session;
    // The client is a temporary that is gone at the end of this statement, so the request has to
    // finish without it.
    APIClient(std::nullopt, &network).socialLogin("google", idToken, std::nullopt).then([&](Result<AuthToken, APIError> r) {
        session = std::move(r);
    });
    ASSERT_TRUE(processEventsUntil([&] { return session.has_value(); }));
    ASSERT_TRUE(session->ok());
    EXPECT_FALSE((*session)->token.isEmpty());
    const auto social = service.requests("POST", "auth/social");
    ASSERT_EQ(social.size(), 1u);
    // Compared as objects, so the order of the keys does not matter, but an extra key for the
    // argument left out would fail.
    EXPECT_EQ(QJsonDocument::fromJson(social.front().body).object(),
              (QJsonObject{{"provider", "google"}, {"id_token", "google.id.token"}}));
}

TEST_F(GoogleTokenExchange, AnythingButATokenIsUnavailable)
{
    struct Case {
        const char* what;
        test::StandInAnswer answer;
    };
    // The content is a good answer, so the broken connection is the one reason for the failure.
    test::StandInAnswer dropped = test::StandInAnswer::json(200, {{"id_token", "x"}});
    dropped.drop = true;
    test::StandInAnswer notJson;
    notJson.body = "id_token=x";
    notJson.contentType = "text/plain";
    // Only status 200 with a string id_token in JSON counts: a 201 is refused even with a token,
    // and the number 42 is not turned into text.
    const Case cases[] = {
        {"400 with an error body", test::StandInAnswer::json(400, {{"error", "invalid_grant"}})},
        {"201 with a token", test::StandInAnswer::json(201, {{"id_token", "x"}})},
        {"no id_token", test::StandInAnswer::json(200, {{"access_token", "x"}})},
        {"id_token not a string", test::StandInAnswer::json(200, {{"id_token", 42}})},
        {"not JSON", notJson},
        {"dropped connection", dropped},
    };
    for (const Case& c : cases) {
        // Replaces the answer of the round before for the same path; the sign-in is new in each
        // round too.
        service.answer("POST", "token", c.answer);
        GoogleSignIn signIn(settings, network, scheduler, browser.opener());
        auto result = signInWithCode(signIn, QStringLiteral("4/abc"));
        ASSERT_TRUE(finished(result)) << c.what;
        EXPECT_EQ(**result, kUnavailable) << c.what;
    }
}

TEST_F(GoogleTokenExchange, CancelDuringTheExchangeIsACancel)
{
    test::StandInAnswer held = test::StandInAnswer::json(200, {{"id_token", "late"}});
    held.holdUntilReleased = true;
    service.answer("POST", "token", held);
    GoogleSignIn signIn(settings, network, scheduler, browser.opener());
    auto result = signInWithCode(signIn, QStringLiteral("4/abc"));
    // Waits until the service holds the token request, so that the cancel falls between request
    // and answer and not before the exchange.
    ASSERT_TRUE(processEventsUntil([&] { return service.heldCount() == 1; }));
    EXPECT_TRUE(signIn.isRunning());

    signIn.cancel();
    ASSERT_TRUE(finished(result));
    EXPECT_EQ(**result, kCancelled);
    service.releaseHeld();
}

// Deleting the sign-in while it waits ends it as cancelled from the event loop;
// nothing it owned (the attempt, its timer, its listener, the token request) is
// touched again, even when the token endpoint answers afterwards.
TEST_F(GoogleTokenExchange, DeletingTheSignInEndsItWithoutTouchingItAgain)
{
    test::StandInAnswer held = test::StandInAnswer::json(200, {{"id_token", "late"}});
    held.holdUntilReleased = true;
    service.answer("POST", "token", held);

    // Covers both places where a sign-in can be waiting: for the token endpoint, and for the
    // redirect at its own listener.
    for (const bool atTheExchange : {true, false}) {
        SCOPED_TRACE(atTheExchange ? "during the token exchange" : "while the rider is at the browser");
        auto* signIn = new GoogleSignIn(settings, network, scheduler, browser.opener());
        auto result = start(*signIn);
        const QUrl redirect = browser.redirectURI();
        if (atTheExchange) {
            EXPECT_EQ(browser.returnWith("state=" + browser.item("state") + "&code=4/abc"), 200);
            ASSERT_TRUE(processEventsUntil([&] { return service.heldCount() == 1; }));
        }

        // Deleted by hand, so that the moment of destruction is fixed while the request or the
        // listener is still open.
        delete signIn;
        EXPECT_FALSE(result->has_value()); // not from inside the destructor
        EXPECT_TRUE(finished(result));
        EXPECT_EQ(scheduler.pendingCount(), 0u);
        EXPECT_TRUE(refusesConnections(redirect));

        // The answer that comes after the end finds nobody waiting for it.
        service.releaseHeld();
        // In the second round no request was sent, so nothing is held and this passes at once.
        ASSERT_TRUE(processEventsUntil([&] { return service.heldCount() == 0; }));
        // Moves past the whole browser time-out, so a timer that outlived the sign-in would fire
        // now.
        scheduler.advance(GoogleSignIn::kBrowserTimeoutSeconds);
        ASSERT_TRUE(finished(result));
        // Neither the late token nor the elapsed time may replace the outcome: deletion counts as
        // a cancel, not as unavailable.
        EXPECT_EQ(**result, kCancelled);
    }
}
