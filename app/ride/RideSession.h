#pragma once

// One running ride. The session owns the ride's recorder and drives it once a
// second: it reads the sensors from the Bluetooth manager, lets the recorder add
// the second, lets the trainer controller derive the trainer's commands, saves a
// checkpoint every tenth second and ends the ride when the recorder finishes.
// While it runs it keeps the computer from idle sleep, holds the eight global
// ride keys, pauses and hands the trainer back before the computer sleeps and
// reconnects the sensors after it wakes.
//
// The ride keys, the Ride menu and the ride controls all act through perform().
// Ending a ride on request is the owner's: it sets the recorder to
// `recorder().end()`, then calls finish().
//
// Main thread only. Every callback the session leaves with another object (the
// tick timer, the ride keys, the Bluetooth hooks, the power handlers) holds it
// weakly: destroying a session releases its own fields only, and a session
// destroyed without teardown() is never called again.

#include "bluetooth/Bluetooth.h"
#include "platform/Clock.h"
#include "platform/HotkeyRegistrar.h"
#include "platform/PowerEvents.h"
#include "platform/Preferences.h"
#include "ride/HotkeyCenter.h"
#include "ride/Hotkeys.h"
#include "ride/RideOutcome.h"
#include "ride/RideRecorder.h"
#include "ride/RideStore.h"
#include "ride/RideView.h"
#include "ride/StripState.h"
#include "ble/TrainerControl.h"
#include "workout/Zones.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace veltrano {

class RideSession final : public QObject {
    Q_OBJECT
public:
    // What a ride uses of the application; every one of them outlives the session.
    struct Services {
        Bluetooth& bluetooth;
        const Clock& clock;
        Scheduler& scheduler;
        const RideStore& store;
        Preferences& preferences; // the FIT serial number
        PowerEvents& power;
        HotkeyRegistrar& registrar;
    };

    // An idle session for a new ride or a resumed one: nothing starts until begin().
    RideSession(RideRecorder recorder, QString title, std::optional<QString> workoutID, std::optional<qint64> ftp,
                QString ownerID, std::optional<QString> catalogID, std::optional<HRZones> hrZones,
                const Services& services, QObject* parent = nullptr);
    ~RideSession() override;

    // --- observed: each signals only a real change ---
    const RideRecorder& recorder() const { return m_recorder; }
    void setRecorder(RideRecorder recorder);
    // Whether the rider wants ERG (the trainer holds the target power).
    bool ergOn() const { return m_ergOn; }
    void setErgOn(bool on);
    // The message of the last failed checkpoint save; absent after a good one.
    const std::optional<QString>& checkpointError() const { return m_checkpointError; }

    // --- the ride ---
    const QString& title() const { return m_title; }
    const std::optional<QString>& workoutID() const { return m_workoutID; }
    const std::optional<qint64>& ftp() const { return m_ftp; }
    const QString& ownerID() const { return m_ownerID; }
    const std::optional<QString>& catalogID() const { return m_catalogID; }
    const std::optional<HRZones>& hrZones() const { return m_hrZones; }
    // The ride keys; their bindings feed the key hints.
    const HotkeyCenter& hotkeys() const { return m_hotkeys; }
    const TrainerController& controller() const { return m_controller; }

    // Told the outcome when the ride ends, and a view asked for by a key or a
    // control. Neither does anything until the owner sets it, before begin().
    std::function<void(const RideOutcome&)> onFinished = [](const RideOutcome&) {};
    std::function<void(RideView)> onView = [](RideView) {};

    // Between begin() and teardown().
    bool isRunning() const { return m_timer.has_value(); }

    // Starts the ride: the recorder, idle and sleep handling, the Bluetooth
    // hooks, the ride keys and the tick on the ride's next whole second.
    void begin();
    // One ride action from a key, the Ride menu or a control.
    void perform(HotkeyAction action);
    // What the ride displays show for this second; computed on every read.
    StripState strip() const;
    // Saves the ride's checkpoint; false (and `checkpointError` set) on failure.
    bool checkpoint();
    // Derives this second's trainer commands and sends them, when the control
    // point is ready and another program does not hold the trainer while ERG is wanted.
    void sendCommands(std::optional<int> cadence);
    // Ends the running ride: tears down, hands the trainer back, closes the
    // recording and reports the outcome. Nothing when not running.
    void finish();
    // Stops the timer, idle and sleep handling, the ride keys and the Bluetooth hooks.
    void teardown();
    // For quitting while the ride runs: saves the checkpoint (or, when that
    // fails, the ride's FIT file), tears down and hands the trainer back; `then`
    // is called once the trainer has answered, or 1 s later at most. The ride
    // stays resumable.
    void stopForQuit(std::function<void()> then);

signals:
    void recorderChanged();
    void ergOnChanged();
    void checkpointErrorChanged();
    // The desktop bound, unbound or reworded a ride key while the ride runs.
    void hotkeysChanged();

private:
    void armTick(bool first);
    void waitForTick(double wallSeconds);
    void tickDue();
    void tick();
    void stop();
    void releaseTrainer();
    void willSleep();
    void sleepStepDone(quint64 sleep);
    void didWake();
    void setCheckpointError(std::optional<QString> error);

    RideRecorder m_recorder;
    bool m_ergOn = true;
    QString m_title;
    std::optional<QString> m_workoutID;
    std::optional<qint64> m_ftp;
    QString m_ownerID;
    std::optional<QString> m_catalogID;
    std::optional<HRZones> m_hrZones;
    Services m_services;
    HotkeyCenter m_hotkeys;
    std::optional<QString> m_checkpointError;
    TrainerController m_controller;
    // The tick timer; present exactly while the session runs (also while its tick runs).
    std::optional<Scheduler::TimerId> m_timer;
    Instant m_nextTick = 0; // the wall-clock second the timer is armed for
    // The monotonic time by which the tick runs, whatever the wall clock says.
    double m_latestTick = 0;
    static constexpr double kTickSeconds = 1.0;
    qint64 m_savedTens = 0; // the ride's tens of seconds when the tick last saved
    bool m_holding = false; // the power handling and the Bluetooth hooks are this session's
    quint64 m_sleeps = 0;     // counts sleeps, so that a late answer knows its own
    int m_sleepStepsLeft = 0; // before the system may sleep
};

} // namespace veltrano
