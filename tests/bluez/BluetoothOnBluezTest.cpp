// The Bluetooth manager on QtBleCentral against the fake BlueZ: the rider picks
// the trainer and the strap, the trainer takes a target and reports data, and a
// dropped link is connected again without the rider.

#include "bluetooth/Bluetooth.h"
#include "BluezFixture.h"
#include "platform/ManualClock.h"
#include "platform/QtBleCentral.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

namespace veltrano {
namespace {

using test::processEventsUntil;

const QString kTrainer = QStringLiteral("F1:00:00:00:00:01");
const QString kStrap = QStringLiteral("F1:00:00:00:00:02");

using veltrano::test::bytes;

TEST(BluetoothOnBluez, PicksConnectsControlsAndReconnects)
{
    test::FakeBluez* bluez = test::FakeBluez::start();
    ASSERT_TRUE(bluez->error().isEmpty()) << bluez->error().toStdString();

    // The manager's own timers run on a hand-driven clock: nothing here waits on them.
    ManualClock clock;
    ManualScheduler scheduler(clock);
    QTemporaryDir dir;
    SettingsPreferences prefs(dir.path() + "/prefs.ini");
    Bluetooth bt(prefs, clock, scheduler, [] { return std::make_unique<QtBleCentral>(); });
    int ready = 0;
    bt.onTrainerReady = [&] { ++ready; };

    // Nothing remembered: the radio comes up and a scan lists both devices.
    ASSERT_TRUE(processEventsUntil([&] { return bt.availability() == BluetoothAvailability::ready; }));
    ASSERT_TRUE(processEventsUntil([&] { return bt.found().size() == 2; }, 10000));
    const auto entry = [&](const QString& id) {
        return *std::find_if(bt.found().begin(), bt.found().end(), [&](const FoundDevice& d) { return d.id == id; });
    };
    EXPECT_EQ(entry(kTrainer).kind, DeviceKind::trainer);
    EXPECT_EQ(entry(kTrainer).name, QStringLiteral("Fake Trainer"));
    EXPECT_EQ(entry(kStrap).kind, DeviceKind::heartRate);

    // The rider picks both, as the device picker does.
    ASSERT_TRUE(bt.peripherals().contains(kTrainer));
    bt.remember(kTrainer, DeviceKind::trainer, entry(kTrainer).name);
    bt.central()->connectPeripheral(kTrainer);
    bt.remember(kStrap, DeviceKind::heartRate, entry(kStrap).name);
    bt.central()->connectPeripheral(kStrap);
    ASSERT_TRUE(processEventsUntil([&] { return bt.ergReady() && bt.strapLink() == LinkState::connected; }, 15000));
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(bt.ergUnavailable());
    EXPECT_EQ(prefs.value(Bluetooth::trainerKey)->toStringList(), (QStringList{kTrainer, QStringLiteral("Fake Trainer")}));
    // The trainer's capabilities and battery were read.
    ASSERT_TRUE(processEventsUntil([&] { return bt.trainerRelease().powerRange().has_value(); }, 10000));
    EXPECT_EQ(bt.trainerRelease().powerRange()->maxW, 2000);
    ASSERT_TRUE(processEventsUntil([&] { return bt.batteryDisplay(BatterySlot::trainer, clock.now()).has_value(); }, 10000));
    EXPECT_EQ(bt.batteryDisplay(BatterySlot::trainer, clock.now())->percent, 77);

    // Take control and set a target; the trainer answers each request.
    bt.send({TrainerCommand::requestControl(), TrainerCommand::start(), TrainerCommand::setPower(250)});
    ASSERT_TRUE(processEventsUntil([&] { return bt.queue().isIdle(); }, 10000));
    EXPECT_EQ(bluez->writes(kTrainer, 0x2AD9),
              (QList<QByteArray>{bytes({0x00}), bytes({0x07}), bytes({0x05, 0xFA, 0x00})}));
    EXPECT_FALSE(bt.controlDenied());

    // Bike data and heart rate arrive.
    bluez->push(kTrainer, 0x2AD2, bytes({0x44, 0x00, 0x00, 0x00, 0xB4, 0x00, 0xF5, 0x00}));
    bluez->push(kStrap, 0x2A37, bytes({0x00, 0x8C}));
    ASSERT_TRUE(processEventsUntil([&] { return bt.reading(clock.now()).heartRate == 140; }, 10000));
    ASSERT_TRUE(processEventsUntil([&] { return bt.reading(clock.now()).power == 245; }, 10000));
    EXPECT_EQ(bt.reading(clock.now()).cadence, 90);

    // A refused target is reported.
    bluez->setReply(kTrainer, 0x05, 0x03);
    bt.send({TrainerCommand::setPower(300)});
    ASSERT_TRUE(processEventsUntil([&] { return bt.refusedTarget() == 300; }, 10000));

    // The trainer drops: control and readings go, and it is connected again.
    bluez->setReply(kTrainer, 0x05, 0x01);
    bluez->dropLink(kTrainer);
    ASSERT_TRUE(processEventsUntil([&] { return !bt.ergReady(); }, 10000));
    EXPECT_EQ(bt.reading(clock.now()).power, std::nullopt);
    ASSERT_TRUE(processEventsUntil([&] { return bt.ergReady(); }, 15000));
    EXPECT_EQ(bt.trainerLink(), LinkState::connected);
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(bt.strapLink(), LinkState::connected);

    // The adapter is switched off and on again: both come back without the rider.
    bluez->setPowered(false);
    ASSERT_TRUE(processEventsUntil([&] { return bt.availability() == BluetoothAvailability::off; }, 10000));
    EXPECT_EQ(bt.trainerLink(), LinkState::none);
    EXPECT_EQ(bt.strapLink(), LinkState::none);
    EXPECT_FALSE(bt.ergReady());
    bluez->setPowered(true);
    ASSERT_TRUE(processEventsUntil([&] { return bt.ergReady() && bt.strapLink() == LinkState::connected; }, 15000));

    // The rider picks the connected trainer and strap again: both end connected,
    // control is ready once more and data still arrives.
    const int readyBefore = ready;
    const int trainerAttempts = bluez->connects(kTrainer);
    bt.remember(kTrainer, DeviceKind::trainer, entry(kTrainer).name);
    bt.central()->connectPeripheral(kTrainer);
    bt.remember(kStrap, DeviceKind::heartRate, entry(kStrap).name);
    bt.central()->connectPeripheral(kStrap);
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return bt.trainerLink() == LinkState::connected && bt.strapLink() == LinkState::connected && ready > readyBefore;
        },
        10000));
    EXPECT_EQ(bluez->connects(kTrainer), trainerAttempts) << "the link was kept";
    bluez->push(kTrainer, 0x2AD2, bytes({0x44, 0x00, 0x00, 0x00, 0xA0, 0x00, 0xE6, 0x00}));
    bluez->push(kStrap, 0x2A37, bytes({0x00, 0x82}));
    ASSERT_TRUE(processEventsUntil([&] { return bt.reading(clock.now()).power == 230; }, 10000));
    ASSERT_TRUE(processEventsUntil([&] { return bt.reading(clock.now()).heartRate == 130; }, 10000));
}

TEST(BluetoothOnBluez, ARememberedTrainerBluezNoLongerKnowsIsLeftForTheRiderToPickAgain)
{
    test::FakeBluez* bluez = test::FakeBluez::start();
    ASSERT_TRUE(bluez->error().isEmpty()) << bluez->error().toStdString();
    // Removed in the desktop's Bluetooth settings after it was remembered here.
    bluez->removeDevice(kTrainer);
    ASSERT_TRUE(bluez->error().isEmpty()) << bluez->error().toStdString();

    ManualClock clock;
    ManualScheduler scheduler(clock);
    QTemporaryDir dir;
    SettingsPreferences prefs(dir.path() + "/prefs.ini");
    const QStringList remembered{kTrainer, QStringLiteral("Fake Trainer")};
    prefs.setValue(Bluetooth::trainerKey, remembered);
    Bluetooth bt(prefs, clock, scheduler, [] { return std::make_unique<QtBleCentral>(); });

    // The power-on report tries the remembered trainer: BlueZ does not know it,
    // so it is skipped instead of waiting to connect for good.
    ASSERT_TRUE(processEventsUntil([&] { return bt.availability() == BluetoothAvailability::ready; }));
    EXPECT_EQ(bt.trainerLink(), LinkState::none);
    EXPECT_EQ(bt.trainerName(), std::nullopt);

    // The scan it leaves running finds it again for the picker; nothing connects
    // it behind the rider's back, and it stays remembered.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return std::any_of(bt.found().begin(), bt.found().end(), [](const FoundDevice& d) { return d.id == kTrainer; });
        },
        10000));
    EXPECT_TRUE(bt.central()->peripheral(kTrainer).has_value()) << "sighted: BlueZ knows it again";
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(bt.trainerLink(), LinkState::none);
    EXPECT_EQ(bluez->connects(kTrainer), 0);
    EXPECT_EQ(prefs.value(Bluetooth::trainerKey)->toStringList(), remembered);
}

TEST(BluetoothOnBluez, ASlowBluezKeepsTheLoopRunningAndTheRememberedTrainerStillConnects)
{
    test::FakeBluez* bluez = test::FakeBluez::start();
    ASSERT_TRUE(bluez->error().isEmpty()) << bluez->error().toStdString();
    bluez->discoverAll();
    ASSERT_TRUE(bluez->error().isEmpty()) << bluez->error().toStdString();

    ManualClock clock;
    ManualScheduler scheduler(clock);
    QTemporaryDir dir;
    SettingsPreferences prefs(dir.path() + "/prefs.ini");
    prefs.setValue(Bluetooth::trainerKey, QStringList{kTrainer, QStringLiteral("Fake Trainer")});
    Bluetooth bt(prefs, clock, scheduler, [] { return std::make_unique<QtBleCentral>(); });

    // The power-on report, still queued, asks BlueZ whether it knows the
    // remembered trainer; BlueZ takes its time to answer. A short timer of the
    // window's meanwhile fires on time, before the answer is in.
    constexpr int answerMs = 1500;
    bluez->answerLate(answerMs);
    QElapsedTimer since;
    since.start();
    std::optional<qint64> firedAfter;
    LinkState trainerWhenFired = LinkState::connected;
    QTimer::singleShot(100, Qt::PreciseTimer, [&] {
        firedAfter = since.elapsed();
        trainerWhenFired = bt.trainerLink();
    });
    ASSERT_TRUE(processEventsUntil([&] { return firedAfter.has_value(); }));
    EXPECT_LT(*firedAfter, answerMs / 2) << "the loop was held up";
    EXPECT_EQ(trainerWhenFired, LinkState::none) << "the answer was still out";

    ASSERT_TRUE(processEventsUntil([&] { return bt.trainerLink() == LinkState::connected; }, 15000));
    EXPECT_EQ(bt.trainerName(), std::optional<QString>(QStringLiteral("Fake Trainer")));
}

} // namespace
} // namespace veltrano
