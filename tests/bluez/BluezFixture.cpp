/*
 * Runs a private D-Bus daemon and a python-dbusmock process that owns org.bluez on it, then steers
 * that fake with blocking D-Bus calls. The first start() launches both and redirects this
 * process's system-bus address, so it has to come before anything opens the system bus. Controls
 * of the fake itself go through call() to its own interface, while discoverAll and removeDevice
 * address the adapter object as an ordinary client would. The void methods report failure only
 * through m_error, where a later failure overwrites an earlier one and a success clears nothing.
 */
#include "BluezFixture.h"

#include "TestHelpers.h"

#include <QBluetoothUuid>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace veltrano::test {

namespace {
const QString kService = QStringLiteral("org.bluez");
const QString kPath = QStringLiteral("/org/bluez");
const QString kInterface = QStringLiteral("org.veltrano.FakeBluez");

QString uuidText(quint16 n)
{
    // Expands the 16-bit number into the Bluetooth base UUID: 0x2AD9 becomes
    // 00002ad9-0000-1000-8000-00805f9b34fb, without the braces QUuid adds by default.
    return QBluetoothUuid(n).toString(QUuid::WithoutBraces);
}
} // namespace

FakeBluez* FakeBluez::start()
{
    // A function-local static, so the destructor stops both processes when the program exits, not
    // after each test.
    static std::unique_ptr<FakeBluez> fake;
    if (!fake) {
        fake.reset(new FakeBluez);
        fake->launch();
    }
    // With an error already recorded, Reset is not sent and the error stands, so a test that
    // checks error() first stops there.
    if (fake->m_error.isEmpty())
        fake->call(QStringLiteral("Reset"), {});
    return fake.get();
}

bool FakeBluez::launch()
{
    m_bus.setProgram(QStringLiteral("dbus-daemon"));
    // Staying in the foreground keeps the daemon our child, so the destructor can stop it. The
    // address goes to standard output, where the wait below picks it up.
    m_bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    m_bus.start();
    if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000)) {
        m_error = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    const QByteArray address = m_bus.readLine().trimmed();
    // Must be set before the first QDBusConnection::systemBus() call, because Qt opens that
    // connection once and keeps it.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    // Qt would otherwise probe the bus owner's binary, find it is not bluetoothd
    // and fall back to kernel sockets.
    qputenv("BLUETOOTH_FORCE_DBUS_LE_VERSION", "5.66");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromUtf8(address));
    m_bluez.setProcessEnvironment(env);
    m_bluez.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_bluez.setProgram(QStringLiteral("/usr/bin/python3"));
    m_bluez.setArguments({QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                          QStringLiteral("--template"), QStringLiteral(VELTRANO_FAKE_BLUEZ)});
    m_bluez.start();
    if (!m_bluez.waitForStarted(5000)) {
        m_error = QStringLiteral("dbusmock did not start");
        return false;
    }
    // A started process has not yet claimed its bus name, so poll until org.bluez is registered.
    const bool up = processEventsUntil(
        [] { return QDBusConnection::systemBus().interface()->isServiceRegistered(kService).value(); }, 15000);
    if (!up)
        m_error = QStringLiteral("org.bluez did not appear on the private bus");
    return up;
}

FakeBluez::~FakeBluez()
{
    // The fake goes before the bus it is connected to. Each gets 3 s to end by itself before it is
    // killed.
    for (QProcess* p : {&m_bluez, &m_bus}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
}

bool FakeBluez::call(const QString& method, const QList<QVariant>& args, QList<QVariant>* out)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(args);
    // Blocks for up to 5 s without running the event loop, so Qt signals caused by the call are
    // handled only once the test processes events.
    const QDBusMessage reply = QDBusConnection::systemBus().call(message, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_error = reply.errorMessage();
        return false;
    }
    if (out)
        *out = reply.arguments();
    return true;
}

void FakeBluez::push(const QString& address, quint16 characteristic, const QByteArray& value)
{
    call(QStringLiteral("Push"), {address, uuidText(characteristic), value});
}

void FakeBluez::dropLink(const QString& address)
{
    call(QStringLiteral("DropLink"), {address});
}

void FakeBluez::setReply(const QString& address, quint8 op, quint8 code)
{
    // The explicit uchar makes each argument a D-Bus byte; a plain number would travel as a 32-bit
    // integer.
    call(QStringLiteral("SetReply"), {address, QVariant::fromValue(uchar(op)), QVariant::fromValue(uchar(code))});
}

// An empty list means either that nothing was written or that the call failed; error() tells the
// two apart.
QList<QByteArray> FakeBluez::writes(const QString& address, quint16 characteristic)
{
    QList<QVariant> out;
    QList<QByteArray> writes;
    if (call(QStringLiteral("Writes"), {address, uuidText(characteristic)}, &out) && !out.isEmpty()) {
        const QVariant v = out.first();
        // The array of byte arrays may arrive already converted or still as a raw QDBusArgument,
        // which has to be unpacked element by element.
        if (v.canConvert<QList<QByteArray>>())
            writes = v.value<QList<QByteArray>>();
        else if (v.canConvert<QDBusArgument>()) {
            const QDBusArgument arg = v.value<QDBusArgument>();
            arg.beginArray();
            while (!arg.atEnd()) {
                QByteArray b;
                arg >> b;
                writes.append(b);
            }
            arg.endArray();
        }
    }
    return writes;
}

void FakeBluez::setPowered(bool powered)
{
    call(QStringLiteral("SetPowered"), {powered});
}

} // namespace veltrano::test

namespace veltrano::test {

void FakeBluez::setConnectable(const QString& address, bool connectable)
{
    call(QStringLiteral("SetConnectable"), {address, connectable});
}

int FakeBluez::connects(const QString& address)
{
    QList<QVariant> out;
    // -1 keeps a failed call distinct from a device with zero attempts.
    if (!call(QStringLiteral("Connects"), {address}, &out) || out.isEmpty())
        return -1;
    return out.first().toInt();
}

void FakeBluez::advertise(const QString& address, int rssi)
{
    call(QStringLiteral("Advertise"), {address, QVariant::fromValue(qint16(rssi))});
}

void FakeBluez::answerLate(int ms)
{
    call(QStringLiteral("AnswerLate"), {QVariant::fromValue(uint(ms))});
}

namespace {
const QString kAdapter = QStringLiteral("/org/bluez/hci0");
}

void FakeBluez::discoverAll()
{
    for (const QString& method : {QStringLiteral("StartDiscovery"), QStringLiteral("StopDiscovery")}) {
        const QDBusMessage reply = QDBusConnection::systemBus().call(
            QDBusMessage::createMethodCall(kService, kAdapter, QStringLiteral("org.bluez.Adapter1"), method), QDBus::Block,
            5000);
        if (reply.type() == QDBusMessage::ErrorMessage)
            m_error = reply.errorMessage();
    }
}

void FakeBluez::removeDevice(const QString& address)
{
    const QString& adapter = kAdapter;
    QDBusMessage message = QDBusMessage::createMethodCall(kService, adapter, QStringLiteral("org.bluez.Adapter1"),
                                                          QStringLiteral("RemoveDevice"));
    // D-Bus object paths allow no colons, so F1:00:00:00:00:01 becomes
    // /org/bluez/hci0/dev_F1_00_00_00_00_01. The replacement works on a copy, since replace()
    // changes its string in place.
    message.setArguments({QVariant::fromValue(QDBusObjectPath(adapter + QStringLiteral("/dev_")
                                                              + QString(address).replace(QLatin1Char(':'), QLatin1Char('_'))))});
    const QDBusMessage reply = QDBusConnection::systemBus().call(message, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        m_error = reply.errorMessage();
}

} // namespace veltrano::test
