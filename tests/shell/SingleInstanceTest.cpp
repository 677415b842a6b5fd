// The exchange between a later start and the first one over the local socket:
// what the listener answers, what it drops, where it listens, a later start
// that comes while the first one does not listen yet, and what a later start
// refuses to believe.

#include "TestHelpers.h"
#include "shell/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veltrano;
using namespace veltrano::test;

namespace {

sockaddr_un addressOf(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::min(size_t(name.size()), sizeof address.sun_path - 1));
    return address;
}

int openDescriptors()
{
    DIR* folder = ::opendir("/proc/self/fd");
    int count = 0;
    while (const dirent* entry = ::readdir(folder))
        count += entry->d_name[0] != '.' ? 1 : 0;
    ::closedir(folder);
    return count;
}

// A later start's claim, made on a thread of its own while the first one
// answers from the event loop here.
SingleInstance::Claim claimBeside(const QString& data, const QString& runtime, int answerMs = 2000)
{
    std::atomic<bool> done = false;
    SingleInstance::Claim claim{};
    std::thread later([&] {
        SingleInstance instance(data, runtime);
        claim = instance.claim(answerMs);
        done = true;
    });
    processEventsUntil([&] { return done.load(); }, answerMs + 5000);
    later.join();
    return claim;
}

// A later start's side of the socket, driven by hand from this thread while
// the listener runs in the event loop here.
class Client {
public:
    explicit Client(const QString& path)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        const sockaddr_un address = addressOf(path);
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return m_connected; }
    void send(const QByteArray& bytes)
    {
        ASSERT_EQ(::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // What came before the listener closed the connection; nothing when it
    // kept it open.
    std::optional<QByteArray> answer()
    {
        QByteArray got;
        const bool closed = processEventsUntil([&] {
            char buffer[256];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0)
                got.append(buffer, n);
            return n == 0 || (n < 0 && errno != EAGAIN);
        });
        return closed ? std::optional(got) : std::nullopt;
    }

private:
    int m_fd;
    bool m_connected = false;
};

class Listener : public ::testing::Test {
protected:
    void SetUp() override
    {
        instance.emplace(data.path(), runtime.path());
        ASSERT_EQ(instance->claim(), SingleInstance::Claim::first);
        shown.emplace(&*instance, &SingleInstance::showRequested);
        path = instance->socketPath();
        ASSERT_TRUE(path.startsWith(runtime.path() + '/')) << path.toStdString();
    }
    const QString& socketPath() const { return path; }

    QTemporaryDir data;
    QTemporaryDir runtime;
    QString path;
    std::optional<SingleInstance> instance;
    std::optional<QSignalSpy> shown;
};

TEST_F(Listener, AnswersOnlyTheShowRequestAndKeepsServing)
{
    struct Case {
        const char* name;
        QList<QByteArray> parts;
        QByteArray answer;
    };
    const Case cases[] = {
        {"longer than any request", {QByteArray(100, 'x')}, {}},
        {"show", {"show\n"}, "ok\n"},
        {"show after a long line", {QByteArray(70, 'x') + "\nshow\n"}, {}},
        {"another word", {"shown\n"}, {}},
        {"more after the request", {"show\nshow\n"}, {}},
        {"show in two writes", {"sh", "ow\n"}, "ok\n"},
        {"a full line of 64", {QByteArray(63, 's') + '\n'}, {}},
        {"show", {"show\n"}, "ok\n"},
    };
    int asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(socketPath());
        ASSERT_TRUE(client.connected());
        for (const QByteArray& part : c.parts) {
            client.send(part);
            // Let the listener read each part on its own.
            processEventsUntil([] { return false; }, 20);
        }
        EXPECT_EQ(client.answer(), c.answer);
        asked += c.answer.isEmpty() ? 0 : 1;
        EXPECT_EQ(shown->size(), asked);
    }
}

TEST_F(Listener, ServesStartsThatComeTogetherAndDropsThoseThatLeave)
{
    const int before = openDescriptors();
    {
        Client silent(socketPath());
        Client a(socketPath());
        Client b(socketPath());
        Client halfway(socketPath());
        Client c(socketPath());
        for (Client* client : {&a, &b, &c})
            client->send("show\n");
        halfway.send("sho");
        // The five ends here and, on the listener's side, the two that are
        // not answered yet: the silent one and the one half-way.
        EXPECT_TRUE(processEventsUntil([&] { return openDescriptors() == before + 7; }));
        halfway.close();
        for (Client* client : {&a, &b, &c}) {
            EXPECT_EQ(client->answer(), QByteArray("ok\n"));
            client->close();
        }
        EXPECT_EQ(shown->size(), 3);
        // The silent one is still held; the one that left is let go.
        EXPECT_TRUE(processEventsUntil([&] { return openDescriptors() == before + 2; }));
        silent.close();
        EXPECT_TRUE(processEventsUntil([&] { return openDescriptors() == before; }));
    }

    // An instance that ends closes what is still open and removes its socket.
    Client waiting(socketPath());
    ASSERT_TRUE(processEventsUntil([&] { return openDescriptors() == before + 2; }));
    const int held = openDescriptors();
    instance.reset();
    EXPECT_EQ(waiting.answer(), QByteArray());
    EXPECT_FALSE(QFile::exists(socketPath()));
    // The lock, the listener and both ends of the waiting connection.
    waiting.close();
    EXPECT_EQ(openDescriptors(), held - 4);
}

TEST(SingleInstanceSocket, WhatADeadProgramLeftIsReplacedForTheUserAlone)
{
    QTemporaryDir data;
    QTemporaryDir runtime;
    QString path;
    {
        SingleInstance earlier(data.path(), runtime.path());
        ASSERT_EQ(earlier.claim(), SingleInstance::Claim::first);
        path = earlier.socketPath();
    }
    // A program that died left its socket file, and its lock file naming it,
    // open to others.
    const QString lock = data.filePath(QStringLiteral("veltrano.lock"));
    {
        const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(path);
        ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(left);
        writeFile(lock, QFile::encodeName(path) + '\n');
        ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0644), 0);
    }
    const mode_t mask = ::umask(0);
    SingleInstance first(data.path(), runtime.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    ::umask(mask);
    // The same name for the same data folder.
    EXPECT_EQ(first.socketPath(), path);
    for (const QString& file : {path, lock}) {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << file.toStdString();
    }
    EXPECT_EQ(readFile(lock), QFile::encodeName(path) + '\n');
    Client client(path);
    ASSERT_TRUE(client.connected());
    client.send("show\n");
    EXPECT_EQ(client.answer(), QByteArray("ok\n"));
}

TEST(SingleInstanceSocket, ProgramsOfTwoDataFoldersShareARuntimeFolder)
{
    QTemporaryDir data;
    QTemporaryDir runtime;
    SingleInstance mine(data.filePath(QStringLiteral("mine")), runtime.path());
    SingleInstance theirs(data.filePath(QStringLiteral("theirs")), runtime.path());
    ASSERT_EQ(mine.claim(), SingleInstance::Claim::first);
    ASSERT_EQ(theirs.claim(), SingleInstance::Claim::first);
    EXPECT_NE(mine.socketPath(), theirs.socketPath());
    QSignalSpy shown(&mine, &SingleInstance::showRequested);
    EXPECT_EQ(claimBeside(data.filePath(QStringLiteral("mine")), data.path()), SingleInstance::Claim::shown);
    EXPECT_EQ(shown.size(), 1);
}

TEST(SingleInstanceSocket, FoldersTooDeepForASocketStillMeet)
{
    // The data folder may be as deep as it likes; where the runtime folder is
    // too deep for a socket's address, the socket has a folder of its own.
    QTemporaryDir base;
    const QString data = base.filePath(QString(200, QLatin1Char('a')));
    const QString deep = base.filePath(QString(120, QLatin1Char('r')));
    ASSERT_TRUE(QDir().mkpath(deep));
    std::optional<SingleInstance> first(std::in_place, data, deep);
    ASSERT_EQ(first->claim(), SingleInstance::Claim::first);
    const QString folder = QFileInfo(first->socketPath()).path();
    EXPECT_EQ(QFileInfo(folder).path(), QDir::tempPath());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    EXPECT_EQ(claimBeside(data, base.path()), SingleInstance::Claim::shown);
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(SingleInstanceSocket, ALaterStartWaitsForTheFirstToListen)
{
    // The first start holds the lock but says where it listens only a little
    // later; until then the lock file is empty, or still names the socket of
    // a program that died, which refuses.
    for (const bool leftBehind : {false, true}) {
        SCOPED_TRACE(leftBehind ? "refused" : "missing");
        QTemporaryDir data;
        QTemporaryDir runtime;
        const QString path = runtime.filePath(QStringLiteral("first.socket"));
        const sockaddr_un address = addressOf(path);
        const QByteArray lockPath = QFile::encodeName(data.filePath(QStringLiteral("veltrano.lock")));
        const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        const QByteArray line = QFile::encodeName(path) + '\n';
        if (leftBehind) {
            const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(left);
            ASSERT_EQ(::write(lock, line.constData(), size_t(line.size())), line.size());
        }

        QByteArray request;
        std::thread starting([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            ::unlink(address.sun_path);
            const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
                || ::listen(listener, 4) != 0
                || ::pwrite(lock, line.constData(), size_t(line.size()), 0) != line.size()) {
                ::close(listener);
                return;
            }
            pollfd watched{listener, POLLIN, 0};
            if (::poll(&watched, 1, 5000) == 1) {
                const int peer = ::accept(listener, nullptr, nullptr);
                char buffer[64];
                ssize_t n = 0;
                while (!request.contains('\n') && (n = ::recv(peer, buffer, sizeof buffer, 0)) > 0)
                    request.append(buffer, n);
                ::send(peer, "ok\n", 3, MSG_NOSIGNAL);
                ::close(peer);
            }
            ::close(listener);
        });
        SingleInstance second(data.path(), runtime.path());
        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(second.claim(5000), SingleInstance::Claim::shown);
        EXPECT_GE(waited.elapsed(), 80);
        starting.join();
        EXPECT_EQ(request, QByteArray("show\n"));
        ::close(lock);
    }
}

// What another user could plant, or what is not quite ours, is never taken
// for the first program: a later start does not leave on its word.
TEST_F(Listener, OnlyTheUsersOwnLockAndSocketAreBelieved)
{
    const QString lock = instance->lockPath();
    const QByteArray lockName = QFile::encodeName(lock);
    const QByteArray socketName = QFile::encodeName(socketPath());
    const QByteArray announced = readFile(lock);
    const auto announce = [&](const QByteArray& line) {
        // The same file: the first one's lock stays on it.
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(line);
    };
    const QString other = runtime.filePath(QStringLiteral("other"));
    writeFile(other, "x");
    ASSERT_EQ(::symlink(socketName.constData(), QFile::encodeName(runtime.filePath(QStringLiteral("link"))).constData()), 0);
    constexpr uid_t nobody = 65534;
    const bool root = ::geteuid() == 0;
    pid_t stranger = -1;

    struct Case {
        const char* name;
        std::function<void()> plant;
        std::function<void()> undo;
        SingleInstance::Claim claim;
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"the user's own", [] {}, [] {}, SingleInstance::Claim::shown},
        {"a lock file others may write", [&] { ::chmod(lockName.constData(), 0620); },
         [&] { ::chmod(lockName.constData(), 0600); }, SingleInstance::Claim::unresponsive},
        {"a link in the lock file's place",
         [&] {
             ::rename(lockName.constData(), QFile::encodeName(other + ".lock").constData());
             ::symlink(QFile::encodeName(other + ".lock").constData(), lockName.constData());
         },
         [&] {
             ::unlink(lockName.constData());
             ::rename(QFile::encodeName(other + ".lock").constData(), lockName.constData());
         },
         SingleInstance::Claim::alone},
        {"a relative path", [&] { announce(QFileInfo(socketPath()).fileName().toUtf8() + '\n'); },
         [&] { announce(announced); }, SingleInstance::Claim::unresponsive},
        {"no socket", [&] { announce(QFile::encodeName(other) + '\n'); }, [&] { announce(announced); },
         SingleInstance::Claim::unresponsive},
        {"a link to the socket", [&] { announce(QFile::encodeName(runtime.filePath(QStringLiteral("link"))) + '\n'); },
         [&] { announce(announced); }, SingleInstance::Claim::unresponsive},
        {"two lines", [&] { announce(announced + announced); }, [&] { announce(announced); },
         SingleInstance::Claim::unresponsive},
        {"a lock file of another user's", [&] { ::chown(lockName.constData(), nobody, nobody); },
         [&] { ::chown(lockName.constData(), ::geteuid(), ::getegid()); }, SingleInstance::Claim::alone, true},
        {"a socket of another user's", [&] { ::chown(socketName.constData(), nobody, nobody); },
         [&] { ::chown(socketName.constData(), ::geteuid(), ::getegid()); }, SingleInstance::Claim::unresponsive, true},
        {"a program of another user's on a socket of the user's",
         [&] {
             // It would answer as the first one does.
             const QString path = runtime.filePath(QStringLiteral("stranger.socket"));
             const sockaddr_un address = addressOf(path);
             const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             int listening[2];
             ASSERT_EQ(::pipe(listening), 0);
             stranger = ::fork();
             if (stranger == 0) {
                 if (::setgid(nobody) != 0 || ::setuid(nobody) != 0 || ::listen(listener, 4) != 0
                     || ::write(listening[1], "x", 1) != 1)
                     _exit(1);
                 for (;;) {
                     const int peer = ::accept(listener, nullptr, nullptr);
                     char buffer[64];
                     (void)!::recv(peer, buffer, sizeof buffer, 0);
                     ::send(peer, "ok\n", 3, MSG_NOSIGNAL);
                     ::close(peer);
                 }
             }
             ::close(listener);
             char byte = 0;
             ASSERT_EQ(::read(listening[0], &byte, 1), 1);
             ::close(listening[0]);
             ::close(listening[1]);
             announce(QFile::encodeName(path) + '\n');
         },
         [&] {
             ::kill(stranger, SIGKILL);
             ::waitpid(stranger, nullptr, 0);
             announce(announced);
         },
         SingleInstance::Claim::unresponsive, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
            continue;
        c.plant();
        EXPECT_EQ(claimBeside(data.path(), data.path(), 150), c.claim);
        c.undo();
    }
    // Nothing planted stayed: the first one is still reached.
    EXPECT_EQ(claimBeside(data.path(), data.path()), SingleInstance::Claim::shown);
    EXPECT_EQ(shown->size(), 2);
}

} // namespace
