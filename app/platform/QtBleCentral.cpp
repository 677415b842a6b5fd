/*
 * Turns QtBluetooth's discovery, controllers and services into BleCentral's calls and signals,
 * with one Link for each device id. connectPeripheral() marks a link as wanted, a sighting or a
 * backoff timer lets tryConnect() go on, and the controller's signals then lead to servicesFound()
 * and serviceDetailsFound() as the caller asks for services and characteristics, in that order.
 * Reads, writes and subscriptions queue on their service until opDone() pairs them with a result.
 * dropController() is the common way out of a connection, whether it failed, ended, was cancelled
 * or lost the radio. Signals to the caller are emitted from within post().
 */
#include "platform/QtBleCentral.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QLowEnergyController>
#include <QLowEnergyService>

#include <algorithm>
#include <cmath>

namespace veltrano {

namespace {

// QtBluetooth keeps attribute handles to itself: a characteristic is named by its
// service's handle and its place in the service.
int characteristicHandle(int service, const QLowEnergyService* object, const QLowEnergyCharacteristic& c)
{
    if (!object)
        return 0;
    // Positions count from 1, which leaves 0 to mean "not found": the third characteristic of
    // service 2 is 2 * 256 + 2 + 1 = 515. The place is taken in the service's full list, so a
    // caller's filter does not change it.
    const QList<QLowEnergyCharacteristic> all = object->characteristics();
    for (int i = 0; i < all.size(); ++i)
        if (all[i] == c)
            return service * 256 + i + 1;
    return 0;
}

// The addresses of the device objects in BlueZ's answer to GetManagedObjects;
// nothing when it did not answer, so that nothing is known either way.
std::optional<QSet<QString>> bluezDevices(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()
        || !reply.arguments().front().canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument objects = reply.arguments().front().value<QDBusArgument>();
    if (objects.currentType() != QDBusArgument::MapType)
        return std::nullopt;
    const QString deviceInterface = QStringLiteral("org.bluez.Device1");
    QSet<QString> devices;
    objects.beginMap();
    while (!objects.atEnd()) {
        QDBusObjectPath path;
        QMap<QString, QVariantMap> interfaces;
        // An entry is read to its end before it is judged. Skipping one half-read would leave the
        // argument's cursor inside it and spoil the entries that follow.
        objects.beginMapEntry();
        objects >> path >> interfaces;
        objects.endMapEntry();
        const auto device = interfaces.constFind(deviceInterface);
        // Adapters and other BlueZ objects are in the same map; they lack the device interface.
        if (device == interfaces.constEnd())
            continue;
        if (const auto id = bleDeviceId(device->value(QStringLiteral("Address")).toString()))
            devices.insert(*id);
    }
    objects.endMap();
    return devices;
}

} // namespace

QtBleCentral::QtBleCentral(const Clock* clock, Scheduler* scheduler, QObject* parent)
    : BleCentral(parent)
{
    // The clock is settled before the scheduler because a scheduler made here runs on it. Backoff
    // times are read from this same clock.
    if (!clock) {
        m_ownClock = std::make_unique<SystemClock>();
        clock = m_ownClock.get();
    }
    if (!scheduler) {
        m_ownScheduler = std::make_unique<QtScheduler>(*clock);
        scheduler = m_ownScheduler.get();
    }
    m_clock = clock;
    m_scheduler = scheduler;

    m_local = new QBluetoothLocalDevice(this);
    connect(m_local, &QBluetoothLocalDevice::hostModeStateChanged, this, [this] { radioChanged(); });

    m_agent = new QBluetoothDeviceDiscoveryAgent(this);
    m_agent->setLowEnergyDiscoveryTimeout(0); // until stopped
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
            [this](const QBluetoothDeviceInfo& info) { sighted(info); });
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
            [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { sighted(info); });
    // A discovery that ends by itself starts again while it is needed; one that
    // failed is tried again a few seconds later, not in a tight loop.
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, [this] {
        // While a retry is pending, its timer does the restart. Otherwise the restart goes through
        // post() instead of calling start() from inside the agent's own signal.
        if (!m_discoveryRetry)
            post([this] { updateDiscovery(); });
    });
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, [this] {
        if (m_discoveryRetry)
            return;
        m_discoveryRetry = m_scheduler->singleShot(discoveryRetry, [this] {
            // Cleared first, since updateDiscovery() refuses to start the agent as long as a retry
            // is set.
            m_discoveryRetry.reset();
            updateDiscovery();
        });
    });

    radioChanged();
}

QtBleCentral::~QtBleCentral()
{
    // The timers' callbacks hold a bare `this`, so those still pending are cancelled before the
    // object goes.
    for (auto& [id, l] : m_links) {
        if (l.retryTimer)
            m_scheduler->cancel(*l.retryTimer);
        dropController(l);
    }
    if (m_discoveryRetry)
        m_scheduler->cancel(*m_discoveryRetry);
    // The agent and the local device outlive the members they would call into.
    m_agent->disconnect(this);
    m_local->disconnect(this);
    m_agent->stop();
}

void QtBleCentral::radioChanged()
{
    BleRadioState next = BleRadioState::unsupported;
    // Any host mode other than powered off counts as on. A change between two such modes,
    // connectable to discoverable for example, ends at the comparison below and is not reported.
    if (m_local->isValid())
        next = m_local->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleRadioState::poweredOff
                                                                            : BleRadioState::poweredOn;
    if (next == m_state)
        return;
    m_state = next;
    if (m_state != BleRadioState::poweredOn) {
        // Every link is gone; the radio's state report says so, not one event per device.
        m_scanWanted = false;
        for (auto& [id, l] : m_links) {
            dropController(l);
            l.state = BlePeripheralState::disconnected;
            l.wanted = false;
        }
    }
    updateDiscovery();
    post([this] { emit stateChanged(); });
}

// Adds an empty link for an id it does not know, so the id must already have been through
// bleDeviceId(), or one device could get two entries. findLink() leaves the map as it is and
// returns null.
QtBleCentral::Link& QtBleCentral::link(const QString& id)
{
    auto it = m_links.find(id);
    if (it == m_links.end()) {
        it = m_links.emplace(id, Link{}).first;
        it->second.id = id;
    }
    return it->second;
}

QtBleCentral::Link* QtBleCentral::findLink(const QString& id)
{
    auto it = m_links.find(id);
    return it == m_links.end() ? nullptr : &it->second;
}

const QtBleCentral::Link* QtBleCentral::findLink(const QString& id) const
{
    auto it = m_links.find(id);
    return it == m_links.end() ? nullptr : &it->second;
}

// Discovery runs while sightings are wanted or a connection waits for one.
void QtBleCentral::updateDiscovery()
{
    bool needed = m_scanWanted;
    // A link that has a controller has already had its sighting and needs no discovery for itself.
    for (const auto& [id, l] : m_links)
        if (l.wanted && l.state != BlePeripheralState::connected && !l.controller)
            needed = true;
    needed = needed && m_state == BleRadioState::poweredOn;
    // A pending retry holds back the start, so that a new scan() or connectPeripheral() cannot cut
    // short the pause after a failure. If the agent is already in the wanted condition, nothing
    // happens.
    if (needed && !m_agent->isActive() && !m_discoveryRetry)
        m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    else if (!needed && m_agent->isActive())
        m_agent->stop();
}

void QtBleCentral::scan(const QList<QBluetoothUuid>& services)
{
    if (m_state != BleRadioState::poweredOn)
        return;
    // Both are set before the known devices are replayed below, because sighted() filters by them.
    // An empty list matches no device here, unlike the lists given to discoverServices() and
    // discoverCharacteristics(), where empty means no filter.
    m_scanServices = services;
    m_scanWanted = true;
    updateDiscovery();
    // Devices already known are reported again, as a new scan would.
    for (const QBluetoothDeviceInfo& info : m_agent->discoveredDevices())
        sighted(info);
}

void QtBleCentral::stopScan()
{
    m_scanWanted = false;
    updateDiscovery();
}

void QtBleCentral::sighted(const QBluetoothDeviceInfo& info)
{
    const auto id = bleDeviceId(info.address().toString());
    if (!id)
        return;
    Link& l = link(*id);
    l.info = info;
    // Reopens the way for tryConnect(), which after a failed attempt waits for a fresh sighting.
    // This and the connection below do not depend on a scan: discovery may be running just for a
    // waiting link.
    l.seenSinceFailure = true;
    if (l.wanted && !l.controller)
        tryConnect(*id);

    if (!m_scanWanted)
        return;
    const QList<QBluetoothUuid> advertised = info.serviceUuids();
    const bool match = std::any_of(advertised.begin(), advertised.end(),
                                   [this](const QBluetoothUuid& u) { return m_scanServices.contains(u); });
    if (!match)
        return;
    BleSighting s;
    s.id = *id;
    s.services = advertised;
    if (!info.name().isEmpty())
        s.name = info.name();
    s.rssi = info.rssi();
    // The scan is checked again on delivery, as stopScan() may have been called since the sighting
    // was posted.
    post([this, s] {
        if (m_scanWanted)
            emit discovered(s);
    });
}

// An id without a link is described as a nameless, disconnected device. peripheral() returns
// nullopt for it instead.
BlePeripheral QtBleCentral::describe(const QString& id) const
{
    BlePeripheral p{id, std::nullopt, BlePeripheralState::disconnected};
    if (const Link* l = findLink(id)) {
        if (l->info && !l->info->name().isEmpty())
            p.name = l->info->name();
        p.state = l->state;
    }
    return p;
}

std::optional<BlePeripheral> QtBleCentral::peripheral(const QString& id) const
{
    const auto normalised = bleDeviceId(id);
    if (!normalised || !findLink(*normalised))
        return std::nullopt;
    return describe(*normalised);
}

// A device BlueZ knows (paired, or seen and kept) has its object there, whether
// or not it is around now; that shows when it is sighted, which a connection
// waits for. One removed in the desktop's Bluetooth settings is gone. BlueZ is
// asked once for all of them, and the loop runs on while it thinks.
void QtBleCentral::retrievePeripherals(const QStringList& ids, std::function<void(const QList<BlePeripheral>&)> answer)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                                             QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                             QStringLiteral("GetManagedObjects"));
    // A watcher whose call has already failed reports from the loop too.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call, bluezAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, ids, answer = std::move(answer)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const std::optional<QSet<QString>> known = bluezDevices(w->reply());
                QList<BlePeripheral> out;
                for (const QString& raw : ids) {
                    const auto id = bleDeviceId(raw);
                    if (!id)
                        continue;
                    const BlePeripheral p = describe(*id);
                    // Left out only when BlueZ did answer, does not list the device, and no
                    // connection is up or being made. Without an answer every well-formed id is
                    // kept: of one listed id, one unlisted id and one malformed id, the caller
                    // gets the first alone, or the first two if BlueZ stayed silent.
                    if (p.state == BlePeripheralState::disconnected && known && !known->contains(*id))
                        continue;
                    out.append(p);
                }
                answer(out);
            });
}

void QtBleCentral::connectPeripheral(const QString& rawId)
{
    // A malformed id or a radio that is off ends the call without any signal, so callers should
    // not wait for an answer in those cases.
    const auto id = bleDeviceId(rawId);
    if (!id || m_state != BleRadioState::poweredOn)
        return;
    Link& l = link(*id);
    if (l.state == BlePeripheralState::connected) {
        // BlueZ keeps the link; the caller still hears that it is connected.
        post([this, id = *id] {
            if (const Link* l = findLink(id); l && l->state == BlePeripheralState::connected)
                emit connected(id);
        });
        return;
    }
    if (l.controller)
        return; // an attempt is under way and will report
    // From here the link counts as connecting, even while it still waits for a sighting or for its
    // backoff to pass. That wait has no time limit here; it ends with a connection, a failure,
    // cancelConnection() or the radio going off.
    l.wanted = true;
    l.state = BlePeripheralState::connecting;
    tryConnect(*id);
}

void QtBleCentral::tryConnect(const QString& id)
{
    // Runs again whenever one of its conditions may have changed: on the caller's request, on a
    // sighting and when the backoff timer fires. An early return below leaves `wanted` set, so
    // that the next of these picks the attempt up again.
    Link& l = link(id);
    if (!l.wanted || l.controller || m_state != BleRadioState::poweredOn)
        return;
    if (!l.info || !l.seenSinceFailure) {
        updateDiscovery(); // wait for a sighting
        return;
    }
    // If a failure set retryAt to 104 and the caller asks again at 101, the timer is set for 3
    // seconds.
    const double wait = l.retryAt - m_clock->monotonic();
    if (wait > 0) {
        // Sightings can come many times during the wait; one timer serves them all.
        if (!l.retryTimer)
            l.retryTimer = m_scheduler->singleShot(wait, [this, id] {
                if (Link* l = findLink(id)) {
                    // The timer is spent, and its id must be cleared before the call. Otherwise
                    // tryConnect() would take it for a running one and set no new timer if some
                    // wait were left.
                    l->retryTimer.reset();
                    tryConnect(id);
                }
            });
        return;
    }
    // The time may have passed without the timer having fired yet, when a sighting got here first.
    if (l.retryTimer) {
        m_scheduler->cancel(*l.retryTimer);
        l.retryTimer.reset();
    }

    auto* controller = QLowEnergyController::createCentral(*l.info, this);
    l.controller = controller;
    l.services.clear();
    l.servicesAsked = false;
    l.notifying.clear();
    // Each of these handlers looks the link up again and compares controllers, so that a signal
    // from a controller already replaced or dropped cannot touch the current attempt.
    connect(controller, &QLowEnergyController::connected, this, [this, id, controller] {
        Link* l = findLink(id);
        if (!l || l->controller != controller)
            return;
        l->state = BlePeripheralState::connected;
        // The request is fulfilled, so later sightings do not start another attempt. A successful
        // connection is also what sets the backoff back to its beginning.
        l->wanted = false;
        l->failures = 0;
        l->retryAt = 0;
        post([this, id] { emit connected(id); });
    });
    connect(controller, &QLowEnergyController::disconnected, this, [this, id, controller] {
        Link* l = findLink(id);
        if (!l || l->controller != controller)
            return;
        // A controller that disconnects before it ever connected is a failed attempt, which adds
        // backoff; the end of a live link does not.
        if (l->state == BlePeripheralState::connected)
            linkDown(id);
        else
            connectionFailed(id);
    });
    connect(controller, &QLowEnergyController::errorOccurred, this, [this, id, controller] {
        Link* l = findLink(id);
        if (!l || l->controller != controller)
            return;
        // On a live link an error counts as its end only if the controller has fallen back to
        // unconnected; after other errors the link stays up. If an error and a disconnect both
        // arrive, the first one drops the controller and the second finds nothing to do.
        if (l->state == BlePeripheralState::connected) {
            if (controller->state() == QLowEnergyController::UnconnectedState)
                linkDown(id);
        } else {
            connectionFailed(id);
        }
    });
    connect(controller, &QLowEnergyController::discoveryFinished, this, [this, id, controller] {
        Link* l = findLink(id);
        if (l && l->controller == controller)
            servicesFound(id);
    });
    // Started after the handlers are in place, so that an early error is not missed.
    controller->connectToDevice();
}

// Releases the controller and its services but leaves `state` and `wanted` to the caller. Requests
// still pending vanish with the services and get no answer of their own; the caller of the central
// has to take the end of the connection as their end.
void QtBleCentral::dropController(Link& l)
{
    if (!l.controller)
        return;
    QLowEnergyController* controller = l.controller;
    // Cleared and disconnected before disconnectFromDevice(), so that the disconnect asked for
    // here does not come back as linkDown() or connectionFailed().
    l.controller = nullptr;
    controller->disconnect(this);
    for (Service& s : l.services)
        if (s.object) {
            s.object->disconnect(this);
            s.object->deleteLater();
        }
    l.services.clear();
    l.servicesAsked = false;
    l.notifying.clear();
    if (controller->state() != QLowEnergyController::UnconnectedState)
        controller->disconnectFromDevice();
    // Deleted later because this often runs inside one of the controller's own signals.
    controller->deleteLater();
}

void QtBleCentral::connectionFailed(const QString& id)
{
    Link& l = link(id);
    dropController(l);
    l.state = BlePeripheralState::disconnected;
    // There is no automatic second attempt. The caller asks again, and the backoff only delays
    // that request.
    l.wanted = false;
    l.failures += 1;
    // The count is raised first, so the exponent starts at 0: the waits are firstBackoff times 1,
    // 2, 4 and so on, up to maxBackoff.
    l.retryAt = m_clock->monotonic() + std::min(maxBackoff, firstBackoff * std::pow(2.0, l.failures - 1));
    // BlueZ may have forgotten the device: the next attempt waits for a sighting.
    l.seenSinceFailure = false;
    post([this, id] { emit failedToConnect(id); });
}

// Unlike connectionFailed(), this sets no backoff and keeps the last sighting valid, so a new
// connectPeripheral() can go ahead at once.
void QtBleCentral::linkDown(const QString& id)
{
    Link& l = link(id);
    dropController(l);
    l.state = BlePeripheralState::disconnected;
    l.wanted = false;
    post([this, id] { emit disconnected(id); });
}

void QtBleCentral::cancelConnection(const QString& rawId)
{
    const auto id = bleDeviceId(rawId);
    if (!id)
        return;
    Link* l = findLink(*id);
    if (!l)
        return;
    if (l->retryTimer) {
        m_scheduler->cancel(*l->retryTimer);
        l->retryTimer.reset();
    }
    // An attempt still under way counts too: cancelling it is reported as disconnected, not as
    // failedToConnect. A link that was already down produces no signal.
    const bool wasUp = l->state != BlePeripheralState::disconnected;
    dropController(*l);
    l->state = BlePeripheralState::disconnected;
    l->wanted = false;
    if (wasUp)
        post([this, id = *id] { emit disconnected(id); });
    // This link may have been the last reason for discovery to run.
    updateDiscovery();
}

void QtBleCentral::discoverServices(const QString& rawId, const QList<QBluetoothUuid>& uuids)
{
    const auto id = bleDeviceId(rawId);
    Link* l = id ? findLink(*id) : nullptr;
    if (!l || !l->controller || l->state != BlePeripheralState::connected)
        return;
    l->wantedServices = uuids;
    // QtBluetooth is asked once per connection. A later call is answered from the known services
    // with the new filter; if the first discovery is still running, its end uses the filter stored
    // just above.
    if (l->servicesAsked) {
        if (l->controller->state() == QLowEnergyController::DiscoveredState)
            servicesFound(*id);
        return;
    }
    l->servicesAsked = true;
    l->controller->discoverServices();
}

void QtBleCentral::servicesFound(const QString& id)
{
    Link& l = link(id);
    if (!l.controller)
        return;
    // Numbered once per connection, so handles the caller already holds stay valid when this runs
    // again for another filter.
    if (l.services.empty()) {
        int handle = 0;
        QSet<QBluetoothUuid> seen;
        for (const QBluetoothUuid& uuid : l.controller->services()) {
            // Repeated UUIDs use up a number too: services A, A, B give handle 1 to A and 3 to B.
            ++handle;
            if (seen.contains(uuid))
                continue; // QtBluetooth opens one service object per UUID
            seen.insert(uuid);
            Service s;
            s.handle = handle;
            s.uuid = uuid;
            l.services.push_back(std::move(s));
        }
    }
    for (Service& s : l.services) {
        // Services opened for an earlier filter stay open, so filters add up over a connection.
        // One that was never opened has no object, and services() leaves it out.
        if (s.object || !(l.wantedServices.isEmpty() || l.wantedServices.contains(s.uuid)))
            continue;
        s.object = l.controller->createServiceObject(s.uuid, this);
        if (!s.object)
            continue;
        const int handle = s.handle;
        QLowEnergyService* object = s.object;
        // Finds the service afresh for each signal instead of keeping a pointer, since
        // dropController() may have emptied the list. Comparing the objects rules out a service of
        // a later connection that has the same handle.
        auto current = [this, id, handle, object]() -> Service* {
            Link* l = findLink(id);
            Service* s = l ? findService(*l, handle) : nullptr;
            return s && s->object == object ? s : nullptr;
        };
        connect(object, &QLowEnergyService::stateChanged, this, [this, id, handle, current](QLowEnergyService::ServiceState st) {
            if (st == QLowEnergyService::RemoteServiceDiscovered && current())
                serviceDetailsFound(id, handle);
        });
        connect(object, &QLowEnergyService::characteristicRead, this,
                [this, id, handle, current](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                    if (current())
                        opDone(id, handle, Op::read, characteristicHandle(handle, current()->object, c), true, value);
                });
        connect(object, &QLowEnergyService::characteristicWritten, this,
                [this, id, handle, current](const QLowEnergyCharacteristic& c, const QByteArray&) {
                    if (current())
                        opDone(id, handle, Op::write, characteristicHandle(handle, current()->object, c), true);
                });
        connect(object, &QLowEnergyService::descriptorWritten, this,
                [this, id, handle, current](const QLowEnergyDescriptor& d, const QByteArray&) {
                    Service* s = current();
                    if (!s || !s->object)
                        return;
                    // The signal names just the descriptor, so its characteristic is found by
                    // comparing configuration descriptors.
                    for (const QLowEnergyCharacteristic& c : s->object->characteristics())
                        if (c.clientCharacteristicConfiguration() == d)
                            opDone(id, handle, Op::subscribe, characteristicHandle(handle, s->object, c), true);
                });
        connect(object, &QLowEnergyService::characteristicChanged, this,
                [this, id, handle, current](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                    Service* s = current();
                    if (!s)
                        return;
                    const int h = characteristicHandle(handle, s->object, c);
                    // A characteristic that the last filter left out is not in this list, and its
                    // notifications are dropped.
                    for (const BleCharacteristic& bc : s->characteristics)
                        if (bc.handle == h)
                            post([this, bc, value] { emit valueUpdated(bc, value, true); });
                });
        connect(object, &QLowEnergyService::errorOccurred, this,
                [this, id, handle, current](QLowEnergyService::ServiceError error) {
                    if (!current())
                        return;
                    // The error does not say which characteristic it concerns, so opDone() gets
                    // none and answers the oldest pending request of that kind.
                    switch (error) {
                    case QLowEnergyService::CharacteristicReadError:
                        opDone(id, handle, Op::read, std::nullopt, false);
                        break;
                    case QLowEnergyService::CharacteristicWriteError:
                        opDone(id, handle, Op::write, std::nullopt, false);
                        break;
                    case QLowEnergyService::DescriptorWriteError:
                        opDone(id, handle, Op::subscribe, std::nullopt, false);
                        break;
                    default:
                        break;
                    }
                });
    }
    post([this, id] { emit servicesDiscovered(id); });
}

QtBleCentral::Service* QtBleCentral::findService(Link& l, int handle)
{
    for (Service& s : l.services)
        if (s.handle == handle)
            return &s;
    return nullptr;
}

void QtBleCentral::discoverCharacteristics(const QString& rawId, int handle, const QList<QBluetoothUuid>& uuids)
{
    const auto id = bleDeviceId(rawId);
    Link* l = id ? findLink(*id) : nullptr;
    Service* s = l ? findService(*l, handle) : nullptr;
    if (!s || !s->object)
        return;
    // Stored before anything else, so that the latest filter applies even if the details are
    // already on their way. The service must have been opened by discoverServices(); otherwise the
    // call ends above without a signal.
    s->wanted = uuids;
    if (s->object->state() == QLowEnergyService::RemoteServiceDiscovered) {
        serviceDetailsFound(*id, handle);
        return;
    }
    if (!s->detailsAsked) {
        s->detailsAsked = true;
        // Values are not read along with the details; the caller reads the ones it needs.
        s->object->discoverDetails(QLowEnergyService::SkipValueDiscovery);
    }
}

void QtBleCentral::serviceDetailsFound(const QString& id, int handle)
{
    Link* l = findLink(id);
    Service* s = l ? findService(*l, handle) : nullptr;
    if (!s || !s->object)
        return;
    // Built anew each time, so a later filter replaces the earlier one here instead of adding to
    // it.
    s->characteristics.clear();
    for (const QLowEnergyCharacteristic& c : s->object->characteristics()) {
        if (!(s->wanted.isEmpty() || s->wanted.contains(c.uuid())))
            continue;
        s->characteristics.append(BleCharacteristic{id, handle, s->uuid, characteristicHandle(handle, s->object, c), c.uuid(),
                                                    quint8(int(c.properties()) & 0xFF)});
    }
    post([this, id, handle] { emit characteristicsDiscovered(id, handle); });
}

QList<BleService> QtBleCentral::services(const QString& rawId) const
{
    QList<BleService> out;
    const auto id = bleDeviceId(rawId);
    const Link* l = id ? findLink(*id) : nullptr;
    if (!l)
        return out;
    for (const Service& s : l->services)
        if (s.object)
            out.append(BleService{s.handle, s.uuid, s.characteristics});
    return out;
}

std::optional<QLowEnergyCharacteristic> QtBleCentral::findCharacteristic(const BleCharacteristic& c, Service** service)
{
    // The characteristic is looked up again for each request and needs a live connection.
    // `service` is written only on success, so callers must test the result before they use it.
    Link* l = findLink(c.device);
    Service* s = l && l->state == BlePeripheralState::connected ? findService(*l, c.service) : nullptr;
    if (!s || !s->object)
        return std::nullopt;
    for (const QLowEnergyCharacteristic& q : s->object->characteristics())
        if (characteristicHandle(c.service, s->object, q) == c.handle) {
            *service = s;
            return q;
        }
    return std::nullopt;
}

// Matches a result to the oldest request of its kind on the service.
void QtBleCentral::opDone(const QString& id, int handle, Op op, std::optional<int> characteristicHandle, bool ok,
                          const QByteArray& value)
{
    Link* l = findLink(id);
    Service* s = l ? findService(*l, handle) : nullptr;
    if (!s)
        return;
    // With reads of A and then B pending, a result for B answers B and leaves A waiting, while an
    // error without a characteristic answers A.
    auto it = std::find_if(s->pending.begin(), s->pending.end(), [&](const PendingOp& p) {
        return p.op == op && (!characteristicHandle || p.characteristic.handle == *characteristicHandle);
    });
    if (it == s->pending.end())
        return;
    // Copied out, because erasing the entry invalidates the iterator.
    const BleCharacteristic c = it->characteristic;
    s->pending.erase(it);
    switch (op) {
    case Op::read:
        post([this, c, value, ok] { emit valueUpdated(c, value, ok); });
        break;
    case Op::write:
        post([this, c, ok] { emit written(c, ok); });
        break;
    case Op::subscribe:
        // Recorded before the signal is posted, so isNotifying() is already true when the caller
        // hears of the subscription.
        if (ok)
            l->notifying.insert(c.handle);
        post([this, c, ok] { emit subscribed(c, ok); });
        break;
    }
}

void QtBleCentral::read(const BleCharacteristic& c)
{
    Service* s = nullptr;
    const auto q = findCharacteristic(c, &s);
    if (!q) {
        // A request that cannot be made is answered as failed, so the caller is not left waiting;
        // subscribe() and write() do the same.
        post([this, c] { emit valueUpdated(c, {}, false); });
        return;
    }
    // Queued before the call, so that a result finds its entry however soon it comes.
    s->pending.append({Op::read, c});
    s->object->readCharacteristic(*q);
}

void QtBleCentral::subscribe(const BleCharacteristic& c)
{
    Service* s = nullptr;
    const auto q = findCharacteristic(c, &s);
    // A default descriptor is invalid, so a missing characteristic and a missing configuration
    // descriptor fail the same test.
    const QLowEnergyDescriptor cccd = q ? q->clientCharacteristicConfiguration() : QLowEnergyDescriptor();
    if (!q || !cccd.isValid() || !c.canNotifyOrIndicate()) {
        post([this, c] { emit subscribed(c, false); });
        return;
    }
    s->pending.append({Op::subscribe, c});
    // Notifications are preferred where the characteristic offers both; indications are the
    // fallback.
    s->object->writeDescriptor(cccd, (c.properties & BleProperty::notify) ? QLowEnergyCharacteristic::CCCDEnableNotification
                                                                          : QLowEnergyCharacteristic::CCCDEnableIndication);
}

bool QtBleCentral::isNotifying(const BleCharacteristic& c) const
{
    const Link* l = findLink(c.device);
    // The set is emptied with the controller, so after a reconnection each characteristic has to
    // be subscribed again.
    return l && l->notifying.contains(c.handle);
}

void QtBleCentral::write(const BleCharacteristic& c, const QByteArray& value)
{
    Service* s = nullptr;
    const auto q = findCharacteristic(c, &s);
    if (!q) {
        post([this, c] { emit written(c, false); });
        return;
    }
    s->pending.append({Op::write, c});
    // Written with response, because characteristicWritten, which completes the pending entry, is
    // emitted only for acknowledged writes.
    s->object->writeCharacteristic(*q, value, QLowEnergyService::WriteWithResponse);
}

} // namespace veltrano
