#include "shell/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace veltrano {

namespace {

const QByteArray kShow = "show\n";
const QByteArray kShown = "ok\n";
// The most read from one connection: the request is far shorter.
constexpr qsizetype kRequestLimit = 64;
// How often a later start tries again while the first one is not listening yet.
constexpr int kRetryMs = 20;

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

// The address of the socket at `path`; false when the path does not fit.
bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    address = sockaddr_un{};
    if (name.isEmpty() || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Waits up to `ms` for `events` on `fd`; false when the time ran out first.
bool waitFor(int fd, short events, qint64 ms)
{
    if (ms <= 0)
        return false;
    pollfd watched{fd, events, 0};
    const int ready = ::poll(&watched, 1, int(ms));
    return ready > 0 || (ready < 0 && errno == EINTR);
}

// Closes the descriptor when the scope ends.
struct Closing {
    int fd;
    ~Closing() { ::close(fd); }
};

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
}

SingleInstance::~SingleInstance()
{
    for (const Peer& peer : m_peers) {
        delete peer.notifier;
        ::close(peer.fd);
    }
    m_peers.clear();
    if (m_listener >= 0) {
        delete m_listening;
        // Removed while the lock is still held: it is this instance's socket.
        ::unlink(QFile::encodeName(socketPath()).constData());
        ::close(m_listener);
    }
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
    return ask(answerMs);
}

SingleInstance::Claim SingleInstance::ask(int answerMs) const
{
    sockaddr_un address{};
    if (!socketAddress(socketPath(), address))
        return Claim::unresponsive;
    QElapsedTimer waited;
    waited.start();
    const auto left = [&] { return answerMs - waited.elapsed(); };

    int fd = -1;
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return Claim::unresponsive;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            break;
        const int error = errno;
        ::close(fd);
        // No socket yet or nobody on it: the first start may be starting and
        // not listen yet. A full queue of connections is waited out likewise.
        if (error != ENOENT && error != ECONNREFUSED && error != EAGAIN && error != EINTR)
            return Claim::unresponsive;
        const qint64 rest = left();
        if (rest <= 0)
            return Claim::unresponsive;
        ::poll(nullptr, 0, int(std::min<qint64>(kRetryMs, rest)));
    }
    const Closing closing{fd};

    qsizetype sent = 0;
    while (sent < kShow.size()) {
        const ssize_t n = ::send(fd, kShow.constData() + sent, size_t(kShow.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, left()))
            continue;
        else
            return Claim::unresponsive;
    }

    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!waitFor(fd, POLLIN, left()))
            return Claim::unresponsive;
        char buffer[kRequestLimit];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            answer.append(buffer, n);
        else if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        else
            return Claim::unresponsive; // closed without an answer
        if (answer.size() > kRequestLimit)
            return Claim::unresponsive;
    }
    return answer == kShown ? Claim::shown : Claim::unresponsive;
}

void SingleInstance::listen()
{
    sockaddr_un address{};
    if (!socketAddress(socketPath(), address))
        return;
    // With the lock taken, a socket here was left by a program that died; it
    // would refuse the bind.
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // For the user alone. The socket's own mode is what the bind gives the
    // file it makes, so the file is never open to others, and the process's
    // umask is left alone under its other threads; the chmod makes sure.
    if (::fchmod(fd, 0600) != 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    if (::chmod(address.sun_path, 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::unlink(address.sun_path);
        ::close(fd);
        return;
    }
    m_listener = fd;
    m_listening = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, &SingleInstance::acceptPeers);
}

void SingleInstance::acceptPeers()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // all taken
        }
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { readPeer(fd); });
        m_peers.push_back({fd, notifier, {}});
    }
}

void SingleInstance::readPeer(int fd)
{
    const auto peer = std::ranges::find(m_peers, fd, &Peer::fd);
    if (peer == m_peers.end())
        return;
    char buffer[kRequestLimit];
    const ssize_t n = ::recv(fd, buffer, size_t(kRequestLimit - peer->request.size()), 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        // Gone before its request was whole.
        dropPeer(fd);
        return;
    }
    peer->request.append(buffer, n);
    if (!peer->request.contains('\n')) {
        // Only the one request is understood; anything longer is dropped.
        if (peer->request.size() >= kRequestLimit)
            dropPeer(fd);
        return;
    }
    const bool show = peer->request == kShow;
    // A start that left meanwhile gets no signal from the write.
    if (show)
        ::send(fd, kShown.constData(), size_t(kShown.size()), MSG_NOSIGNAL);
    dropPeer(fd);
    if (show)
        emit showRequested();
}

void SingleInstance::dropPeer(int fd)
{
    const auto peer = std::ranges::find(m_peers, fd, &Peer::fd);
    if (peer == m_peers.end())
        return;
    // Its notifier may be the one calling here: it is let go of later.
    peer->notifier->setEnabled(false);
    peer->notifier->disconnect(this);
    peer->notifier->deleteLater();
    ::close(fd);
    m_peers.erase(peer);
}

} // namespace veltrano
