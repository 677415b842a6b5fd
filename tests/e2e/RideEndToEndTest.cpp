// A whole ride through the real app model: sign in on the stand-in service as
// the demo rider, today's planned ride on the simulated trainer and strap, a
// pause by the ride key, the ride's own end, its FIT file, its upload and the
// summary.

#include "../model/ModelFixture.h"
#include "DemoWorld.h"

#include "ride/Hotkeys.h"
#include "ride/RideSession.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

using namespace veltrano;
using namespace veltrano::test;

namespace {

const QString kDemoTrainer = QStringLiteral("5E:00:00:00:00:01");
const QString kDemoStrap = QStringLiteral("5E:00:00:00:00:02");

QJsonObject decodeFIT(const QString& path, QString* failure)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        *failure = QStringLiteral("node is not installed (scripts/install-deps installs it)");
        return {};
    }
    QProcess process;
    process.start(node, {QStringLiteral(VELTRANO_FIT_DECODER), path, QStringLiteral(VELTRANO_FITSDK_DIR)});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *failure = QStringLiteral("the decoder failed: ") + QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

class RideEndToEnd : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        service.useDemoRider();
        preferences.setValue(Bluetooth::trainerKey, QStringList{kDemoTrainer, QStringLiteral("Sim Trainer")});
        preferences.setValue(Bluetooth::strapKey, QStringList{kDemoStrap, QStringLiteral("Sim Heart Rate")});
    }

    // The model on the demo devices, their feed on the manual scheduler.
    AppModel& makeOnDemoDevices()
    {
        retire();
        uploads = std::make_unique<UploadService>(store, clock, scheduler);
        bluetooth = std::make_unique<Bluetooth>(preferences, clock, scheduler, [this] {
            auto central = SimCentral::demo(scheduler);
            sim = central.get();
            return central;
        });
        model = std::make_unique<AppModel>(AppModelServices{
            .bluetooth = *bluetooth,
            .uploads = *uploads,
            .tokens = tokens,
            .store = store,
            .preferences = preferences,
            .clock = clock,
            .scheduler = scheduler,
            .alerts = alerts,
            .google = google,
            .apple = apple,
            .power = power,
            .registrar = keys,
        });
        model->showWindow = [this] { ++shown; };
        return *model;
    }

    // Moves the manual clock on by `seconds`, timer by timer, delivering what
    // each timer causes.
    void advance(double seconds)
    {
        const double end = clock.monotonic() + seconds;
        for (;;) {
            settleEvents();
            const auto next = scheduler.nextDue();
            if (!next || clock.monotonic() + *next > end)
                break;
            scheduler.advance(*next);
        }
        scheduler.advance(end - clock.monotonic());
        settleEvents();
    }
    void settleEvents()
    {
        if (sim)
            sim->settle();
        QCoreApplication::processEvents();
    }
    bool press(HotkeyAction action)
    {
        const bool caught = keys.press(keysym(action), HotkeyModifiers::controlOption);
        settleEvents();
        return caught;
    }

    SimCentral* sim = nullptr;
    int shown = 0;
};

TEST_F(RideEndToEnd, TodaysPlannedRideFromSignInToUpload)
{
    AppModel& m = makeOnDemoDevices();
    awaitTask(m.launch());
    ASSERT_EQ(m.screen(), Screen::welcome());
    awaitTask(m.signIn(QStringLiteral("demo@example.org"), QStringLiteral("any")));
    ASSERT_EQ(m.screen(), Screen::today());
    const QString sessionID = StandInService::demoSessionID(m.window().today);
    ASSERT_TRUE(m.selected().has_value());
    EXPECT_EQ(m.selected()->id, sessionID);
    EXPECT_EQ(m.workoutID(), std::optional(sessionID));
    EXPECT_EQ(m.ftp(), std::optional<qint64>(StandInService::demoFTP));

    // The remembered devices connect.
    for (int i = 0; i < 20 && !(bluetooth->ergReady() && bluetooth->strapLink() == LinkState::connected); ++i)
        advance(0.5);
    ASSERT_TRUE(bluetooth->ergReady());

    awaitTask(m.startRide());
    RideSession* ride = m.session();
    ASSERT_NE(ride, nullptr);
    EXPECT_EQ(m.screen(), Screen::riding());
    const QString rideID = ride->recorder().rideID();
    const QString rider = QStringLiteral("demo-rider");

    advance(20);
    ASSERT_TRUE(press(HotkeyAction::pause));
    advance(6);
    ASSERT_TRUE(press(HotkeyAction::pause));
    double elapsed = 26;
    while (m.session() && elapsed < 120) {
        advance(1);
        ++elapsed;
    }
    ASSERT_EQ(m.session(), nullptr) << "the ride ends by itself";
    EXPECT_NEAR(elapsed, 81, 1);

    ASSERT_TRUE(m.screen().is(Screen::Kind::done));
    const RideOutcome outcome = *m.screen().outcome();
    EXPECT_EQ(outcome.rideID, rideID);
    EXPECT_FALSE(outcome.discarded);
    EXPECT_EQ(outcome.saveError, std::nullopt);
    EXPECT_EQ(outcome.recorder.movingSeconds(), StandInService::demoWorkoutSeconds);
    EXPECT_GE(shown, 1);
    EXPECT_FALSE(QFile::exists(store.rides() + QLatin1Char('/') + rideID + QStringLiteral(".json")));

    // The job is in the saved upload list, then the file goes up.
    const UploadQueue queued = store.loadQueue();
    ASSERT_EQ(queued.jobs.size(), 1u);
    EXPECT_EQ(queued.jobs.front().rideID, rideID);
    const QString uploaded = store.files().uploadedURL(rideID, rider).value();
    settle([&] { return QFile::exists(uploaded) && !uploads->isPumping(); });
    const std::vector<RecordedRequest> posts = sent("POST", "activities/upload");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts.front().header("X-Ride-Id"), rideID.toUtf8());
    EXPECT_TRUE(posts.front().header("Content-Type").contains("fit")) << posts.front().header("Content-Type").constData();
    QFile file(uploaded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(posts.front().body, file.readAll());

    QString failure;
    const QJsonObject decoded = decodeFIT(uploaded, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(decoded[QStringLiteral("messages")][QStringLiteral("recordMesgs")].toArray().size(),
              StandInService::demoWorkoutSeconds);
    // The timer stops for the pause and starts again 6 s later.
    QStringList timerEvents;
    QList<qint64> times;
    for (const QJsonValue& event : decoded[QStringLiteral("messages")][QStringLiteral("eventMesgs")].toArray())
        if (event[QStringLiteral("event")].toString() == QStringLiteral("timer")) {
            timerEvents << event[QStringLiteral("eventType")].toString();
            times << event[QStringLiteral("timestamp")].toInteger();
        }
    ASSERT_EQ(timerEvents, (QStringList{"start", "stopAll", "start", "stopAll"})) << timerEvents.join(',').toStdString();
    EXPECT_EQ(times[2] - times[1], 6);
    EXPECT_EQ(times[3] - times[0], 81);

    QFile last(store.lastRideFile());
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    const auto lastRide = FinishedRide::decode(last.readAll());
    ASSERT_TRUE(lastRide);
    EXPECT_EQ(std::optional(lastRide.value()), outcome.finished);

    // Dismissed, today's session is not offered again.
    m.doneDismissed();
    settle([&] { return !m.busy(); });
    EXPECT_EQ(m.screen(), Screen::today());
    EXPECT_EQ(m.selected(), std::nullopt);
    EXPECT_EQ(m.todayCard(), TodayCard::finished);
}

// A ride stopped hard at 43 s is offered again from its checkpoint of second
// 40; resumed, it ends with the first 40 samples as they were, a gap for the
// time the app was away and the rest of the workout.
class CrashEndToEnd : public ::testing::Test {
protected:
    static std::optional<int> field(const QJsonValue& record, const char* name)
    {
        const QJsonValue value = record[QLatin1String(name)];
        return value.isUndefined() || value.isNull() ? std::nullopt : std::optional(value.toInt());
    }
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        service.useAsOverride();
        service.useDemoRider();
    }
    void TearDown() override { service.releaseHeld(); }

    // The app started again on the same folders, half a minute after the stop.
    void resumeAndFinish(Instant stoppedAt)
    {
        DemoWorld world(base.path(), stoppedAt + 30);
        ASSERT_TRUE(awaitTask(world.tokens.save(StandInService::makeToken(DemoWorld::rider))));
        AppModel& m = *world.model;
        awaitTask(m.launch());
        ASSERT_TRUE(m.screen().is(Screen::Kind::resume)) << rawValue(m.screen().kind()).toStdString();
        const RideCheckpoint checkpoint = *m.screen().checkpoint();
        EXPECT_EQ(checkpoint.recorder.elapsed(), 40);
        EXPECT_EQ(checkpoint.recorder.movingSeconds(), 40);
        EXPECT_EQ(checkpoint.ownerID, std::optional(DemoWorld::rider));
        const QString rideID = checkpoint.recorder.rideID();

        ASSERT_TRUE(world.connected());
        m.resume(checkpoint);
        ASSERT_NE(m.session(), nullptr);
        world.rideToTheEnd();
        ASSERT_EQ(m.session(), nullptr);
        ASSERT_TRUE(m.screen().is(Screen::Kind::done));
        const RideOutcome outcome = *m.screen().outcome();
        EXPECT_EQ(outcome.rideID, rideID);
        EXPECT_EQ(outcome.recorder.movingSeconds(), StandInService::demoWorkoutSeconds);
        EXPECT_FALSE(QFile::exists(world.store.rides() + QLatin1Char('/') + rideID + QStringLiteral(".json")));

        const auto fit = world.store.files().existingFIT(rideID, DemoWorld::rider);
        ASSERT_TRUE(fit.has_value());
        QString failure;
        const QJsonObject decoded = decodeFIT(*fit, &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        const QJsonArray records = decoded[QStringLiteral("messages")][QStringLiteral("recordMesgs")].toArray();
        ASSERT_EQ(records.size(), StandInService::demoWorkoutSeconds);
        const qint64 first = records[0][QStringLiteral("timestamp")].toInteger();
        for (int i = 0; i < 40; ++i) {
            const Sample& sample = checkpoint.recorder.samples()[i];
            EXPECT_EQ(records[i][QStringLiteral("timestamp")].toInteger() - first, sample.t) << i;
            EXPECT_EQ(field(records[i], "power"), sample.power) << i;
            EXPECT_EQ(field(records[i], "heartRate"), sample.hr) << i;
        }
        EXPECT_EQ(records[39][QStringLiteral("timestamp")].toInteger() - first, 39);
        EXPECT_GT(records[40][QStringLiteral("timestamp")].toInteger() - first, 43) << "the time away is a gap";
        for (int i = 41; i < records.size(); ++i)
            EXPECT_EQ(records[i][QStringLiteral("timestamp")].toInteger() - records[i - 1][QStringLiteral("timestamp")].toInteger(), 1) << i;
    }

    QTemporaryDir base;
    StandInService service;
    const Instant start = 725803200.0;
};

TEST_F(CrashEndToEnd, ARideKilledAt43SecondsResumesFromSecond40)
{
    QProcess driver;
    driver.start(QStringLiteral(VELTRANO_E2E_DRIVER), {base.path(), QString::number(start, 'f', 3)});
    ASSERT_TRUE(driver.waitForStarted());
    std::optional<Instant> stoppedAt;
    while (!stoppedAt) {
        if (!driver.canReadLine() && !driver.waitForReadyRead(60000))
            break;
        while (driver.canReadLine()) {
            const QList<QByteArray> line = driver.readLine().trimmed().split(' ');
            ASSERT_EQ(line.size(), 2);
            if (line[0].toInt() >= 43) {
                driver.kill(); // SIGKILL: nothing is saved on the way out
                stoppedAt = line[1].toDouble();
                break;
            }
            driver.write("go\n");
        }
    }
    driver.waitForFinished();
    ASSERT_TRUE(stoppedAt.has_value()) << driver.readAllStandardError().toStdString();
    resumeAndFinish(*stoppedAt);
}

TEST_F(CrashEndToEnd, ARideWhoseModelWentAt43SecondsResumesFromSecond40)
{
    Instant stoppedAt = 0;
    {
        DemoWorld world(base.path(), start);
        AppModel& m = *world.model;
        awaitTask(m.launch());
        awaitTask(m.signIn(QStringLiteral("demo@example.org"), QStringLiteral("any")));
        ASSERT_TRUE(world.connected());
        awaitTask(m.startRide());
        ASSERT_NE(m.session(), nullptr);
        while (m.session() && m.session()->recorder().elapsed() < 43)
            world.advance(1);
        ASSERT_NE(m.session(), nullptr);
        stoppedAt = world.clock.now();
        // The model goes with its ride running; whatever it left with the
        // others (timers, keys, Bluetooth hooks) must never call it again.
        world.model.reset();
        world.advance(5);
    }
    resumeAndFinish(stoppedAt);
}

} // namespace
