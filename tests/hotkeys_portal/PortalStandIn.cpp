/*
 * Runs a python3-dbusmock process as the desktop portal on the session bus and steers it over
 * D-Bus. Both constructors only build an argument list for start(), which returns once the
 * portal's name is owned on the bus or leaves a text in m_error. Queries and triggers then go
 * through mock(), which blocks for the reply and fails the running test on an error reply. The
 * destructor ends the process and waits for the name to disappear, so that instances can follow
 * one another on one bus.
 */
#include "PortalStandIn.h"

#include "TestHelpers.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace veltrano::test {

namespace {
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

bool onBus()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kPortal).value();
}
} // namespace

PortalStandIn::PortalStandIn(const QJsonObject& parameters)
{
    start({QStringLiteral("--template"), QStringLiteral(VELTRANO_FAKE_PORTAL), QStringLiteral("--parameters"),
           QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact))});
}

PortalStandIn::PortalStandIn(NoShortcuts)
{
    start({kPortal, kPath, QStringLiteral("org.freedesktop.portal.Settings")});
}

void PortalStandIn::start(const QStringList& arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Its log of every call would only fill the test's output.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments(QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + arguments);
    m_process.start();
    // A successful waitForStarted() only means that the interpreter was launched. Python still has
    // to load dbusmock and claim the name, hence the second, longer wait.
    if (!m_process.waitForStarted(5000))
        m_error = QStringLiteral("dbusmock did not start");
    else if (!processEventsUntil(onBus, 15000))
        m_error = QStringLiteral("the portal did not appear on the private bus");
}

PortalStandIn::~PortalStandIn()
{
    // A process that never started or has already exited needs no stopping, and the wait for the
    // name is skipped too.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // The next test's portal takes the name only once this one is gone.
    processEventsUntil([] { return !onBus(); }, 5000);
}

QVariantList PortalStandIn::mock(const QString& method, const QVariantList& arguments) const
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortal, kPath, QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(arguments);
    // QDBus::Block waits without running the event loop, so signals that the call sets off reach
    // their receivers later, when the test processes events.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that returns
    // a value.
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << method.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply.arguments();
}

QStringList PortalStandIn::calls() const
{
    const auto reply = mock(QStringLiteral("Calls"));
    return reply.isEmpty() ? QStringList() : reply.first().toStringList();
}

QStringList PortalStandIn::registered() const
{
    const auto reply = mock(QStringLiteral("Registered"));
    return reply.isEmpty() ? QStringList() : reply.first().toStringList();
}

std::vector<std::tuple<QString, QString, QString>> PortalStandIn::requested() const
{
    std::vector<std::tuple<QString, QString, QString>> out;
    const auto reply = mock(QStringLiteral("Requested"));
    if (reply.isEmpty())
        return out;
    // An array of structures arrives as a QDBusArgument, which must be read strictly in order:
    // open the array, then per element open the structure, take its three strings and close it.
    const auto array = reply.first().value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        QString id, description, trigger;
        array.beginStructure();
        array >> id >> description >> trigger;
        array.endStructure();
        out.emplace_back(id, description, trigger);
    }
    array.endArray();
    return out;
}

void PortalStandIn::activate(const QString& id) const
{
    mock(QStringLiteral("Activate"), {id});
}

void PortalStandIn::deactivate(const QString& id) const
{
    mock(QStringLiteral("Deactivate"), {id});
}

void PortalStandIn::changeTrigger(const QString& id, const QString& description) const
{
    mock(QStringLiteral("ChangeTrigger"), {id, description});
}

void PortalStandIn::closeSession() const
{
    mock(QStringLiteral("CloseSession"));
}

} // namespace veltrano::test
