#include "shell/SingleInstance.h"

#include "base/AppFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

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

// A regular file of this user that nobody else may write: the only lock file
// whose word is taken.
bool trusted(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
        && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Takes the lock of `path`: the file, made when missing, locked for this
// process alone. Nothing is synced to the disk: the lock means something only
// while its holder lives. A holder that leaves removes the file; when that
// happened between the open and the lock here, the lock is on a file nobody
// else finds, so it is taken again on the file now at `path`.
Lock takeLock(const QString& path, int& fd)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A link in its place is not followed: it could lead anywhere.
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return Lock::failed;
        struct stat locked {};
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode) || locked.st_uid != ::geteuid()) {
            ::close(fd);
            fd = -1;
            return Lock::failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            fd = -1;
            return held ? Lock::held : Lock::failed;
        }
        struct stat named {};
        if (::stat(name.constData(), &named) == 0 && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            // For the user alone, whatever mode it was left with.
            if (::fchmod(fd, 0600) == 0)
                return Lock::taken;
            ::close(fd);
            fd = -1;
            return Lock::failed;
        }
        ::close(fd);
        fd = -1;
    }
    return Lock::failed;
}

// The address of the socket at `name`; false when the path does not fit.
bool socketAddress(const QByteArray& name, sockaddr_un& address)
{
    address = sockaddr_un{};
    if (name.isEmpty() || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// The socket the holder of the lock at `path` listens on, as it wrote it
// there: one absolute path and a newline, in a lock file of the user's own.
// Nothing while the holder has not written it yet.
std::optional<sockaddr_un> announcedSocket(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    char line[sizeof(sockaddr_un::sun_path) + 1];
    const ssize_t n = trusted(fd) ? ::pread(fd, line, sizeof line, 0) : -1;
    ::close(fd);
    if (n < 2 || line[0] != '/' || line[n - 1] != '\n')
        return std::nullopt;
    const QByteArray name(line, n - 1);
    sockaddr_un address{};
    if (name.contains('\n') || name.contains('\0') || !socketAddress(name, address))
        return std::nullopt;
    return address;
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

enum class Reach { connected, notYet, failed };

// Connects `fd` to the socket at `address` when it is this user's and a
// program of this user's listens on it.
Reach reach(const sockaddr_un& address, int& fd)
{
    struct stat status {};
    if (::lstat(address.sun_path, &status) != 0 || !S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid())
        return Reach::notYet;
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Reach::failed;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        fd = -1;
        // No socket yet or nobody on it: the first start may be starting and
        // not listen yet. A full queue of connections is waited out likewise.
        const bool later = error == ENOENT || error == ECONNREFUSED || error == EAGAIN || error == EINTR;
        return later ? Reach::notYet : Reach::failed;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
        ::close(fd);
        fd = -1;
        return Reach::notYet;
    }
    return Reach::connected;
}

} // namespace

SingleInstance::SingleInstance(QString dataFolder, QString runtimeFolder, QObject* parent)
    : QObject(parent)
    , m_dataFolder(std::move(dataFolder))
    , m_runtimeFolder(std::move(runtimeFolder))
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
        ::unlink(QFile::encodeName(m_socketPath).constData());
        ::close(m_listener);
    }
    if (!m_privateFolder.isEmpty())
        ::rmdir(QFile::encodeName(m_privateFolder).constData());
    if (m_lock < 0)
        return;
    // Removed before it is let go: a start that still locks the old file finds
    // it gone from the folder and tries again.
    ::unlink(QFile::encodeName(lockPath()).constData());
    ::close(m_lock);
}

QString SingleInstance::dataFolder() { return appfolder::resolve(appfolder::standardBase()); }

QString SingleInstance::runtimeFolder() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

QString SingleInstance::lockPath() const { return QDir(m_dataFolder).filePath(QStringLiteral("veltrano.lock")); }

SingleInstance::Claim SingleInstance::claim(int answerMs)
{
    if (m_dataFolder.isEmpty() || !QDir().mkpath(m_dataFolder))
        return Claim::alone;
    switch (takeLock(lockPath(), m_lock)) {
    case Lock::taken: break;
    case Lock::failed: return Claim::alone;
    // Another instance runs: ask it for its window.
    case Lock::held: return ask(answerMs);
    }
    // What a program that died wrote here no longer holds; later starts wait
    // until this one has said where it listens.
    if (::ftruncate(m_lock, 0) != 0)
        return Claim::first;
    listen();
    if (m_listener >= 0) {
        const QByteArray line = QFile::encodeName(m_socketPath) + '\n';
        if (::pwrite(m_lock, line.constData(), size_t(line.size()), 0) != line.size())
            (void)::ftruncate(m_lock, 0);
    }
    return Claim::first;
}

SingleInstance::Claim SingleInstance::ask(int answerMs) const
{
    QElapsedTimer waited;
    waited.start();
    const auto left = [&] { return answerMs - waited.elapsed(); };

    int fd = -1;
    for (;;) {
        // Read again on every try: the first start may write it only now.
        const std::optional<sockaddr_un> address = announcedSocket(lockPath());
        const Reach reached = address ? reach(*address, fd) : Reach::notYet;
        if (reached == Reach::connected)
            break;
        if (reached == Reach::failed)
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
    // Named after the data folder: programs of other data folders may share
    // the runtime folder.
    const QString canonical = QFileInfo(m_dataFolder).canonicalFilePath();
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(canonical.isEmpty() ? m_dataFolder : canonical),
                                                    QCryptographicHash::Sha256)
                               .toHex()
                               .left(16);
    if (!m_runtimeFolder.isEmpty()
        && bindSocket(QDir(m_runtimeFolder).filePath(QStringLiteral("veltrano-%1.socket").arg(QLatin1String(key)))))
        return;
    // No runtime folder, or one too deep for a socket's address: a folder of
    // this instance's own, for the user alone.
    QByteArray folder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/veltrano-XXXXXX"));
    if (!::mkdtemp(folder.data()))
        return;
    m_privateFolder = QFile::decodeName(folder);
    if (!bindSocket(m_privateFolder + QStringLiteral("/veltrano.socket"))) {
        ::rmdir(folder.constData());
        m_privateFolder.clear();
    }
}

bool SingleInstance::bindSocket(const QString& path)
{
    sockaddr_un address{};
    if (!socketAddress(QFile::encodeName(path), address))
        return false;
    // With the lock taken, a socket here was left by a program that died; it
    // would refuse the bind.
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // For the user alone. The socket's own mode is what the bind gives the
    // file it makes, so the file is never open to others, and the process's
    // umask is left alone under its other threads; the chmod makes sure.
    if (::fchmod(fd, 0600) != 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    if (::chmod(address.sun_path, 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::unlink(address.sun_path);
        ::close(fd);
        return false;
    }
    m_listener = fd;
    m_socketPath = path;
    m_listening = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, &SingleInstance::acceptPeers);
    return true;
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
