/*
 * Asks the desktop's file manager over the session bus to show a file, and opens the containing
 * folder through QDesktopServices when there is no bus or the call fails. A watcher picks up the
 * reply on the event loop, so showFile() returns before it is known whether the folder is needed.
 */
#include "platform/FileReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace veltrano {

namespace {

// A file manager that does not answer within this time counts as none.
constexpr int showItemsTimeoutMs = 5000;

void openLocalFolder(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

void DBusFileReveal::showFile(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openLocalFolder(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The call takes URIs, not paths, so a space in a file name travels as %20.
    call.setArguments({QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}, QString()});
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, showItemsTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* w) {
        // The watcher has no parent and must free itself; deletion is deferred because it is still
        // emitting this signal.
        w->deleteLater();
        if (w->isError())
            openLocalFolder(folder);
    });
}

void DBusFileReveal::openFolder(const QString& path)
{
    openLocalFolder(path);
}

} // namespace veltrano
