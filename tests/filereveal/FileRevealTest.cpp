// Run under dbus-run-session: the session bus is private to this program.

#include "TestHelpers.h"
#include "platform/FileReveal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::test;

namespace {

const QString kName = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");

// Needs a connected session bus, since interface() is null without one; SetUp asserts that first.
// A failed query yields false.
bool onBus(const QString& name)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

// Blocks for up to 5 seconds. A failure comes back as an error message, so callers look at the
// reply's type.
QDBusMessage callMock(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kName, kPath, kMock, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
}

// The URI lists of the ShowItems calls the stand-in received.
QList<QStringList> showItemsCalls()
{
    const QDBusMessage reply = callMock(QStringLiteral("GetMethodCalls"), {QStringLiteral("ShowItems")});
    QList<QStringList> out;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return out;
    // const picks the reading overloads of QDBusArgument. Values come out strictly in order: an
    // array of calls, each a timestamp and an array of variants.
    const auto calls = reply.arguments().first().value<QDBusArgument>();
    calls.beginArray();
    while (!calls.atEnd()) {
        calls.beginStructure();
        quint64 timestamp = 0;
        // Read to move past it; the arguments follow.
        calls >> timestamp;
        QVariantList arguments;
        calls.beginArray();
        while (!calls.atEnd()) {
            QDBusVariant v;
            calls >> v;
            arguments.append(v.variant());
        }
        calls.endArray();
        calls.endStructure();
        if (!arguments.isEmpty())
            out.append(qdbus_cast<QStringList>(arguments.first()));
    }
    calls.endArray();
    return out;
}

// Catches what QDesktopServices opens.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Must be a slot: QDesktopServices invokes it by the name passed to setUrlHandler.
    void open(const QUrl& url) { opened.append(url); }
};

class FileRevealTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        if (manager.state() != QProcess::NotRunning) {
            manager.terminate();
            manager.waitForFinished(5000);
            // The exit of the process is not enough: the fallback test asserts that the name is
            // off the bus.
            processEventsUntil([] { return !onBus(kName); });
        }
    }
    // python3-dbusmock as the file manager, with a ShowItems that does nothing.
    void startFileManager()
    {
        manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"), kName,
                                                          kPath, kName});
        ASSERT_TRUE(manager.waitForStarted(5000));
        // A started process does not own its bus name yet, and AddMethod needs a receiver.
        ASSERT_TRUE(processEventsUntil([] { return onBus(kName); }, 15000)) << "dbusmock did not appear";
        // The signature "ass" is an array of strings, the URIs, followed by one string.
        const QDBusMessage added = callMock(QStringLiteral("AddMethod"),
                                            {QString(), QStringLiteral("ShowItems"), QStringLiteral("ass"), QString(),
                                             QString()});
        ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    }

    QProcess manager;
    UrlCatcher catcher;
    DBusFileReveal reveal;
};

} // namespace

TEST_F(FileRevealTest, TheFileManagerIsAskedToShowTheFile)
{
    startFileManager();
    const QString file = QStringLiteral("/tmp/rides/rider 1/r1.fit");
    reveal.showFile(file);
    QList<QStringList> calls;
    ASSERT_TRUE(processEventsUntil([&] { return !(calls = showItemsCalls()).isEmpty(); }));
    EXPECT_EQ(calls, (QList<QStringList>{{QStringLiteral("file:///tmp/rides/rider%201/r1.fit")}}));
    // Gives an open that is still queued the chance to show up before the check that nothing
    // opened.
    QCoreApplication::processEvents();
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST_F(FileRevealTest, WithoutAFileManagerTheFolderOpens)
{
    ASSERT_FALSE(onBus(kName));
    reveal.showFile(QStringLiteral("/tmp/rides/r1.fit"));
    // The fallback may come after showFile returns, so this waits; openFolder below is checked at
    // once.
    ASSERT_TRUE(processEventsUntil([&] { return !catcher.opened.isEmpty(); }));
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/rides"))}));

    // Without this the folder opened above would still be in the list compared below.
    catcher.opened.clear();
    reveal.openFolder(QStringLiteral("/tmp/rides/rider-1"));
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/rides/rider-1"))}));
}

#include "FileRevealTest.moc"
