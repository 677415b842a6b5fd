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
    // Up once it holds the one-instance lock.
    ASSERT_TRUE(processEventsUntil([&] { return QFileInfo::exists(home.path() + QStringLiteral("/veltrano.lock")); },
                                   30000));
    // Only the application's delegate answers the signal, with the ride-safe quit.
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    const QByteArray errors = program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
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
