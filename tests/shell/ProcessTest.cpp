// The process: which Qt platform it asks for, one instance per data folder,
// and a second start that brings the first one's window back.

#include "TestHelpers.h"
#include "ride/RideStore.h"
#include "shell/SingleInstance.h"
#include "shell/VeltranoApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veltrano;
using namespace veltrano::test;

namespace {

TEST(Process, RunsOnX11UnlessAPlatformIsNamed)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> env;
        QByteArray platform;
        bool onX11;
    };
    const Case cases[] = {
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb", true},
        {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, "xcb", true},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, "xcb", true}, // no X server: the program says so
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}, {}, false},
        {{{"QT_QPA_PLATFORM", "xcb"}}, {}, true},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, {}, false},
        {{{"DISPLAY", ":0"}}, "xcb", true},
        {{}, "xcb", true},
    };
    for (const Case& c : cases) {
        QProcessEnvironment env;
        for (const auto& [name, value] : c.env)
            env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        EXPECT_EQ(platformFor(env), c.platform) << env.toStringList().join(' ').toStdString();
        EXPECT_EQ(runsOnX11(env), c.onX11) << env.toStringList().join(' ').toStdString();
    }
}

// With no X server to reach, the program says why in its own words and exits 1,
// on a Wayland desktop without XWayland as anywhere else.
TEST(Process, WithNoXDisplayTheProgramSaysItNeedsOneAndExits1)
{
    QTemporaryDir home;
    const QString unreachable = QStringLiteral(":%1").arg(900 + (QCoreApplication::applicationPid() % 90));
    for (const QString& display : {QString(), unreachable}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-veltrano-none"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        SCOPED_TRACE(display.toStdString());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VELTRANO_EXECUTABLE), {});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(program.readAllStandardError()).trimmed();
        EXPECT_EQ(said, QStringLiteral("veltrano: ") + noX11DisplayMessage(env));
        EXPECT_TRUE(said.contains(QLatin1String("needs an X11 display"))) << said.toStdString();
    }
}

// One program per data folder: the lock is in the data folder, each start has
// a runtime folder of its own (as another login shell, su or a sandbox has).
class Instance : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& folder : {runtimeA, runtimeB}) {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }

    // The real program, as a rider starts it, on the files under `home`.
    QProcessEnvironment programEnvironment(const QString& runtime) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // Holds the lock as a first program would, naming the socket at `socket`.
    int holdLock(const QString& socket) const
    {
        QDir().mkpath(data);
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const QByteArray line = QFile::encodeName(socket) + '\n';
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(fd, line.constData(), size_t(line.size())) != line.size())
            ADD_FAILURE() << "could not hold the lock";
        return fd;
    }

    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data/Veltrano"));
    const QString lock = data + QStringLiteral("/veltrano.lock");
    const QString runtimeA = home.filePath(QStringLiteral("runtime-a"));
    const QString runtimeB = home.filePath(QStringLiteral("runtime-b"));
};

TEST_F(Instance, TheSecondStartAsksTheFirstForItsWindowAndLeaves)
{
    SingleInstance first(data, runtimeA);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    // The second start waits for the answer; the first answers from its loop,
    // which runs here while the second waits in its own process.
    QProcess second;
    second.setProcessEnvironment(programEnvironment(runtimeB));
    second.start(QStringLiteral(VELTRANO_EXECUTABLE), {});
    ASSERT_TRUE(processEventsUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(Instance, TheLockIsWhereTheRidesAre)
{
    // The folder of the application's former name is moved into place first,
    // not left behind by a new folder made for the lock.
    const QString base = RideStore::standardBase();
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/Corvanta Ride/Rides")));
    writeFile(base + QStringLiteral("/Corvanta Ride/Rides/r1.json"), "{}");
    {
        SingleInstance instance(SingleInstance::dataFolder(), runtimeA);
        ASSERT_EQ(instance.claim(), SingleInstance::Claim::first);
        const RideStore store(base);
        EXPECT_EQ(QFileInfo(instance.lockPath()).path(), store.root());
        EXPECT_TRUE(QFileInfo::exists(store.rides() + QStringLiteral("/r1.json")));
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/Corvanta Ride")));
    }
    QDir(RideStore(base).root()).removeRecursively();
}

TEST_F(Instance, AFirstThatDoesNotAnswerIsReported)
{
    // The lock held by a live process (this one), naming a socket that never
    // answers.
    const QString socket = runtimeA + QStringLiteral("/first.socket");
    const int held = holdLock(socket);
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(socket));
    SingleInstance second(data, runtimeB);
    EXPECT_EQ(second.claim(100), SingleInstance::Claim::unresponsive);
    // Nobody listening at all.
    mute.close();
    EXPECT_EQ(second.claim(100), SingleInstance::Claim::unresponsive);

    // The program says so and exits 1. Its first hangs up without answering,
    // so that it need not wait out its time (nobody listening at all, it
    // keeps trying for the first that may be just starting).
    QLocalServer hangsUp;
    ASSERT_TRUE(hangsUp.listen(socket));
    QObject::connect(&hangsUp, &QLocalServer::newConnection, [&hangsUp] {
        while (QLocalSocket* socket = hangsUp.nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
        }
    });
    QProcess program;
    program.setProcessEnvironment(programEnvironment(runtimeB));
    program.start(QStringLiteral(VELTRANO_EXECUTABLE), {});
    ASSERT_TRUE(processEventsUntil([&] { return program.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("already running but does not answer"));
    ::close(held);
}

TEST_F(Instance, TheLockLastsAsLongAsItsHolder)
{
    // A holder that is killed: no cleanup runs, its lock file stays, naming
    // its socket.
    ASSERT_TRUE(QDir().mkpath(data));
    const QByteArray name = QFile::encodeName(lock);
    const QByteArray line = QFile::encodeName(runtimeA + QStringLiteral("/first.socket")) + '\n';
    int locked[2];
    ASSERT_EQ(pipe(locked), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const int fd = open(name.constData(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(fd, line.constData(), size_t(line.size())) != line.size()
            || write(locked[1], "x", 1) != 1)
            _exit(1);
        pause();
        _exit(0);
    }
    ASSERT_GT(holder, 0);
    char byte = 0;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    close(locked[0]);
    close(locked[1]);

    SingleInstance second(data, runtimeB);
    EXPECT_EQ(second.claim(100), SingleInstance::Claim::unresponsive);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_EQ(second.claim(100), SingleInstance::Claim::first);
    // Later starts are told where the new first one listens.
    EXPECT_EQ(readFile(lock), QFile::encodeName(second.socketPath()) + '\n');
}

TEST_F(Instance, AnInstanceThatEndsLetsTheNextBeFirst)
{
    {
        SingleInstance first(data, runtimeA);
        ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
        EXPECT_TRUE(QFile::exists(lock));
    }
    EXPECT_FALSE(QFile::exists(lock));
    SingleInstance next(data, runtimeB);
    EXPECT_EQ(next.claim(100), SingleInstance::Claim::first);
}

} // namespace
