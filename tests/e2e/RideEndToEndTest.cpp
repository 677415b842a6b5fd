// A whole ride through the real app model: sign in on the stand-in service as
// the demo rider, today's planned ride on the simulated trainer and strap, a
// pause by the ride key, the ride's own end, its FIT file, its upload and the
// summary.

#include "../model/ModelFixture.h"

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

} // namespace
