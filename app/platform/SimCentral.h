#pragma once

// A central with simulated devices built from small GATT tables: no radio needed.
// Tests script it (control-point replies per opcode, pushed measurements, dropped
// links, a radio that is off) and read back every write it received.

#include "platform/BleCentral.h"
#include "platform/Clock.h"

#include <QHash>
#include <QSet>

#include <map>

namespace veltrano {

struct SimCharacteristic {
    QBluetoothUuid uuid;
    quint8 properties = 0;
    QByteArray value;
};

struct SimService {
    QBluetoothUuid uuid;
    QList<SimCharacteristic> characteristics;
};

struct SimDevice {
    QString id;
    std::optional<QString> name; // the name the system knows
    std::optional<QString> localName; // the advertised name
    QList<QBluetoothUuid> advertised;
    int rssi = -60;
    QList<SimService> services;

    // An FTMS trainer: bike data, control point, feature (power and resistance
    // targets), power range 0..2000 W, and a Battery service that notifies.
    static SimDevice trainer(const QString& id, const QString& name);
    // A Cycling Power meter with a Battery service that can only be read.
    static SimDevice powerMeter(const QString& id, const QString& name);
    // A heart-rate strap with a Battery service that notifies and a battery status.
    static SimDevice heartRateStrap(const QString& id, const QString& name);

    // A Battery service at `percent`: Battery Level that notifies or can only be
    // read, and optionally a Battery Level Status that can only be read.
    static SimService batteryService(int percent, bool notifies, bool withStatus = false);
    // The characteristic of this UUID in the first service that has it.
    SimCharacteristic* characteristic(const QBluetoothUuid& uuid);
};

// How the simulated trainer answers one control-point opcode.
struct SimReply {
    enum class Kind { accept, refuse, silent, failWrite };
    Kind kind = Kind::accept;
    quint8 resultCode = 0x01;
    static SimReply accept() { return {Kind::accept, 0x01}; }
    static SimReply refuse(quint8 code) { return {Kind::refuse, code}; }
    static SimReply silent() { return {Kind::silent, 0}; }
    static SimReply failWrite() { return {Kind::failWrite, 0}; }
    bool operator==(const SimReply&) const = default;
};

struct SimWrite {
    QString device;
    QBluetoothUuid uuid;
    QByteArray bytes;
    bool operator==(const SimWrite&) const = default;
};

struct SimRead {
    QString device;
    QBluetoothUuid uuid;
    bool operator==(const SimRead&) const = default;
};

class SimCentral final : public BleCentral {
    Q_OBJECT
public:
    explicit SimCentral(BleRadioState state = BleRadioState::poweredOn, QObject* parent = nullptr);
    ~SimCentral() override;

    // A trainer and a heart-rate strap that stream data once a second on
    // `scheduler`'s clock, the trainer following the power targets it is given:
    // the whole application runs on it. The scheduler must outlive the central.
    static std::unique_ptr<SimCentral> demo(Scheduler& scheduler);

    // --- the world ---
    void addDevice(const SimDevice& device);
    // Sets the radio; anything but powered on drops every link and stops the scan.
    void setRadio(BleRadioState state);
    // A device out of range neither advertises nor connects; a connection asked
    // for waits until it comes back.
    void setInRange(const QString& id, bool inRange);
    // Makes every following connection attempt of the device fail at once.
    void setConnectable(const QString& id, bool connectable);
    // Sends one more advertisement of the device while scanning (with its current rssi).
    void advertise(const QString& id, std::optional<int> rssi = std::nullopt);
    void dropLink(const QString& id);
    // Sets a characteristic's value; notifies it when subscribed.
    void push(const QString& id, const QBluetoothUuid& uuid, const QByteArray& value);
    // Sets a characteristic's value without notifying (what a read returns next).
    void setValue(const QString& id, const QBluetoothUuid& uuid, const QByteArray& value);
    // Subscribing to this characteristic fails.
    void failSubscription(const QString& id, const QBluetoothUuid& uuid);
    void script(const QString& id, quint8 opCode, SimReply reply);

    // --- what happened ---
    const QList<SimWrite>& writes() const { return m_writes; }
    QList<QByteArray> controlWrites(const QString& id) const;
    const QList<SimRead>& reads() const { return m_reads; }
    void clearLogs();
    int connectRequests(const QString& id) const { return m_connectRequests.value(id); }
    int scanStarts() const { return m_scanStarts; }
    // The ids of each retrievePeripherals question, in order.
    const QList<QStringList>& retrievals() const { return m_retrievals; }
    // Delivers every queued event, and the events those cause.
    void settle();

    // --- BleCentral ---
    BleRadioState state() const override { return m_state; }
    void scan(const QList<QBluetoothUuid>& services) override;
    void stopScan() override;
    bool isScanning() const override { return m_scanning; }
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

private:
    struct Device {
        SimDevice table;
        bool inRange = true;
        bool connectable = true;
        BlePeripheralState link = BlePeripheralState::disconnected;
        QList<BleService> discovered; // this connection
        QSet<int> notifying; // characteristic handles, this connection
        QSet<QBluetoothUuid> failingSubscriptions;
        QHash<quint8, SimReply> replies;
    };
    Device* device(const QString& id);
    const Device* device(const QString& id) const;
    static int handleOf(int serviceIndex, int characteristicIndex) { return (serviceIndex + 1) * 16 + characteristicIndex + 1; }
    SimCharacteristic* tableEntry(Device& d, const BleCharacteristic& c);
    void sight(const Device& d);
    void beginConnect(Device& d);
    void linkLost(Device& d);
    void notifyIfSubscribed(Device& d, const QBluetoothUuid& uuid);
    void feed();

    BleRadioState m_state;
    std::map<QString, Device> m_devices;
    QList<QString> m_order;
    bool m_scanning = false;
    QList<QBluetoothUuid> m_scanServices;
    int m_scanStarts = 0;
    QHash<QString, int> m_connectRequests;
    QList<QStringList> m_retrievals;
    QList<SimWrite> m_writes;
    QList<SimRead> m_reads;
    // demo feed
    Scheduler* m_feedScheduler = nullptr;
    std::optional<Scheduler::TimerId> m_feed;
    int m_feedPower = 0;
};

} // namespace veltrano
