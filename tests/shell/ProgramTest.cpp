// The program as a rider starts it: the window's code in the program, the rest
// of the application in the module beside it, loaded once the window is up.

#include "TestHelpers.h"
#include "shell/MainWindow.h"
#include "shell/VeltranoApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// A rider of their own: home, settings, files and runtime folder in `home`.
QProcessEnvironment riderEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(name), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No session bus: the keyring and the portal are simply not there.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

TEST(Program, LoadsTheApplicationOnceItsWindowIsUpAndQuitsWhenTerminated)
{
    QTemporaryDir home;
    QProcess program;
    program.setProcessEnvironment(riderEnvironment(home.path()));
    program.start(QStringLiteral(VELTRANO_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted(30000));
    // Up once it holds the one-instance lock, in its data folder.
    ASSERT_TRUE(processEventsUntil(
        [&] { return QFileInfo::exists(home.path() + QStringLiteral("/Veltrano/veltrano.lock")); }, 30000));
    // Only the application's delegate answers the signal, with the ride-safe quit.
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    const QByteArray errors = program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
}

// Whether a socket has been made in `folder`: a program that runs there listens.
bool listensIn(const QString& folder)
{
    DIR* entries = ::opendir(QFile::encodeName(folder).constData());
    if (!entries)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(entries)) {
        struct stat status {};
        const QByteArray path = QFile::encodeName(folder) + '/' + entry->d_name;
        found = found || (::lstat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode));
    }
    ::closedir(entries);
    return found;
}

// Runs the program on the files of `home` with a runtime folder of its own,
// as another login shell, su or a sandbox starts it.
class OneDataFolder : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (QProcess* program : programs) {
            program->kill();
            program->waitForFinished(30000);
            delete program;
        }
    }

    QProcess& start(const QString& runtimeName)
    {
        const QString runtime = home.filePath(runtimeName);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = riderEnvironment(home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        auto* program = new QProcess;
        programs.push_back(program);
        program->setProcessEnvironment(env);
        program->start(QStringLiteral(VELTRANO_EXECUTABLE), {});
        return *program;
    }

    // Starts the first program and waits until it listens for later starts.
    QProcess& startFirst(const QString& runtimeName)
    {
        QProcess& program = start(runtimeName);
        const bool up = processEventsUntil(
            [&] { return listensIn(home.filePath(runtimeName)) || program.state() == QProcess::NotRunning; }, 30000);
        EXPECT_TRUE(up && program.state() == QProcess::Running) << program.readAllStandardError().toStdString();
        return program;
    }

    // A later start: it leaves at once, with status 0, having reached the first.
    void expectRaises(const QString& runtimeName)
    {
        QProcess& later = start(runtimeName);
        ASSERT_TRUE(later.waitForFinished(30000)) << "a second program runs on the same files";
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    }

    QTemporaryDir home;
    std::vector<QProcess*> programs;
};

TEST_F(OneDataFolder, ASecondStartWithAnotherRuntimeFolderRaisesTheFirst)
{
    QProcess& first = startFirst(QStringLiteral("runtime-a"));
    ASSERT_FALSE(HasFailure());
    expectRaises(QStringLiteral("runtime-b"));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(OneDataFolder, AStartAfterTheFirstWasKilledTakesItsPlace)
{
    QProcess& killed = startFirst(QStringLiteral("runtime-a"));
    ASSERT_FALSE(HasFailure());
    // No clean-up runs: the lock file and the socket stay behind.
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(30000));

    QProcess& next = startFirst(QStringLiteral("runtime-b"));
    ASSERT_FALSE(HasFailure());
    expectRaises(QStringLiteral("runtime-c"));
    EXPECT_EQ(next.state(), QProcess::Running);
}

TEST(Program, WithoutItsModuleSaysSoAndExitsOne)
{
    QTemporaryDir home;
    QTemporaryDir alone;
    const QString copy = alone.filePath(QStringLiteral("veltrano"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTRANO_EXECUTABLE), copy));
    QProcess program;
    program.setProcessEnvironment(riderEnvironment(home.path()));
    program.start(copy, {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("veltrano-app.so"));
}

TEST(Program, StartsWithoutTheLibrariesOfTheLayersBehindTheWindow)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(VELTRANO_EXECUTABLE)});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QByteArray dynamic = readelf.readAllStandardOutput();
    ASSERT_TRUE(dynamic.contains("libQt6Widgets")) << dynamic.toStdString();
    for (const char* library : {"libQt6Network", "libQt6Bluetooth", "libqt6keychain", "libQCoro6", "libxcb"})
        EXPECT_FALSE(dynamic.contains(library)) << library;
}

TEST(Program, TheQuitEndsTheLoopThoughTheWindowRefusesToClose)
{
    // As under the delegate, which turns a close into the ride-safe quit.
    MainWindow window;
    QObject::connect(&window, &MainWindow::closeRequested, [] {});
    window.show();
    QTimer::singleShot(0, [] { endEventLoop(); });
    // Only should the quit be refused: the loop would run on.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(2); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(window.isVisible()) << "the window was not asked to close";
}

} // namespace
