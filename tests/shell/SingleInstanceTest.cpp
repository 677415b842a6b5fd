// The exchange between a later start and the first one over the local socket:
// what the listener answers, what it drops, and a later start that comes while
// the first one does not listen yet.

#include "TestHelpers.h"
#include "shell/SingleInstance.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
        instance.emplace(runtime.path());
        ASSERT_EQ(instance->claim(), SingleInstance::Claim::first);
        shown.emplace(&*instance, &SingleInstance::showRequested);
    }
    QString socketPath() const { return runtime.filePath(QStringLiteral("veltrano.socket")); }

    QTemporaryDir runtime;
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

TEST(SingleInstanceSocket, ASocketLeftBehindIsReplacedForTheUserAlone)
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("veltrano.socket"));
    {
        // A program that died left its socket file.
        const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(path);
        ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(left);
    }
    ASSERT_TRUE(QFile::exists(path));
    const mode_t mask = ::umask(0);
    SingleInstance first(runtime.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    Client client(path);
    ASSERT_TRUE(client.connected());
    client.send("show\n");
    EXPECT_EQ(client.answer(), QByteArray("ok\n"));
}

TEST(SingleInstanceSocket, AFolderTooDeepForASocketRunsWithoutListening)
{
    QTemporaryDir runtime;
    const QString folder = runtime.filePath(QString(120, QLatin1Char('d')));
    SingleInstance first(folder);
    EXPECT_EQ(first.claim(), SingleInstance::Claim::first);
    EXPECT_FALSE(QFile::exists(first.socketPath()));
    SingleInstance second(folder);
    EXPECT_EQ(second.claim(100), SingleInstance::Claim::unresponsive);
}

TEST(SingleInstanceSocket, ALaterStartWaitsForTheFirstToListen)
{
    // The first start holds the lock but listens only a little later; the
    // socket is missing at first, or a dead program's socket refuses.
    for (const bool leftBehind : {false, true}) {
        SCOPED_TRACE(leftBehind ? "refused" : "missing");
        QTemporaryDir runtime;
        const QString path = runtime.filePath(QStringLiteral("veltrano.socket"));
        const sockaddr_un address = addressOf(path);
        const int lock = ::open(QFile::encodeName(runtime.filePath(QStringLiteral("veltrano.lock"))).constData(),
                                O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        if (leftBehind) {
            const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(left);
        }

        QByteArray request;
        std::thread starting([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            ::unlink(address.sun_path);
            const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
                || ::listen(listener, 4) != 0) {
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
        SingleInstance second(runtime.path());
        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(second.claim(5000), SingleInstance::Claim::shown);
        EXPECT_GE(waited.elapsed(), 80);
        starting.join();
        EXPECT_EQ(request, QByteArray("show\n"));
        ::close(lock);
    }
}

} // namespace
