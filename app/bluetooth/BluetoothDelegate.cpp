// The central's callbacks: radio state, sightings, connections, GATT discovery,
// subscriptions, writes and values, and where each piece of data goes.

#include "bluetooth/Bluetooth.h"
#include "base/Text.h"

#include <QSet>

namespace veltrano {

namespace {

// The text form of a service UUID: four upper-case hexadecimal digits for a
// 16-bit number, else the full form.
QString uuidString(const QBluetoothUuid& uuid)
{
    // A short number is padded and raised to upper case: 0x180f gives "180F" and 0x2a gives
    // "002A".
    bool isShort = false;
    const quint16 n = uuid.toUInt16(&isShort);
    if (isShort)
        return QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0')).toUpper();
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// Needed once for each new central. The manager is the receiver of every connection, so a single
// disconnect(this) on the central undoes them all. A lost connection and a failed attempt share
// one handler and are both followed by a new attempt for a remembered device.
void Bluetooth::attachCentral()
{
    BleCentral* c = m_central.get();
    if (!c)
        return;
    connect(c, &BleCentral::stateChanged, this, &Bluetooth::centralStateChanged);
    connect(c, &BleCentral::discovered, this, &Bluetooth::discovered);
    connect(c, &BleCentral::connected, this, &Bluetooth::peripheralConnected);
    connect(c, &BleCentral::disconnected, this, &Bluetooth::reconnectIfOurs);
    connect(c, &BleCentral::failedToConnect, this, &Bluetooth::reconnectIfOurs);
    connect(c, &BleCentral::servicesDiscovered, this, &Bluetooth::handleServices);
    connect(c, &BleCentral::characteristicsDiscovered, this, &Bluetooth::characteristicsFound);
    connect(c, &BleCentral::subscribed, this, &Bluetooth::subscriptionResult);
    connect(c, &BleCentral::written, this, &Bluetooth::writeResult);
    connect(c, &BleCentral::valueUpdated, this, &Bluetooth::valueArrived);
}

// Adds the device or refreshes its name. Passing no name keeps the one already known, and the
// state of an existing entry is left alone.
void Bluetooth::notePeripheral(const QString& id, const std::optional<QString>& name)
{
    BlePeripheral p = m_peripherals.value(id, BlePeripheral{id, std::nullopt, BlePeripheralState::disconnected});
    if (name)
        p.name = name;
    m_peripherals.insert(id, p);
}

void Bluetooth::centralStateChanged()
{
    const BleRadioState state = m_central->state();
    // The order matters: the two calls below depend on m_availability being ready.
    // reconnectRemembered() then raises m_reconnectPending if it has devices to ask about, which
    // makes updateScanning() wait for the answer; with none saved, scanning is decided at once.
    setAvailability(state);
    if (state == BleRadioState::poweredOn) {
        reconnectRemembered();
        updateScanning();
    }
}

void Bluetooth::setAvailability(BleRadioState state)
{
    BluetoothAvailability availability = BluetoothAvailability::unknown;
    switch (state) {
    case BleRadioState::poweredOn:
        availability = BluetoothAvailability::ready;
        break;
    case BleRadioState::poweredOff:
        availability = BluetoothAvailability::off;
        break;
    case BleRadioState::unauthorized:
        availability = BluetoothAvailability::unauthorized;
        break;
    case BleRadioState::unsupported:
        availability = BluetoothAvailability::unsupported;
        break;
    // Both are passing conditions, so screens see the availability as unknown rather than as off.
    case BleRadioState::unknown:
    case BleRadioState::resetting:
        break;
    }
    assign(m_availability, availability, &Bluetooth::availabilityChanged);
    // Everything below is teardown and applies to each state other than powered on.
    if (state == BleRadioState::poweredOn)
        return;
    // The link drops to none, not to connecting, since no attempt is running with the radio away.
    // The ids in m_trainer and m_strap stay, so the slots remain taken.
    if (m_trainer)
        setTrainerLink(LinkState::none);
    if (m_strap)
        setStrapLink(LinkState::none);
    // Also ends a release that is still waiting, so its callback does not depend on the radio
    // coming back.
    resetControl();
    m_readings.trainerDropped();
    m_readings.strapDropped();
    for (BatterySlot slot : allBatterySlots)
        batteryLinkDown(slot);
}

void Bluetooth::discovered(const BleSighting& sighting)
{
    QSet<QString> serviceTexts;
    for (const QBluetoothUuid& u : sighting.services)
        serviceTexts.insert(uuidString(u));
    const bool listedAsTrainer = std::any_of(m_found.begin(), m_found.end(), [&](const FoundDevice& d) {
        return d.id == sighting.id && d.kind == DeviceKind::trainer;
    });
    // Tells classify() that this id is already held or listed as a trainer, so the decision need
    // not rest on the services in this one sighting alone.
    const bool seenAsTrainer = isTrainer(sighting.id) || listedAsTrainer;
    const auto sensorClass = classify(serviceTexts, seenAsTrainer);
    if (!sensorClass)
        return;
    // The advertised name wins over the one the system knows, and the placeholder is used only
    // when both are missing. The placeholder goes to the found list but not into m_peripherals,
    // which gets the sighting's own name or none.
    QString name;
    if (sighting.localName)
        name = *sighting.localName;
    else if (sighting.name)
        name = *sighting.name;
    else
        name = text("Unnamed device");
    notePeripheral(sighting.id, sighting.name);
    const DeviceKind kind = *sensorClass == SensorClass::trainer ? DeviceKind::trainer : DeviceKind::heartRate;
    setFound(FoundDevice{sighting.id, name, kind, sighting.rssi});
    // A trainer that turns up after the search time has run out withdraws the not-found notice.
    if (*sensorClass == SensorClass::trainer)
        setTrainerNotFound(false);
}

void Bluetooth::peripheralConnected(const QString& id)
{
    notePeripheral(id, std::nullopt);
    // The link is marked before services are requested, so the handlers that follow already find
    // the slot connected.
    setLink(id, LinkState::connected);
    m_central->discoverServices(id, connectedServices());
}

// Sets the link of the slot holding this id; for an id in neither slot only the scanning check
// runs. Connecting counts as down just as none does: the control state, live readings and battery
// polling of the old connection must not carry over into the next.
void Bluetooth::setLink(const QString& id, LinkState state)
{
    if (isTrainer(id)) {
        setTrainerLink(state);
        if (state != LinkState::connected) {
            resetControl();
            m_readings.trainerDropped();
            batteryLinkDown(BatterySlot::trainer);
        }
    } else if (isStrap(id)) {
        setStrapLink(state);
        if (state != LinkState::connected) {
            m_readings.strapDropped();
            batteryLinkDown(BatterySlot::strap);
        }
    }
    // The scan policy depends on both links, so it is asked again after each change.
    updateScanning();
}

void Bluetooth::reconnectIfOurs(const QString& id)
{
    // A device that was replaced no longer matches a slot when its disconnection is reported, so
    // it is not connected again.
    if (!isTrainer(id) && !isStrap(id))
        return;
    // Clears the old connection's state before the new attempt is requested. There is no retry
    // limit or delay here; each failure leads straight to another request.
    setLink(id, LinkState::connecting);
    if (m_central)
        m_central->connectPeripheral(id);
}

void Bluetooth::handleServices(const QString& id)
{
    const QList<BleService> found = m_central->services(id);
    if (isTrainer(id)) {
        const bool hasFitnessMachine = std::any_of(found.begin(), found.end(), [](const BleService& s) {
            return s.uuid == bleUuid(GATT::fitnessMachineService);
        });
        // A plain power meter has no fitness-machine service: it can supply power readings but
        // cannot be steered.
        setErgUnavailable(!hasFitnessMachine);
    }
    // One request for each service; every answer arrives in characteristicsFound() with the handle
    // of its service.
    for (const BleService& s : found)
        m_central->discoverCharacteristics(id, s.handle, characteristics());
}

void Bluetooth::characteristicsFound(const QString& id, int service)
{
    for (const BleService& s : m_central->services(id)) {
        // Matched by handle and not by UUID, since a device may offer two services of the same
        // kind.
        if (s.handle != service)
            continue;
        for (const BleCharacteristic& c : s.characteristics) {
            // Kept before the subscription is requested, so the characteristic is in place when
            // the confirmation leads to controlPointReady() and the first write.
            if (c.uuid == bleUuid(GATT::fitnessMachineControlPoint) && isTrainer(id))
                m_controlPoint = c;
            // Batteries come first because they need both a read and a subscription or poll. The
            // trainer's fixed properties are read once, and whatever remains delivers its data by
            // subscription.
            if (batteryCharacteristics().contains(c.uuid))
                batteryFound(c);
            else if (readOnce().contains(c.uuid))
                m_central->read(c);
            else
                m_central->subscribe(c);
        }
    }
}

void Bluetooth::batteryFound(const BleCharacteristic& c)
{
    const auto slot = slotOf(c.device);
    if (!slot || !isFirstBattery(c))
        return;
    // Read at once, since a notification may not come until the level next changes.
    m_central->read(c);
    const bool notifies = c.canNotifyOrIndicate();
    // One moment for the poll's start and the request, so the first firing finds
    // the level due.
    const double now = m_clock.monotonic();
    // If the subscription is refused, subscriptionResult() passes it to batteryNotifyFailed(),
    // which falls back to polling.
    if (notifies)
        m_central->subscribe(c);
    else
        startBatteryPoll(*slot);
    if (c.uuid == bleUuid(GATT::batteryLevel))
        updateBattery(*slot, [&](BatteryTracker& t) { t.found(notifies, now); });
}

void Bluetooth::subscriptionResult(const BleCharacteristic& c, bool ok)
{
    if (!ok) {
        if (batteryCharacteristics().contains(c.uuid))
            batteryNotifyFailed(c);
        // A refused control point subscription ends here, so ergReady stays false and commands are
        // not sent.
        return;
    }
    // Readiness waits for this confirmation because the trainer answers commands by indication on
    // the same characteristic; an earlier write could miss its answer.
    if (c.uuid == bleUuid(GATT::fitnessMachineControlPoint) && isTrainer(c.device))
        controlPointReady();
}

void Bluetooth::writeResult(const BleCharacteristic& c, bool ok)
{
    // A successful write only means delivery. The request stays in flight until the trainer's
    // answer comes in as a value; after a failed write no answer is expected, so the queue is told
    // at once.
    if (ok || c.uuid != bleUuid(GATT::fitnessMachineControlPoint))
        return;
    const auto step = m_queue.writeFailed(m_clock.monotonic());
    m_queue = step.queue;
    handle(step.outcome, step.command);
}

void Bluetooth::valueArrived(const BleCharacteristic& c, const QByteArray& value, bool ok)
{
    // Only a null array is dropped here; one that is empty but not null still goes to the parsers.
    if (!ok || value.isNull())
        return;
    const Instant now = m_clock.now();
    // Data counts only from the slot it belongs to, so power from a device other than the held
    // trainer is ignored, as is a heart rate from anything but the strap.
    const bool fromTrainer = isTrainer(c.device);
    if (c.uuid == bleUuid(GATT::indoorBikeData)) {
        if (fromTrainer)
            if (const auto data = IndoorBikeData::parse(value))
                m_readings.bikeData(*data, now);
    } else if (c.uuid == bleUuid(GATT::cyclingPowerMeasurement)) {
        if (fromTrainer)
            if (const auto m = CyclingPowerMeasurement::parse(value))
                m_readings.cyclingPower(*m, now);
    } else if (c.uuid == bleUuid(GATT::heartRateMeasurement)) {
        if (isStrap(c.device))
            if (const auto bpm = HeartRateMeasurement::parse(value))
                m_readings.heartRate(*bpm, now);
    } else if (c.uuid == bleUuid(GATT::fitnessMachineControlPoint)) {
        if (fromTrainer)
            controlResponse(value);
    } else if (c.uuid == bleUuid(GATT::fitnessMachineFeature)) {
        if (fromTrainer)
            m_trainerRelease = m_trainerRelease.withFeature(FitnessMachineFeature::parse(value));
    } else if (c.uuid == bleUuid(GATT::supportedPowerRange)) {
        if (fromTrainer)
            m_trainerRelease = m_trainerRelease.withPowerRange(SupportedPowerRange::parse(value));
    } else if (c.uuid == bleUuid(GATT::batteryLevel)) {
        // Both slots can have a battery, so the sender's id picks the slot and an unknown sender
        // is ignored.
        if (const auto percent = BatteryLevel::parse(value))
            if (const auto slot = slotOf(c.device))
                batteryLevel(*percent, *slot, now);
    } else if (c.uuid == bleUuid(GATT::batteryLevelStatus)) {
        if (const auto status = BatteryLevelStatus::parse(value))
            if (const auto slot = slotOf(c.device))
                batteryStatus(*status, *slot);
    }
}

} // namespace veltrano
