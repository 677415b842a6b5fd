// A whole ride through the real app model: sign in on the stand-in service as
// the demo rider, today's planned ride on the simulated trainer and strap, a
// pause by the ride key, the ride's own end, its FIT file, its upload counted
// toward the plan on the summary, and Today's finished card.

#include "DemoWorld.h"
#include "EndToEndTest.h"

#include "StandInService.h"
#include "platform/FakeFileReveal.h"
#include "ride/Hotkeys.h"
#include "ride/RideSession.h"
#include "screens/summary/RideDoneView.h"
#include "screens/summary/UploadStatusCard.h"
#include "screens/today/TodayCards.h"
#include "screens/today/TodayView.h"
#include "shell/CapsuleButton.h"
#include "shell/Tag.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace veltrano;
using namespace veltrano::test;

namespace {

QJsonObject decodeFIT(const QString& path, QString* failure)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        *failure = QStringLiteral("node is not installed (scripts/install-deps installs it)");
        // The empty object alone does not tell a failure from an odd file, so callers must check
        // that the failure text is still empty before reading the result.
        return {};
    }
    QProcess process;
    process.start(node, {QStringLiteral(VELTRANO_FIT_DECODER), path, QStringLiteral(VELTRANO_FITSDK_DIR)});
    // The order matters: the exit status and code mean something only once the process has
    // finished. The limit is 120000 ms, and a crash counts as a failure even if output was already
    // written.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *failure = QStringLiteral("the decoder failed: ") + QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    // Output that is not a JSON object gives an empty object with no failure text; the callers'
    // record counts then fail instead.
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

class EndToEnd : public EndToEndTest {
protected:
    static std::optional<int> field(const QJsonValue& record, const char* name)
    {
        // A missing or null value becomes nullopt, so a second without a reading stays distinct
        // from a recorded 0 when compared with the sample.
        const QJsonValue value = record[QLatin1String(name)];
        return value.isUndefined() || value.isNull() ? std::nullopt : std::optional(value.toInt());
    }

    // A ride stopped hard at 43 s is offered again from its checkpoint of
    // second 40; resumed, it ends with the first 40 samples as they were, a gap
    // for the time the app was away and the rest of the workout. The app
    // starts again on the same folders, half a minute after the stop.
    void resumeAndFinish(Instant stoppedAt)
    {
        DemoWorld world(base.path(), stoppedAt + 30);
        // The token has to be stored before launch, since this run never goes through the sign-in
        // screen, and the checkpoint names the demo rider as its owner.
        ASSERT_TRUE(awaitTask(world.tokens.save(StandInService::makeToken(DemoWorld::rider))));
        AppModel& m = *world.model;
        awaitTask(m.launch());
        ASSERT_TRUE(m.screen().is(Screen::Kind::resume)) << rawValue(m.screen().kind()).toStdString();
        // Copied, not referenced: the screen moves on when the ride resumes, and the samples are
        // still needed at the end to compare with the FIT file.
        const RideCheckpoint checkpoint = *m.screen().checkpoint();
        // The stop came at 43 but the checkpoint holds 40 seconds, so the last three are lost and
        // must not turn up in the finished file.
        EXPECT_EQ(checkpoint.recorder.elapsed(), 40);
        EXPECT_EQ(checkpoint.recorder.movingSeconds(), 40);
        EXPECT_EQ(checkpoint.ownerID, std::optional(DemoWorld::rider));
        const QString rideID = checkpoint.recorder.rideID();

        ASSERT_TRUE(world.connected());
        m.resume(checkpoint);
        ASSERT_NE(m.session(), nullptr);
        world.rideToTheEnd();
        // The ride loop also stops at its own limit, so a null session is what proves that the
        // workout ran out by itself.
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
        // One record per moving second: the time away adds none, so the count equals the workout's
        // length although the timestamps span longer.
        ASSERT_EQ(records.size(), StandInService::demoWorkoutSeconds);
        // Timestamps are compared as offsets from the first record, because samples count their
        // seconds from the start of the ride.
        const qint64 first = records[0][QStringLiteral("timestamp")].toInteger();
        for (int i = 0; i < 40; ++i) {
            const Sample& sample = checkpoint.recorder.samples()[i];
            EXPECT_EQ(records[i][QStringLiteral("timestamp")].toInteger() - first, sample.t) << i;
            EXPECT_EQ(field(records[i], "power"), sample.power) << i;
            EXPECT_EQ(field(records[i], "heartRate"), sample.hr) << i;
        }
        EXPECT_EQ(records[39][QStringLiteral("timestamp")].toInteger() - first, 39);
        // Index 40 is the first record after the resume. The app came back 30 s after the stop at
        // 43, so its offset must lie beyond 43 rather than follow on at 40.
        EXPECT_GT(records[40][QStringLiteral("timestamp")].toInteger() - first, 43) << "the time away is a gap";
        // Starts at 41 because the pair 39 and 40 straddles the gap; from there on each record
        // follows the last by one second.
        for (int i = 41; i < records.size(); ++i)
            EXPECT_EQ(records[i][QStringLiteral("timestamp")].toInteger() - records[i - 1][QStringLiteral("timestamp")].toInteger(), 1) << i;
    }

};

TEST_F(EndToEnd, TodaysPlannedRideFromSignInToUpload)
{
    DemoWorld world(base.path(), start);
    AppModel& m = *world.model;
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
    ASSERT_TRUE(world.connected());

    awaitTask(m.startRide());
    RideSession* ride = m.session();
    ASSERT_NE(ride, nullptr);
    EXPECT_EQ(m.screen(), Screen::riding());
    // Taken while the session exists; the session pointer must not be used once the ride has
    // ended, but the ID is needed for the file and upload checks.
    const QString rideID = ride->recorder().rideID();
    const QString rider = DemoWorld::rider;

    world.advance(20);
    // The same key pauses and resumes, so the second press six seconds later starts the timer
    // again.
    ASSERT_TRUE(world.press(HotkeyAction::pause));
    world.advance(6);
    ASSERT_TRUE(world.press(HotkeyAction::pause));
    // Clock seconds since the start: 20 ridden and 6 paused. The cap of 120 below turns a ride
    // that never ends into a failed check instead of an endless loop.
    double elapsed = 26;
    while (m.session() && elapsed < 120) {
        world.advance(1);
        ++elapsed;
    }
    ASSERT_EQ(m.session(), nullptr) << "the ride ends by itself";
    // The pause lengthens the ride on the clock but not on the timer: 81 less 6 leaves 75 moving
    // seconds. The tolerance of 1 allows for stepping in whole seconds.
    EXPECT_NEAR(elapsed, 81, 1);

    ASSERT_TRUE(m.screen().is(Screen::Kind::done));
    const RideOutcome outcome = *m.screen().outcome();
    EXPECT_EQ(outcome.rideID, rideID);
    EXPECT_FALSE(outcome.discarded);
    EXPECT_FALSE(outcome.extra);
    EXPECT_EQ(outcome.saveError, std::nullopt);
    EXPECT_EQ(outcome.recorder.movingSeconds(), StandInService::demoWorkoutSeconds);
    EXPECT_GE(world.shown, 1);
    EXPECT_FALSE(QFile::exists(world.store.rides() + QLatin1Char('/') + rideID + QStringLiteral(".json")));

    // The summary, while the job is in the saved upload list and the file goes up.
    FakeFileReveal reveal;
    RideDoneView summary(m, outcome, world.store, reveal);
    summary.setAttribute(Qt::WA_DontShowOnScreen);
    summary.resize(640, 700);
    summary.show();
    // Read from disk before the wait below turns the event loop, while the job is still listed.
    const UploadQueue queued = world.store.loadQueue();
    ASSERT_EQ(queued.jobs.size(), 1u);
    EXPECT_EQ(queued.jobs.front().rideID, rideID);
    const QString uploaded = world.store.files().uploadedURL(rideID, rider).value();
    // Both conditions are needed: the file in its uploaded place shows that the upload went
    // through, and the idle pump that no work on the queue is still under way.
    ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(uploaded) && !world.uploads->isPumping(); }, 20000));
    const std::vector<RecordedRequest> posts = service.requests("POST", QStringLiteral("activities/upload"));
    // Exactly one request also shows that the ride was not sent twice.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts.front().header("X-Ride-Id"), rideID.toUtf8());
    EXPECT_FALSE(posts.front().hasHeader("X-Ride-Extra"));

    // The service counts it for today's session, and the summary says so.
    const auto job = world.uploads->queue().job(rideID);
    ASSERT_TRUE(job && job->state.is<UploadJobState::Uploaded>());
    EXPECT_EQ(job->state.as<UploadJobState::Uploaded>()->result.matchedWorkoutId, std::optional(sessionID));
    ASSERT_NE(summary.card(), nullptr);
    ASSERT_FALSE(summary.card()->rows().empty());
    EXPECT_EQ(summary.card()->rows().front().title, QStringLiteral("Saved to Corvanta"));
    EXPECT_EQ(summary.card()->rows().front().detail, QStringLiteral("Counts toward today's plan"));
    EXPECT_TRUE(summary.extraTag()->isHidden());
    EXPECT_TRUE(posts.front().header("Content-Type").contains("fit")) << posts.front().header("Content-Type").constData();
    QFile file(uploaded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The service must have received the very bytes that are kept on disk.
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
    // This must be an assertion that stops the test, since the lines below index four times.
    // Counted from the start they are 0, 20, 26 and 81.
    ASSERT_EQ(timerEvents, (QStringList{"start", "stopAll", "start", "stopAll"})) << timerEvents.join(',').toStdString();
    EXPECT_EQ(times[2] - times[1], 6);
    EXPECT_EQ(times[3] - times[0], 81);

    QFile last(world.store.lastRideFile());
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    const auto lastRide = FinishedRide::decode(last.readAll());
    ASSERT_TRUE(lastRide);
    // The last ride is read back from its file, so this checks the saved form and not just the
    // model's memory.
    EXPECT_EQ(std::optional(lastRide.value()), outcome.finished);

    // Dismissed, today's session is not offered again: Today shows the ride
    // finished, and the plan has it done.
    m.doneDismissed();
    // Dismissing the summary can set off loading, so the plan and the card are read only once the
    // model is idle.
    ASSERT_TRUE(processEventsUntil([&] { return !m.busy(); }, 20000));
    EXPECT_EQ(m.screen(), Screen::today());
    EXPECT_EQ(m.selected(), std::nullopt);
    EXPECT_EQ(m.todayCard(), TodayCard::finished);
    ASSERT_TRUE(m.plan().has_value());
    ASSERT_EQ(m.plan()->completedRides(m.window().today).size(), 1u);
    EXPECT_EQ(m.plan()->completedRides(m.window().today).front().id, sessionID);
    TodayView today(m, world.clock);
    today.setAttribute(Qt::WA_DontShowOnScreen);
    today.show();
    const auto* card = qobject_cast<FinishedRideCardView*>(today.card());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title()->text(), outcome.finished->title);
    EXPECT_FALSE(today.startButton()->isEnabled());
}

// The ride done on one computer is done on every other: signed in on a second
// one, which holds no last ride, the rider is not offered today's session again.
TEST_F(EndToEnd, ThePlannedRideDoneElsewhereIsNotOfferedAgain)
{
    // A separate folder stands for the second computer. Both worlds talk to the same service
    // object, which is the only thing that carries the ride across.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    {
        DemoWorld world(base.path(), start);
        AppModel& m = *world.model;
        world.signIn();
        ASSERT_TRUE(world.connected());
        awaitTask(m.startRide());
        world.rideToTheEnd();
        ASSERT_TRUE(m.screen().is(Screen::Kind::done));
        // The upload must be complete before this world goes out of scope, or the service would
        // have no ride to report to the second one.
        ASSERT_TRUE(processEventsUntil([&] {
            const auto job = world.uploads->queue().job(m.screen().outcome()->rideID);
            return job && job->state.is<UploadJobState::Uploaded>() && !world.uploads->isPumping();
        }, 20000));
    }
    // Ten minutes after noon is later than the ride but still the same day, so today's session is
    // the same one.
    DemoWorld other(elsewhere.path(), start + 600);
    AppModel& m = *other.model;
    other.signIn();
    ASSERT_TRUE(processEventsUntil([&] { return !m.busy(); }, 20000));
    EXPECT_EQ(m.screen(), Screen::today());
    EXPECT_EQ(m.selected(), std::nullopt);
    // Empty rather than finished: the finished card of the first test had a last ride on disk, and
    // this folder has none.
    EXPECT_EQ(m.todayCard(), TodayCard::empty);
}


TEST_F(EndToEnd, ARideKilledAt43SecondsResumesFromSecond40)
{
    QProcess driver;
    // Fixed notation with three decimals keeps the whole start time; the default of six
    // significant digits would pass 725803200 as 7.25803e+08.
    driver.start(QStringLiteral(VELTRANO_E2E_DRIVER), {base.path(), QString::number(start, 'f', 3)});
    ASSERT_TRUE(driver.waitForStarted());
    std::optional<Instant> stoppedAt;
    while (!stoppedAt) {
        // Lines already buffered are taken first, since waiting reports only new data. If the
        // driver exits or stays silent for 60 s the loop ends, and the check after it prints the
        // driver's error output.
        if (!driver.canReadLine() && !driver.waitForReadyRead(60000))
            break;
        while (driver.canReadLine()) {
            // Each line holds the elapsed seconds and the driver's clock time. The test answers
            // every line below 43 with "go"; the line that reaches 43 gets the kill instead.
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
    // The process must be gone before the next run opens the same folder.
    driver.waitForFinished();
    ASSERT_TRUE(stoppedAt.has_value()) << driver.readAllStandardError().toStdString();
    resumeAndFinish(*stoppedAt);
}

TEST_F(EndToEnd, ARideWhoseModelWentAt43SecondsResumesFromSecond40)
{
    Instant stoppedAt = 0;
    {
        DemoWorld world(base.path(), start);
        AppModel& m = *world.model;
        world.signIn();
        ASSERT_TRUE(world.connected());
        awaitTask(m.startRide());
        ASSERT_NE(m.session(), nullptr);
        // Also ends if the ride does, so the assertion after the loop makes sure that the model is
        // dropped with a ride still running.
        while (m.session() && m.session()->recorder().elapsed() < 43)
            world.advance(1);
        ASSERT_NE(m.session(), nullptr);
        // Noted before the clock moves on another 5 s, so that the restart falls 30 s after the
        // stop and not after those extra seconds.
        stoppedAt = world.clock.now();
        // The model goes with its ride running; whatever it left with the
        // others (timers, keys, Bluetooth hooks) must never call it again.
        world.model.reset();
        world.advance(5);
    }
    // Called outside the block, so the first world is destroyed before a second one opens its
    // files.
    resumeAndFinish(stoppedAt);
}

} // namespace
