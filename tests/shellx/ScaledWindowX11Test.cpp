// The main window under a fractional scale (1.5 or 1.75, on a 1440 x 900
// screen) under openbox, which sizes a window in the steps of whole pixels Qt
// asks for: the program's own sizes there are never taken for the rider's, each
// place at rest shows all its content, and sign-in to Today (at 1, 1.25 and 1.5
// too) never passes through a height below both of its ends.

#include "../shell/ShellWorld.h"
#include "../strip/ManualAnimationDriver.h"

#include "platform/FakeFileReveal.h"
#include "shell/AppScreens.h"
#include "shell/RootView.h"
#include "shell/VeltranoApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "AwaitTask.h"
#include "XDisplay.h"

#include <algorithm>
#include <cmath>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class ScaledWindowX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test_shellx_scaled tests run at their scales on this screen.
        QScreen* screen = QGuiApplication::primaryScreen();
        const QSize pixels = (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
        if (pixels.width() < 1440 || pixels.height() < 900)
            GTEST_SKIP() << "needs a screen of at least 1440 x 900";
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
    bool scrollBarShown() const
    {
        const QScrollArea* scroll = world->window().rootView()->scrollArea();
        return scroll && scroll->verticalScrollBar()->isVisible();
    }
    std::string describe() const
    {
        const QSize server = x11.size(window());
        return QStringLiteral("content %1 x %2, server %3 x %4, Qt %5 x %6, ratio %7%8, pending %9%10")
            .arg(world->delegate.content().width())
            .arg(world->delegate.content().height())
            .arg(server.width())
            .arg(server.height())
            .arg(world->window().width())
            .arg(world->window().height())
            .arg(world->window().devicePixelRatioF())
            .arg(scrollBarShown() ? QStringLiteral(", scroll bar") : QString())
            .arg(world->delegate.requestPending())
            .arg(world->window().rootView()->transitioning() ? QStringLiteral(", transitioning") : QString())
            .toStdString();
    }
    // The X server's pixels as Qt reads them back.
    QSize inPoints(const QSize& pixels) const
    {
        const double ratio = world->window().devicePixelRatioF();
        return QSize(int(std::lround(pixels.width() / ratio)), int(std::lround(pixels.height() / ratio)));
    }
    // Plays the program's transitions and springs and lets the window system
    // answer, until the window is at rest: no request pending, nothing
    // moving, Qt and the server at the content's size.
    bool atRest()
    {
        for (int i = 0; i < 40; ++i) {
            animations.run(100);
            processEventsUntil([] { return false; }, 30);
            world->advance(0.1);
            const QSize wanted =
                world->delegate.content().toSize() + QSize(0, world->window().menuHeight());
            if (!world->delegate.requestPending() && !world->window().rootView()->transitioning() &&
                inPoints(x11.size(window())) == world->window().size() && world->window().size() == wanted)
                return true;
        }
        return false;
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
    if (world->window().devicePixelRatioF() != 1.5 || QGuiApplication::primaryScreen()->size() != QSize(960, 600))
        GTEST_SKIP() << "at the scale of 1.5 on a 1440 x 900 screen";
    for (int i = 0; i < 40 && !world->bluetooth->ergReady(); ++i)
        world->advance(0.5);
    ASSERT_TRUE(world->bluetooth->ergReady());
    for (const double after : {0.5, 2.0, 4.0}) {
        SCOPED_TRACE(testing::Message() << "Return " << after << " s after Today appears");
        world->model->setScreen(Screen::chooseRide());
        settle();
        world->advance(1);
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
        for (int i = 0; i < 4; ++i) {
            settle();
            world->advance(1);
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

// Sign-in to Today, watched through every size the X server gives the window:
// the height goes from the one to the other, never below both.
TEST_F(ScaledWindowX11, SignInToTodayNeverDipsBelowEitherHeight)
{
    world->model->setScreen(Screen::signIn());
    ASSERT_TRUE(atRest()) << describe();
    const int start = inPoints(x11.size(window())).height();
    ConfigureNotices notices(window());
    awaitTask(world->model->signIn(QStringLiteral("demo@example.org"), QStringLiteral("any")));
    ASSERT_EQ(world->model->place(), Place::today);
    ASSERT_TRUE(atRest()) << describe();
    const int end = inPoints(x11.size(window())).height();
    ASSERT_FALSE(notices.notices().empty());
    for (const auto& notice : notices.notices())
        EXPECT_GE(inPoints(notice.size).height(), std::min(start, end)) << "from " << start << " to " << end;
    // Only where Today is higher than the screen has room for.
    const auto todayHeight = world->window().rootView()->scrollContentHeight();
    ASSERT_TRUE(todayHeight);
    EXPECT_EQ(scrollBarShown(), *todayHeight > world->delegate.content().height()) << describe();
    EXPECT_EQ(inPoints(x11.size(window())), world->window().size());
}

// Each place whose height follows its content, at rest on a screen with room
// for it: all its content in view, at least as high as it asks, and the
// rider's width kept.
TEST_F(ScaledWindowX11, EveryPlaceAtRestShowsAllItsContentAtTheRidersWidth)
{
    const QString riding = QStringLiteral("{700, 364}"), done = QStringLiteral("{700, 578}");
    world->preferences.setValue(MainWindowSizing::sizeKey(Place::riding), riding);
    world->preferences.setValue(MainWindowSizing::sizeKey(Place::done), done);
    RootView* root = world->window().rootView();

    ASSERT_TRUE(atRest()) << describe();
    ASSERT_EQ(world->model->place(), Place::today);
    ASSERT_TRUE(root->scrollContentHeight());
    EXPECT_FALSE(scrollBarShown()) << "Today; " << describe();
    EXPECT_GE(root->scrollArea()->viewport()->height(), *root->scrollContentHeight()) << "Today";

    ASSERT_TRUE(world->ride());
    ASSERT_TRUE(atRest()) << describe();
    ASSERT_TRUE(root->rideHeight());
    EXPECT_GE(root->screen()->height(), *root->rideHeight()) << "the ride window; " << describe();
    // The rider's width, on the window manager's step of whole pixels at or
    // above it.
    EXPECT_GE(world->window().width(), 700) << "the rider's width";
    EXPECT_LE(world->window().width(), 703);

    world->advance(65);
    world->model->endRide();
    ASSERT_TRUE(atRest()) << describe();
    ASSERT_EQ(world->model->place(), Place::done);
    ASSERT_TRUE(root->scrollContentHeight());
    EXPECT_FALSE(scrollBarShown()) << "the summary; " << describe();
    EXPECT_GE(root->scrollArea()->viewport()->height(), *root->scrollContentHeight()) << "the summary";
    // The rider's width, on the window manager's step of whole pixels at or
    // above it.
    EXPECT_GE(world->window().width(), 700) << "the rider's width";
    EXPECT_LE(world->window().width(), 703);
    EXPECT_EQ(world->preferences.value(MainWindowSizing::sizeKey(Place::riding))->toString(), riding)
        << "nothing remembered that the rider did not give";
    EXPECT_EQ(world->preferences.value(MainWindowSizing::sizeKey(Place::done))->toString(), done);
}

} // namespace
