/*
 * These tests run the API client against a local HTTP service that records each request and plays
 * back prepared answers. The fixture first redirects the client to that service; a test then sets
 * an answer for a method and path, awaits the call and inspects the result or the recorded
 * request. Together they fix what goes over the wire, how statuses and bodies become errors, and
 * where a redirect may lead. The rules at the end need no server, because they check plain
 * functions for headers, addresses, decoding and messages.
 */
#include "service/APIBase.h"
#include "service/APIClient.h"
#include "AwaitTask.h"
#include "StandInService.h"
#include "service/Website.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QNetworkRequest>

#include <functional>

namespace veltrano {
namespace {

using test::StandInAnswer;
using test::StandInService;

// Lets a test body, which is not a coroutine, wait for a task and use its value directly. It takes
// the task as an rvalue, so a call can be passed straight in.
template <typename T>
T await(QCoro::Task<T>&& task)
{
    return test::awaitTask(std::move(task));
}

QJsonObject jsonBody(const QByteArray& body)
{
    return QJsonDocument::fromJson(body).object();
}

// GoogleTest builds a new fixture for each test, so recorded requests and prepared answers do not
// carry over. The override has to be in place before the first call, or the client would use its
// normal address.
class APIClientTest : public ::testing::Test {
protected:
    void SetUp() override { service.useAsOverride(); }
    StandInService service;
};

// Every request the app sends: method, path and query as sent, headers, body.
TEST_F(APIClientTest, RequestTable)
{
    const QString token = StandInService::makeToken(QStringLiteral("rider-1"));
    // The call returns void because ASSERT macros need that. A failed one leaves only the lambda,
    // so the checks on the recorded request still run for that row.
    struct Case {
        const char* what;
        std::function<void(const APIClient&)> call;
        QByteArray method;
        QByteArray target;
        QByteArray contentType;
        QJsonObject body; // empty: no body
    };
    // The spaces in the password must arrive untouched, and a missing name leaves its key out
    // instead of sending null. Of the plan window's three dates only the first and last are sent,
    // as start and end.
    const Case cases[] = {
        {"login",
         [](const APIClient& c) { ASSERT_TRUE(await(c.login("a@b.c", " pass word "))); },
         "POST", "/api/v1/auth/login", "application/json", {{"email", "a@b.c"}, {"password", " pass word "}}},
        {"social login with a name",
         [](const APIClient& c) { ASSERT_TRUE(await(c.socialLogin("google", "id.tok", QStringLiteral("Ana")))); },
         "POST", "/api/v1/auth/social", "application/json", {{"provider", "google"}, {"id_token", "id.tok"}, {"name", "Ana"}}},
        {"social login without a name",
         [](const APIClient& c) { ASSERT_TRUE(await(c.socialLogin("apple", "id.tok", std::nullopt))); },
         "POST", "/api/v1/auth/social", "application/json", {{"provider", "apple"}, {"id_token", "id.tok"}}},
        {"thresholds",
         [](const APIClient& c) { ASSERT_TRUE(await(c.thresholds())); },
         "GET", "/api/v1/profile/thresholds", {}, {}},
        {"plan calendar",
         [](const APIClient& c) { ASSERT_TRUE(await(c.planCalendar(PlanWindow{"2025-03-03", "2025-03-04", "2025-03-10"}))); },
         "GET", "/api/v1/plan-calendar?start=2025-03-03&end=2025-03-10", {}, {}},
        {"workout",
         [](const APIClient& c) { ASSERT_TRUE(await(c.workout("w-42"))); },
         "GET", "/api/v1/workouts/w-42", {}, {}},
        {"token refresh",
         [](const APIClient& c) {
             // The refresh and profile rows go through the general `checked` call and decode
             // separately, which also shows that the service's default answers fit those types.
             auto r = await(c.checked("POST", "auth/refresh"));
             ASSERT_TRUE(r);
             ASSERT_TRUE(APIClient::decode<AuthToken>(*r));
         },
         "POST", "/api/v1/auth/refresh", {}, {}},
        {"profile",
         [](const APIClient& c) {
             auto r = await(c.checked("GET", "auth/me"));
             ASSERT_TRUE(r);
             EXPECT_EQ(APIClient::decode<AccountProfile>(*r).value().id, "rider-1");
         },
         "GET", "/api/v1/auth/me", {}, {}},
        {"account deletion",
         [](const APIClient& c) { ASSERT_TRUE(await(c.checked("DELETE", "auth/account"))); },
         "DELETE", "/api/v1/auth/account", {}, {}},
    };
    // Clearing first makes the count of exactly one meaningful: a call that sent an extra request
    // would fail here. The token is expected on every row, including the logins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearRequests();
        c.call(APIClient(token));
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1u);
        const auto& r = requests.front();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.target, c.target);
        EXPECT_EQ(r.header("Accept"), "application/json");
        // Only presence is checked here, since the value depends on the languages of the machine
        // running the test.
        EXPECT_TRUE(r.hasHeader("Accept-Language"));
        EXPECT_EQ(r.header("Authorization"), "Bearer " + token.toUtf8());
        EXPECT_EQ(r.header("Content-Type"), c.contentType);
        if (c.body.isEmpty())
            EXPECT_TRUE(r.body.isEmpty());
        else
            EXPECT_EQ(jsonBody(r.body), c.body);
        // The ride header belongs to uploads and must not appear on other requests.
        EXPECT_FALSE(r.hasHeader("X-Ride-Id"));
    }
}

TEST_F(APIClientTest, TokenHeaderAndTimeOutOfTheRequest)
{
    // The request is built but not sent, so settings such as the timeout, which never reach the
    // server, can be read from it.
    const QStringList path{"auth", "me"};
    EXPECT_FALSE(APIClient(std::nullopt).request(path, {}, {}).hasRawHeader("Authorization"));
    // An empty token is still a token: the header is sent with nothing after "Bearer ". Only an
    // absent token leaves it out.
    EXPECT_EQ(APIClient(QString()).request(path, {}, {}).rawHeader("Authorization"), "Bearer ");
    const QNetworkRequest request = APIClient(QStringLiteral("t")).request(path, {}, {});
    // In milliseconds, so 30 seconds.
    EXPECT_EQ(request.transferTimeout(), 30000);
    EXPECT_EQ(request.rawHeader("Accept-Language"), APIClient::acceptLanguage().toUtf8());

    // The same rule seen from the server's side, on a request that was really sent.
    ASSERT_TRUE(await(APIClient(std::nullopt).thresholds()));
    EXPECT_FALSE(service.requests().back().hasHeader("Authorization"));
}

TEST_F(APIClientTest, ErrorMapping)
{
    const QString generic = APIError::genericMessage();
    struct Case {
        int status;
        QByteArray body;
        std::optional<APIError> expected; // none: success
    };
    // A 401 wins over whatever the body says, while a 403 asks for the terms only if the error
    // code matches exactly, case included. An empty message is kept as it is, but a null or
    // missing one gives the generic text. A wrongly typed field spoils the whole error body: with
    // "error" set to 7, even the valid message "ok" is dropped. A success status still fails if
    // the token is missing.
    const Case cases[] = {
        {401, R"({"error":"attestation_required","message":"Accept the terms"})", APIError::unauthorized()},
        {401, "not json", APIError::unauthorized()},
        {403, R"({"error":"attestation_required"})", APIError::needsTerms()},
        {403, R"({"error":"Attestation_Required","message":"No."})", APIError::server(403, "No.")},
        {403, R"({"error":"forbidden"})", APIError::server(403, generic)},
        {403, "<html>Forbidden</html>", APIError::server(403, generic)},
        {500, R"({"message":"The service is down for maintenance."})", APIError::server(500, "The service is down for maintenance.")},
        {500, R"({"message":""})", APIError::server(500, "")},
        {500, R"({"message":"ok","error":7})", APIError::server(500, generic)},
        {500, R"({"message":null})", APIError::server(500, generic)},
        {500, "", APIError::server(500, generic)},
        {404, R"(["message"])", APIError::server(404, generic)},
        {200, R"({"tok":"x"})", APIError::unreadable()},
        {200, "", APIError::unreadable()},
        {201, R"({"token":"abc"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body.toStdString());
        StandInAnswer answer;
        answer.status = c.status;
        answer.body = c.body;
        service.answer("POST", "auth/login", answer);
        // Login is used for every row because its answer has one required field, which makes an
        // unreadable success easy to produce.
        const auto result = await(APIClient(std::nullopt).login("a", "b"));
        if (c.expected) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error(), *c.expected);
        } else {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->token, "abc");
        }
    }
}

TEST_F(APIClientTest, NoAnswerIsOffline)
{
    // The server takes the request but closes without answering, which must read as offline and
    // not as a server error.
    StandInAnswer dropped;
    dropped.drop = true;
    service.answer("GET", "profile/thresholds", dropped);
    EXPECT_EQ(await(APIClient(std::nullopt).thresholds()).error(), APIError::offline());

    // The answer would be valid, but it comes after 5000 ms and the client gives up after 150, so
    // only the timeout can cause the error.
    StandInAnswer slow = StandInAnswer::json(200, {{"ftp", 200}});
    slow.delayMs = 5000;
    service.answer("GET", "profile/thresholds", slow);
    APIClient impatient(std::nullopt);
    impatient.setTimeoutMs(150);
    EXPECT_EQ(await(impatient.thresholds()).error(), APIError::offline());

    // Uploads do not report an APIError. With no answer they return an empty UploadAnswer, which
    // the caller must check for itself.
    service.answer("POST", "activities/upload", dropped);
    EXPECT_EQ(await(APIClient(std::nullopt).upload("FIT", "r1", false)), APIClient::UploadAnswer{});

    // Nothing listens there any more.
    QUrl closed;
    {
        // The inner scope starts a service just to obtain a real local address, then destroys it,
        // so the port was valid a moment ago and is now closed.
        StandInService gone;
        closed = gone.base();
    }
    // Replaces the address the fixture set, so this has to stay the last step: any call after it
    // in this test would go to the closed port too.
    qputenv(APIBase::overrideVariable, closed.toEncoded());
    EXPECT_EQ(await(APIClient(std::nullopt).thresholds()).error(), APIError::offline());
}

TEST_F(APIClientTest, RedirectsStayOnTheSameOrigin)
{
    // Two services running at once cannot share a port, so this one counts as another origin
    // although both are local.
    StandInService elsewhere;
    const QString token = QStringLiteral("secret-token");
    service.answer("GET", "auth/me", StandInAnswer::redirect(302, elsewhere.base().toString() + "/auth/me"));
    const auto refused = await(APIClient(token).checked("GET", "auth/me"));
    ASSERT_FALSE(refused);
    // The refused redirect is handed back as the answer itself, a 302 with no usable message. The
    // empty request list below shows that the token never left for the other service.
    EXPECT_EQ(refused.error(), APIError::server(302, APIError::genericMessage()));
    EXPECT_TRUE(elsewhere.requests().empty());

    // Within the service a redirect is followed, token and all.
    service.answer("GET", "auth/me", StandInAnswer::redirect(307, service.base().toString() + "/auth/me2"));
    // The target needs its own answer, and it is the request recorded there that proves the header
    // survived the redirect.
    service.answer("GET", "auth/me2", StandInAnswer::json(200, {{"id", "u1"}}));
    const auto followed = await(APIClient(token).checked("GET", "auth/me"));
    ASSERT_TRUE(followed);
    const auto second = service.requests("GET", "auth/me2");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second.front().header("Authorization"), "Bearer secret-token");
}

TEST_F(APIClientTest, Workout)
{
    // A complete workout without the "adapted" key, which each case adds or leaves out.
    const QJsonObject detail{{"id", "w1"}, {"name", "Sweet spot"}, {"sport", "bike"}};
    struct Case {
        QJsonValue adapted; // undefined: key left out
        std::optional<bool> expected; // none: unreadable
    };
    // A missing or null flag means false, but a value of another type makes the whole answer
    // unreadable. Neither "yes" nor 1 is converted to true.
    const Case cases[] = {
        {QJsonValue::Undefined, false}, {QJsonValue::Null, false}, {true, true}, {false, false},
        {"yes", std::nullopt},          {1, std::nullopt},
    };
    for (const Case& c : cases) {
        QJsonObject body = detail;
        if (!c.adapted.isUndefined())
            body.insert("adapted", c.adapted);
        service.answer("GET", "workouts/w1", StandInAnswer::json(200, body));
        const auto result = await(APIClient(std::nullopt).workout("w1"));
        SCOPED_TRACE(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString());
        if (c.expected) {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->adapted, *c.expected);
            EXPECT_EQ(result->detail.name, "Sweet spot");
        } else {
            EXPECT_EQ(result.error(), APIError::unreadable());
        }
    }
    // A valid flag does not help if the workout's own fields are incomplete: name and sport are
    // left out here.
    service.answer("GET", "workouts/w1", StandInAnswer::json(200, {{"id", "w1"}, {"adapted", true}}));
    EXPECT_EQ(await(APIClient(std::nullopt).workout("w1")).error(), APIError::unreadable());
}

TEST_F(APIClientTest, WorkoutIdIsOnePathSegment)
{
    // Characters with a meaning in a URL must be percent-encoded, or the id would spill into the
    // path, query or fragment: "a/b c" becomes a%2Fb%20c. A percent sign is encoded as well, so it
    // cannot be taken for the start of an escape. Three dots are an ordinary name.
    const struct {
        QString id;
        QByteArray target;
    } cases[] = {
        {"a/b c", "/api/v1/workouts/a%2Fb%20c"},
        {"x?y#z", "/api/v1/workouts/x%3Fy%23z"},
        {"100%", "/api/v1/workouts/100%25"},
        {"...", "/api/v1/workouts/..."},
    };
    for (const auto& c : cases) {
        // The result of the call is ignored, as only the target of the one recorded request
        // matters.
        service.clearRequests();
        (void)await(APIClient(std::nullopt).workout(c.id));
        ASSERT_EQ(service.requests().size(), 1u) << c.id.toStdString();
        EXPECT_EQ(service.requests().front().target, c.target) << c.id.toStdString();
    }
    // Dot segments would address another resource of the service.
    service.clearRequests();
    for (const QString id : {"..", "."})
        EXPECT_EQ(await(APIClient(std::nullopt).workout(id)).error(), APIError::unreadable());
    // The ids are turned down before anything is sent. Encoding could not help, since dots are
    // unreserved characters and URL normalisation removes such segments.
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(APIClientTest, Upload)
{
    // The length is given explicitly because the data contains zero bytes; without it QByteArray
    // would stop at the first one.
    const QByteArray fit("\x0e\x10\x00\x00FIT-bytes\x00\xff", 15);
    const auto answer = await(APIClient(QStringLiteral("tok")).upload(fit, "ride-1", false));
    ASSERT_EQ(answer.status, 201);
    ASSERT_TRUE(answer.response);
    EXPECT_EQ(answer.response->status, 201);
    EXPECT_EQ(jsonBody(answer.response->body).value("activity_id"), "act-ride-1");
    // The body must match byte for byte, and the ride id travels in a header since the body is the
    // bare file. The extra header is left out entirely when the flag is false, not sent as "0".
    auto r = service.requests().back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/api/v1/activities/upload");
    EXPECT_EQ(r.header("Content-Type"), "application/vnd.ant.fit");
    EXPECT_EQ(r.header("X-Ride-Id"), "ride-1");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok");
    EXPECT_FALSE(r.hasHeader("X-Ride-Extra"));
    EXPECT_EQ(r.body, fit);

    // Any status comes back as it is, nothing mapped.
    service.answer("POST", "activities/upload", StandInAnswer::json(401, {{"error", "expired"}}));
    // Elsewhere a 401 becomes an unauthorized error; here the caller gets the status and response
    // and decides what to do.
    const auto refused = await(APIClient(QStringLiteral("tok")).upload(fit, "ride-2", true));
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.response->status, 401);
    EXPECT_EQ(service.requests().back().header("X-Ride-Extra"), "1");
}

TEST(APIClientRulesTest, AcceptLanguage)
{
    // The first language carries no weight, the next two get 0.8 and 0.6, and anything after the
    // third is dropped.
    EXPECT_EQ(APIClient::acceptLanguage({}), "");
    EXPECT_EQ(APIClient::acceptLanguage({"de-DE"}), "de-DE");
    EXPECT_EQ(APIClient::acceptLanguage({"de-DE", "en-GB"}), "de-DE, en-GB;q=0.8");
    EXPECT_EQ(APIClient::acceptLanguage({"de-DE", "en-GB", "fr-FR", "it-IT", "es"}), "de-DE, en-GB;q=0.8, fr-FR;q=0.6");
}

TEST(APIClientRulesTest, EndpointKeepsTheWholeBasePath)
{
    // Ordinary relative URL resolution would replace the last segment of a base without a trailing
    // slash, turning /api/v1 into /api/auth/me. The path must be appended instead, without
    // doubling a slash that is already there.
    const QStringList me{"auth", "me"};
    EXPECT_EQ(APIClient::endpoint(QUrl("https://h.example/api/v1"), me), QUrl("https://h.example/api/v1/auth/me"));
    EXPECT_EQ(APIClient::endpoint(QUrl("https://h.example/api/v1/"), me), QUrl("https://h.example/api/v1/auth/me"));
    EXPECT_EQ(APIClient::endpoint(QUrl("http://127.0.0.1:8080"), me), QUrl("http://127.0.0.1:8080/auth/me"));
    // An empty query must not leave a bare question mark at the end.
    const QUrl noQuery = APIClient::endpoint(QUrl("https://h.example/api"), {"plan-calendar"}, {});
    EXPECT_FALSE(noQuery.toEncoded().contains('?'));
}

TEST(APIClientRulesTest, DocumentsAndMessages)
{
    struct Case {
        QByteArray body;
        std::optional<AccountProfile> expected;
    };
    // Only the id is required, and it must be a string. A null email or a missing name becomes an
    // empty string.
    const Case cases[] = {
        {R"({"id":"u1","email":"a@b.c","name":"Ana"})", AccountProfile{"u1", "a@b.c", "Ana"}},
        {R"({"id":"u1","email":null})", AccountProfile{"u1", "", ""}},
        {R"({"email":"a@b.c"})", std::nullopt},
        {R"({"id":7})", std::nullopt},
        {R"({"id":null})", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto profile = APIClient::decode<AccountProfile>(APIResponse{200, c.body});
        if (c.expected)
            EXPECT_EQ(profile.value(), *c.expected) << c.body.toStdString();
        else
            EXPECT_EQ(profile.error(), APIError::unreadable()) << c.body.toStdString();
    }

    EXPECT_EQ(APIError::server(500, "Down").message(), "Down");
    EXPECT_EQ(APIError::unauthorized().message(), "Please sign in again.");
    EXPECT_EQ(APIError::offline().message(), "Can't reach Corvanta. Check your internet connection.");
    EXPECT_TRUE(APIError::needsTerms().message().contains(" at " + Website::domain() + " to accept the terms."));
    EXPECT_FALSE(Website::domain().isEmpty());
    // Both the message and the status take part in equality, so the error table above really
    // checks each of them.
    EXPECT_NE(APIError::server(500, "a"), APIError::server(500, "b"));
    EXPECT_NE(APIError::server(500, "a"), APIError::server(502, "a"));

    // QJsonObject returns its keys sorted, so the expected list is alphabetical and not in the
    // order of the fields.
    EXPECT_EQ(APIClient::SocialCredentials({"apple", "t", std::nullopt}).toJson().keys(), QStringList({"id_token", "provider"}));
    // The path is joined directly to the base, so the base has to bring its own separator. The
    // origin marker is added as a query.
    EXPECT_EQ(Website::url("register").toString(), Website::base() + "register?from=app");
}

} // namespace
} // namespace veltrano
