#pragma once

// A Bluetooth Low Energy central: the radio, scanning, connections and the GATT
// operations the Bluetooth manager needs. Every event is queued to the main loop
// and is never delivered inside the call that caused it.
//
// Devices are named by their BlueZ address in text form ("AA:BB:CC:DD:EE:FF").

#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace veltrano {

enum class BleRadioState { unknown, resetting, unsupported, unauthorized, poweredOff, poweredOn };

enum class BlePeripheralState { disconnected, connecting, connected };

// Characteristic property bits as GATT defines them.
namespace BleProperty {
inline constexpr quint8 read = 0x02;
inline constexpr quint8 writeWithoutResponse = 0x04;
inline constexpr quint8 write = 0x08;
inline constexpr quint8 notify = 0x10;
inline constexpr quint8 indicate = 0x20;
} // namespace BleProperty

// The platform UUID of a 16-bit assigned number.
inline QBluetoothUuid bleUuid(quint16 assignedNumber)
{
    return QBluetoothUuid(assignedNumber);
}

// A device id is a Bluetooth address in text form; the normalised form is upper case.
// Anything else gives nothing.
std::optional<QString> bleDeviceId(const QString& text);

// One advertisement seen while scanning.
struct BleSighting {
    QString id;
    QList<QBluetoothUuid> services; // advertised service UUIDs
    std::optional<QString> localName; // the advertised local name
    std::optional<QString> name; // the name the system knows the device by
    int rssi = 0; // dBm
    bool operator==(const BleSighting&) const = default;
};

// A peripheral the central knows.
struct BlePeripheral {
    QString id;
    std::optional<QString> name;
    BlePeripheralState state = BlePeripheralState::disconnected;
    bool operator==(const BlePeripheral&) const = default;
};

// A characteristic of one service of one peripheral. `service` and `handle` tell
// apart services and characteristics that share a UUID on the same device.
struct BleCharacteristic {
    QString device;
    int service = 0;
    QBluetoothUuid serviceUuid;
    int handle = 0;
    QBluetoothUuid uuid;
    quint8 properties = 0;
    bool operator==(const BleCharacteristic&) const = default;
    bool canNotifyOrIndicate() const { return (properties & (BleProperty::notify | BleProperty::indicate)) != 0; }
};

// A service found on a peripheral, with the characteristics discovered in it so far.
struct BleService {
    int handle = 0;
    QBluetoothUuid uuid;
    QList<BleCharacteristic> characteristics;
    bool operator==(const BleService&) const = default;
};

class BleCentral : public QObject {
    Q_OBJECT
public:
    explicit BleCentral(QObject* parent = nullptr);
    ~BleCentral() override;

    virtual BleRadioState state() const = 0;

    // Reports sightings of devices that advertise one of `services`.
    virtual void scan(const QList<QBluetoothUuid>& services) = 0;
    virtual void stopScan() = 0;
    virtual bool isScanning() const = 0;

    // A device the central holds by id, as it stands now, or nothing. Never waits
    // on the system; retrievePeripherals asks it.
    virtual std::optional<BlePeripheral> peripheral(const QString& id) const = 0;

    // Asks the system which of `ids` it knows, without waiting for the answer:
    // `answer` runs later from the main loop (never inside this call, and never
    // once the central is gone) with the known devices in the order asked, each
    // as it stands then. A device counts as known when the system cannot say.
    virtual void retrievePeripherals(const QStringList& ids, std::function<void(const QList<BlePeripheral>&)> answer) = 0;

    // Results: connected, failedToConnect, disconnected. A device already connected
    // is reported connected again.
    virtual void connectPeripheral(const QString& id) = 0;
    virtual void cancelConnection(const QString& id) = 0;

    // Result: servicesDiscovered. Only services in `uuids` are looked for.
    virtual void discoverServices(const QString& id, const QList<QBluetoothUuid>& uuids) = 0;
    // Result: characteristicsDiscovered. Only characteristics in `uuids` are kept.
    virtual void discoverCharacteristics(const QString& id, int service, const QList<QBluetoothUuid>& uuids) = 0;
    // The services found so far, in the device's order.
    virtual QList<BleService> services(const QString& id) const = 0;

    // Result: valueUpdated.
    virtual void read(const BleCharacteristic& characteristic) = 0;
    // Notifications where the characteristic offers them, else indications.
    // Result: subscribed; values then arrive as valueUpdated.
    virtual void subscribe(const BleCharacteristic& characteristic) = 0;
    virtual bool isNotifying(const BleCharacteristic& characteristic) const = 0;
    // Write with response. Result: written.
    virtual void write(const BleCharacteristic& characteristic, const QByteArray& value) = 0;

    // Whether events wait in the main loop's queue (tests drain them).
    bool hasQueuedEvents() const { return m_queued > 0; }

signals:
    void stateChanged();
    void discovered(const veltrano::BleSighting& sighting);
    void connected(const QString& id);
    void failedToConnect(const QString& id);
    void disconnected(const QString& id);
    void servicesDiscovered(const QString& id);
    void characteristicsDiscovered(const QString& id, int service);
    void subscribed(const veltrano::BleCharacteristic& characteristic, bool ok);
    void written(const veltrano::BleCharacteristic& characteristic, bool ok);
    void valueUpdated(const veltrano::BleCharacteristic& characteristic, const QByteArray& value, bool ok);

protected:
    // Runs `event` from the main loop, after the current call has returned.
    void post(std::function<void()> event);

private:
    int m_queued = 0;
};

// The central the application runs on: QtBluetooth on BlueZ, or the simulated
// devices when VELTRANO_BLUETOOTH=sim is set (a testing aid). Both time their
// work on `clock` and `scheduler`, which must outlive the central.
class Clock;
class Scheduler;
std::unique_ptr<BleCentral> makeBleCentral(const Clock& clock, Scheduler& scheduler);

} // namespace veltrano
