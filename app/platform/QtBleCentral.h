#pragma once

// The central on QtBluetooth, which talks to BlueZ over D-Bus.
//
// BlueZ differs from a central whose connection request simply waits: connecting
// to a device that BlueZ has not seen (or has forgotten, as it does with unpaired
// devices after a scan) fails at once. So a connection asked for here waits for a
// sighting of the device, and after a failed attempt the next one waits a little
// longer each time (1, 2, 4 ... up to 30 s); asking again meanwhile does not make
// an extra attempt.

#include "platform/BleCentral.h"
#include "platform/Clock.h"

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <map>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;
class QLowEnergyController;
class QLowEnergyService;
class QLowEnergyCharacteristic;

namespace veltrano {

class QtBleCentral final : public BleCentral {
    Q_OBJECT
public:
    // Uses the system clock and precise timers unless given others.
    QtBleCentral(const Clock* clock = nullptr, Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    ~QtBleCentral() override;

    static constexpr double firstBackoff = 1.0;
    static constexpr double maxBackoff = 30.0;
    static constexpr double discoveryRetry = 5.0;

    BleRadioState state() const override { return m_state; }
    void scan(const QList<QBluetoothUuid>& services) override;
    void stopScan() override;
    bool isScanning() const override { return m_scanWanted; }
    std::optional<BlePeripheral> peripheral(const QString& id) const override;
    void retrievePeripherals(const QStringList& ids, std::function<void(const QList<BlePeripheral>&)> answer) override;
    void connectPeripheral(const QString& id) override;
    void cancelConnection(const QString& id) override;
    void discoverServices(const QString& id, const QList<QBluetoothUuid>& uuids) override;
    void discoverCharacteristics(const QString& id, int service, const QList<QBluetoothUuid>& uuids) override;
    QList<BleService> services(const QString& id) const override;
    void read(const BleCharacteristic& characteristic) override;
    void subscribe(const BleCharacteristic& characteristic) override;
    bool isNotifying(const BleCharacteristic& characteristic) const override;
    void write(const BleCharacteristic& characteristic, const QByteArray& value) override;

    // How long the known-device question waits for BlueZ before it counts every
    // device asked about as known.
    static constexpr int bluezAnswerTimeoutMs = 2000;

private:
    BlePeripheral describe(const QString& id) const;

    enum class Op { read, write, subscribe };
    struct PendingOp {
        Op op;
        BleCharacteristic characteristic;
    };
    struct Service {
        int handle = 0;
        QBluetoothUuid uuid;
        QLowEnergyService* object = nullptr;
        QList<QBluetoothUuid> wanted;
        bool detailsAsked = false;
        QList<BleCharacteristic> characteristics;
        QList<PendingOp> pending;
    };
    struct Link {
        QString id;
        std::optional<QBluetoothDeviceInfo> info; // the latest sighting
        bool seenSinceFailure = false;
        bool wanted = false; // a connection was asked for and not yet given
        BlePeripheralState state = BlePeripheralState::disconnected;
        QLowEnergyController* controller = nullptr;
        QList<QBluetoothUuid> wantedServices;
        bool servicesAsked = false;
        std::vector<Service> services;
        QSet<int> notifying;
        int failures = 0;
        double retryAt = 0; // monotonic
        std::optional<Scheduler::TimerId> retryTimer;
    };

    Link& link(const QString& id);
    Link* findLink(const QString& id);
    const Link* findLink(const QString& id) const;
    Service* findService(Link& l, int handle);
    std::optional<QLowEnergyCharacteristic> findCharacteristic(const BleCharacteristic& c, Service** service);

    void radioChanged();
    void updateDiscovery();
    void sighted(const QBluetoothDeviceInfo& info);
    void tryConnect(const QString& id);
    void dropController(Link& l);
    void connectionFailed(const QString& id);
    void linkDown(const QString& id);
    void servicesFound(const QString& id);
    void serviceDetailsFound(const QString& id, int handle);
    void opDone(const QString& id, int handle, Op op, std::optional<int> characteristicHandle, bool ok,
                const QByteArray& value = {});

    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<QtScheduler> m_ownScheduler;
    const Clock* m_clock;
    Scheduler* m_scheduler;
    QBluetoothLocalDevice* m_local = nullptr;
    QBluetoothDeviceDiscoveryAgent* m_agent = nullptr;
    BleRadioState m_state = BleRadioState::unknown;
    bool m_scanWanted = false;
    std::optional<Scheduler::TimerId> m_discoveryRetry;
    QList<QBluetoothUuid> m_scanServices;
    std::map<QString, Link> m_links;
};

} // namespace veltrano
