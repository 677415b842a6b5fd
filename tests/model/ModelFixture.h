#pragma once

// One app model on test stand-ins: the stand-in coaching service on loopback,
// a manual clock, the in-memory token store, scripted alerts, preferences and
// ride files in a temporary folder, and sign-in drivers whose answers the test
// gives.

#include "model/AppModel.h"

#include "../ride/Fixtures.h"
#include "AwaitTask.h"
#include "ModelWorld.h"
#include "StandInService.h"
#include "TestHelpers.h"
#include "base/LocalCalendar.h"
#include "bluetooth/Bluetooth.h"
#include "platform/FakeAlertPresenter.h"
#include "platform/FakeHotkeyRegistrar.h"
#include "platform/FakePowerEvents.h"
#include "platform/InMemoryTokenStore.h"
#include "platform/ManualClock.h"
#include "platform/Preferences.h"
#include "platform/SimCentral.h"
#include "service/SocialSignIn.h"
#include "service/UploadService.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace veltrano::test {

// Sign in with Apple answered by the test.
class ScriptedAppleController final : public AppleAuthorizationController {
public:
    explicit ScriptedAppleController(AppleAuthorizer** delegate)
        : m_delegate(delegate)
    {
    }
    void performRequests(AppleAuthorizer& delegate) override { *m_delegate = &delegate; }

private:
    AppleAuthorizer** m_delegate;
};

// A coroutine started from the test, followed until it ends.
class Running {
public:
    explicit Running(QCoro::Task<> task)
        : m_done(std::make_shared<bool>(false))
    {
        task.then([done = m_done] { *done = true; });
    }
    bool done() const { return *m_done; }
    // Runs the event loop until the coroutine has ended.
    bool finish() const
    {
        return processEventsUntil([done = m_done] { return *done; }, 20000);
    }

private:
    std::shared_ptr<bool> m_done;
};

// A ride's outcome with nothing in it: what a summary needs to show.
inline RideOutcome outcomeOf(const QString& rideID, Instant at)
{
    return RideOutcome{rideID, QStringLiteral("rider-1"), QStringLiteral("Ride"), at, RideStats(), Timeline(),
                       RideRecorder(rideID, at, Timeline()), false, true, std::nullopt, std::nullopt, std::nullopt};
}

inline QString tokenFor(const QString& rider, int serial = 1)
{
    return StandInService::makeToken(QJsonObject{{"user_id", rider}, {"serial", serial}});
}

// What the model tests hold beside the model's world, made before it and
// ended after it.
struct ModelTestGround {
    ScopedTimeZone zone{"Europe/Berlin"};
    QTemporaryDir base;
    StandInService service;
};

class ModelTest : public ::testing::Test, protected ModelTestGround, public ModelWorld {
protected:
    static inline const QString kRider = QStringLiteral("rider-1");

    ModelTest()
        : ModelWorld(725803200.0, // 2024-01-01T12:00:00Z
                     base.path(), [this] { return std::make_unique<ScriptedAppleController>(&appleDelegate); })
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        service.useAsOverride();
        service.setUserID(kRider);
    }

    void TearDown() override
    {
        service.releaseHeld();
        retire();
        // Lets replies to the model's requests arrive before the stand-ins go.
        processEventsUntil([] { return false; }, 50);
    }

    // Ends the model, letting uploads under way finish.
    void retire() { stop(); }

    AppModel& make() { return start([] { return std::make_unique<SimCentral>(); }, strip); }

    // A model started with a stored token, on the Today screen with its plan loaded.
    AppModel& signedIn(const QString& token = tokenFor(kRider))
    {
        EXPECT_TRUE(awaitTask(tokens.save(token)));
        AppModel& m = make();
        awaitTask(m.launch());
        service.clearRequests();
        return m;
    }

    // Waits until `what` holds, running the event loop.
    static void settle(const std::function<bool()>& what) { ASSERT_TRUE(processEventsUntil(what, 20000)); }

    std::vector<RecordedRequest> sent(const char* method, const char* path) const
    {
        return service.requests(method, QString::fromLatin1(path));
    }

    QString today() const { return PlanWindow::around(clock.now()).today; }

    static QJsonObject session(const QString& id, const QString& day, const QString& status = QStringLiteral("planned"),
                               const QString& sport = QStringLiteral("bike"))
    {
        return {{"id", id}, {"name", "Session " + id}, {"sport", sport}, {"scheduled_date", day + "T06:00:00"},
                {"status", status}};
    }
    void planWith(const QJsonArray& sessions)
    {
        service.answer("GET", "plan-calendar", StandInAnswer::json(200, {{"start", today()}, {"end", today()},
                                                                         {"workouts", sessions}}));
    }
    static StandInAnswer held(StandInAnswer answer)
    {
        answer.holdUntilReleased = true;
        return answer;
    }
    static StandInAnswer workoutNamed(const QString& id, const QString& name)
    {
        const QJsonObject step{{"step_type", "warmup"}, {"duration_type", "time"}, {"duration_value", 600},
                               {"target_type", "power"}, {"target_value_low", 50}, {"target_value_high", 60}};
        return StandInAnswer::json(200, {{"id", id}, {"name", name}, {"sport", "bike"}, {"steps", QJsonArray{step}}});
    }

    FinishedRide finishedRide(const std::optional<QString>& owner, const std::optional<QString>& workoutID,
                              const QString& day) const
    {
        FinishedRide ride;
        ride.rideID = QStringLiteral("ride-done");
        ride.ownerID = owner;
        ride.workoutID = workoutID;
        ride.title = QStringLiteral("Done ride");
        ride.startDate = clock.now() - 3600;
        ride.day = day;
        return ride;
    }

    // The ride views' controller, when a test gives one.
    StripController* strip = nullptr;
    AppleAuthorizer* appleDelegate = nullptr;
};

} // namespace veltrano::test
