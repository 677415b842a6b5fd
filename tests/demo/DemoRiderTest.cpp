// The stand-in's demo rider, read by the app's own client and decoders: what the
// demo and the end-to-end ride rely on.

#include "AwaitTask.h"
#include "StandInService.h"
#include "service/APIClient.h"
#include "service/AccountProfile.h"
#include "workout/Timeline.h"

#include <gtest/gtest.h>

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

// Any e-mail and password sign in as the demo rider; the request log names each
// request by method, path and status and never holds a password, a token or a query.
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
    EXPECT_EQ(profile->email, QStringLiteral("demo@example.org"));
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

} // namespace
} // namespace veltrano
