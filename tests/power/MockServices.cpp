#include "MockServices.h"

#include "TestHelpers.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <gtest/gtest.h>

namespace veltrano::test {

namespace {
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kPowerManagement = QStringLiteral("org.freedesktop.PowerManagement");
const QString kPowerManagementPath = QStringLiteral("/org/freedesktop/PowerManagement/Inhibit");
const QString kPowerManagementInhibit = QStringLiteral("org.freedesktop.PowerManagement.Inhibit");

bool onBus(const QString& name)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

// Rows of a D-Bus array of structures, each field as a variant.
QList<QVariantList> rows(const QVariant& value)
{
    QList<QVariantList> out;
    const auto array = value.value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        QVariantList row;
        array.beginStructure();
        while (!array.atEnd()) {
            row.append(array.asVariant());
        }
        array.endStructure();
        out.append(row);
    }
    array.endArray();
    return out;
}

QStringList texts(const QVariantList& row, int count)
{
    QStringList out;
    for (int i = 0; i < count && i < row.size(); ++i)
        out.append(row[i].toString());
    return out;
}
} // namespace

MockService::MockService(QString busName, QStringList arguments)
    : m_busName(std::move(busName))
    , m_arguments(std::move(arguments))
{
}

MockService::~MockService()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

void MockService::start()
{
    if (m_process.state() != QProcess::NotRunning)
        return;
    m_error.clear();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments(QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + m_arguments);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("dbusmock did not start for ") + m_busName;
        return;
    }
    if (!processEventsUntil([this] { return onBus(m_busName); }, 15000))
        m_error = m_busName + QStringLiteral(" did not appear on the private bus");
}

void MockService::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    m_process.waitForFinished(5000);
    if (!processEventsUntil([this] { return !onBus(m_busName); }, 5000))
        m_error = m_busName + QStringLiteral(" stayed on the private bus");
}

MockServices& MockServices::instance()
{
    static MockServices services{
        MockService(QStringLiteral("org.freedesktop.login1"),
                    {QStringLiteral("--system"), QStringLiteral("--template"), QStringLiteral("logind")}),
        MockService(QStringLiteral("org.gnome.SessionManager"),
                    {QStringLiteral("--template"), QStringLiteral(VELTRANO_FAKE_GNOME_SESSION)}),
        MockService(kPowerManagement, {kPowerManagement, kPowerManagementPath, kPowerManagementInhibit}),
    };
    return services;
}

QList<QVariant> callOnBus(const QString& service, const QString& path, const QString& interface,
                          const QString& method, const QList<QVariant>& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply.arguments();
}

QList<QStringList> logindInhibitors()
{
    const auto reply = callOnBus(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                 QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
    QList<QStringList> out;
    if (!reply.isEmpty())
        for (const auto& row : rows(reply.first()))
            out.append(texts(row, 4));
    return out;
}

QList<QStringList> gnomeInhibitors()
{
    const auto reply = callOnBus(QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"),
                                 kMock, QStringLiteral("Inhibitors"));
    QList<QStringList> out;
    if (!reply.isEmpty())
        for (const auto& row : rows(reply.first()))
            out.append(texts(row, 3));
    return out;
}

QList<QVariantList> powerManagementCalls(const QString& method)
{
    const auto reply = callOnBus(kPowerManagement, kPowerManagementPath, kMock, QStringLiteral("GetMethodCalls"), {method});
    QList<QVariantList> out;
    if (reply.isEmpty())
        return out;
    // (timestamp, arguments)
    for (const auto& row : rows(reply.first())) {
        QVariantList arguments;
        if (row.size() == 2) {
            const auto array = row[1].value<QDBusArgument>();
            array.beginArray();
            while (!array.atEnd()) {
                QDBusVariant v;
                array >> v;
                arguments.append(v.variant());
            }
            array.endArray();
        }
        out.append(arguments);
    }
    return out;
}

void emitPrepareForSleep(bool start)
{
    callOnBus(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"), kMock,
              QStringLiteral("EmitSignal"),
              {QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
               QVariant::fromValue(QVariantList{start})});
}

} // namespace veltrano::test
