#include "shell/MainWindow.h"
#include "TestHelpers.h"
#include "shell/VeltranoApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QFile>
#include <QProcess>

#include <csignal>

using namespace veltrano;

namespace {
// Whether the process has a handler for SIGTERM, from the SigCgt mask in /proc.
bool catchesSigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ull << (SIGTERM - 1)));
        }
    }
    return false;
}
} // namespace

TEST(App, MainWindowShowsAndClosesWithTheDarkLook)
{
    auto& app = *qApp;
    applyDarkAppearance(app);
    EXPECT_LT(app.palette().color(QPalette::Window).lightness(), 64);
    MainWindow window;
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QString("Veltrano"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.close());
}

TEST(App, ExecutablePrintsItsVersionAndStartsAndQuitsCleanly)
{
    QProcess version;
    version.start(VELTRANO_EXECUTABLE, {"--version"});
    ASSERT_TRUE(version.waitForFinished(10000));
    EXPECT_EQ(version.exitCode(), 0);
    EXPECT_EQ(version.readAllStandardOutput().trimmed(), QByteArray("Veltrano " VELTRANO_VERSION));

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.start(VELTRANO_EXECUTABLE, {});
    ASSERT_TRUE(app.waitForStarted(10000));
    // Wait until the program catches SIGTERM, however slowly it starts, and let it
    // run a moment: it must not end on its own.
    ASSERT_TRUE(test::processEventsUntil([&] { return catchesSigterm(app.processId()); }, 30000))
        << app.readAllStandardError().toStdString();
    EXPECT_FALSE(app.waitForFinished(500)) << app.readAllStandardError().toStdString();
    app.terminate(); // a termination signal is an ordinary quit
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}
