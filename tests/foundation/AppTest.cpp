/*
 * Checks the program from two sides: in this process, by applying the dark palette and then
 * showing and closing a window, and from outside, by starting the built executable and watching
 * its output and exit. The QApplication behind qApp has to exist before the first test runs.
 */
#include "MainWindow.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QProcess>

using namespace veltrano;

TEST(App, MainWindowShowsAndClosesWithTheDarkLook)
{
    auto& app = *qApp;
    applyDarkAppearance(app);
    // Lightness runs from 0 to 255, so this asks for the darkest quarter.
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
    // Still running after 1.5 seconds is the pass; an early exit shows its error output.
    EXPECT_FALSE(app.waitForFinished(1500)) << app.readAllStandardError().toStdString();
    app.terminate(); // a termination signal is an ordinary quit
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}
