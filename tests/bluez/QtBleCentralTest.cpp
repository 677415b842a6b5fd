// QtBleCentral end to end against the fake BlueZ: the same calls the Bluetooth
// manager makes, and the events it relies on.

#include "BluezFixture.h"
#include "platform/ManualClock.h"
#include "platform/QtBleCentral.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <QDBusArgument>

namespace veltrano {
namespace {

using test::processEventsUntil;

// The central uses these addresses as peripheral ids, and the fake takes the same strings to pick
// a device.
const QString kTrainer = QStringLiteral("F1:00:00:00:00:01");
const QString kStrap = QStringLiteral("F1:00:00:00:00:02");

using veltrano::test::bytes;

// Records the central's signals in arrival order so that tests can wait on them. Nothing is ever
// cleared: the expected counts are totals since construction. The connected lambdas hold this, so
// the object must stay where it was built while signals can arrive.
struct Events {
    QList<BleSighting> sightings;
    QStringList connected, disconnected, failed, servicesFound;
    QList<int> characteristicsFound;
    QList<std::pair<BleCharacteristic, bool>> subscribed, written;
    QList<std::tuple<BleCharacteristic, QByteArray, bool>> values;

    explicit Events(BleCentral& c)
    {
        QObject::connect(&c, &BleCentral::discovered, [this](const BleSighting& s) { sightings.append(s); });
        QObject::connect(&c, &BleCentral::connected, [this](const QString& id) { connected.append(id); });
        QObject::connect(&c, &BleCentral::disconnected, [this](const QString& id) { disconnected.append(id); });
        QObject::connect(&c, &BleCentral::failedToConnect, [this](const QString& id) { failed.append(id); });
        QObject::connect(&c, &BleCentral::servicesDiscovered, [this](const QString& id) { servicesFound.append(id); });
        // Keeps the service handle only; the test that discovers characteristics does so on a
        // single device.
        QObject::connect(&c, &BleCentral::characteristicsDiscovered,
                         [this](const QString&, int service) { characteristicsFound.append(service); });
        QObject::connect(&c, &BleCentral::subscribed,
                         [this](const BleCharacteristic& ch, bool ok) { subscribed.append({ch, ok}); });
        QObject::connect(&c, &BleCentral::written,
                         [this](const BleCharacteristic& ch, bool ok) { written.append({ch, ok}); });
        QObject::connect(&c, &BleCentral::valueUpdated, [this](const BleCharacteristic& ch, const QByteArray& v, bool ok) {
            values.append({ch, v, ok});
        });
    }
    // Searches the whole history, not just the latest value, so a wait is meaningful only for
    // bytes that have not arrived before. Failed reads do not count.
    bool sawValue(quint16 uuid, const QByteArray& v) const
    {
        for (const auto& [c, value, ok] : values)
            if (c.uuid == bleUuid(uuid) && value == v && ok)
                return true;
        return false;
    }
};

// Returns a copy of the first characteristic with this UUID in any service discovered so far, or
// nullopt when there is none.
std::optional<BleCharacteristic> find(const BleCentral& c, const QString& id, quint16 uuid)
{
    for (const BleService& s : c.services(id))
        for (const BleCharacteristic& ch : s.characteristics)
            if (ch.uuid == bleUuid(uuid))
                return ch;
    return std::nullopt;
}

// Follows one trainer through scan, connection, discovery, reads, subscriptions, writes, link loss
// and cancellation. Each stage builds on the one before, and the event counts run on through all
// of them.
TEST(QtBleCentral, DiscoversConnectsSubscribesWritesAndLosesTheLink)
{
    test::FakeBluez* bluez = test::FakeBluez::start();
    ASSERT_TRUE(bluez->error().isEmpty()) << bluez->error().toStdString();

    QtBleCentral central;
    Events events(central);
    ASSERT_TRUE(processEventsUntil([&] { return central.state() == BleRadioState::poweredOn; }));

    // Scanning reports devices that advertise one of the wanted services only.
    central.scan({bleUuid(0x1826), bleUuid(0x1818)});
    ASSERT_TRUE(processEventsUntil([&] {
        return std::any_of(events.sightings.begin(), events.sightings.end(),
                           [](const BleSighting& s) { return s.id == kTrainer; });
    }));
    // The condition never holds, so this simply runs the loop for 200 ms. It gives an unwanted
    // strap sighting time to arrive; otherwise the check below could pass too early.
    processEventsUntil([] { return false; }, 200);
    for (const BleSighting& s : events.sightings)
        EXPECT_NE(s.id, kStrap);
    // The wait above has already established that a trainer sighting exists, so the result can be
    // dereferenced.
    const BleSighting trainer = *std::find_if(events.sightings.begin(), events.sightings.end(),
                                              [](const BleSighting& s) { return s.id == kTrainer; });
    EXPECT_EQ(trainer.name, std::optional<QString>(QStringLiteral("Fake Trainer")));
    EXPECT_TRUE(trainer.services.contains(bleUuid(0x1826)));
    EXPECT_EQ(trainer.rssi, -50);
    central.stopScan();

    // Connect, then services and characteristics.
    central.connectPeripheral(kTrainer);
    ASSERT_TRUE(processEventsUntil([&] { return events.connected.contains(kTrainer); }, 10000));
    EXPECT_EQ(central.peripheral(kTrainer)->state, BlePeripheralState::connected);
    // Asked again while connected: reported connected from the loop, on the same link.
    const int attempts = bluez->connects(kTrainer);
    central.connectPeripheral(kTrainer);
    // Still one right after the call: a signal emitted from inside connectPeripheral would already
    // have made it two.
    EXPECT_EQ(events.connected.count(kTrainer), 1);
    ASSERT_TRUE(processEventsUntil([&] { return events.connected.count(kTrainer) == 2; }, 10000));
    EXPECT_EQ(bluez->connects(kTrainer), attempts);
    central.discoverServices(kTrainer, {bleUuid(0x1826), bleUuid(0x180F)});
    ASSERT_TRUE(processEventsUntil([&] { return events.servicesFound.contains(kTrainer); }, 10000));
    const QList<BleService> services = central.services(kTrainer);
    ASSERT_EQ(services.size(), 2); // QtBluetooth does not keep the device's order
    // Two different UUIDs, each from the requested pair, mean that both services were found once,
    // in whichever order.
    EXPECT_NE(services[0].uuid, services[1].uuid);
    for (const BleService& s : services)
        EXPECT_TRUE(s.uuid == bleUuid(0x1826) || s.uuid == bleUuid(0x180F));
    // Each service is asked for the full list and yields only the characteristics it holds, so one
    // completion per service is awaited below.
    for (const BleService& s : services)
        central.discoverCharacteristics(kTrainer, s.handle, {bleUuid(0x2AD2), bleUuid(0x2AD9), bleUuid(0x2ACC), bleUuid(0x2A19)});
    ASSERT_TRUE(processEventsUntil([&] { return events.characteristicsFound.size() == 2; }, 10000));

    const auto bikeData = find(central, kTrainer, 0x2AD2);
    const auto controlPoint = find(central, kTrainer, 0x2AD9);
    const auto feature = find(central, kTrainer, 0x2ACC);
    const auto battery = find(central, kTrainer, 0x2A19);
    // All four are dereferenced from here on, so the test has to stop if one is absent.
    ASSERT_TRUE(bikeData && controlPoint && feature && battery);
    EXPECT_FALSE(find(central, kTrainer, 0x2AD8)) << "only the characteristics asked for";
    // The mask demands both properties but lets the characteristic offer others too.
    EXPECT_EQ(controlPoint->properties & (BleProperty::write | BleProperty::indicate),
              BleProperty::write | BleProperty::indicate);
    EXPECT_FALSE(battery->canNotifyOrIndicate());

    // Reads.
    central.read(*feature);
    central.read(*battery);
    // Nothing is subscribed yet, so the two reads are the only source of values and the count can
    // be exact.
    ASSERT_TRUE(processEventsUntil([&] { return events.values.size() == 2; }, 10000));
    EXPECT_TRUE(events.sawValue(0x2ACC, bytes({0x02, 0x40, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00})));
    EXPECT_TRUE(events.sawValue(0x2A19, bytes({77})));

    // Subscriptions: notify for bike data, indicate for the control point; a
    // characteristic that offers neither fails.
    central.subscribe(*bikeData);
    central.subscribe(*controlPoint);
    central.subscribe(*battery);
    // A refused subscription is reported too, with ok false, so three requests give three results.
    ASSERT_TRUE(processEventsUntil([&] { return events.subscribed.size() == 3; }, 10000));
    // Results are matched by UUID, not by order: only the battery, 0x2A19, is expected to fail.
    for (const auto& [c, ok] : events.subscribed)
        EXPECT_EQ(ok, c.uuid != bleUuid(0x2A19)) << c.uuid.toString().toStdString();
    EXPECT_TRUE(central.isNotifying(*controlPoint));
    EXPECT_FALSE(central.isNotifying(*battery));

    // A write with response, and the trainer's indication.
    central.write(*controlPoint, bytes({0x00}));
    // The indication may come before the write's confirmation.
    ASSERT_TRUE(processEventsUntil(
        [&] { return events.sawValue(0x2AD9, bytes({0x80, 0x00, 0x01})) && events.written.size() == 1; }, 10000));
    // The write's own confirmation is separate from the trainer's answer, which arrives as a value
    // on the same characteristic.
    EXPECT_TRUE(events.written[0].second);
    EXPECT_EQ(bluez->writes(kTrainer, 0x2AD9), QList<QByteArray>{bytes({0x00})});

    // From now on request 0x05 is answered with result 0x03. The indication carries 0x80, the
    // request's code and the result, hence 80 05 03 below.
    bluez->setReply(kTrainer, 0x05, 0x03);
    // The target is little-endian: FA 00 is 0x00FA, or 250 W.
    central.write(*controlPoint, bytes({0x05, 0xFA, 0x00}));
    ASSERT_TRUE(processEventsUntil([&] { return events.sawValue(0x2AD9, bytes({0x80, 0x05, 0x03})); }, 10000));

    // A notification.
    bluez->push(kTrainer, 0x2AD2, bytes({0x44, 0x00, 0x00, 0x00, 0xB4, 0x00, 0xC8, 0x00}));
    ASSERT_TRUE(processEventsUntil([&] { return events.sawValue(0x2AD2, bytes({0x44, 0x00, 0x00, 0x00, 0xB4, 0x00, 0xC8, 0x00})); },
                                   10000));

    // The device drops the link: one disconnection, and it can be connected again.
    bluez->dropLink(kTrainer);
    ASSERT_TRUE(processEventsUntil([&] { return events.disconnected.contains(kTrainer); }, 10000));
    EXPECT_EQ(central.peripheral(kTrainer)->state, BlePeripheralState::disconnected);
    // The services go with the link, so they have to be discovered again after a reconnection.
    EXPECT_TRUE(central.services(kTrainer).isEmpty());
    central.connectPeripheral(kTrainer);
    // Three in total: the first connection, the repeated request on the open link, and this one.
    ASSERT_TRUE(processEventsUntil([&] { return events.connected.count(kTrainer) == 3; }, 10000));

    // Cancelling a connection reports a disconnection.
    central.cancelConnection(kTrainer);
    // Two in total: the dropped link and this cancellation. Neither may count as a failed
    // connection, which the next check confirms.
    ASSERT_TRUE(processEventsUntil([&] { return events.disconnected.count(kTrainer) == 2; }, 10000));
    EXPECT_TRUE(events.failed.isEmpty());
}

// BlueZ fails a connection to a device it does not hold at once: the next attempt
// waits for a sighting and for a back-off that doubles with each failure.
TEST(QtBleCentral, FailedConnectionWaitsForASightingAndBacksOff)
{
    test::FakeBluez* bluez = test::FakeBluez::start();
    ASSERT_TRUE(bluez->error().isEmpty()) << bluez->error().toStdString();
    ManualClock clock;
    ManualScheduler scheduler(clock);
    // With the manual clock and scheduler the back-off passes only through scheduler.advance(),
    // while D-Bus traffic still needs the real event loop. That is why the steps below use both.
    QtBleCentral central(&clock, &scheduler);
    Events events(central);
    ASSERT_TRUE(processEventsUntil([&] { return central.state() == BleRadioState::poweredOn; }));
    // The scan is left running for the whole test, since later attempts depend on new sightings.
    central.scan({bleUuid(0x180D)});
    ASSERT_TRUE(processEventsUntil([&] { return !events.sightings.isEmpty(); }, 10000));

    bluez->setConnectable(kStrap, false);
    central.connectPeripheral(kStrap);
    ASSERT_TRUE(processEventsUntil([&] { return events.failed.size() == 1; }, 10000));
    // The fake counts attempts, not successes, so the refused one is included.
    EXPECT_EQ(bluez->connects(kStrap), 1);

    // Asked again at once, as the manager does: no attempt yet.
    central.connectPeripheral(kStrap);
    // The request is held as connecting although nothing has been sent to BlueZ yet.
    EXPECT_EQ(central.peripheral(kStrap)->state, BlePeripheralState::connecting);
    bluez->advertise(kStrap, -61);
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(bluez->connects(kStrap), 1) << "sighted, but the back-off of 1 s has not passed";
    // The sighting is already in, so the elapsed second is the last condition missing. The strap
    // still refuses, which makes this the second failure and doubles the next wait to 2 s.
    scheduler.advance(1.0);
    ASSERT_TRUE(processEventsUntil([&] { return events.failed.size() == 2; }, 10000));
    EXPECT_EQ(bluez->connects(kStrap), 2);

    // Second failure: 2 s, and again only after a sighting.
    bluez->setConnectable(kStrap, true);
    central.connectPeripheral(kStrap);
    // The reverse order of the first round: here the back-off ends first and the sighting is
    // missing. Together the rounds show that both conditions are needed and that either may come
    // last.
    scheduler.advance(2.0);
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(bluez->connects(kStrap), 2) << "not sighted since the failure";
    bluez->advertise(kStrap, -62);
    ASSERT_TRUE(processEventsUntil([&] { return events.connected.contains(kStrap); }, 10000));
    // One attempt for each round, and none from the 300 ms spent without a sighting.
    EXPECT_EQ(bluez->connects(kStrap), 3);
    // The fake outlives this test, so the link is closed here instead of being left open for the
    // next one. The wait is only cleanup and its result is not checked.
    central.cancelConnection(kStrap);
    processEventsUntil([&] { return events.disconnected.contains(kStrap); }, 10000);
}

} // namespace
} // namespace veltrano
