// The Bluetooth manager on simulated devices, with time driven by hand.

#include "bluetooth/Bluetooth.h"
#include "TestHelpers.h"
#include "platform/ManualClock.h"
#include "platform/SimCentral.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace veltrano {
namespace {

// The ids are written in the upper-case form that bleDeviceId produces. kMeter stands for a power
// meter in some tests and for a second trainer in others.
const QString kTrainer = QStringLiteral("AA:00:00:00:00:01");
const QString kStrap = QStringLiteral("AA:00:00:00:00:02");
const QString kMeter = QStringLiteral("AA:00:00:00:00:03");

using veltrano::test::bytes;

// Indoor Bike Data with cadence and power.
QByteArray bikeData(int cadenceRpm, int watts)
{
    // The flags 0x0044 announce cadence (bit 2) and power (bit 6); bit 0 clear means a speed field
    // comes first, here two zero bytes. Cadence counts in half turns, so 90 rpm is sent as 180.
    // Its high byte is fixed at 0, so keep the cadence at 127 rpm or below. Power is
    // little-endian: 210 W is D2 00.
    return bytes({0x44, 0x00, 0x00, 0x00, cadenceRpm * 2, 0x00, watts & 0xFF, (watts >> 8) & 0xFF});
}

// These are the exact bytes expected at the fitness machine control point, an opcode followed by
// its parameter. kRelease is opcode 0x04 with level 10, the same as
// TrainerCommand::setResistance(10).
const QByteArray kRequestControl = bytes({0x00});
const QByteArray kStart = bytes({0x07});
const QByteArray kRelease = bytes({0x04, 0x0A});
QByteArray setPower(int watts)
{
    // Opcode 0x05, then the target in watts, low byte first: 200 W gives 05 C8 00 and 2000 W gives
    // 05 D0 07.
    return bytes({0x05, watts & 0xFF, (watts >> 8) & 0xFF});
}

using Commands = std::vector<TrainerCommand>;

// A manager on a SimCentral, its preferences in a temporary file.
struct Rig {
    // The order of the members matters. The scheduler is built from the clock, and bt comes after
    // the timers and preferences it was given by reference, so it is destroyed before them.
    ManualClock clock;
    ManualScheduler scheduler{clock};
    // Owns a replacement scheduler when a test needs one. Set it and point timers at it before
    // start(), because the manager is handed *timers in its constructor.
    std::unique_ptr<Scheduler> otherTimers;
    Scheduler* timers = &scheduler; // what the manager is given
    QTemporaryDir dir;
    std::unique_ptr<SettingsPreferences> prefs = std::make_unique<SettingsPreferences>(dir.path() + "/prefs.ini");
    // Fills the simulated central before the manager receives it, so devices and scripted replies
    // are in place from the first event. It is read in start(), so a test may still replace it
    // before then.
    std::function<void(SimCentral&)> world;
    // A borrowed pointer to the central that the factory hands over to the manager. It is null
    // until start(), so settle(), advance(), send() and controlWrites() need start() first.
    SimCentral* sim = nullptr;
    std::unique_ptr<Bluetooth> bt;
    // Counts the calls of onTrainerReady; failures below does the same for onControlFailure.
    int ready = 0;
    int failures = 0;

    // The saved form of a device is a list of two texts, id and name. An empty list writes no key
    // at all, which is how a test gets a manager with nothing remembered.
    explicit Rig(std::function<void(SimCentral&)> world = {}, QStringList trainer = {}, QStringList strap = {})
        : world(std::move(world))
    {
        if (!trainer.isEmpty())
            prefs->setValue(Bluetooth::trainerKey, trainer);
        if (!strap.isEmpty())
            prefs->setValue(Bluetooth::strapKey, strap);
    }
    void start()
    {
        // The factory has to run before the constructor returns, because settle() at the end uses
        // the sim pointer that it sets.
        bt = std::make_unique<Bluetooth>(*prefs, clock, *timers, [this] {
            auto central = std::make_unique<SimCentral>();
            sim = central.get();
            if (world)
                world(*central);
            return central;
        });
        // The callbacks are set before the first settle(), as that is where the devices connect.
        // Set after it, the first readiness would go uncounted.
        bt->onTrainerReady = [this] { ++ready; };
        bt->onControlFailure = [this] { ++failures; };
        settle();
    }
    void settle() { sim->settle(); }
    void advance(double seconds)
    {
        // Settles while time moves as well, so that an answer or a retry caused by one timer takes
        // effect before a later one is due. A single advance can thus span several timeouts.
        scheduler.advanceSettling(seconds, [this] { settle(); });
    }
    void send(const Commands& commands)
    {
        // Delivers the answers too. A test that needs a command still in flight calls bt->send
        // directly and settles later.
        bt->send(commands);
        settle();
    }
    // Holds what was written to the trainer, including writes that failed or were not answered, so
    // its size counts attempts.
    QList<QByteArray> controlWrites() const { return sim->controlWrites(kTrainer); }
};

void trainerAndStrap(SimCentral& c)
{
    c.addDevice(SimDevice::trainer(kTrainer, QStringLiteral("Trainer")));
    c.addDevice(SimDevice::heartRateStrap(kStrap, QStringLiteral("Strap")));
}

// The saved names differ from the advertised "Trainer" and "Strap", so a check on the name shows
// which source was used.
const QStringList kTrainerSaved{kTrainer, QStringLiteral("My Trainer")};
const QStringList kStrapSaved{kStrap, QStringLiteral("My Strap")};

// A rig whose remembered trainer and strap are connected and ERG is ready.
std::unique_ptr<Rig> connectedRig(std::function<void(SimCentral&)> extra = {})
{
    // The extra setup runs after both devices exist, so it can script replies for them. It is
    // captured by value because the rig keeps the function after this call returns.
    auto rig = std::make_unique<Rig>(
        [extra](SimCentral& c) {
            trainerAndStrap(c);
            if (extra)
                extra(c);
        },
        kTrainerSaved, kStrapSaved);
    rig->start();
    return rig;
}

TEST(BluetoothScenario, PowerOnReconnectsRememberedDevicesThenCommandsGoOut)
{
    auto rig = connectedRig();
    Bluetooth& bt = *rig->bt;
    EXPECT_EQ(bt.availability(), BluetoothAvailability::ready);
    EXPECT_EQ(bt.trainerLink(), LinkState::connected);
    EXPECT_EQ(bt.strapLink(), LinkState::connected);
    EXPECT_EQ(bt.trainerName(), std::optional<QString>(QStringLiteral("My Trainer")));
    EXPECT_EQ(bt.strapName(), std::optional<QString>(QStringLiteral("My Strap")));
    EXPECT_TRUE(bt.ergReady());
    EXPECT_FALSE(bt.ergUnavailable());
    // Readiness is reported once for the connection, after control point, feature and range have
    // been dealt with, not once for each of them.
    EXPECT_EQ(rig->ready, 1);
    EXPECT_FALSE(rig->sim->isScanning()) << "both remembered devices are connected";
    EXPECT_EQ(rig->sim->connectRequests(kTrainer), 1);
    // Feature and power range were read once.
    EXPECT_TRUE(bt.trainerRelease().feature().has_value());
    EXPECT_TRUE(bt.trainerRelease().powerRange().has_value());

    // All three are handed over together, and the queue sends them in this order. Idle afterwards
    // means that the last one has been answered too.
    rig->send({TrainerCommand::requestControl(), TrainerCommand::start(), TrainerCommand::setPower(200)});
    EXPECT_EQ(rig->controlWrites(), (QList<QByteArray>{kRequestControl, kStart, setPower(200)}));
    EXPECT_TRUE(bt.queue().isIdle());
    EXPECT_FALSE(bt.controlDenied());

    // Targets are fitted to the trainer's range (0..2000 W).
    rig->send({TrainerCommand::setPower(2500)});
    EXPECT_EQ(rig->controlWrites().last(), setPower(2000));

    // Data reaches the reading.
    rig->sim->push(kTrainer, bleUuid(0x2AD2), bikeData(90, 210));
    // A heart rate value with flags 0x00 has its rate in one byte, here 140.
    rig->sim->push(kStrap, bleUuid(0x2A37), bytes({0x00, 140}));
    rig->settle();
    const SensorReading r = bt.reading(rig->clock.now());
    EXPECT_EQ(r.power, 210);
    EXPECT_EQ(r.cadence, 90);
    EXPECT_EQ(r.heartRate, 140);
}

TEST(BluetoothScenario, CommandsWhileErgIsNotReadyAreDropped)
{
    Rig rig(trainerAndStrap, kTrainerSaved);
    rig.start();
    // The trainer drops after having been ready, so the link is known but there is no control
    // point to write to.
    rig.sim->setInRange(kTrainer, false);
    rig.settle();
    ASSERT_FALSE(rig.bt->ergReady());
    rig.send({TrainerCommand::requestControl(), TrainerCommand::setPower(200)});
    EXPECT_TRUE(rig.controlWrites().isEmpty());
    EXPECT_TRUE(rig.bt->queue().isIdle());
    // Timers due later are allowed. One due by 3.0 would be the response timeout, which must not
    // run for a command that was dropped.
    EXPECT_FALSE(rig.scheduler.nextDue() && *rig.scheduler.nextDue() <= 3.0) << "no response timer";
}

TEST(BluetoothScenario, RefusedTargetIsRecordedAndTheTrainerReleased)
{
    // The script answers opcode 0x05, the power target, with result code 3, an invalid parameter.
    // Other opcodes are still accepted, so the release itself succeeds.
    auto rig = connectedRig([](SimCentral& c) { c.script(kTrainer, 0x05, SimReply::refuse(3)); });
    Bluetooth& bt = *rig->bt;
    rig->send({TrainerCommand::requestControl(), TrainerCommand::setPower(250)});
    EXPECT_EQ(bt.refusedTarget(), 250);
    // After the refusal the queue adds a release by itself, so the trainer is not left holding an
    // older target. A refusal is an answer, hence no failure is counted.
    EXPECT_EQ(rig->controlWrites(), (QList<QByteArray>{kRequestControl, setPower(250), kRelease}));
    EXPECT_EQ(rig->failures, 0);
    EXPECT_TRUE(bt.queue().isIdle());

    // An accepted target clears the refusal.
    rig->sim->script(kTrainer, 0x05, SimReply::accept());
    rig->send({TrainerCommand::setPower(240)});
    EXPECT_EQ(bt.refusedTarget(), std::nullopt);
}

TEST(BluetoothScenario, RefusedTargetWithANewerOneQueuedSendsNoRelease)
{
    auto rig = connectedRig([](SimCentral& c) { c.script(kTrainer, 0x05, SimReply::refuse(3)); });
    Bluetooth& bt = *rig->bt;
    // Control is settled first, so that the next target is written at once and the one after it
    // finds the queue busy.
    rig->send({TrainerCommand::requestControl()});
    bt.send({TrainerCommand::setPower(250)}); // in flight, its answer not yet delivered
    bt.send({TrainerCommand::setPower(260)}); // waits
    rig->settle();
    // The newer target still goes out; only once it is refused too is the trainer released.
    EXPECT_EQ(rig->controlWrites(), (QList<QByteArray>{kRequestControl, setPower(250), setPower(260), kRelease}));
    EXPECT_EQ(bt.refusedTarget(), 260);
}

TEST(BluetoothScenario, RefusedRequestForControlIsDeniedUntilRetried)
{
    // Result code 5 means that control is not permitted.
    auto rig = connectedRig([](SimCentral& c) { c.script(kTrainer, 0x00, SimReply::refuse(5)); });
    Bluetooth& bt = *rig->bt;
    rig->send({TrainerCommand::requestControl(), TrainerCommand::setPower(200)});
    EXPECT_TRUE(bt.controlDenied());
    EXPECT_EQ(rig->failures, 0) << "a denial is not a retriable failure";
    // The target waiting behind the request is thrown away, since without control it could not be
    // carried out.
    EXPECT_EQ(rig->controlWrites(), QList<QByteArray>{kRequestControl}) << "nothing further after a denial";

    const int readyBefore = rig->ready;
    // Clears the denial and calls onTrainerReady again within the call, with no settle() needed.
    // The owner is expected to send its commands anew from there; the manager has kept none.
    bt.retryControl();
    EXPECT_FALSE(bt.controlDenied());
    EXPECT_EQ(rig->ready, readyBefore + 1);
}

TEST(BluetoothScenario, SilentTrainerIsRetriedEveryThreeSecondsAndGivenUpOnTheFourthFailure)
{
    auto rig = connectedRig([](SimCentral& c) {
        c.script(kTrainer, 0x00, SimReply::silent());
        c.script(kTrainer, 0x05, SimReply::silent());
    });
    Bluetooth& bt = *rig->bt;
    rig->send({TrainerCommand::requestControl(), TrainerCommand::setPower(200)});
    // The queue has one command in flight at a time, so the target waits for the answer to the
    // request.
    EXPECT_EQ(rig->controlWrites(), QList<QByteArray>{kRequestControl});

    // Requests go out at 0, 3, 6 and 9 seconds, and each fails three seconds later. That makes one
    // failure at 3 s, three at 9 s and the fourth at 12 s, which ends the retries.
    rig->advance(2.9);
    EXPECT_EQ(rig->failures, 0);
    EXPECT_EQ(rig->controlWrites().size(), 1);
    rig->advance(0.1);
    EXPECT_EQ(rig->failures, 1);
    EXPECT_EQ(rig->controlWrites().size(), 2) << "control is asked for again";
    // The repeated request is in flight and therefore not listed; the target has kept its place
    // behind it.
    EXPECT_EQ(bt.queue().pending(), (std::vector<TrainerCommand>{TrainerCommand::setPower(200)}));

    rig->advance(6.0);
    EXPECT_EQ(rig->failures, 3);
    EXPECT_FALSE(bt.queue().isIdle());
    rig->advance(3.0);
    EXPECT_EQ(rig->failures, 4);
    EXPECT_TRUE(bt.queue().isIdle()) << "the queue gives up";
    EXPECT_EQ(rig->controlWrites(), QList<QByteArray>(4, kRequestControl));
    // Long enough for ten more timeouts, to show that no timer is left running after the queue
    // gave up.
    rig->advance(30.0);
    EXPECT_EQ(rig->controlWrites().size(), 4);
    EXPECT_EQ(rig->failures, 4);

    // A later target starts afresh.
    rig->sim->script(kTrainer, 0x00, SimReply::accept());
    rig->sim->script(kTrainer, 0x05, SimReply::accept());
    // Giving up does not block the queue: the same pair of commands goes through once the trainer
    // answers again. mid(4) leaves out the four earlier requests.
    rig->send({TrainerCommand::requestControl(), TrainerCommand::setPower(210)});
    EXPECT_EQ(rig->controlWrites().mid(4), (QList<QByteArray>{kRequestControl, setPower(210)}));
}

// Timers that do not keep their deadlines: one-shots fire 5 % early, and the
// n-th firing of a repeating timer comes `late[n]` seconds after its beat.
class SkewedScheduler final : public Scheduler {
public:
    // The inner scheduler is held by reference and must outlive this one. With no list given,
    // repeating timers keep their beat and just the one-shots are skewed.
    SkewedScheduler(ManualScheduler& inner, std::vector<double> late = {})
        : m_inner(inner)
        , m_late(std::move(late))
    {
    }
    TimerId singleShot(double seconds, std::function<void()> fire) override
    {
        // A timeout of 3 s fires at 2.85 s of clock time, so a callback that trusts its timer
        // without looking at the clock acts too soon.
        return m_inner.singleShot(seconds * 0.95, std::move(fire));
    }
    TimerId repeating(double interval, std::function<void()> fire) override
    {
        // A repeating timer is a chain of one-shots on the inner scheduler, which get no 5 % cut.
        // The caller keeps one id while the inner id changes with each firing.
        const TimerId id = m_next++;
        beat(id, interval, 1, std::move(fire));
        return id;
    }
    void cancel(TimerId id) override
    {
        // Cancels the shot of the chain that is armed now and forgets the chain, after which
        // isActive reports false for it.
        if (auto it = m_chains.find(id); it != m_chains.end()) {
            m_inner.cancel(it->second);
            m_chains.erase(it);
        }
    }
    bool isActive(TimerId id) const override { return m_chains.count(id) != 0; }

private:
    // Schedules the n-th firing (from 1), the previous one having come `prevLate` after its beat.
    void beat(TimerId id, double interval, size_t n, std::function<void()> fire, double prevLate = 0.0)
    {
        // n counts from 1 and the list from 0. Firings beyond the end of the list are on time.
        const double late = n - 1 < m_late.size() ? m_late[n - 1] : 0.0;
        // Taking off the previous lateness keeps the beat from drifting. With an interval of 900
        // and one second of lateness on the first firing, it comes at 901 and the second after
        // another 899, at 1800.
        m_chains[id] = m_inner.singleShot(interval - prevLate + late, [this, id, interval, n, fire, late] {
            // The next shot is armed before the callback runs. A callback that cancels its own
            // timer then finds that shot and ends the chain; armed afterwards, the timer would
            // come back to life.
            beat(id, interval, n + 1, fire, late);
            fire();
        });
    }
    ManualScheduler& m_inner;
    std::vector<double> m_late;
    // Ids from here and from the inner scheduler go to the same caller, so the two series must not
    // meet.
    TimerId m_next = 1000000;
    // From the id given to the caller to the inner one-shot that is armed at the moment.
    std::map<TimerId, TimerId> m_chains;
};

TEST(BluetoothScenario, ResponseTimeoutThatFiresEarlyWaitsForTheRest)
{
    Rig rig(
        [](SimCentral& c) {
            trainerAndStrap(c);
            c.script(kTrainer, 0x00, SimReply::silent());
        },
        kTrainerSaved);
    // The wrapper still runs on the rig's own scheduler, so advance() moves its timers as usual.
    rig.otherTimers = std::make_unique<SkewedScheduler>(rig.scheduler);
    rig.timers = rig.otherTimers.get();
    rig.start();
    rig.send({TrainerCommand::requestControl()});
    // The timer has already fired at 2.85 s with 0.15 s still to go. That must neither count as a
    // failure now nor use up the timeout, which has to take effect by 3.0 s.
    rig.advance(2.9);
    EXPECT_EQ(rig.failures, 0);
    rig.advance(0.1);
    EXPECT_EQ(rig.failures, 1) << "the request must not stay in flight for good";
}

TEST(BluetoothScenario, LateBatteryPollDoesNotSkipTheNextLevelRead)
{
    // The meter takes the trainer's slot. Its battery level is read at intervals, which makes it
    // the device to test the poll with.
    Rig rig([](SimCentral& c) { c.addDevice(SimDevice::powerMeter(kMeter, QStringLiteral("Meter"))); },
            {kMeter, QStringLiteral("Meter")});
    // The first firing comes a second late, the second one on its beat.
    rig.otherTimers = std::make_unique<SkewedScheduler>(rig.scheduler, std::vector<double>{1.0, 0.0, 0.5, 0.0});
    rig.timers = rig.otherTimers.get();
    rig.start();
    const auto levelReads = [&] { return rig.sim->reads().count(SimRead{kMeter, bleUuid(0x2A19)}); };
    // The level is read on connecting and then at 901, 1800, 2700.5 and 3600 s. The second poll
    // comes 899 s after the first, so a rule that wants a full 900 s since the last read would
    // skip it.
    rig.advance(901.0);
    EXPECT_EQ(levelReads(), 2);
    rig.advance(899.0);
    EXPECT_EQ(levelReads(), 3) << "a poll on its beat after a late one still reads the level";
    rig.advance(1800.0);
    EXPECT_EQ(levelReads(), 5);
}

TEST(BluetoothScenario, FailedWritesAreRetriedAndGivenUpOnTheFourth)
{
    auto rig = connectedRig([](SimCentral& c) {
        c.script(kTrainer, 0x00, SimReply::failWrite());
        c.script(kTrainer, 0x05, SimReply::failWrite());
    });
    // No time needs to pass here: a failed write is known at once, so all four attempts happen
    // within this one settle(). A silent trainer takes 12 seconds for the same.
    rig->send({TrainerCommand::requestControl(), TrainerCommand::setPower(200)});
    EXPECT_EQ(rig->failures, 4);
    EXPECT_EQ(rig->controlWrites(), QList<QByteArray>(4, kRequestControl));
    EXPECT_TRUE(rig->bt->queue().isIdle());
}

TEST(BluetoothScenario, ReleaseCompletesOnceWhenTheQueueIsIdle)
{
    auto rig = connectedRig();
    int done = 0;
    // The release asks for control by itself, so it also works when no command has been sent on
    // this connection.
    rig->bt->release([&] { ++done; });
    rig->settle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rig->controlWrites(), (QList<QByteArray>{kRequestControl, kRelease}));
    // Passes the one-second limit, which must not call the completion again after the queue has
    // already done so.
    rig->advance(2.0);
    EXPECT_EQ(done, 1);
}

TEST(BluetoothScenario, ReleaseCompletesOnceAfterOneSecondWhenTheTrainerIsSilent)
{
    auto rig = connectedRig([](SimCentral& c) { c.script(kTrainer, 0x00, SimReply::silent()); });
    int done = 0;
    rig->bt->release([&] { ++done; });
    // The limit of a release is one second, shorter than the three seconds a command waits for its
    // answer, so a quit is not held up by the retries.
    rig->advance(0.9);
    EXPECT_EQ(done, 0);
    rig->advance(0.1);
    EXPECT_EQ(done, 1);
    // The unanswered request goes on timing out in this span, and none of that may complete the
    // release a second time.
    rig->advance(5.0);
    EXPECT_EQ(done, 1);
}

TEST(BluetoothScenario, ReleasesAskedTogetherEachCompleteOnceInOrder)
{
    // Two releases at once (a quit while the system goes to sleep): both end,
    // once, in the order asked.
    auto rig = connectedRig([](SimCentral& c) { c.script(kTrainer, 0x00, SimReply::silent()); });
    int first = 0;
    int second = 0;
    rig->bt->release([&] { ++first; });
    rig->bt->release([&] {
        EXPECT_EQ(first, 1) << "in the order asked";
        ++second;
    });
    // Neither release may end early just because the other was asked for; both share the limit
    // that started with the first.
    rig->advance(0.9);
    EXPECT_EQ(first + second, 0);
    rig->advance(0.1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    rig->advance(5.0);
    EXPECT_EQ(first + second, 2);

    // Asked while one is under way, a release ends with it.
    int third = 0;
    int fourth = 0;
    rig->bt->release([&] { ++third; });
    // The third is asked at 0 s and the fourth at 0.5 s, yet both end at 1.0 s. The later one
    // waits half a second, not a full one.
    rig->advance(0.5);
    rig->bt->release([&] { ++fourth; });
    rig->advance(0.5);
    EXPECT_EQ(third, 1);
    EXPECT_EQ(fourth, 1);
}

TEST(BluetoothScenario, AReleaseAfterOneThatEndedWaitsItsOwnSecond)
{
    auto rig = connectedRig();
    int answered = 0;
    rig->bt->release([&] { ++answered; });
    rig->settle();
    EXPECT_EQ(answered, 1);
    // If the first release left its timer running, that would fire 0.5 s after the next release is
    // asked. The check at 0.6 s catches this, while the right end is at 1.0 s.
    rig->advance(0.5);
    // The trainer falls silent: the next release ends a second after it was
    // asked, not when what is left of the earlier one's second runs out.
    rig->sim->script(kTrainer, 0x00, SimReply::silent());
    int silent = 0;
    rig->bt->release([&] { ++silent; });
    rig->advance(0.6);
    EXPECT_EQ(silent, 0);
    rig->advance(0.4);
    EXPECT_EQ(silent, 1);
    EXPECT_EQ(answered, 1);
}

TEST(BluetoothScenario, ReleaseCompletesAtOnceWhenTheTrainerDropsOrErgIsNotReady)
{
    auto rig = connectedRig([](SimCentral& c) { c.script(kTrainer, 0x00, SimReply::silent()); });
    int done = 0;
    rig->bt->release([&] { ++done; });
    rig->settle();
    EXPECT_EQ(done, 0);
    // A lost link means that no answer can come any more, so the completion runs without the clock
    // moving.
    rig->sim->setInRange(kTrainer, false);
    rig->settle();
    EXPECT_EQ(done, 1);
    rig->advance(2.0);
    EXPECT_EQ(done, 1);

    int again = 0;
    rig->bt->release([&] { ++again; });
    // There is no settle() in between: the completion has run by the time release() returns. A
    // caller must be ready for that.
    EXPECT_EQ(again, 1) << "ERG not ready: at once";
}

TEST(BluetoothScenario, ReleaseOwedWhileNotReadyGoesOutOnReadiness)
{
    Rig rig(trainerAndStrap, kTrainerSaved);
    rig.start();
    rig.sim->setInRange(kTrainer, false);
    rig.settle();
    // Marks a release that could not be sent. The manager keeps it until the trainer is ready,
    // sends it then and clears the flag.
    rig.bt->releasePending = true;
    int releaseSeenAtReady = 0;
    // Replaces the rig's own callback, so rig.ready stops counting. What it records is the number
    // of writes at that moment: one, the request for control, with kRelease still waiting for the
    // answer.
    rig.bt->onTrainerReady = [&] { releaseSeenAtReady = int(rig.controlWrites().size()); };
    rig.sim->setInRange(kTrainer, true);
    rig.settle();
    EXPECT_FALSE(rig.bt->releasePending);
    EXPECT_EQ(releaseSeenAtReady, 1) << "the release goes out before onTrainerReady";
    EXPECT_EQ(rig.controlWrites(), (QList<QByteArray>{kRequestControl, kRelease}));
}

TEST(BluetoothScenario, DisconnectMakesReadingsAbsentAndReconnects)
{
    auto rig = connectedRig();
    Bluetooth& bt = *rig->bt;
    rig->sim->push(kTrainer, bleUuid(0x2AD2), bikeData(90, 200));
    rig->settle();
    // Makes sure that there is a value to lose, or the checks after the drop would prove nothing.
    ASSERT_EQ(bt.reading(rig->clock.now()).power, 200);

    rig->sim->setInRange(kTrainer, false);
    rig->settle();
    // A remembered device that drops goes to connecting, not to none, since the manager asks for
    // it again straight away.
    EXPECT_EQ(bt.trainerLink(), LinkState::connecting);
    EXPECT_FALSE(bt.ergReady());
    // An absent value and 0 mean different things: no connected source here, a connected but quiet
    // one after the return below.
    EXPECT_EQ(bt.reading(rig->clock.now()).power, std::nullopt);
    EXPECT_EQ(bt.reading(rig->clock.now()).cadence, std::nullopt);
    EXPECT_EQ(bt.strapLink(), LinkState::connected) << "the strap is untouched";
    EXPECT_TRUE(rig->sim->isScanning()) << "a dropped device starts a scan";
    // The first request is from the start and the second from the drop. The second stays open at
    // the central and is met when the trainer comes back.
    EXPECT_EQ(rig->sim->connectRequests(kTrainer), 2);

    rig->sim->setInRange(kTrainer, true);
    rig->settle();
    EXPECT_EQ(bt.trainerLink(), LinkState::connected);
    EXPECT_TRUE(bt.ergReady());
    EXPECT_EQ(bt.reading(rig->clock.now()).power, 0) << "connected without fresh data reads 0";
    EXPECT_FALSE(rig->sim->isScanning());
}

TEST(BluetoothScenario, WakeLeavesTheConnectedTrainerAloneAndReconnectsTheStrap)
{
    auto rig = connectedRig();
    rig->sim->setInRange(kStrap, false);
    rig->settle();
    const int trainerRequests = rig->sim->connectRequests(kTrainer);
    const int strapRequests = rig->sim->connectRequests(kStrap);
    // Together with updateScanning() this is what a wake from sleep runs. A connected device must
    // be passed over, or a ride would lose its control for a moment.
    rig->bt->reconnectRemembered();
    rig->bt->updateScanning();
    rig->settle();
    EXPECT_EQ(rig->sim->connectRequests(kTrainer), trainerRequests);
    EXPECT_EQ(rig->sim->connectRequests(kStrap), strapRequests + 1);
    EXPECT_TRUE(rig->bt->ergReady());
    rig->sim->setInRange(kStrap, true);
    rig->settle();
    EXPECT_EQ(rig->bt->strapLink(), LinkState::connected);
}

// The reconnection asks the central once for both devices and acts when the
// answer comes: only on the latest question, and never against a device the
// rider picked meanwhile.
TEST(BluetoothScenario, ReconnectionActsOnTheLatestAnswerAndLeavesTheRidersPickAlone)
{
    auto rig = connectedRig([](SimCentral& c) { c.addDevice(SimDevice::trainer(kMeter, QStringLiteral("Second"))); });
    Bluetooth& bt = *rig->bt;
    // Both ids go into one question, and start-up asks it once.
    EXPECT_EQ(rig->sim->retrievals(), (QList<QStringList>{{kTrainer, kStrap}}));

    // Asked twice before the answer (a wake right after power-on): one request.
    rig->sim->setInRange(kStrap, false);
    rig->settle();
    const int strapRequests = rig->sim->connectRequests(kStrap);
    // Each call puts a new question and makes the earlier one stale. Both answers arrive in the
    // next settle(), but just the latest leads to a request.
    bt.reconnectRemembered();
    bt.reconnectRemembered();
    EXPECT_EQ(rig->sim->connectRequests(kStrap), strapRequests) << "nothing before the answer";
    rig->settle();
    EXPECT_EQ(rig->sim->connectRequests(kStrap), strapRequests + 1);

    // The trainer drops; the rider picks another one before the answer comes.
    rig->sim->setInRange(kTrainer, false);
    rig->settle();
    const int trainerRequests = rig->sim->connectRequests(kTrainer);
    // The question is put while the old trainer is still remembered, so its answer names a device
    // that has lost the slot by the time it arrives.
    bt.reconnectRemembered();
    bt.remember(kMeter, DeviceKind::trainer, QStringLiteral("Second"));
    // remember() assigns the slot and saves it; connecting is left to the caller.
    bt.central()->connectPeripheral(kMeter);
    // Puts the old trainer within reach again, so that it could connect if the late answer were
    // followed.
    rig->sim->setInRange(kTrainer, true);
    rig->settle();
    EXPECT_EQ(bt.trainer(), std::optional<QString>(kMeter));
    EXPECT_EQ(bt.trainerName(), std::optional<QString>(QStringLiteral("Second")));
    EXPECT_EQ(bt.trainerLink(), LinkState::connected);
    EXPECT_EQ(rig->sim->connectRequests(kTrainer), trainerRequests) << "the old trainer stays let go";
    EXPECT_EQ(rig->prefs->value(Bluetooth::trainerKey)->toStringList(), (QStringList{kMeter, QStringLiteral("Second")}));
}

TEST(BluetoothScenario, PickingTheConnectedTrainerOrStrapAgainEndsConnected)
{
    // The picker remembers the device that already holds the slot and connects
    // it again: the central reports it connected, from the loop, not inside the call.
    auto rig = connectedRig();
    Bluetooth& bt = *rig->bt;
    QStringList connectedEvents;
    // Listens to the central itself, not to the manager, to see when and how often a connection is
    // reported.
    QObject::connect(bt.central(), &BleCentral::connected, [&](const QString& id) { connectedEvents.append(id); });

    bt.remember(kTrainer, DeviceKind::trainer, QStringLiteral("My Trainer"));
    bt.central()->connectPeripheral(kTrainer);
    bt.remember(kStrap, DeviceKind::heartRate, QStringLiteral("My Strap"));
    bt.central()->connectPeripheral(kStrap);
    EXPECT_TRUE(connectedEvents.isEmpty());
    // Remembering starts the link over even for the same device. The report from the central is
    // then needed to bring it back to connected, without it the link would stay here.
    EXPECT_EQ(bt.trainerLink(), LinkState::connecting);
    rig->settle();
    EXPECT_EQ(connectedEvents, (QStringList{kTrainer, kStrap}));
    EXPECT_EQ(bt.trainerLink(), LinkState::connected);
    EXPECT_EQ(bt.strapLink(), LinkState::connected);
    EXPECT_TRUE(bt.ergReady());
    EXPECT_EQ(rig->sim->peripheral(kTrainer)->state, BlePeripheralState::connected);

    // Fresh data must still arrive after the second pick, which shows that the subscriptions work
    // on the renewed link.
    rig->sim->push(kTrainer, bleUuid(0x2AD2), bikeData(85, 190));
    rig->sim->push(kStrap, bleUuid(0x2A37), bytes({0x00, 132}));
    rig->settle();
    const SensorReading r = bt.reading(rig->clock.now());
    EXPECT_EQ(r.power, 190);
    EXPECT_EQ(r.cadence, 85);
    EXPECT_EQ(r.heartRate, 132);

    // A link that drops before the report is delivered is reported down only.
    connectedEvents.clear();
    // The report is queued by this call and the link drops before the loop runs, so delivering it
    // would announce a connection that is already gone.
    bt.central()->connectPeripheral(kStrap);
    rig->sim->setInRange(kStrap, false);
    rig->settle();
    EXPECT_TRUE(connectedEvents.isEmpty());
    EXPECT_EQ(bt.strapLink(), LinkState::connecting);
}

TEST(BluetoothScenario, TrainerCapabilitiesAndAFailedControlPointSubscription)
{
    // A feature value too short to read leaves the feature unknown; a control
    // point that cannot be subscribed leaves ERG not ready for the connection.
    Rig rig(
        [](SimCentral& c) {
            // Changed as a local copy before it is added, so the manager meets the altered trainer
            // from its first connection.
            SimDevice trainer = SimDevice::trainer(kTrainer, QStringLiteral("Trainer"));
            // The feature characteristic holds two 32-bit fields, eight bytes in all; three bytes
            // do not even fill the first.
            trainer.characteristic(bleUuid(0x2ACC))->value = bytes({0x02, 0x40, 0x00});
            c.addDevice(trainer);
            c.failSubscription(kTrainer, bleUuid(0x2AD9));
        },
        kTrainerSaved);
    rig.start();
    // The link and ERG are separate: the trainer can still deliver its data when its control point
    // is of no use.
    EXPECT_EQ(rig.bt->trainerLink(), LinkState::connected);
    EXPECT_FALSE(rig.bt->ergReady());
    EXPECT_FALSE(rig.bt->trainerRelease().feature().has_value());
    // The power range is read on its own, so a bad feature value does not cost it.
    EXPECT_EQ(rig.bt->trainerRelease().powerRange(), (SupportedPowerRange{0, 2000}));
}

TEST(BluetoothScenario, RadioOffDropsEverythingAndPowerOnReconnects)
{
    auto rig = connectedRig();
    Bluetooth& bt = *rig->bt;
    rig->sim->push(kStrap, bleUuid(0x2A37), bytes({0x00, 130}));
    rig->settle();
    rig->sim->setRadio(BleRadioState::poweredOff);
    rig->settle();
    EXPECT_EQ(bt.availability(), BluetoothAvailability::off);
    // The links go to none rather than connecting, because nothing can be asked for while the
    // radio is off.
    EXPECT_EQ(bt.trainerLink(), LinkState::none);
    EXPECT_EQ(bt.strapLink(), LinkState::none);
    EXPECT_FALSE(bt.ergReady());
    // Compares the whole reading, so the heart rate of 130 from before must be gone as well.
    EXPECT_EQ(bt.reading(rig->clock.now()), SensorReading{});
    EXPECT_EQ(bt.trainerName(), std::optional<QString>(QStringLiteral("My Trainer"))) << "still remembered";
    EXPECT_EQ(bt.batteryDisplay(BatterySlot::trainer, rig->clock.now()), std::nullopt);

    // The remembered devices are enough to rebuild everything; no call to the manager is needed.
    rig->sim->setRadio(BleRadioState::poweredOn);
    rig->settle();
    EXPECT_EQ(bt.availability(), BluetoothAvailability::ready);
    EXPECT_EQ(bt.trainerLink(), LinkState::connected);
    EXPECT_EQ(bt.strapLink(), LinkState::connected);
    EXPECT_TRUE(bt.ergReady());
}

TEST(BluetoothScenario, DataFromDevicesOtherThanTheRememberedOnesIsIgnored)
{
    auto rig = connectedRig([](SimCentral& c) {
        SimDevice trainerWithHeartRate = SimDevice::trainer(kTrainer, QStringLiteral("Trainer"));
        // Gives the trainer a heart rate service of its own, so its push below comes from a
        // characteristic that really exists.
        trainerWithHeartRate.services.append(SimService{bleUuid(0x180D), {{bleUuid(0x2A37), BleProperty::notify, {}}}});
        c.addDevice(trainerWithHeartRate);
        c.addDevice(SimDevice::powerMeter(kMeter, QStringLiteral("Meter")));
    });
    Bluetooth& bt = *rig->bt;
    // Another device connected by someone else: no link changes, its data dropped.
    bt.central()->connectPeripheral(kMeter);
    rig->settle();
    EXPECT_EQ(bt.trainerLink(), LinkState::connected);
    // Flags 0x0000, then the power low byte first: 90 01 is 400 W. The next push adds a battery
    // level of 5 %.
    rig->sim->push(kMeter, bleUuid(0x2A63), bytes({0x00, 0x00, 0x90, 0x01}));
    rig->sim->push(kMeter, bleUuid(0x2A19), bytes({5}));
    // Heart rate from the trainer, power from the strap's id: not theirs to give.
    rig->sim->push(kTrainer, bleUuid(0x2A37), bytes({0x00, 99}));
    rig->settle();
    const SensorReading r = bt.reading(rig->clock.now());
    // The connected trainer has sent nothing yet, which reads as 0. The 400 W of the other meter
    // would show here if ids were not checked.
    EXPECT_EQ(r.power, 0);
    EXPECT_EQ(r.heartRate, std::nullopt);
    EXPECT_NE(bt.batteryDisplay(BatterySlot::trainer, rig->clock.now())->percent, 5);
}

TEST(BluetoothScenario, ReadOnlyBatteryIsPolledEvery900Seconds)
{
    Rig rig([](SimCentral& c) { c.addDevice(SimDevice::powerMeter(kMeter, QStringLiteral("Meter"))); },
            {kMeter, QStringLiteral("Meter")});
    rig.start();
    Bluetooth& bt = *rig.bt;
    ASSERT_EQ(bt.trainerLink(), LinkState::connected);
    EXPECT_TRUE(bt.ergUnavailable()) << "a power meter offers no fitness machine";
    const auto levelReads = [&] { return rig.sim->reads().count(SimRead{kMeter, bleUuid(0x2A19)}); };
    EXPECT_EQ(levelReads(), 1);
    EXPECT_EQ(bt.batteryDisplay(BatterySlot::trainer, rig.clock.now())->percent, 70);

    // Changes the value without a notification, so the manager cannot know of it before the next
    // poll.
    rig.sim->setValue(kMeter, bleUuid(0x2A19), bytes({64}));
    // One second short of the interval; the next step completes the 900.
    rig.advance(899.0);
    EXPECT_EQ(levelReads(), 1);
    rig.advance(1.0);
    EXPECT_EQ(levelReads(), 2);
    EXPECT_EQ(bt.batteryDisplay(BatterySlot::trainer, rig.clock.now())->percent, 64);
    rig.advance(900.0);
    EXPECT_EQ(levelReads(), 3);

    // The record is kept in the preferences for the next launch.
    const auto saved = rig.prefs->value(Bluetooth::batteryKey(BatterySlot::trainer));
    ASSERT_TRUE(saved);
    EXPECT_EQ(BatteryRecord::fromJson(saved->toByteArray()).value().percent, 64);

    // A dropped link stops the poll.
    rig.sim->setInRange(kMeter, false);
    // Two intervals long, so a poll left running would show at least one more read.
    rig.advance(1800.0);
    EXPECT_EQ(levelReads(), 3);
}

TEST(BluetoothScenario, OnlyTheFirstOfTwoBatteryServicesIsUsed)
{
    Rig rig(
        [](SimCentral& c) {
            SimDevice strap = SimDevice::heartRateStrap(kStrap, QStringLiteral("Strap"));
            // Keeps the strap's own first service and puts two battery services behind it. Their
            // levels differ, 40 and 90, so the display tells which was taken, and the single read
            // shows that the other was left alone.
            strap.services = {strap.services[0], SimDevice::batteryService(40, false), SimDevice::batteryService(90, true)};
            c.addDevice(strap);
        },
        {}, kStrapSaved);
    rig.start();
    EXPECT_EQ(rig.bt->batteryDisplay(BatterySlot::strap, rig.clock.now())->percent, 40);
    EXPECT_EQ(rig.sim->reads().count(SimRead{kStrap, bleUuid(0x2A19)}), 1);
}

TEST(BluetoothScenario, FailedBatterySubscriptionFallsBackToPolling)
{
    Rig rig(
        [](SimCentral& c) {
            trainerAndStrap(c);
            // Fails the subscription to the level alone, which the manager must notice and replace
            // by reading at intervals.
            c.failSubscription(kStrap, bleUuid(0x2A19));
        },
        {}, kStrapSaved);
    rig.start();
    const auto levelReads = [&] { return rig.sim->reads().count(SimRead{kStrap, bleUuid(0x2A19)}); };
    // Counts reads of the battery status, a characteristic apart from the level, with its own
    // decision between notifying and reading.
    const auto statusReads = [&] { return rig.sim->reads().count(SimRead{kStrap, bleUuid(0x2BED)}); };
    EXPECT_EQ(levelReads(), 1);
    EXPECT_EQ(statusReads(), 1);
    rig.advance(900.0);
    EXPECT_EQ(levelReads(), 2);
    EXPECT_EQ(statusReads(), 2) << "a status that cannot notify is read on every firing";
}

TEST(BluetoothScenario, NothingRememberedScansAndReportsNoTrainerAfter15Seconds)
{
    Rig rig([](SimCentral& c) { c.addDevice(SimDevice::heartRateStrap(kStrap, QStringLiteral("Strap"))); });
    rig.start();
    Bluetooth& bt = *rig.bt;
    EXPECT_TRUE(rig.sim->isScanning());
    ASSERT_EQ(bt.found().size(), 1);
    // A device that is found is listed but not connected, as nothing is remembered. -60 is the
    // signal strength the simulated strap advertises with.
    EXPECT_EQ(bt.found()[0], (FoundDevice{kStrap, QStringLiteral("Strap"), DeviceKind::heartRate, -60}));
    // Just short of the 15 seconds; a strap in the list does not count as a trainer and does not
    // stop the wait.
    rig.advance(14.9);
    EXPECT_FALSE(bt.trainerNotFound());
    rig.advance(0.1);
    EXPECT_TRUE(bt.trainerNotFound());

    // A trainer turns up: listed, the notice goes; a later sighting keeps its place.
    rig.sim->addDevice(SimDevice::trainer(kTrainer, QStringLiteral("Trainer")));
    rig.settle();
    EXPECT_FALSE(bt.trainerNotFound());
    // The strap is seen again after the trainer was added. Its entry is updated in place with the
    // new strength and stays first, so rows do not jump under the user's finger.
    rig.sim->advertise(kStrap, -40);
    rig.settle();
    ASSERT_EQ(bt.found().size(), 2);
    EXPECT_EQ(bt.found()[0].rssi, -40);
    EXPECT_EQ(bt.found()[1].kind, DeviceKind::trainer);
}

TEST(BluetoothScenario, UnnamedSightingAndUnrelatedServices)
{
    Rig rig([](SimCentral& c) {
        SimDevice unnamed = SimDevice::heartRateStrap(kStrap, QString());
        // Both sources of a name are cleared, the device's own and the advertised one, so that the
        // fallback text is all that is left.
        unnamed.name.reset();
        unnamed.localName.reset();
        c.addDevice(unnamed);
        SimDevice other = SimDevice::heartRateStrap(kMeter, QStringLiteral("Lamp"));
        // The advertised services decide what is listed. This device has a heart rate service
        // inside but does not advertise it, so it stays out.
        other.advertised = {bleUuid(0x1234)};
        c.addDevice(other);
    });
    rig.start();
    ASSERT_EQ(rig.bt->found().size(), 1);
    EXPECT_EQ(rig.bt->found()[0].name, QStringLiteral("Unnamed device"));
}

TEST(BluetoothScenario, PickerOpenScansUntilClosed)
{
    auto rig = connectedRig();
    EXPECT_FALSE(rig->sim->isScanning());
    // Scans although both remembered devices are connected, when there would otherwise be no
    // reason to. Connected devices are listed as well.
    rig->bt->setBrowsing(true);
    rig->settle();
    EXPECT_TRUE(rig->sim->isScanning());
    EXPECT_EQ(rig->bt->found().size(), 2);
    // Stops within the call, with no settle() before the check, unless another reason to scan
    // remains.
    rig->bt->setBrowsing(false);
    EXPECT_FALSE(rig->sim->isScanning());
}

TEST(BluetoothScenario, RememberingAnotherTrainerLetsTheOldOneGo)
{
    auto rig = connectedRig([](SimCentral& c) { c.addDevice(SimDevice::trainer(kMeter, QStringLiteral("Second"))); });
    Bluetooth& bt = *rig->bt;
    rig->bt->setBrowsing(true);
    rig->settle();
    // Counted before the switch, so a request made for the old trainer at any later point shows
    // up.
    const int requestsBefore = rig->sim->connectRequests(kTrainer);
    bt.remember(kMeter, DeviceKind::trainer, QStringLiteral("Second"));
    // These effects come from remember() itself, before the loop runs: ERG must not be used for
    // the old trainer once another holds the slot.
    EXPECT_FALSE(bt.ergReady());
    EXPECT_EQ(bt.trainerLink(), LinkState::connecting);
    EXPECT_EQ(rig->prefs->value(Bluetooth::trainerKey)->toStringList(), (QStringList{kMeter, QStringLiteral("Second")}));
    bt.central()->connectPeripheral(kMeter);
    rig->settle();
    EXPECT_EQ(bt.trainerLink(), LinkState::connected);
    EXPECT_TRUE(bt.ergReady());
    EXPECT_EQ(rig->sim->peripheral(kTrainer)->state, BlePeripheralState::disconnected);
    EXPECT_EQ(rig->sim->connectRequests(kTrainer), requestsBefore) << "the old trainer is not reconnected";
}

TEST(BluetoothScenario, SavedDevicesThatCannotBeUsedAreSkipped)
{
    // A variant left invalid means that its key is not written. The last two numbers are the
    // connection requests expected for each device.
    struct Case {
        const char* what;
        QVariant trainer;
        QVariant strap;
        int trainerRequests;
        int strapRequests;
    };
    // A saved device counts when it is a list of exactly two texts with a valid address first. The
    // trainer is settled before the strap: with the same id in both, the trainer gets its request
    // and the strap none. A bad trainer entry does not affect a good strap.
    const Case cases[] = {
        {"three texts", QStringList{kTrainer, "T", "x"}, QVariant(), 0, 0},
        {"not an address", QStringList{"not-an-address", "T"}, QVariant(), 0, 0},
        {"strap same as trainer", QStringList{kTrainer, "T"}, QStringList{kTrainer, "S"}, 1, 0},
        {"a single text", QString(kTrainer), QStringList{kStrap, "S"}, 0, 1},
    };
    for (const Case& c : cases) {
        // A new rig per case keeps the preferences and request counts of one case out of the next.
        Rig rig(trainerAndStrap);
        if (c.trainer.isValid())
            rig.prefs->setValue(Bluetooth::trainerKey, c.trainer);
        if (c.strap.isValid())
            rig.prefs->setValue(Bluetooth::strapKey, c.strap);
        rig.start();
        EXPECT_EQ(rig.sim->connectRequests(kTrainer), c.trainerRequests) << c.what;
        EXPECT_EQ(rig.sim->connectRequests(kStrap), c.strapRequests) << c.what;
    }
}

TEST(BluetoothScenario, SavedBatteryRecordsSurviveOnlyForTheSameDeviceAndFourteenDays)
{
    ManualClock clock;
    const Instant now = clock.now();
    struct Case {
        const char* what;
        QString device;
        Instant readAt;
        bool kept;
    };
    // Two conditions must both hold: the record belongs to the device now in the slot, and it is
    // at most fourteen days old. 86400 is one day in seconds.
    const Case cases[] = {
        {"yesterday, same device", kTrainer, now - 86400, true},
        {"another device", kMeter, now - 86400, false},
        {"fifteen days old", kTrainer, now - 15 * 86400, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        SettingsPreferences prefs(dir.path() + "/prefs.ini");
        prefs.setValue(Bluetooth::trainerKey, kTrainerSaved);
        prefs.setValue(Bluetooth::batteryKey(BatterySlot::trainer), BatteryRecord{c.device, 40, c.readAt, false}.toJson());
        // Loading also tidies up: a record that is not taken over is removed from the preferences,
        // which the second check below confirms.
        const auto trackers = Bluetooth::savedBatteries(prefs, now);
        EXPECT_EQ(trackers.at(BatterySlot::trainer).record().has_value(), c.kept) << c.what;
        EXPECT_EQ(prefs.value(Bluetooth::batteryKey(BatterySlot::trainer)).has_value(), c.kept) << c.what;
        // The strap's slot gets a tracker even though nothing is saved for it, so callers can look
        // up either slot.
        EXPECT_EQ(trackers.count(BatterySlot::strap), 1u);
    }
}

TEST(BluetoothScenario, LastKnownBatteryShowsWhileConnecting)
{
    Rig rig(trainerAndStrap, kTrainerSaved);
    // Written before start(), when the manager loads the saved records.
    rig.prefs->setValue(Bluetooth::batteryKey(BatterySlot::trainer),
                        BatteryRecord{kTrainer, 40, rig.clock.now() - 86400, false}.toJson());
    // Replaces the world given to the constructor with one whose trainer is out of reach from the
    // beginning, so the link stays at connecting and no new level can be read.
    rig.world = [](SimCentral& c) { c.addDevice(SimDevice::trainer(kTrainer, "T")); c.setInRange(kTrainer, false); };
    rig.start();
    ASSERT_EQ(rig.bt->trainerLink(), LinkState::connecting);
    const auto display = rig.bt->batteryDisplay(BatterySlot::trainer, rig.clock.now());
    ASSERT_TRUE(display);
    EXPECT_EQ(display->percent, 40);
    // The value is marked as last known, so that a day-old 40 % is not taken for a current
    // reading.
    EXPECT_EQ(display->freshness.kind(), BatteryDisplay::Freshness::Kind::lastKnown);
}

TEST(BluetoothScenario, LowBatteryNudgeWaitsWhileRidingAndCanBeDismissed)
{
    auto rig = connectedRig();
    Bluetooth& bt = *rig->bt;
    rig->sim->push(kTrainer, bleUuid(0x2A19), bytes({8}));
    rig->settle();
    // The first argument says whether the rider is riding. The nudge is held back then, not used
    // up: the next call still gets it.
    EXPECT_EQ(bt.batteryNudge(true, rig->clock.now()), std::nullopt);
    EXPECT_EQ(bt.batteryNudge(false, rig->clock.now()), BatterySlot::trainer);
    // The dismissal goes into the saved record too, so it also holds after the next launch.
    bt.dismissBatteryNudge(BatterySlot::trainer);
    EXPECT_EQ(bt.batteryNudge(false, rig->clock.now()), std::nullopt);
    EXPECT_TRUE(BatteryRecord::fromJson(rig->prefs->value(Bluetooth::batteryKey(BatterySlot::trainer))->toByteArray())
                    .value()
                    .nudgeDismissed);
}

TEST(BluetoothScenario, ObservedFieldsNotifyOnlyOnChange)
{
    auto rig = connectedRig();
    int denied = 0;
    int browsing = 0;
    // Connected after the rig has started, so the changes made during start-up are not counted.
    QObject::connect(rig->bt.get(), &Bluetooth::controlDeniedChanged, [&] { ++denied; });
    QObject::connect(rig->bt.get(), &Bluetooth::browsingChanged, [&] { ++browsing; });
    rig->bt->retryControl(); // already not denied
    rig->bt->setBrowsing(false);
    EXPECT_EQ(denied, 0);
    EXPECT_EQ(browsing, 0);
    rig->bt->setBrowsing(true);
    EXPECT_EQ(browsing, 1);
}

} // namespace
} // namespace veltrano

namespace veltrano {
namespace {

TEST(BleCentralChoice, SimulatedDevicesWhenTheEnvironmentAsks)
{
    // Set just around the one call that reads it. Left in the environment, it would change the
    // central chosen by later tests in the same process.
    qputenv("VELTRANO_BLUETOOTH", "sim");
    ManualClock clock;
    ManualScheduler scheduler{clock};
    std::unique_ptr<BleCentral> central = makeBleCentral(clock, scheduler);
    qunsetenv("VELTRANO_BLUETOOTH");
    // The cast gives null for any other kind of central, and the ASSERT ends the test before the
    // pointer is used.
    auto* sim = qobject_cast<SimCentral*>(central.get());
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->state(), BleRadioState::poweredOn);
    EXPECT_TRUE(sim->peripheral(QStringLiteral("5E:00:00:00:00:01")).has_value());
    EXPECT_TRUE(sim->peripheral(QStringLiteral("5E:00:00:00:00:02")).has_value());
}

TEST(BleCentralChoice, DeviceIdsAreBluetoothAddresses)
{
    // Lower case is accepted and turned into upper case, so ids can be compared as plain text.
    EXPECT_EQ(bleDeviceId(QStringLiteral("aa:bb:cc:dd:ee:0f")), std::optional<QString>(QStringLiteral("AA:BB:CC:DD:EE:0F")));
    // In turn: empty, five groups, seven groups, a UUID, and a group that is not hexadecimal.
    for (const char* bad : {"", "AA:BB:CC:DD:EE", "AA:BB:CC:DD:EE:FF:00", "12345678-1234-1234-1234-123456789abc", "GG:BB:CC:DD:EE:FF"})
        EXPECT_EQ(bleDeviceId(QString::fromLatin1(bad)), std::nullopt) << bad;
}

} // namespace
} // namespace veltrano
