// The stand-in's demo rider, read by the app's own client and decoders: what the
// demo and the end-to-end ride rely on.

#include "AwaitTask.h"
#include "StandInService.h"
#include "base/Instant.h"
#include "files/FITActivity.h"
#include "ride/RideRecorder.h"
#include "service/APIClient.h"
#include "service/AccountProfile.h"
#include "workout/Timeline.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QTimeZone>

#include <mutex>

namespace veltrano {
namespace {

using test::StandInService;

template <typename T>
T await(QCoro::Task<T>&& task)
{
    return test::awaitTask(std::move(task));
}

class DemoRiderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.useDemoRider();
        service.useAsOverride();
    }
    StandInService service;
};

// Every plan window holds one open bike ride on its today, the day after its
// start, whatever the days around it.
TEST_F(DemoRiderTest, PlanHoldsTodaysRide)
{
    const PlanWindow windows[] = {
        {"2025-03-03", "2025-03-04", "2025-03-10"},
        {"2025-12-31", "2026-01-01", "2026-01-07"}, // across a year
        {"2024-02-28", "2024-02-29", "2024-03-06"}, // a leap day
    };
    const APIClient client(QStringLiteral("token"));
    for (const PlanWindow& window : windows) {
        SCOPED_TRACE(window.today.toStdString());
        const auto plan = await(client.planCalendar(window));
        ASSERT_TRUE(plan);
        ASSERT_EQ(plan->bikeSessions().size(), 1u);
        const auto ride = plan->defaultRide(window.today);
        ASSERT_TRUE(ride);
        EXPECT_EQ(ride->id, StandInService::demoSessionID(window.today));
        EXPECT_EQ(ride->day(), window.today);
    }
    EXPECT_FALSE(await(client.planCalendar(PlanWindow{"today", "", "later"})));
}

// The planned ride is 75 s: warm-up, work at a clear target, cool-down, in watts
// of the demo FTP.
TEST_F(DemoRiderTest, WorkoutAndThresholds)
{
    const APIClient client(QStringLiteral("token"));
    const auto thresholds = await(client.thresholds());
    ASSERT_TRUE(thresholds);
    EXPECT_EQ(thresholds->effectiveFTP(), StandInService::demoFTP);
    EXPECT_EQ(thresholds->effectiveLTHR(), StandInService::demoLTHR);

    const QString id = StandInService::demoSessionID(QStringLiteral("2025-03-04"));
    const auto workout = await(client.workout(id));
    ASSERT_TRUE(workout);
    EXPECT_EQ(workout->detail.id, id);
    const Timeline timeline = Timeline::fromWorkout(workout->detail, thresholds->effectiveFTP());
    EXPECT_EQ(timeline.totalSeconds(), StandInService::demoWorkoutSeconds);
    ASSERT_EQ(timeline.segments.size(), 3u);
    struct Expected {
        const char* label;
        qint64 seconds, low, high, target;
        bool work;
    };
    const Expected expected[] = {
        {"Warm up", 30, 100, 120, 110, false},
        {"Interval", 30, 180, 200, 190, true},
        {"Cool down", 15, 80, 100, 90, false},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Segment& s = timeline.segments[i];
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(s.label, QString::fromLatin1(expected[i].label));
        EXPECT_EQ(s.seconds, expected[i].seconds);
        EXPECT_EQ(s.lowW, expected[i].low);
        EXPECT_EQ(s.highW, expected[i].high);
        EXPECT_EQ(s.targetWatts, expected[i].target);
        EXPECT_EQ(s.isWork, expected[i].work);
    }
}

// Any e-mail and password sign in as the demo rider, whose profile then holds
// that e-mail; the request log names each request by method, path and status
// and never holds a password, a token or a query.
TEST_F(DemoRiderTest, AnyoneSignsInAndTheLogHoldsNoSecrets)
{
    std::mutex mutex;
    QStringList lines;
    service.setRequestLog([&](const QByteArray& method, const QByteArray& path, int status) {
        std::lock_guard lock(mutex);
        lines.append(QString::fromLatin1(method + ' ' + path + ' ' + QByteArray::number(status)));
    });

    const auto token = await(APIClient(std::nullopt).login(QStringLiteral("who@where.example"), QStringLiteral("pass-secret")));
    ASSERT_TRUE(token);
    const APIClient signedIn(token->token);
    const auto me = await(signedIn.checked("GET", QStringLiteral("auth/me")));
    ASSERT_TRUE(me);
    const auto profile = APIClient::decode<AccountProfile>(*me);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->id, QStringLiteral("demo-rider"));
    EXPECT_EQ(profile->email, QStringLiteral("who@where.example"));
    ASSERT_TRUE(await(signedIn.planCalendar(PlanWindow{"2025-03-03", "2025-03-04", "2025-03-10"})));
    ASSERT_TRUE(await(signedIn.workout(QStringLiteral("a b/é"))));

    std::lock_guard lock(mutex);
    EXPECT_EQ(lines, (QStringList{"POST /api/v1/auth/login 200", "GET /api/v1/auth/me 200",
                                  "GET /api/v1/plan-calendar 200", "GET /api/v1/workouts/a%20b%2F%C3%A9 200"}));
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("pass-secret")));
        EXPECT_FALSE(line.contains(token->token));
    }
}

// The e-mail that signed in is the profile's, also after the token is renewed;
// a token that holds none (one stored before) shows the demo address.
TEST_F(DemoRiderTest, TheProfileEchoesTheEMailThatSignedIn)
{
    const auto profileOf = [](const QString& token) {
        const auto me = await(APIClient(token).checked("GET", QStringLiteral("auth/me")));
        if (!me)
            return AccountProfile{QStringLiteral("(no answer)"), {}, {}};
        const auto profile = APIClient::decode<AccountProfile>(*me);
        return profile ? *profile : AccountProfile{QStringLiteral("(unreadable)"), {}, {}};
    };
    const auto first = await(APIClient(std::nullopt).login(QStringLiteral("ana@example.net"), QStringLiteral("x")));
    const auto second = await(APIClient(std::nullopt).login(QStringLiteral("bo@example.net"), QStringLiteral("y")));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(profileOf(first->token).email, QStringLiteral("ana@example.net"));
    EXPECT_EQ(profileOf(second->token).email, QStringLiteral("bo@example.net"));

    const auto renewed = await(APIClient(first->token).checked("POST", QStringLiteral("auth/refresh")));
    ASSERT_TRUE(renewed);
    const auto token = APIClient::decode<AuthToken>(*renewed);
    ASSERT_TRUE(token);
    EXPECT_EQ(profileOf(token->token).email, QStringLiteral("ana@example.net"));

    EXPECT_EQ(profileOf(StandInService::makeToken(QStringLiteral("demo-rider"))).email,
              QStringLiteral("demo@example.org"));
}

// A FIT file of an empty ride that started at `start` in `zone`.
QByteArray rideFile(const QString& rideID, const QDateTime& start, const QTimeZone& zone)
{
    return FIT::encodeActivity(RideRecorder(rideID, instantFromDateTime(start), Timeline{}), 1, zone);
}

// What the stand-in answered to an upload: the matched session, or an empty text.
QString matchedBy(const QString& token, const QByteArray& fit, const QString& rideID, bool extra = false)
{
    const APIClient::UploadAnswer answer = await(APIClient(token).upload(fit, rideID, extra));
    EXPECT_EQ(answer.status, std::optional(201));
    if (!answer.response)
        return QStringLiteral("(no answer)");
    const QJsonObject body = QJsonDocument::fromJson(answer.response->body).object();
    EXPECT_EQ(body.value(QStringLiteral("activity_id")).toString(), "act-" + rideID);
    return body.value(QStringLiteral("matched_workout_id")).toString();
}

// A ride not marked extra counts for the planned session of the day it started
// on in the rider's time zone, once; the plan then reports that session done.
TEST_F(DemoRiderTest, AnUploadedRideIsMatchedToItsDaysSession)
{
    const QString token = StandInService::makeToken(QStringLiteral("demo-rider"));
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone tokyo("Asia/Tokyo");
    const auto at = [](const char* iso, const QTimeZone& zone) {
        return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toTimeZone(zone);
    };
    struct Case {
        const char* what;
        QString rideID;
        QByteArray fit;
        bool extra;
        QString matched;
    };
    const Case cases[] = {
        {"an extra ride counts for nothing", "r-extra", rideFile("r-extra", at("2025-03-04T08:00:00Z", berlin), berlin), true, ""},
        {"a ride is matched to its day's session", "r-1", rideFile("r-1", at("2025-03-04T08:00:00Z", berlin), berlin), false, "demo-2025-03-04"},
        {"the same ride sent again keeps its match", "r-1", rideFile("r-1", at("2025-03-04T08:00:00Z", berlin), berlin), false, "demo-2025-03-04"},
        {"a second ride that day is no planned ride", "r-2", rideFile("r-2", at("2025-03-04T17:00:00Z", berlin), berlin), false, ""},
        // 23:30 UTC on the 4th is already the 5th in Tokyo and still the 4th in Berlin.
        {"the day is the rider's own", "r-3", rideFile("r-3", at("2025-03-04T23:30:00Z", tokyo), tokyo), false, "demo-2025-03-05"},
        {"late in the evening is still that day", "r-4", rideFile("r-4", at("2025-03-05T22:30:00Z", berlin), berlin), false, ""},
        {"a file that is no FIT file is matched to nothing", "r-5", QByteArray("not a ride"), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(matchedBy(token, c.fit, c.rideID, c.extra), c.matched);
    }

    const auto plan = await(APIClient(token).planCalendar(PlanWindow{"2025-03-03", "2025-03-04", "2025-03-10"}));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->defaultRide(QStringLiteral("2025-03-04")), std::nullopt);
    ASSERT_EQ(plan->completedRides(QStringLiteral("2025-03-04")).size(), 1u);
    EXPECT_EQ(plan->completedRides(QStringLiteral("2025-03-04")).front().id, QStringLiteral("demo-2025-03-04"));
    // Another rider's plan is their own.
    const QString other = StandInService::makeToken(QStringLiteral("someone-else"));
    const auto theirs = await(APIClient(other).planCalendar(PlanWindow{"2025-03-03", "2025-03-04", "2025-03-10"}));
    ASSERT_TRUE(theirs);
    EXPECT_TRUE(theirs->defaultRide(QStringLiteral("2025-03-04")));
    EXPECT_EQ(matchedBy(other, rideFile("r-6", at("2025-03-04T08:00:00Z", berlin), berlin), "r-6"),
              QStringLiteral("demo-2025-03-04"));
}

} // namespace
} // namespace veltrano
