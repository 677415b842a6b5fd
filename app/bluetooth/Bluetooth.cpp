/*
 * Queues commands for the trainer's control point, writes them and reacts to the answers, and
 * handles the manager's construction, teardown and saved battery records. A command enters through
 * send(), which adapts it and puts it in m_queue; a response, a failed write or a time-out then
 * ends in handle(), which writes the command the queue hands out next. Queue and release
 * operations return a new state, so each result must be stored back before the next operation.
 * Sending has an effect only between controlPointReady() and resetControl(), and a caller of
 * release() gets its callback when the queue runs idle, on a reset or after a second.
 */
#include "bluetooth/Bluetooth.h"

namespace veltrano {

QString rawValue(DeviceKind kind)
{
    return kind == DeviceKind::trainer ? QStringLiteral("trainer") : QStringLiteral("heartRate");
}

namespace {

QList<QBluetoothUuid> uuids(std::initializer_list<quint16> numbers)
{
    QList<QBluetoothUuid> out;
    for (quint16 n : numbers)
        out.append(bleUuid(n));
    return out;
}

} // namespace

QList<QBluetoothUuid> Bluetooth::services()
{
    static const QList<QBluetoothUuid> list = [] {
        QList<QBluetoothUuid> out;
        for (uint16_t n : GATT::scanServices)
            out.append(bleUuid(n));
        return out;
    }();
    return list;
}

QList<QBluetoothUuid> Bluetooth::connectedServices()
{
    static const QList<QBluetoothUuid> list = [] {
        QList<QBluetoothUuid> out;
        for (uint16_t n : GATT::connectedServices)
            out.append(bleUuid(n));
        return out;
    }();
    return list;
}

// The filter for characteristic discovery. characteristicsFound() subscribes to whatever is listed
// here unless it is also in batteryCharacteristics() or readOnce(), so a new number needs a
// decision on which group it joins.
QList<QBluetoothUuid> Bluetooth::characteristics()
{
    static const QList<QBluetoothUuid> list =
        uuids({GATT::indoorBikeData, GATT::fitnessMachineControlPoint, GATT::cyclingPowerMeasurement,
               GATT::heartRateMeasurement, GATT::fitnessMachineFeature, GATT::supportedPowerRange, GATT::batteryLevel,
               GATT::batteryLevelStatus});
    return list;
}

QList<QBluetoothUuid> Bluetooth::readOnce()
{
    static const QList<QBluetoothUuid> list = uuids({GATT::fitnessMachineFeature, GATT::supportedPowerRange});
    return list;
}

QList<QBluetoothUuid> Bluetooth::batteryCharacteristics()
{
    static const QList<QBluetoothUuid> list = uuids({GATT::batteryLevel, GATT::batteryLevelStatus});
    return list;
}

Bluetooth::Bluetooth(Preferences& preferences, const Clock& clock, Scheduler& scheduler, CentralFactory makeCentral,
                     QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_makeCentral(std::move(makeCentral))
{
    // Loading can also write: savedBatteries() removes a stored entry when the tracker built from
    // it holds no record.
    m_battery = savedBatteries(m_preferences, m_clock.now());
    m_central = m_makeCentral();
    attachCentral();
}

// The central is a member declared before the queue, the timers and other fields, so it is
// destroyed after them. Cutting its signals here keeps one sent during its destruction from
// reaching a half-destroyed manager.
Bluetooth::~Bluetooth()
{
    for (auto timer : {m_notFoundTimer, m_timeoutTimer, m_releaseFallback})
        if (timer)
            m_scheduler.cancel(*timer);
    for (const auto& [slot, poll] : m_batteryTimers)
        m_scheduler.cancel(poll.timer);
    if (m_central)
        m_central->disconnect(this);
}

void Bluetooth::replaceCentral()
{
    // The assignment below destroys the old central, so its signals are cut first and its teardown
    // is not taken for a lost connection.
    if (m_central)
        m_central->disconnect(this);
    m_central = m_makeCentral();
    m_reconnectPending = false; // the old central's answer went with it
    attachCentral();
}

void Bluetooth::setBrowsing(bool browsing)
{
    assign(m_browsing, browsing, &Bluetooth::browsingChanged);
    updateScanning();
}

Scheduler::TimerId Bluetooth::after(double seconds, std::function<void()> action)
{
    // The pointer turns null once the manager is destroyed, which is what lets callers pass
    // actions that capture a plain `this`.
    QPointer<Bluetooth> self(this);
    return m_scheduler.singleShot(seconds, [self, action = std::move(action)] {
        if (self)
            action();
    });
}

// --- readings and the control point ---

SensorReading Bluetooth::reading(Instant now) const
{
    return m_readings.reading(m_trainerLink == LinkState::connected, m_strapLink == LinkState::connected, now);
}

// Needs both m_central and m_controlPoint, which the callers test. Each write restarts the
// time-out, so the timer belongs to the latest request written.
void Bluetooth::writeControl(const TrainerCommand& command)
{
    m_central->write(*m_controlPoint, command.bytes());
    armTimeout();
}

void Bluetooth::send(const std::vector<TrainerCommand>& commands)
{
    // Commands sent before the control point is ready are dropped, not kept for later;
    // onTrainerReady marks the moment from which they count.
    if (!m_ergReady || commands.empty())
        return;
    const TrainerRelease::Adapted adapted = m_trainerRelease.adapt(commands);
    m_trainerRelease = adapted.release;
    const auto step = m_queue.enqueue(adapted.commands, m_clock.monotonic());
    m_queue = step.queue;
    // A step without a command writes nothing now; a later response, write failure or time-out may
    // hand one out through handle().
    if (step.command && m_trainer && m_controlPoint && m_central)
        writeControl(*step.command);
}

void Bluetooth::controlResponse(const QByteArray& value)
{
    const auto response = FTMSControl::parseResponse(value);
    // An unreadable answer leaves the request in flight, so the time-out decides its fate.
    if (!response)
        return;
    const auto step = m_queue.responded(response->requestOpCode, response->resultCode, m_clock.monotonic());
    m_queue = step.queue;
    handle(step.outcome, step.command);
}

// The timer runs on the monotonic clock that also stamps the write, so it never
// finds the request younger than the time-out; should it still fire early, it
// waits for the rest rather than leaving the request in flight for good.
void Bluetooth::armTimeout()
{
    if (m_timeoutTimer)
        m_scheduler.cancel(*m_timeoutTimer);
    m_timeoutTimer = after(ControlPointQueue::responseTimeout, [this] { timeoutFired(); });
}

void Bluetooth::timeoutFired()
{
    m_timeoutTimer.reset();
    const double now = m_clock.monotonic();
    const auto step = m_queue.checkTimeout(now);
    m_queue = step.queue;
    // No outcome while a request is still in flight means the timer came early. If the time-out
    // were 5 s, a request sent at 100.0 and checked at 104.8 would leave 0.2 s, and the timer is
    // set again for just that.
    if (step.outcome.kind() == ControlPointQueue::Outcome::Kind::none && m_queue.inFlight() && m_queue.sentAt()) {
        const double left = *m_queue.sentAt() + ControlPointQueue::responseTimeout - now;
        if (left > 0) {
            m_timeoutTimer = after(left, [this] { timeoutFired(); });
            return;
        }
    }
    handle(step.outcome, step.command);
}

// The common end of a response, a failed write and a time-out. The next command is written first,
// then the outcome is dealt with, and the idle check comes last so that a release queued in
// between still counts as work to wait for.
void Bluetooth::handle(const ControlPointQueue::Outcome& outcome, const std::optional<TrainerCommand>& next)
{
    if (next && m_trainer && m_controlPoint && m_central)
        writeControl(*next);

    // A target that was waiting when the refusal came stands, also when the queue
    // has just handed it out for writing: releasing behind it would undo it.
    const bool newerTarget = m_queue.hasPendingTarget() || (next && next->isTargetLike());

    using Kind = ControlPointQueue::Outcome::Kind;
    if (outcome.kind() == Kind::succeeded && outcome.command()) {
        const TrainerCommand& command = *outcome.command();
        if (command.kind() == TrainerCommand::Kind::requestControl)
            setControlDenied(false);
        else if (command.kind() == TrainerCommand::Kind::setPower)
            setRefusedTarget(std::nullopt);
    } else if (outcome.kind() == Kind::failed && outcome.command() && outcome.failure()) {
        const TrainerCommand& command = *outcome.command();
        switch (outcome.failure()->action(command)) {
        case ControlFailure::Action::retry:
            onControlFailure();
            break;
        case ControlFailure::Action::denied:
            setControlDenied(true);
            break;
        // Say 300 W is refused: refusedTarget becomes 300 and, with nothing newer, the trainer is
        // released. If 250 W was waiting, it is left to take effect and no release follows.
        case ControlFailure::Action::targetRefused:
            setRefusedTarget(command.watts());
            if (!newerTarget)
                send({TrainerCommand::release()});
            break;
        case ControlFailure::Action::releaseRefused:
            // Must come before send(), which adapts the release through m_trainerRelease and so
            // has to see that this form was refused.
            m_trainerRelease = m_trainerRelease.refusing(command);
            if (!newerTarget)
                send({TrainerCommand::release()});
            break;
        case ControlFailure::Action::ignore:
            break;
        }
    }

    if (m_queue.isIdle() && m_whenIdle) {
        // Moved out and cleared before the call, because the completion may itself call release(),
        // which would otherwise take the finished one as still under way.
        auto completion = std::move(m_whenIdle);
        m_whenIdle = nullptr;
        completion();
    }
}

// Runs when the trainer's control point subscription is confirmed. A release left over from before
// goes into the fresh queue ahead of whatever onTrainerReady sends.
void Bluetooth::controlPointReady()
{
    setErgReady(true);
    setControlDenied(false);
    m_queue = ControlPointQueue();
    if (releasePending) {
        releasePending = false;
        send(TrainerController::releaseCommands());
    }
    onTrainerReady();
}

void Bluetooth::retryControl()
{
    setControlDenied(false);
    setRefusedTarget(std::nullopt);
    // Without a ready control point only the flags are cleared; controlPointReady() calls the hook
    // later.
    if (m_ergReady)
        onTrainerReady();
}

// Forgets what belongs to one connection: queue, control point, learned release behaviour and
// refused target. Readiness goes first, so a completion run at the end that calls send() has no
// effect and one that calls release() is answered at once.
void Bluetooth::resetControl()
{
    setErgReady(false);
    m_controlPoint.reset();
    m_queue = ControlPointQueue();
    m_trainerRelease = TrainerRelease(std::nullopt, std::nullopt);
    setRefusedTarget(std::nullopt);
    if (m_timeoutTimer) {
        m_scheduler.cancel(*m_timeoutTimer);
        m_timeoutTimer.reset();
    }
    // A release still waiting cannot finish any more, so its callback runs now rather than being
    // lost.
    if (m_whenIdle) {
        auto completion = std::move(m_whenIdle);
        m_whenIdle = nullptr;
        completion();
    }
}

void Bluetooth::release(std::function<void()> then)
{
    // With nothing to hand back, `then` runs inside this call, before release() returns.
    if (!m_ergReady) {
        then();
        return;
    }
    if (m_whenIdle) {
        // A release is under way: this one ends with it, after the one before.
        m_whenIdle = [first = std::move(m_whenIdle), then = std::move(then)] {
            first();
            then();
        };
        return;
    }
    m_whenIdle = std::move(then);
    send(TrainerController::releaseCommands());
    // The second of an earlier release that has ended must not end this one early.
    if (m_releaseFallback)
        m_scheduler.cancel(*m_releaseFallback);
    // Ends only the waiting. The queue is left as it is, so commands not yet answered stay in it.
    m_releaseFallback = after(1.0, [this] {
        m_releaseFallback.reset();
        if (m_whenIdle) {
            auto completion = std::move(m_whenIdle);
            m_whenIdle = nullptr;
            completion();
        }
    });
}

// --- saved batteries ---

QString Bluetooth::batteryKey(BatterySlot slot)
{
    // The device key with a suffix, so the trainer's record is stored under "ble.trainer.battery".
    return (slot == BatterySlot::trainer ? trainerKey : strapKey) + QStringLiteral(".battery");
}

std::map<BatterySlot, BatteryTracker> Bluetooth::savedBatteries(Preferences& preferences, Instant now)
{
    std::map<BatterySlot, BatteryTracker> out;
    for (BatterySlot slot : allBatterySlots) {
        // The first text of the remembered entry is the device id. The tracker gets it along with
        // the record, and a record that fails to parse is passed as none.
        std::optional<QString> device;
        const auto list = preferences.value(slot == BatterySlot::trainer ? trainerKey : strapKey);
        if (list && list->canConvert<QStringList>()) {
            const QStringList texts = list->toStringList();
            if (!texts.isEmpty())
                device = texts.first();
        }
        std::optional<BatteryRecord> saved;
        if (const auto data = preferences.value(batteryKey(slot))) {
            const auto record = BatteryRecord::fromJson(data->toByteArray());
            if (record.ok())
                saved = record.value();
        }
        BatteryTracker tracker(device, saved, now);
        if (!tracker.record())
            preferences.remove(batteryKey(slot));
        out.emplace(slot, tracker);
    }
    return out;
}

void Bluetooth::saveBattery(Preferences& preferences, const std::optional<BatteryRecord>& record, BatterySlot slot)
{
    if (record)
        preferences.setValue(batteryKey(slot), record->toJson());
    else
        preferences.remove(batteryKey(slot));
}

void Bluetooth::updateBattery(BatterySlot slot, const std::function<void(BatteryTracker&)>& change)
{
    auto it = m_battery.find(slot);
    // A slot without an entry starts from a blank tracker. The change works on a copy, which is
    // stored before the signal so that listeners already read the new state.
    BatteryTracker tracker = it != m_battery.end() ? it->second : BatteryTracker();
    const std::optional<BatteryRecord> before = tracker.record();
    change(tracker);
    m_battery[slot] = tracker;
    emit batteryChanged();
    // Preferences are touched only when the record differs; other tracker changes, such as noting
    // a poll request, need no write unless they alter it.
    if (before != tracker.record())
        saveBattery(m_preferences, tracker.record(), slot);
}

void Bluetooth::dismissBatteryNudge(BatterySlot slot)
{
    updateBattery(slot, [](BatteryTracker& t) { t.dismissNudge(); });
}

} // namespace veltrano
