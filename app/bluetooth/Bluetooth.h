#pragma once

// The application's one Bluetooth LE manager: it remembers one trainer (smart
// trainer or power meter) and one heart-rate strap, keeps their readings, steers
// the trainer through the fitness-machine control point and tracks both
// batteries. Confined to the main thread; every field the screens read has a
// change signal that fires only when the value really changes.
//
// Bluetooth.cpp holds the manager itself, BluetoothDelegate.cpp the central's
// callbacks, BluetoothDevices.cpp scanning, pairing, reconnection and batteries.

#include "platform/BleCentral.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"

#include "ble/Battery.h"
#include "ble/ControlPoint.h"
#include "ble/FTMS.h"
#include "ride/SensorReading.h"
#include "ble/SensorReadings.h"
#include "ble/TrainerControl.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace veltrano {

enum class DeviceKind { trainer, heartRate };
QString rawValue(DeviceKind kind); // "trainer", "heartRate"

enum class LinkState { none, connecting, connected };

enum class BluetoothAvailability { unknown, ready, off, unauthorized, unsupported };

// A device seen while scanning.
struct FoundDevice {
    QString id;
    QString name;
    DeviceKind kind = DeviceKind::trainer;
    int rssi = 0; // dBm
    bool operator==(const FoundDevice&) const = default;
};

class Bluetooth final : public QObject {
    Q_OBJECT
public:
    using CentralFactory = std::function<std::unique_ptr<BleCentral>()>;

    // Preference keys of the remembered devices.
    static inline const QString trainerKey = QStringLiteral("ble.trainer");
    static inline const QString strapKey = QStringLiteral("ble.strap");

    // The central is made by `makeCentral`, now and on every replaceCentral().
    Bluetooth(Preferences& preferences, const Clock& clock, Scheduler& scheduler, CentralFactory makeCentral,
              QObject* parent = nullptr);
    ~Bluetooth() override;

    // --- observed state ---
    BluetoothAvailability availability() const { return m_availability; }
    const QList<FoundDevice>& found() const { return m_found; }
    const std::optional<QString>& trainerName() const { return m_trainerName; }
    const std::optional<QString>& strapName() const { return m_strapName; }
    LinkState trainerLink() const { return m_trainerLink; }
    LinkState strapLink() const { return m_strapLink; }
    bool trainerNotFound() const { return m_trainerNotFound; }
    bool controlDenied() const { return m_controlDenied; }
    std::optional<int> refusedTarget() const { return m_refusedTarget; }
    bool ergReady() const { return m_ergReady; }
    bool ergUnavailable() const { return m_ergUnavailable; }
    const std::map<BatterySlot, BatteryTracker>& battery() const { return m_battery; }
    bool browsing() const { return m_browsing; }
    // Every assignment, also of the current value, re-evaluates scanning.
    void setBrowsing(bool browsing);

    // --- set by the ride session ---
    std::function<void()> onTrainerReady = [] {};
    std::function<void()> onControlFailure = [] {};
    bool releasePending = false;

    // --- platform side ---
    BleCentral* central() const { return m_central.get(); }
    // The blocked-Bluetooth Retry: a fresh central, whose state report runs the
    // power-on path again.
    void replaceCentral();
    // Every device seen or remembered, by id (the device picker connects from it).
    const QMap<QString, BlePeripheral>& peripherals() const { return m_peripherals; }
    const std::optional<QString>& trainer() const { return m_trainer; }
    const std::optional<QString>& strap() const { return m_strap; }
    const std::optional<BleCharacteristic>& controlPoint() const { return m_controlPoint; }
    const ControlPointQueue& queue() const { return m_queue; }
    const TrainerRelease& trainerRelease() const { return m_trainerRelease; }

    // --- operations ---
    SensorReading reading(Instant now) const;
    void send(const std::vector<TrainerCommand>& commands);
    void retryControl();
    // Hands the trainer back, then calls `then` exactly once: when the control
    // point is idle, when control is reset, or 1 s later, whichever is first.
    void release(std::function<void()> then);
    // A one-shot main-loop timer that does nothing once the manager is gone.
    Scheduler::TimerId after(double seconds, std::function<void()> action);

    static std::map<BatterySlot, BatteryTracker> savedBatteries(Preferences& preferences, Instant now);
    static void saveBattery(Preferences& preferences, const std::optional<BatteryRecord>& record, BatterySlot slot);
    static QString batteryKey(BatterySlot slot);
    // The only way a slot's battery state changes; saves a changed record.
    void updateBattery(BatterySlot slot, const std::function<void(BatteryTracker&)>& change);
    void dismissBatteryNudge(BatterySlot slot);

    void controlResponse(const QByteArray& value);
    void controlPointReady();
    void resetControl();
    void handle(const ControlPointQueue::Outcome& outcome, const std::optional<TrainerCommand>& next);
    void armTimeout();

    // --- central callbacks (BluetoothDelegate.cpp) ---
    void setAvailability(BleRadioState state);
    void discovered(const BleSighting& sighting);
    void setLink(const QString& id, LinkState state);
    void reconnectIfOurs(const QString& id);
    void handleServices(const QString& id);

    // --- discovery, pairing, reconnection (BluetoothDevices.cpp) ---
    void updateScanning();
    void startNotFoundTimer();
    void setFound(const FoundDevice& device);
    void remember(const QString& id, DeviceKind kind, const QString& name);
    // Asks the central which saved devices it knows and, when the answer comes,
    // connects those again and re-evaluates scanning; nothing waits for it.
    void reconnectRemembered();

    // --- batteries ---
    std::optional<BatteryDisplay> batteryDisplay(BatterySlot slot, Instant now) const;
    std::optional<BatterySlot> batteryNudge(bool riding, Instant now) const;
    void batteryNotifyFailed(const BleCharacteristic& characteristic);

    static QList<QBluetoothUuid> services();
    static QList<QBluetoothUuid> connectedServices();
    static QList<QBluetoothUuid> characteristics();
    static QList<QBluetoothUuid> readOnce();
    static QList<QBluetoothUuid> batteryCharacteristics();

signals:
    void availabilityChanged();
    void foundChanged();
    void trainerNameChanged();
    void strapNameChanged();
    void trainerLinkChanged();
    void strapLinkChanged();
    void trainerNotFoundChanged();
    void controlDeniedChanged();
    void refusedTargetChanged();
    void ergReadyChanged();
    void ergUnavailableChanged();
    void batteryChanged();
    void browsingChanged();

private:
    template <typename T>
    void assign(T& field, const T& value, void (Bluetooth::*changed)())
    {
        if (field == value)
            return;
        field = value;
        emit(this->*changed)();
    }
    void setTrainerLink(LinkState state) { assign(m_trainerLink, state, &Bluetooth::trainerLinkChanged); }
    void setStrapLink(LinkState state) { assign(m_strapLink, state, &Bluetooth::strapLinkChanged); }
    void setTrainerNotFound(bool value) { assign(m_trainerNotFound, value, &Bluetooth::trainerNotFoundChanged); }
    void setControlDenied(bool value) { assign(m_controlDenied, value, &Bluetooth::controlDeniedChanged); }
    void setRefusedTarget(std::optional<int> value) { assign(m_refusedTarget, value, &Bluetooth::refusedTargetChanged); }
    void setErgReady(bool value) { assign(m_ergReady, value, &Bluetooth::ergReadyChanged); }
    void setErgUnavailable(bool value) { assign(m_ergUnavailable, value, &Bluetooth::ergUnavailableChanged); }

    void attachCentral();
    void writeControl(const TrainerCommand& command);
    void timeoutFired();
    bool isTrainer(const QString& id) const { return m_trainer && *m_trainer == id; }
    bool isStrap(const QString& id) const { return m_strap && *m_strap == id; }
    void notePeripheral(const QString& id, const std::optional<QString>& name);

    // central callbacks
    void centralStateChanged();
    void peripheralConnected(const QString& id);
    void characteristicsFound(const QString& id, int service);
    void batteryFound(const BleCharacteristic& characteristic);
    void subscriptionResult(const BleCharacteristic& characteristic, bool ok);
    void writeResult(const BleCharacteristic& characteristic, bool ok);
    void valueArrived(const BleCharacteristic& characteristic, const QByteArray& value, bool ok);

    // batteries
    LinkState link(BatterySlot slot) const;
    std::optional<BatterySlot> slotOf(const QString& id) const;
    bool isFirstBattery(const BleCharacteristic& characteristic) const;
    void startBatteryPoll(BatterySlot slot);
    void pollBattery(BatterySlot slot);
    void batteryLinkDown(BatterySlot slot);
    void batteryLevel(int percent, BatterySlot slot, Instant now);
    void batteryStatus(const BatteryLevelStatus& status, BatterySlot slot);

    Preferences& m_preferences;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    CentralFactory m_makeCentral;

    BluetoothAvailability m_availability = BluetoothAvailability::unknown;
    QList<FoundDevice> m_found;
    std::optional<QString> m_trainerName;
    std::optional<QString> m_strapName;
    LinkState m_trainerLink = LinkState::none;
    LinkState m_strapLink = LinkState::none;
    bool m_trainerNotFound = false;
    bool m_controlDenied = false;
    std::optional<int> m_refusedTarget;
    bool m_ergReady = false;
    bool m_ergUnavailable = false;
    std::map<BatterySlot, BatteryTracker> m_battery;
    bool m_browsing = false;

    std::unique_ptr<BleCentral> m_central;
    QMap<QString, BlePeripheral> m_peripherals;
    std::optional<QString> m_trainer;
    std::optional<QString> m_strap;
    std::optional<BleCharacteristic> m_controlPoint;
    SensorReadings m_readings;
    ControlPointQueue m_queue;
    TrainerRelease m_trainerRelease;
    std::function<void()> m_whenIdle;
    std::optional<Scheduler::TimerId> m_notFoundTimer;
    quint64 m_reconnectQuestions = 0;
    bool m_reconnectPending = false; // scanning waits for the answer
    std::optional<Scheduler::TimerId> m_timeoutTimer;
    std::optional<Scheduler::TimerId> m_releaseFallback;
    struct BatteryPoll {
        Scheduler::TimerId timer;
        double startedAt; // monotonic
    };
    std::map<BatterySlot, BatteryPoll> m_batteryTimers;
};

} // namespace veltrano
