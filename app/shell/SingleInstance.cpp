#include "shell/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace veltrano {

namespace {

const QByteArray kShow = "show\n";
const QByteArray kShown = "ok\n";

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::runtimeFolder() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

QString SingleInstance::lockPath() const { return QDir(m_folder).filePath(QStringLiteral("veltrano.lock")); }

QString SingleInstance::socketPath() const { return QDir(m_folder).filePath(QStringLiteral("veltrano.socket")); }

SingleInstance::Claim SingleInstance::claim(int answerMs)
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        return Claim::alone;
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Held for the program's life: never stale by age, only when its holder died.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return Claim::first;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        m_lock.reset();
        return Claim::alone;
    }
    m_lock.reset();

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
