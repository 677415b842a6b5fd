// The process: which Qt platform it asks for, one instance per user, and a
// second start that brings the first one's window back.

#include "TestHelpers.h"
#include "shell/SingleInstance.h"
#include "shell/VeltranoApp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veltrano;
using namespace veltrano::test;

namespace {

TEST(Process, WaylandWithAnXServerRunsOnX11)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> env;
        QByteArray platform;
    };
    const Case cases[] = {
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
        {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, "xcb"},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, {}},                                         // no X server
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}, {}},
        {{{"DISPLAY", ":0"}}, {}},                                                        // X11 already
        {{}, {}},
    };
    for (const Case& c : cases) {
        QProcessEnvironment env;
        for (const auto& [name, value] : c.env)
            env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        EXPECT_EQ(platformFor(env), c.platform) << env.toStringList().join(' ').toStdString();
    }
}

class Instance : public ::testing::Test {
protected:
    QTemporaryDir runtime;
};

TEST_F(Instance, TheSecondStartAsksTheFirstForItsWindow)
{
    SingleInstance first(runtime.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    // The second start waits for the answer; the first answers from its loop,
    // which runs here while the second waits in its own process.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    // The real program, as a rider starts it a second time.
    second.start(QStringLiteral(VELTRANO_EXECUTABLE), {});
    ASSERT_TRUE(processEventsUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(Instance, AFirstThatDoesNotAnswerIsReported)
{
    // The lock held by a live process (this one), a socket that never answers.
    QLockFile held(runtime.path() + QStringLiteral("/veltrano.lock"));
    ASSERT_TRUE(held.tryLock(0));
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(runtime.path() + QStringLiteral("/veltrano.socket")));
    SingleInstance second(runtime.path());
    EXPECT_EQ(second.claim(100), SingleInstance::Claim::unresponsive);
    // Nobody listening at all.
    mute.close();
    EXPECT_EQ(second.claim(100), SingleInstance::Claim::unresponsive);

    // The program says so and exits 1. Its first hangs up without answering,
    // so that it need not wait out its time (nobody listening at all, it
    // keeps trying for the first that may be just starting).
    QLocalServer hangsUp;
    ASSERT_TRUE(hangsUp.listen(runtime.path() + QStringLiteral("/veltrano.socket")));
    QObject::connect(&hangsUp, &QLocalServer::newConnection, [&hangsUp] {
        while (QLocalSocket* socket = hangsUp.nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
        }
    });
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELTRANO_EXECUTABLE), {});
    ASSERT_TRUE(processEventsUntil([&] { return program.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("already running but does not answer"));
}

TEST_F(Instance, ALockLeftByADeadProgramIsTakenOver)
{
    // A process that has ended (and been reaped) leaves its lock behind.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    writeFile(runtime.path() + QStringLiteral("/veltrano.lock"),
              QByteArray::number(child) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                  + QSysInfo::machineHostName().toUtf8() + '\n');
    SingleInstance instance(runtime.path());
    EXPECT_EQ(instance.claim(100), SingleInstance::Claim::first);
}

TEST_F(Instance, TheLockLastsAsLongAsItsHolder)
{
    // A holder that is killed: no cleanup runs, its lock file stays.
    const QByteArray lock = QFile::encodeName(runtime.path() + QStringLiteral("/veltrano.lock"));
    int locked[2];
    ASSERT_EQ(pipe(locked), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const int fd = open(lock.constData(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(locked[1], "x", 1) != 1)
            _exit(1);
        pause();
        _exit(0);
    }
    ASSERT_GT(holder, 0);
    char byte = 0;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    close(locked[0]);
    close(locked[1]);

    SingleInstance second(runtime.path());
    EXPECT_EQ(second.claim(100), SingleInstance::Claim::unresponsive);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(QFile::exists(QFile::decodeName(lock)));
    EXPECT_EQ(second.claim(100), SingleInstance::Claim::first);
}

TEST_F(Instance, AnInstanceThatEndsLetsTheNextBeFirst)
{
    const QString lock = runtime.path() + QStringLiteral("/veltrano.lock");
    {
        SingleInstance first(runtime.path());
        ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
        EXPECT_TRUE(QFile::exists(lock));
    }
    EXPECT_FALSE(QFile::exists(lock));
    SingleInstance next(runtime.path());
    EXPECT_EQ(next.claim(100), SingleInstance::Claim::first);
}

} // namespace
