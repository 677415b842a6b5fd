#include "shell/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrano {

namespace {

const QByteArray kShow = "show\n";
const QByteArray kShown = "ok\n";

enum class Lock { taken, held, failed };

// Takes the lock of `path`: the file, made when missing, locked for this
// process alone. Nothing is written or synced to the disk: the lock means
// something only while its holder lives. A holder that leaves removes the
// file; when that happened between the open and the lock here, the lock is on
// a file nobody else finds, so it is taken again on the file now at `path`.
Lock takeLock(const QString& path, int& fd)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return Lock::failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            fd = -1;
            return held ? Lock::held : Lock::failed;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::stat(name.constData(), &named) == 0 && locked.st_dev == named.st_dev
            && locked.st_ino == named.st_ino)
            return Lock::taken;
        ::close(fd);
        fd = -1;
    }
    return Lock::failed;
}

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
}

SingleInstance::~SingleInstance()
{
    if (m_lock < 0)
        return;
    // Removed before it is let go: a start that still locks the old file finds
    // it gone from the folder and tries again.
    ::unlink(QFile::encodeName(lockPath()).constData());
    ::close(m_lock);
}

QString SingleInstance::runtimeFolder() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

QString SingleInstance::lockPath() const { return QDir(m_folder).filePath(QStringLiteral("veltrano.lock")); }

QString SingleInstance::socketPath() const { return QDir(m_folder).filePath(QStringLiteral("veltrano.socket")); }

SingleInstance::Claim SingleInstance::claim(int answerMs)
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        return Claim::alone;
    switch (takeLock(lockPath(), m_lock)) {
    case Lock::taken: listen(); return Claim::first;
    case Lock::failed: return Claim::alone;
    case Lock::held: break;
    }

    // Another instance runs: ask it for its window.
    QElapsedTimer waited;
    waited.start();
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(answerMs))
        return Claim::unresponsive;
    socket.write(kShow);
    socket.flush();
    QByteArray answer;
    while (!answer.contains('\n')) {
        const int left = answerMs - int(waited.elapsed());
        if (left <= 0 || !socket.waitForReadyRead(left))
            return Claim::unresponsive;
        answer += socket.readAll();
    }
    return answer == kShown ? Claim::shown : Claim::unresponsive;
}

void SingleInstance::listen()
{
    // A socket left by a program that died would refuse the listen.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath()))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Only the one request is understood; anything longer is dropped.
                if (socket->bytesAvailable() > 64) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == kShow) {
                    socket->write(kShown);
                    socket->flush();
                    emit showRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

} // namespace veltrano
