// The main window under a fractional scale (1.5, on a 1440 x 900 screen: 960 x
// 600 points) under openbox, which sizes a window in the steps of whole pixels
// Qt asks for: the program's own sizes there are never taken for the rider's.

#include "../shell/ShellWorld.h"
#include "../strip/ManualAnimationDriver.h"

#include "platform/FakeFileReveal.h"
#include "shell/AppScreens.h"
#include "shell/VeltranoApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>

#include "XDisplay.h"

#include <cmath>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class ScaledWindowX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // test_shellx_scaled runs at this scale on this screen.
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen->devicePixelRatio() != 1.5 || screen->size() != QSize(960, 600))
            GTEST_SKIP() << "needs QT_SCALE_FACTOR=1.5 on a 1440 x 900 screen";
        const QString ready = dir.filePath(QStringLiteral("openbox-ready"));
        openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        openbox.start(QStringLiteral("openbox"),
                      {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        ASSERT_TRUE(openbox.waitForStarted(10000));
        ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(ready); }, 10000)) << "openbox did not come up";
        applyDarkAppearance(*qApp);
        world = std::make_unique<ShellWorld>(ScreenFactories{}, &motion);
        world->start();
        ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
        // The program's own screens: Today fits its content, capped by the
        // screen's height.
        world->window().rootView()->setFactories(appScreenFactories(world->clock, reveal, motion));
        settle();
    }
    void TearDown() override
    {
        world.reset();
        openbox.terminate();
        openbox.waitForFinished(10000);
    }

    xcb_window_t window() const { return xcb_window_t(world->window().winId()); }
    // Plays what the program animates to its end and lets the window system's
    // answers come in.
    void settle()
    {
        animations.run(1000);
        processEventsUntil([] { return false; }, 300);
        world->settle();
    }
    // Every remembered size.
    QStringList remembered() const
    {
        QStringList out;
        for (const Place place : kAllPlaces)
            if (const auto value = world->preferences.value(MainWindowSizing::sizeKey(place)))
                out << MainWindowSizing::sizeKey(place) + QStringLiteral("=") + value->toString();
        return out;
    }

    QTemporaryDir dir;
    QProcess openbox;
    XDisplay x11{"run-with-xvfb.sh"};
    ManualAnimationDriver animations;
    QtMotion motion;
    FakeFileReveal reveal;
    std::unique_ptr<ShellWorld> world;
};

TEST_F(ScaledWindowX11, ARideStartedRightAfterTodayAppearsOpensAtItsOwnWidthAndIsNotRemembered)
{
    for (int i = 0; i < 40 && !world->bluetooth->ergReady(); ++i)
        world->advance(0.5);
    ASSERT_TRUE(world->bluetooth->ergReady());
    for (const double after : {0.5, 2.0, 4.0}) {
        SCOPED_TRACE(testing::Message() << "Return " << after << " s after Today appears");
        world->model->setScreen(Screen::chooseRide());
        settle();
        world->advance(AppDelegate::lateReports);
        world->model->setScreen(Screen::today());
        // Today's change runs its course while the seconds pass.
        for (double passed = 0; passed < after; passed += 0.25) {
            animations.run(250);
            processEventsUntil([] { return false; }, 50);
            world->advance(0.25);
        }
        ASSERT_TRUE(world->activate());
        QTest::keyClick(&world->window(), Qt::Key_Return);
        ASSERT_TRUE(processEventsUntil([&] { return world->model->session() != nullptr; }, 5000));
        ASSERT_EQ(world->model->place(), Place::riding);
        for (int i = 0; i < AppDelegate::lateReportWaits + 2; ++i) {
            settle();
            world->advance(AppDelegate::lateReports);
        }
        // 520 points: 780 pixels.
        EXPECT_EQ(world->delegate.content().width(), 520);
        EXPECT_TRUE(processEventsUntil([&] { return x11.size(window()).width() == 780; }))
            << x11.size(window()).width();
        EXPECT_EQ(world->window().width(), 520);
        EXPECT_EQ(remembered(), QStringList()) << "nobody chose a size";

        world->model->endRide();
        settle();
        world->model->doneDismissed();
        ASSERT_TRUE(processEventsUntil([&] { return !world->model->busy(); }, 20000));
        settle();
    }
}

} // namespace
