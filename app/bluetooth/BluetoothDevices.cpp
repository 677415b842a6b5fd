// Scanning, the found list, pairing, reconnection of the remembered devices, and
// the batteries of the trainer and strap slots.

#include "bluetooth/Bluetooth.h"

#include <cmath>

namespace veltrano {

// --- scanning ---

void Bluetooth::updateScanning()
{
    // Whether a trainer is held decides, so a reconnection's pending answer is
    // waited for; the answer runs this again.
    if (!m_central || m_availability != BluetoothAvailability::ready || m_reconnectPending)
        return;
    const bool wanted = ScanPolicy::shouldScan(m_browsing, m_trainer.has_value(), m_trainerLink == LinkState::connected,
                                               m_strap.has_value(), m_strapLink == LinkState::connected);
    // Acts only where the wish and the actual state differ, so the many calls to this method
    // neither restart a running scan nor push its 15 s search time back.
    if (wanted && !m_central->isScanning()) {
        m_central->scan(services());
        startNotFoundTimer();
    } else if (!wanted && m_central->isScanning()) {
        m_central->stopScan();
    }
}

void Bluetooth::startNotFoundTimer()
{
    // A new search starts without the old verdict, and cancelling the earlier timer keeps it from
    // judging this search too soon.
    setTrainerNotFound(false);
    if (m_notFoundTimer)
        m_scheduler.cancel(*m_notFoundTimer);
    m_notFoundTimer = after(15.0, [this] {
        m_notFoundTimer.reset();
        // A trainer that is listed but not connected still counts as found, so the notice appears
        // only when there is nothing to pick and nothing connected.
        const bool listed = std::any_of(m_found.begin(), m_found.end(),
                                        [](const FoundDevice& d) { return d.kind == DeviceKind::trainer; });
        setTrainerNotFound(m_trainerLink != LinkState::connected && !listed);
    });
}

void Bluetooth::setFound(const FoundDevice& device)
{
    // Keeps one entry for each id and replaces it in place, so the order stays steady while signal
    // strength is refreshed by repeated sightings.
    auto it = std::find_if(m_found.begin(), m_found.end(), [&](const FoundDevice& d) { return d.id == device.id; });
    if (it != m_found.end())
        *it = device;
    else
        m_found.append(device);
    emit foundChanged();
}

// --- pairing ---

void Bluetooth::remember(const QString& id, DeviceKind kind, const QString& name)
{
    notePeripheral(id, std::nullopt);
    const bool trainerKind = kind == DeviceKind::trainer;
    // Stored as id and name in this order; savedDevices() accepts only a list of exactly these two
    // texts.
    m_preferences.setValue(trainerKind ? trainerKey : strapKey, QStringList{id, name});

    // Taken before the slot is overwritten below. Remembering the same id again leaves its
    // connection and control state alone.
    const std::optional<QString> previous = trainerKind ? m_trainer : m_strap;
    if (previous && *previous != id) {
        if (m_central)
            m_central->cancelConnection(*previous);
        if (trainerKind) {
            // The queue, the release behaviour and the readings describe the previous trainer, so
            // none of them may be applied to the new one.
            resetControl();
            m_readings.trainerDropped();
        }
    }

    const BatterySlot slot = trainerKind ? BatterySlot::trainer : BatterySlot::strap;
    // Stops the slot's polling and marks its tracker disconnected before the tracker is told which
    // device it now follows.
    batteryLinkDown(slot);
    updateBattery(slot, [&](BatteryTracker& t) { t.remember(id); });

    if (trainerKind) {
        // The slot shows connecting from here on, but no connection is requested in this method;
        // the caller has to do that.
        m_trainer = id;
        assign(m_trainerName, std::optional<QString>(name), &Bluetooth::trainerNameChanged);
        setTrainerLink(LinkState::connecting);
    } else {
        m_strap = id;
        assign(m_strapName, std::optional<QString>(name), &Bluetooth::strapNameChanged);
        setStrapLink(LinkState::connecting);
    }
}

// --- reconnection ---

namespace {

// A remembered device: exactly two texts, the id and the name.
std::optional<QStringList> rememberedList(const Preferences& preferences, const QString& key)
{
    const auto value = preferences.value(key);
    if (!value)
        return std::nullopt;
    const int type = value->typeId();
    // Either list type is accepted, and toList() turns both into variants that can be checked one
    // by one.
    if (type != QMetaType::QStringList && type != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant& v : value->toList()) {
        // One element of another type rejects the whole entry: an id followed by the number 5
        // gives nothing, not a list with a converted text. The length is left to the caller.
        if (v.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(v.toString());
    }
    return texts;
}

struct SavedDevice {
    QString id;
    DeviceKind kind;
    QString name;
};

// The saved devices worth asking for, trainer first. A strap saved under the
// trainer's id is left to the trainer slot.
std::vector<SavedDevice> savedDevices(const Preferences& preferences)
{
    std::optional<QString> savedTrainer;
    // Taken from the raw entry before its length is checked, so even a trainer entry with a single
    // text keeps a strap with that id from being returned.
    if (const auto list = rememberedList(preferences, Bluetooth::trainerKey); list && !list->isEmpty())
        savedTrainer = list->first();

    std::vector<SavedDevice> out;
    for (const auto& [key, kind] :
         {std::pair{Bluetooth::trainerKey, DeviceKind::trainer}, std::pair{Bluetooth::strapKey, DeviceKind::heartRate}}) {
        const auto list = rememberedList(preferences, key);
        if (!list || list->size() != 2)
            continue;
        if (kind == DeviceKind::heartRate && savedTrainer && *savedTrainer == list->at(0))
            continue;
        // A text that does not yield a device id is passed over; the other slot can still be
        // returned.
        if (const auto id = bleDeviceId(list->at(0)))
            out.push_back({*id, kind, list->at(1)});
    }
    return out;
}

} // namespace

void Bluetooth::reconnectRemembered()
{
    if (!m_central)
        return;
    QStringList ids;
    for (const SavedDevice& d : savedDevices(m_preferences))
        ids.append(d.id);
    // Returns before the pending flag is raised, as no answer would come to lower it and scanning
    // would stay held back.
    if (ids.isEmpty())
        return;
    // One question for both slots, answered from the loop; only the answer to the
    // latest question counts. An answer goes with its central, which this manager
    // owns, so it never finds the manager gone.
    const quint64 question = ++m_reconnectQuestions;
    m_reconnectPending = true;
    m_central->retrievePeripherals(ids, [this, question](const QList<BlePeripheral>& known) {
        // If the radio reports power twice, questions 1 and 2 are out. Answer 1 is ignored and
        // leaves the flag raised, and only answer 2 fills the slots and lets scanning go on.
        if (question != m_reconnectQuestions)
            return;
        m_reconnectPending = false;
        // Read again: a device the rider picked meanwhile holds its slot already
        // and was not asked about.
        for (const SavedDevice& d : savedDevices(m_preferences)) {
            // The radio may have gone away between question and answer, or while the first device
            // was being connected.
            if (m_availability != BluetoothAvailability::ready)
                break;
            const auto p = std::find_if(known.begin(), known.end(), [&](const BlePeripheral& k) { return k.id == d.id; });
            // Devices the system does not know are left for scanning. One already connected is
            // skipped because remember() would set its link back to connecting.
            if (p == known.end() || p->state == BlePeripheralState::connected)
                continue;
            // The slot must hold the id before the connection is requested, or the connected
            // callback would match no slot.
            remember(p->id, d.kind, d.name);
            m_central->connectPeripheral(p->id);
        }
        // Scanning was held back while the answer was pending, so it is decided here, with the
        // slots filled.
        updateScanning();
    });
}

// --- batteries ---

LinkState Bluetooth::link(BatterySlot slot) const
{
    return slot == BatterySlot::trainer ? m_trainerLink : m_strapLink;
}

std::optional<BatterySlot> Bluetooth::slotOf(const QString& id) const
{
    if (isTrainer(id))
        return BatterySlot::trainer;
    if (isStrap(id))
        return BatterySlot::strap;
    return std::nullopt;
}

// A device may list several battery services, while a slot has a single tracker that would jump
// between their levels. If the services have handles 16 and 40 in that order, only characteristics
// of 16 pass. With no battery service in the list, the characteristic is accepted.
bool Bluetooth::isFirstBattery(const BleCharacteristic& c) const
{
    if (!m_central)
        return false;
    for (const BleService& s : m_central->services(c.device))
        if (s.uuid == bleUuid(GATT::batteryService))
            return c.service == s.handle;
    return true;
}

void Bluetooth::startBatteryPoll(BatterySlot slot)
{
    // Level and status can both ask for polling; the second request joins the running timer and
    // keeps its starting point.
    if (m_batteryTimers.count(slot))
        return;
    // The origin of the poll's beat, from which pollBattery() works out which firing it is in.
    const double startedAt = m_clock.monotonic();
    QPointer<Bluetooth> self(this);
    const auto timer = m_scheduler.repeating(BatteryTracker::pollEvery, [self, slot] {
        if (self)
            self->pollBattery(slot);
    });
    m_batteryTimers.emplace(slot, BatteryPoll{timer, startedAt});
}

void Bluetooth::pollBattery(BatterySlot slot)
{
    const std::optional<QString>& device = slot == BatterySlot::trainer ? m_trainer : m_strap;
    if (link(slot) != LinkState::connected || !device || !m_central)
        return;
    const double now = m_clock.monotonic();
    auto it = m_battery.find(slot);
    const bool due = it != m_battery.end() && it->second.pollDue(now);
    for (const BleService& s : m_central->services(*device))
        for (const BleCharacteristic& c : s.characteristics) {
            // Characteristics that notify need no polling, so a device may have one of the two
            // read here while the other reports by itself.
            if (!batteryCharacteristics().contains(c.uuid) || m_central->isNotifying(c) || !isFirstBattery(c))
                continue;
            // The charging status is read at each firing, the level only when the tracker says it
            // is due.
            if (c.uuid == bleUuid(GATT::batteryLevelStatus) || due)
                m_central->read(c);
        }
    if (!due)
        return;
    // The request counts from this firing's place on the poll's beat, not from the
    // moment it ran: a firing that runs late must not make the next one look early
    // (which would skip the level and halve the polling rate).
    double beat = now;
    if (auto poll = m_batteryTimers.find(slot); poll != m_batteryTimers.end()) {
        const double every = BatteryTracker::pollEvery;
        // Rounds down to the last whole period. If the period were 60 s, a poll begun at 1000 and
        // firing at 1121.5 would have 2 full periods behind it and count as 1120, so the firing at
        // 1180 is a full 60 s later.
        beat = poll->second.startedAt + std::floor((now - poll->second.startedAt) / every) * every;
    }
    updateBattery(slot, [&](BatteryTracker& t) { t.pollRequested(beat); });
}

void Bluetooth::batteryNotifyFailed(const BleCharacteristic& c)
{
    const auto slot = slotOf(c.device);
    if (!slot)
        return;
    // Only the level has a due time in the tracker, so only its failure is recorded there; a
    // failed status subscription just needs the timer.
    if (c.uuid == bleUuid(GATT::batteryLevel)) {
        const double now = m_clock.monotonic();
        updateBattery(*slot, [&](BatteryTracker& t) { t.found(false, now); });
    }
    startBatteryPoll(*slot);
}

// Polling ends with the connection, and batteryFound() starts it again if the next one needs it.
// Without a timer only the tracker is told.
void Bluetooth::batteryLinkDown(BatterySlot slot)
{
    if (auto it = m_batteryTimers.find(slot); it != m_batteryTimers.end()) {
        m_scheduler.cancel(it->second.timer);
        m_batteryTimers.erase(it);
    }
    updateBattery(slot, [](BatteryTracker& t) { t.disconnected(); });
}

void Bluetooth::batteryLevel(int percent, BatterySlot slot, Instant now)
{
    updateBattery(slot, [&](BatteryTracker& t) { t.read(percent, now); });
}

void Bluetooth::batteryStatus(const BatteryLevelStatus& status, BatterySlot slot)
{
    updateBattery(slot, [&](BatteryTracker& t) { t.setCharging(status.charging); });
}

std::optional<BatteryDisplay> Bluetooth::batteryDisplay(BatterySlot slot, Instant now) const
{
    const auto it = m_battery.find(slot);
    // No link at all means no battery is shown, even if a level is saved. While connecting, the
    // tracker still decides what to show, knowing that the device is not connected.
    if (link(slot) == LinkState::none || it == m_battery.end())
        return std::nullopt;
    return it->second.display(link(slot) == LinkState::connected, now);
}

std::optional<BatterySlot> Bluetooth::batteryNudge(bool riding, Instant now) const
{
    // A slot without an entry takes part as a blank tracker, so the choice between the slots needs
    // no special case.
    const auto tracker = [this](BatterySlot slot) {
        const auto it = m_battery.find(slot);
        return it != m_battery.end() ? it->second : BatteryTracker();
    };
    return BatteryNudge::slot(tracker(BatterySlot::trainer), m_trainerLink == LinkState::connected,
                              tracker(BatterySlot::strap), m_strapLink == LinkState::connected, riding, now);
}

} // namespace veltrano
