/*
 * Plays a Bluetooth central and its devices in memory, from a table of services and values for
 * each device. Requests change the device's link, subscriptions or values, and the resulting
 * signals are posted instead of emitted inside the call; settle delivers what is queued. Since the
 * state can change between posting and delivery, several posted steps check it again. The usual
 * order is scan, connect, discover services, discover characteristics, then read, subscribe or
 * write. Losing the link clears what was discovered and subscribed, so that sequence starts over
 * from connecting.
 */
#include "platform/SimCentral.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace veltrano {

namespace {

// The 16-bit numbers the Bluetooth standard assigns to these services and characteristics; bleUuid
// turns them into full UUIDs.
constexpr quint16 kFitnessMachine = 0x1826;
constexpr quint16 kIndoorBikeData = 0x2AD2;
constexpr quint16 kControlPoint = 0x2AD9;
constexpr quint16 kFeature = 0x2ACC;
constexpr quint16 kPowerRange = 0x2AD8;
constexpr quint16 kCyclingPower = 0x1818;
constexpr quint16 kPowerMeasurement = 0x2A63;
constexpr quint16 kHeartRate = 0x180D;
constexpr quint16 kHeartRateMeasurement = 0x2A37;
constexpr quint16 kBattery = 0x180F;
constexpr quint16 kBatteryLevel = 0x2A19;
constexpr quint16 kBatteryLevelStatus = 0x2BED;

// Keeps only the low eight bits of each value, so a caller with a wider number splits it into
// bytes itself.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v & 0xFF));
    return out;
}

} // namespace

// The level can be read in every case, while notifying and the status characteristic are optional,
// so that a caller can be tried against devices with and without them.
SimService SimDevice::batteryService(int percent, bool notifies, bool withStatus)
{
    SimService s{bleUuid(kBattery), {}};
    s.characteristics.append({bleUuid(kBatteryLevel), quint8(BleProperty::read | (notifies ? BleProperty::notify : 0)),
                              bytes({percent})});
    if (withStatus)
        s.characteristics.append({bleUuid(kBatteryLevelStatus), BleProperty::read, bytes({0x00, 0x00, 0x00})});
    return s;
}

// The control point is both written and indicated: write() takes the command and pushes the answer
// back through the same characteristic. Cycling power is advertised but has no entry in the
// services, so a scan for it finds the trainer while service discovery does not list it.
SimDevice SimDevice::trainer(const QString& id, const QString& name)
{
    SimDevice d;
    d.id = id;
    d.name = name;
    d.localName = name;
    d.advertised = {bleUuid(kFitnessMachine), bleUuid(kCyclingPower)};
    d.services = {
        SimService{bleUuid(kFitnessMachine),
                   {
                       {bleUuid(kFeature), BleProperty::read, bytes({0x02, 0x40, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00})},
                       {bleUuid(kIndoorBikeData), BleProperty::notify, {}},
                       {bleUuid(kControlPoint), quint8(BleProperty::write | BleProperty::indicate), {}},
                       {bleUuid(kPowerRange), BleProperty::read, bytes({0x00, 0x00, 0xD0, 0x07, 0x01, 0x00})},
                   }},
        batteryService(80, true),
    };
    return d;
}

// Its battery level can be read but not notified, so subscribing to it is answered with a failure.
SimDevice SimDevice::powerMeter(const QString& id, const QString& name)
{
    SimDevice d;
    d.id = id;
    d.name = name;
    d.localName = name;
    d.advertised = {bleUuid(kCyclingPower)};
    d.services = {
        SimService{bleUuid(kCyclingPower), {{bleUuid(kPowerMeasurement), BleProperty::notify, {}}}},
        batteryService(70, false),
    };
    return d;
}

SimDevice SimDevice::heartRateStrap(const QString& id, const QString& name)
{
    SimDevice d;
    d.id = id;
    d.name = name;
    d.localName = name;
    d.advertised = {bleUuid(kHeartRate)};
    d.services = {
        SimService{bleUuid(kHeartRate), {{bleUuid(kHeartRateMeasurement), BleProperty::notify, {}}}},
        batteryService(90, true, true),
    };
    return d;
}

// Returns the first match across all services, as a pointer into this table. addDevice stores a
// copy, so changes made through the pointer afterwards do not reach the central; setValue and push
// do that.
SimCharacteristic* SimDevice::characteristic(const QBluetoothUuid& uuid)
{
    for (SimService& s : services)
        for (SimCharacteristic& c : s.characteristics)
            if (c.uuid == uuid)
                return &c;
    return nullptr;
}

SimCentral::SimCentral(BleRadioState state, QObject* parent)
    : BleCentral(parent)
    , m_state(state)
{
    // Posted so that a listener connected after construction still hears of the initial state.
    post([this] { emit stateChanged(); });
}

// The repeating feed belongs to the scheduler, which must therefore outlive a central made by
// demo.
SimCentral::~SimCentral()
{
    if (m_feed)
        m_feedScheduler->cancel(*m_feed);
}

std::unique_ptr<SimCentral> SimCentral::demo(Scheduler& scheduler)
{
    auto central = std::make_unique<SimCentral>();
    central->addDevice(SimDevice::trainer(QStringLiteral("5E:00:00:00:00:01"), QStringLiteral("Sim Trainer")));
    central->addDevice(SimDevice::heartRateStrap(QStringLiteral("5E:00:00:00:00:02"), QStringLiteral("Sim Heart Rate")));
    central->m_feedScheduler = &scheduler;
    // The guarded pointer makes a late tick harmless if the central is already gone.
    central->m_feed = scheduler.repeating(1.0, [c = QPointer<SimCentral>(central.get())] {
        if (c)
            c->feed();
    });
    return central;
}

// One second of the demo: the trainer reports the power it was last told to hold
// (or a steady 150 W when released) at 90 rpm, the strap 120 bpm.
void SimCentral::feed()
{
    // One value serves the whole central; write() sets it from the control point. Zero or a
    // negative number falls back to 150.
    const int power = m_feedPower > 0 ? m_feedPower : 150;
    // Power goes low byte first: 300 is 0x012C and is sent as 0x2C, 0x01. The cadence counts half
    // turns per minute, so 180 stands for 90 rpm.
    const QByteArray bike = bytes({0x44, 0x00, 0xE8, 0x03, 180, 0x00, power & 0xFF, (power >> 8) & 0xFF});
    push(QStringLiteral("5E:00:00:00:00:01"), bleUuid(kIndoorBikeData), bike);
    push(QStringLiteral("5E:00:00:00:00:02"), bleUuid(kHeartRateMeasurement), bytes({0x00, 120}));
}

// Adding an id again replaces the device with a fresh one, without its link, subscriptions or
// scripted replies, but keeps its place in the order of sighting.
void SimCentral::addDevice(const SimDevice& table)
{
    const QString id = table.id;
    if (m_devices.count(id) == 0)
        m_order.append(id);
    Device d;
    d.table = table;
    m_devices[id] = std::move(d);
    if (m_scanning)
        sight(m_devices[id]);
}

SimCentral::Device* SimCentral::device(const QString& id)
{
    auto it = m_devices.find(id);
    return it == m_devices.end() ? nullptr : &it->second;
}

const SimCentral::Device* SimCentral::device(const QString& id) const
{
    auto it = m_devices.find(id);
    return it == m_devices.end() ? nullptr : &it->second;
}

void SimCentral::setRadio(BleRadioState state)
{
    if (state == m_state)
        return;
    m_state = state;
    // Links end here without a disconnected signal for each device; listeners learn of it from
    // stateChanged alone. The scan is forgotten too and has to be asked for again once the radio
    // is back on.
    if (state != BleRadioState::poweredOn) {
        m_scanning = false;
        for (auto& [id, d] : m_devices) {
            d.link = BlePeripheralState::disconnected;
            d.discovered.clear();
            d.notifying.clear();
        }
    }
    post([this] { emit stateChanged(); });
}

// Leaving range ends a link that is up, but a connection still being made stays pending. When the
// device returns it is sighted first, if a scan runs, and then the pending connection goes on.
void SimCentral::setInRange(const QString& id, bool inRange)
{
    Device* d = device(id);
    if (!d || d->inRange == inRange)
        return;
    d->inRange = inRange;
    if (!inRange) {
        if (d->link == BlePeripheralState::connected)
            linkLost(*d);
        return;
    }
    if (m_scanning)
        sight(*d);
    if (d->link == BlePeripheralState::connecting)
        beginConnect(*d);
}

void SimCentral::setConnectable(const QString& id, bool connectable)
{
    if (Device* d = device(id))
        d->connectable = connectable;
}

// A given signal strength is stored and used for later sightings as well, even if this one is not
// reported because no scan runs.
void SimCentral::advertise(const QString& id, std::optional<int> rssi)
{
    Device* d = device(id);
    if (!d)
        return;
    if (rssi)
        d->table.rssi = *rssi;
    if (m_scanning && d->inRange)
        sight(*d);
}

void SimCentral::dropLink(const QString& id)
{
    if (Device* d = device(id); d && d->link == BlePeripheralState::connected)
        linkLost(*d);
}

// The state is cleared at once and only the signal is posted, so a caller that asks for the state
// right afterwards already sees the device disconnected.
void SimCentral::linkLost(Device& d)
{
    d.link = BlePeripheralState::disconnected;
    d.discovered.clear();
    d.notifying.clear();
    const QString id = d.table.id;
    post([this, id] { emit disconnected(id); });
}

// The value is stored whether or not there is a link or a subscription, so a later read returns
// it. Every characteristic with this UUID takes it, in whichever service it stands.
void SimCentral::push(const QString& id, const QBluetoothUuid& uuid, const QByteArray& value)
{
    Device* d = device(id);
    if (!d)
        return;
    for (SimService& s : d->table.services)
        for (SimCharacteristic& c : s.characteristics)
            if (c.uuid == uuid)
                c.value = value;
    notifyIfSubscribed(*d, uuid);
}

// Changes what a read returns without telling subscribers, unlike push.
void SimCentral::setValue(const QString& id, const QBluetoothUuid& uuid, const QByteArray& value)
{
    Device* d = device(id);
    if (!d)
        return;
    for (SimService& s : d->table.services)
        for (SimCharacteristic& c : s.characteristics)
            if (c.uuid == uuid)
                c.value = value;
}

// Looks through the discovered characteristics and not the table, because a subscription is
// recorded by handle and the signal needs the full characteristic.
void SimCentral::notifyIfSubscribed(Device& d, const QBluetoothUuid& uuid)
{
    if (d.link != BlePeripheralState::connected)
        return;
    for (const BleService& s : d.discovered)
        for (const BleCharacteristic& c : s.characteristics)
            if (c.uuid == uuid && d.notifying.contains(c.handle)) {
                const SimCharacteristic* entry = tableEntry(d, c);
                // Copied before posting, so two pushes in a row report two values instead of the
                // last one twice.
                const QByteArray value = entry ? entry->value : QByteArray();
                post([this, c, value] { emit valueUpdated(c, value, true); });
            }
}

// Affects subscriptions asked for from now on and not one already made. It survives a lost link.
void SimCentral::failSubscription(const QString& id, const QBluetoothUuid& uuid)
{
    if (Device* d = device(id))
        d->failingSubscriptions.insert(uuid);
}

// The reply applies to every control point write that begins with this byte, not just to the next
// one, until another script for the same byte replaces it.
void SimCentral::script(const QString& id, quint8 opCode, SimReply reply)
{
    if (Device* d = device(id))
        d->replies.insert(opCode, reply);
}

// Includes writes that failed or came without a link, since write() logs before it checks
// anything.
QList<QByteArray> SimCentral::controlWrites(const QString& id) const
{
    QList<QByteArray> out;
    for (const SimWrite& w : m_writes)
        if (w.device == id && w.uuid == bleUuid(kControlPoint))
            out.append(w.bytes);
    return out;
}

// Empties the records only; devices, links, subscriptions and scripted replies stay as they are.
void SimCentral::clearLogs()
{
    m_writes.clear();
    m_reads.clear();
    m_connectRequests.clear();
    m_scanStarts = 0;
    m_retrievals.clear();
}

void SimCentral::settle()
{
    // Handlers may queue more work while events are delivered, hence the rounds. The limit ends
    // the loop if two sides keep answering each other.
    for (int round = 0; round < 10000 && hasQueuedEvents(); ++round)
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// A device is reported if at least one advertised service is among those scanned for, so a scan
// with an empty list reports none.
void SimCentral::sight(const Device& d)
{
    if (!d.inRange)
        return;
    const bool wanted = std::any_of(d.table.advertised.begin(), d.table.advertised.end(),
                                    [this](const QBluetoothUuid& u) { return m_scanServices.contains(u); });
    if (!wanted)
        return;
    const BleSighting sighting{d.table.id, d.table.advertised, d.table.localName, d.table.name, d.table.rssi};
    // The scan may have been stopped between posting and delivery, and no sighting should follow
    // that.
    post([this, sighting] {
        if (m_scanning)
            emit discovered(sighting);
    });
}

// While the radio is not on, the request is dropped and not remembered. Called again during a
// scan, it takes the new services and sights the devices once more, without counting another
// start.
void SimCentral::scan(const QList<QBluetoothUuid>& services)
{
    if (m_state != BleRadioState::poweredOn)
        return;
    m_scanServices = services;
    if (!m_scanning)
        ++m_scanStarts;
    m_scanning = true;
    for (const QString& id : m_order)
        sight(m_devices[id]);
}

void SimCentral::stopScan()
{
    m_scanning = false;
}

std::optional<BlePeripheral> SimCentral::peripheral(const QString& id) const
{
    const Device* d = device(id);
    if (!d)
        return std::nullopt;
    return BlePeripheral{id, d->table.name, d->link};
}

// Answers with the devices in the table, in the order asked, and leaves unknown ids out. The
// answer comes even when the list is empty, and it shows each link's state at the time of
// delivery.
void SimCentral::retrievePeripherals(const QStringList& ids, std::function<void(const QList<BlePeripheral>&)> answer)
{
    m_retrievals.append(ids);
    post([this, ids, answer = std::move(answer)] {
        QList<BlePeripheral> known;
        for (const QString& id : ids)
            if (const auto p = peripheral(id))
                known.append(*p);
        answer(known);
    });
}

// Every request is counted, including those for an unknown device or with the radio off, which
// otherwise have no effect. A device out of range stays connecting until setInRange brings it
// back.
void SimCentral::connectPeripheral(const QString& id)
{
    m_connectRequests[id] += 1;
    Device* d = device(id);
    if (!d || m_state != BleRadioState::poweredOn)
        return;
    if (d->link == BlePeripheralState::connected) {
        // Asked again on a link that is up: reported connected, as a platform central does.
        post([this, id] {
            if (const Device* d = device(id); d && d->link == BlePeripheralState::connected)
                emit connected(id);
        });
        return;
    }
    d->link = BlePeripheralState::connecting;
    if (d->inRange)
        beginConnect(*d);
}

// Called again for a device that is still connecting, this posts a second attempt. That one finds
// the link already up and stops, so connected is reported once.
void SimCentral::beginConnect(Device& d)
{
    const QString id = d.table.id;
    if (!d.connectable) {
        d.link = BlePeripheralState::disconnected;
        post([this, id] { emit failedToConnect(id); });
        return;
    }
    // A cancellation, a radio switched off or a device gone out of range may come before delivery;
    // the attempt then ends without a signal. In the last case the link is still connecting, and
    // the return into range starts a new attempt.
    post([this, id] {
        Device* d = device(id);
        if (!d || d->link != BlePeripheralState::connecting || !d->inRange || m_state != BleRadioState::poweredOn)
            return;
        d->link = BlePeripheralState::connected;
        d->discovered.clear();
        d->notifying.clear();
        emit connected(id);
    });
}

// A connection still being made is cancelled the same way and also reported as disconnected. With
// no link at all, nothing is reported.
void SimCentral::cancelConnection(const QString& id)
{
    Device* d = device(id);
    if (!d || d->link == BlePeripheralState::disconnected)
        return;
    linkLost(*d);
}

void SimCentral::discoverServices(const QString& id, const QList<QBluetoothUuid>& uuids)
{
    Device* d = device(id);
    if (!d || d->link != BlePeripheralState::connected)
        return;
    post([this, id, uuids] {
        Device* d = device(id);
        if (!d || d->link != BlePeripheralState::connected)
            return;
        d->discovered.clear();
        // The handle is the position in the full table plus one, whatever the filter. Asking the
        // trainer for its battery alone gives handle 2, not 1. An empty filter takes every
        // service.
        for (int i = 0; i < d->table.services.size(); ++i)
            if (uuids.isEmpty() || uuids.contains(d->table.services[i].uuid))
                d->discovered.append(BleService{i + 1, d->table.services[i].uuid, {}});
        emit servicesDiscovered(id);
    });
}

// The service handle must come from a discovery on the current link; for another one no signal is
// sent.
void SimCentral::discoverCharacteristics(const QString& id, int service, const QList<QBluetoothUuid>& uuids)
{
    post([this, id, service, uuids] {
        Device* d = device(id);
        if (!d || d->link != BlePeripheralState::connected)
            return;
        for (BleService& s : d->discovered) {
            if (s.handle != service)
                continue;
            // The handle matched a discovered service, and those are made from table positions
            // plus one, so the index lies within the table.
            const SimService& table = d->table.services[service - 1];
            s.characteristics.clear();
            for (int i = 0; i < table.characteristics.size(); ++i) {
                const SimCharacteristic& c = table.characteristics[i];
                if (uuids.isEmpty() || uuids.contains(c.uuid))
                    s.characteristics.append(
                        BleCharacteristic{id, service, s.uuid, handleOf(service - 1, i), c.uuid, c.properties});
            }
            emit characteristicsDiscovered(id, service);
        }
    });
}

QList<BleService> SimCentral::services(const QString& id) const
{
    const Device* d = device(id);
    return d ? d->discovered : QList<BleService>();
}

// Finds the entry from the handles alone: each service has a block of 16, with its first
// characteristic at the block's start plus one. The trainer's battery level has service 2 and
// handle 33, and 33 - 32 - 1 gives index 0. Handles outside the table give null.
SimCharacteristic* SimCentral::tableEntry(Device& d, const BleCharacteristic& c)
{
    const int serviceIndex = c.service - 1;
    const int index = c.handle - (serviceIndex + 1) * 16 - 1;
    if (serviceIndex < 0 || serviceIndex >= d.table.services.size())
        return nullptr;
    SimService& s = d.table.services[serviceIndex];
    if (index < 0 || index >= s.characteristics.size())
        return nullptr;
    return &s.characteristics[index];
}

// The request is logged before any check. Without a link it gets no answer, unlike a write; a
// characteristic that cannot be read is answered with an empty value and a failure.
void SimCentral::read(const BleCharacteristic& c)
{
    m_reads.append(SimRead{c.device, c.uuid});
    Device* d = device(c.device);
    if (!d || d->link != BlePeripheralState::connected)
        return;
    const SimCharacteristic* entry = tableEntry(*d, c);
    const bool ok = entry && (entry->properties & BleProperty::read);
    const QByteArray value = ok ? entry->value : QByteArray();
    post([this, c, value, ok] { emit valueUpdated(c, value, ok); });
}

void SimCentral::subscribe(const BleCharacteristic& c)
{
    Device* d = device(c.device);
    if (!d || d->link != BlePeripheralState::connected)
        return;
    const bool ok = c.canNotifyOrIndicate() && !d->failingSubscriptions.contains(c.uuid);
    // Recorded before the answer is delivered, so isNotifying is true at once and a push made in
    // between is already reported.
    if (ok)
        d->notifying.insert(c.handle);
    post([this, c, ok] { emit subscribed(c, ok); });
}

bool SimCentral::isNotifying(const BleCharacteristic& c) const
{
    const Device* d = device(c.device);
    return d && d->notifying.contains(c.handle);
}

// Logs the write, then either stores the value or treats it as a command to the control point. A
// write without a link is answered as failed.
void SimCentral::write(const BleCharacteristic& c, const QByteArray& value)
{
    m_writes.append(SimWrite{c.device, c.uuid, value});
    Device* d = device(c.device);
    if (!d || d->link != BlePeripheralState::connected) {
        post([this, c] { emit written(c, false); });
        return;
    }
    // Other characteristics simply keep the value, and a later read returns it. An empty control
    // point write holds no command byte, so it ends here as well.
    if (c.uuid != bleUuid(kControlPoint) || value.isEmpty()) {
        if (SimCharacteristic* entry = tableEntry(*d, c))
            entry->value = value;
        post([this, c] { emit written(c, true); });
        return;
    }
    const quint8 op = quint8(value[0]);
    // A command without a script is accepted.
    const SimReply reply = d->replies.value(op, SimReply::accept());
    if (reply.kind == SimReply::Kind::failWrite) {
        post([this, c] { emit written(c, false); });
        return;
    }
    post([this, c] { emit written(c, true); });
    // The write itself succeeds, but no indication follows, which lets a caller's wait for the
    // answer run out.
    if (reply.kind == SimReply::Kind::silent)
        return;
    // The target is signed and comes low byte first: 05 2C 01 gives 0x012C, so the feed then
    // reports 300 W. A shorter command leaves the power as it was, and so does a reply that is not
    // an acceptance.
    if (reply.kind == SimReply::Kind::accept && op == 0x05 && value.size() >= 3)
        m_feedPower = qint16(quint16(quint8(value[1])) | quint16(quint8(value[2])) << 8);
    else if (reply.kind == SimReply::Kind::accept && (op == 0x04 || op == 0x08 || op == 0x01))
        m_feedPower = 0;
    // Sent after the write's own confirmation is posted, and only reported if the control point is
    // subscribed. The second byte repeats the command, so the listener can match the answer to it.
    push(c.device, c.uuid, bytes({0x80, op, reply.resultCode}));
}

} // namespace veltrano
