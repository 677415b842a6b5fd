#include "ride/RideSession.h"

#include "base/Text.h"
#include "ride/Checkpoint.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace veltrano {

RideSession::RideSession(RideRecorder recorder, QString title, std::optional<QString> workoutID,
                         std::optional<qint64> ftp, QString ownerID, std::optional<QString> catalogID,
                         std::optional<HRZones> hrZones, const Services& services, QObject* parent)
    : QObject(parent)
    , m_recorder(std::move(recorder))
    , m_title(std::move(title))
    , m_workoutID(std::move(workoutID))
    , m_ftp(ftp)
    , m_ownerID(std::move(ownerID))
    , m_catalogID(std::move(catalogID))
    , m_hrZones(hrZones)
    , m_services(services)
    , m_hotkeys(services.registrar)
{
}

// Only the session's own fields go (the ride keys among them); the timer, the
// hooks and the power handlers find the session gone and do nothing.
RideSession::~RideSession() = default;

void RideSession::setRecorder(RideRecorder recorder)
{
    if (recorder == m_recorder)
        return;
    m_recorder = std::move(recorder);
    emit recorderChanged();
}

void RideSession::setErgOn(bool on)
{
    if (on == m_ergOn)
        return;
    m_ergOn = on;
    emit ergOnChanged();
}

void RideSession::setCheckpointError(std::optional<QString> error)
{
    if (error == m_checkpointError)
        return;
    m_checkpointError = std::move(error);
    emit checkpointErrorChanged();
}

void RideSession::begin()
{
    if (isRunning())
        return;
    setRecorder(m_recorder.start());

    QPointer<RideSession> self(this);
    m_holding = true;
    m_services.power.beginRide({
        [self] {
            if (self)
                self->willSleep();
        },
        [self] {
            if (self)
                self->didWake();
        },
    });

    Bluetooth& bluetooth = m_services.bluetooth;
    // The trainer (re)connected or a control request failed: the next update
    // asks for control again and re-sends the target.
    const auto controlLost = [self] {
        if (self)
            self->m_controller = self->m_controller.connected();
    };
    bluetooth.onTrainerReady = controlLost;
    bluetooth.onControlFailure = controlLost;
    if (bluetooth.ergReady())
        m_controller = m_controller.connected();

    m_hotkeys.onAction = [self](HotkeyAction action) {
        if (self)
            self->perform(action);
    };
    m_hotkeys.onChanged = [self] {
        if (self)
            emit self->hotkeysChanged();
    };
    m_hotkeys.registerKeys();

    // A resumed ride saved its last tenth second already.
    m_savedTens = m_recorder.elapsed() / 10;
    armTick(true);
}

// One-shot, on the ride's next whole wall-clock second, armed again after every
// tick: a late tick or a sleep never moves the ticks off the ride's seconds, and
// no second is ticked twice. The first tick of a resumed ride may lie further
// ahead than a second; after that a tick never waits more than a second of
// the timer's own clock. A wall clock set back (by hand or by the network time)
// would otherwise hold the ticks back as far as it went: the tick then runs
// anyway, the recorder refuses the earlier date, and the trainer still hears
// from the ride every second.
void RideSession::armTick(bool first)
{
    const Instant now = m_services.clock.now();
    m_nextTick = m_recorder.nextTickDate(now);
    const double wait = std::max(0.0, m_nextTick - now);
    m_latestTick = m_services.clock.monotonic() + (first ? std::max(wait, kTickSeconds) : kTickSeconds);
    waitForTick(wait);
}

void RideSession::waitForTick(double wallSeconds)
{
    const double latest = std::max(0.0, m_latestTick - m_services.clock.monotonic());
    QPointer<RideSession> self(this);
    m_timer = m_services.scheduler.singleShot(std::min(wallSeconds, latest), [self] {
        if (self)
            self->tickDue();
    });
}

void RideSession::tickDue()
{
    if (!isRunning())
        return;
    // Early by the wall clock (it and the timer's clock drift apart): the rest
    // of the wait, unless the wall clock has fallen a second behind.
    const Instant now = m_services.clock.now();
    if (now < m_nextTick && m_services.clock.monotonic() < m_latestTick) {
        waitForTick(m_nextTick - now);
        return;
    }
    QPointer<RideSession> self(this);
    tick();
    // The tick may have ended the ride, and its owner may have let it go.
    if (self && isRunning())
        armTick(false);
}

void RideSession::tick()
{
    Bluetooth& bluetooth = m_services.bluetooth;
    const SensorReading reading = bluetooth.reading(m_services.clock.now());
    setRecorder(m_recorder.tick(reading, m_services.clock.now()));
    sendCommands(reading.cadence);
    // Every tenth second of the ride; a late tick that jumped over one saves
    // at once, and a tick the recorder refused saves nothing again.
    const qint64 tens = m_recorder.elapsed() / 10;
    if (tens > m_savedTens) {
        m_savedTens = tens;
        checkpoint();
    }
    if (m_recorder.state().isFinished())
        finish();
}

void RideSession::perform(HotkeyAction action)
{
    switch (action) {
    case HotkeyAction::pause:
        setRecorder(m_recorder.togglePause());
        break;
    case HotkeyAction::intensityUp:
        setRecorder(m_recorder.adjustIntensity(1));
        break;
    case HotkeyAction::intensityDown:
        setRecorder(m_recorder.adjustIntensity(-1));
        break;
    case HotkeyAction::skip:
        setRecorder(m_recorder.skipSegment());
        break;
    case HotkeyAction::ergToggle: {
        setErgOn(!m_ergOn);
        // The trainer learns the change now, not at the next tick.
        const SensorReading reading = m_services.bluetooth.reading(m_services.clock.now());
        sendCommands(reading.cadence);
        break;
    }
    case HotkeyAction::viewWindow:
    case HotkeyAction::viewStrip:
    case HotkeyAction::viewMini:
        if (const auto chosen = view(action)) {
            const auto tell = onView; // a copy: the owner may replace it while told
            tell(*chosen);
        }
        break;
    }
    // A skip past the last segment ends the ride within the action.
    if (m_recorder.state().isFinished())
        finish();
}

StripState RideSession::strip() const
{
    const Bluetooth& bluetooth = m_services.bluetooth;
    return StripState::make(m_recorder, bluetooth.trainerLink() == LinkState::connected, m_ftp,
                            bluetooth.refusedTarget().has_value());
}

bool RideSession::checkpoint()
{
    const RideCheckpoint saved{
        m_recorder,
        m_services.clock.now(),
        m_title,
        m_workoutID,
        m_ftp,
        m_ownerID,
        m_catalogID,
        m_hrZones ? std::optional<qint64>(m_hrZones->lthr) : std::nullopt,
    };
    const auto written = m_services.store.saveCheckpoint(saved);
    if (!written) {
        setCheckpointError(text("Couldn't save the ride on this computer: %1", written.error()));
        return false;
    }
    setCheckpointError(std::nullopt);
    return true;
}

void RideSession::sendCommands(std::optional<int> cadence)
{
    Bluetooth& bluetooth = m_services.bluetooth;
    if (!bluetooth.ergReady())
        return;
    // Another program holds the trainer; the rider may retry or ride without ERG.
    if (bluetooth.controlDenied() && m_ergOn)
        return;
    TrainerController::Tick step = m_controller.update(m_recorder, cadence, m_ergOn);
    m_controller = std::move(step.controller);
    bluetooth.send(step.commands);
}

void RideSession::finish()
{
    if (!isRunning())
        return;
    stop();
    const RideOutcome outcome = m_services.store.close(m_recorder, m_title, m_workoutID, m_ftp, m_ownerID, m_catalogID,
                                                       m_services.preferences, m_services.clock.now());
    const auto tell = onFinished; // a copy: the owner may let the session go while told
    tell(outcome);
}

void RideSession::stop()
{
    teardown();
    releaseTrainer();
}

// Hands the trainer back now when its control point is ready, else as soon as it is.
void RideSession::releaseTrainer()
{
    Bluetooth& bluetooth = m_services.bluetooth;
    if (bluetooth.ergReady())
        bluetooth.send(TrainerController::releaseCommands());
    else
        bluetooth.releasePending = bluetooth.trainer().has_value();
}

void RideSession::teardown()
{
    if (m_timer)
        m_services.scheduler.cancel(*m_timer);
    m_timer.reset();
    m_hotkeys.unregister();
    m_hotkeys.onAction = [](HotkeyAction) {};
    m_hotkeys.onChanged = [] {};
    // The power layer and the Bluetooth manager are the application's: a session
    // torn down again leaves them to the ride that holds them now.
    if (!std::exchange(m_holding, false))
        return;
    m_services.power.endRide();
    Bluetooth& bluetooth = m_services.bluetooth;
    bluetooth.onTrainerReady = [] {};
    bluetooth.onControlFailure = [] {};
}

void RideSession::stopForQuit(std::function<void()> then)
{
    RideCheckpoint::saveForQuit([this] { return checkpoint(); },
                                [this] {
                                    // Only the FIT file matters here; the outcome is dropped.
                                    (void)m_services.store.close(m_recorder, m_title, m_workoutID, m_ftp, m_ownerID,
                                                                 m_catalogID, m_services.preferences,
                                                                 m_services.clock.now());
                                });
    teardown();
    m_services.bluetooth.release(std::move(then));
}

// Before sleep: the ride pauses (a pause of either kind stays), the trainer is
// handed back and a checkpoint saved. The system may sleep once the trainer has
// answered the release; the power layer stops waiting after a second anyway.
void RideSession::willSleep()
{
    if (m_recorder.state().isRiding())
        setRecorder(m_recorder.togglePause());

    const quint64 sleep = ++m_sleeps;
    m_sleepStepsLeft = 2; // the trainer's answer and the checkpoint
    Bluetooth& bluetooth = m_services.bluetooth;
    if (bluetooth.ergReady()) {
        QPointer<RideSession> self(this);
        bluetooth.release([self, sleep] {
            if (self)
                self->sleepStepDone(sleep);
        });
    } else {
        // Owed until the control point is ready again.
        bluetooth.releasePending = bluetooth.trainer().has_value();
        sleepStepDone(sleep);
    }
    checkpoint();
    sleepStepDone(sleep);
}

void RideSession::sleepStepDone(quint64 sleep)
{
    if (sleep != m_sleeps || m_sleepStepsLeft == 0 || !isRunning())
        return;
    if (--m_sleepStepsLeft == 0)
        m_services.power.readyToSleep();
}

// After wake the sensors come back; the ride stays paused until the rider resumes it.
void RideSession::didWake()
{
    Bluetooth& bluetooth = m_services.bluetooth;
    if (bluetooth.availability() != BluetoothAvailability::ready)
        return;
    bluetooth.reconnectRemembered();
    bluetooth.updateScanning();
}

} // namespace veltrano
