// A ride's windows on a real X server (Xvfb at 1440 x 900) under openbox with a
// compositor (xcompmgr): the real app model and delegate with the program's
// screens, the strip view on the real screens, and Qt's own window animations,
// whose clock the test moves (ManualAnimationDriver). Whenever a window should
// show, its _NET_WM_WINDOW_OPACITY reaches full (or is unset) within a second
// of animation: after a ride ends in the strip or the mini strip, when the
// ride goes to the strip and back to the window, when the mini strip is chosen
// early in a ride, and in a second mini-strip ride. The delegate can go with
// its window while the window moves.

#include "../strip/ManualAnimationDriver.h"
#include "AppRideWorld.h"
#include "AwaitTask.h"
#include "ModelWorld.h"
#include "Openbox.h"
#include "StandInService.h"
#include "TestHelpers.h"

#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/FakeFileReveal.h"
#include "platform/Motion.h"
#include "platform/QtScreenSource.h"
#include "platform/SimCentral.h"
#include "ride/QuitCoordinator.h"
#include "ride/RideSession.h"
#include "shell/AppDelegate.h"
#include "shell/AppScreens.h"
#include "shell/MainWindow.h"
#include "screens/strip/StripView.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "XDisplay.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class X11 : public XDisplay {
public:
    X11()
        : XDisplay("run-xvfb-1440.sh")
    {
    }

    // Full opacity: the property at its largest value, or none at all.
    bool opaque(xcb_window_t window) const
    {
        const auto value = property(window, "_NET_WM_WINDOW_OPACITY");
        return value.empty() || value[0] == 0xFFFFFFFFu;
    }
    // A readable account of the window, for failures.
    std::string describe(xcb_window_t window) const
    {
        const auto value = property(window, "_NET_WM_WINDOW_OPACITY");
        return (managed(window) ? "mapped" : "unmapped") + std::string(", opacity ") +
               (value.empty() ? std::string("unset") : std::to_string(value[0] / double(0xFFFFFFFFu)));
    }
};

using World = AppRideWorld;

class RideWindowsX : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_desktop = new OpenboxDesktop; }
    static void TearDownTestSuite() { delete s_desktop; }

    // A second of animation; then whether the window shows in full, once the X
    // server has caught up with what Qt sent it.
    bool showsInFull(xcb_window_t window)
    {
        driver.run(1000);
        return processEventsUntil([&] { return x11.managed(window) && x11.opaque(window); }, 2000);
    }
    bool gone(xcb_window_t window)
    {
        driver.run(1000);
        return processEventsUntil([&] { return !x11.viewable(window); }, 2000);
    }

    static inline OpenboxDesktop* s_desktop = nullptr;

    X11 x11;
    ManualAnimationDriver driver;
    std::unique_ptr<World> world = std::make_unique<World>();
};

TEST_F(RideWindowsX, AfterARideEndsInTheStripOrMiniStripTheSummaryShows)
{
    for (const RideView view : {RideView::strip, RideView::mini}) {
        SCOPED_TRACE(rawValue(view).toStdString());
        if (view == RideView::mini) {
            world.reset();
            world = std::make_unique<World>();
        }
        EXPECT_TRUE(showsInFull(world->window())) << "at launch";
        ASSERT_TRUE(world->ride(view));
        const xcb_window_t window = world->window();
        EXPECT_TRUE(gone(window)) << x11.describe(window);
        EXPECT_TRUE(showsInFull(world->panel())) << x11.describe(world->panel());

        // More than a minute, so that the ride counts; then the strip's End.
        world->advance(65);
        world->strip.panel()->onEnd()();
        world->settle();
        ASSERT_EQ(world->model.model->place(), Place::done);
        EXPECT_TRUE(showsInFull(window)) << x11.describe(window);
    }
}

// The delegate goes, taking its window, while its request for a new height is
// on its way to the window manager: nothing of it outlives the window.
TEST_F(RideWindowsX, TheWindowCanGoWhileItsSizeIsAsked)
{
    EXPECT_TRUE(showsInFull(world->window()));
    MainWindow* window = world->delegate.window();
    world->model.model->fitWindow(window->height() / 2);
    driver.step(0);
    world.reset();
    world = std::make_unique<World>();
    EXPECT_TRUE(showsInFull(world->window()));
}

TEST_F(RideWindowsX, TheWindowComesBackFromTheStripDuringARide)
{
    ASSERT_TRUE(world->ride(RideView::window));
    const xcb_window_t window = world->window();
    EXPECT_TRUE(showsInFull(window)) << x11.describe(window);
    // At once, and after the window has gone.
    for (const int away : {0, 100, 1000}) {
        SCOPED_TRACE(away);
        world->key(HotkeyAction::viewStrip);
        driver.run(away);
        world->key(HotkeyAction::viewWindow);
        EXPECT_TRUE(showsInFull(window)) << x11.describe(window);
        world->advance(1);
    }
}

// Keep Ride Window on Top changes the window manager's above state of the
// window there is: the same X window all along, toggled while it shows and
// while the ride is in the strip, at once and after the window has gone, and
// above exactly while the flag is set.
TEST_F(RideWindowsX, KeepOnTopChangesTheAboveStateOfTheSameWindow)
{
    ASSERT_TRUE(world->ride(RideView::window));
    const xcb_window_t window = world->window();
    ASSERT_TRUE(showsInFull(window)) << x11.describe(window);
    const auto above = [&] {
        // Once the window manager has had its word.
        processEventsUntil([] { return false; }, 100);
        return processEventsUntil(
            [&] { return x11.hasState(window, "_NET_WM_STATE_ABOVE") == world->strip.windowOnTop(); });
    };
    ASSERT_FALSE(world->strip.windowOnTop());
    EXPECT_TRUE(above());
    struct Case {
        const char* name;
        bool whileAway;
        int away;
    };
    // On and off in turn.
    for (const Case& c : {Case{"toggled while it shows, back from the strip at once", false, 0},
                          Case{"toggled while it shows, back after the window went", false, 1000},
                          Case{"toggled while it shows, back after the window went", false, 1000},
                          Case{"toggled in the strip at once", true, 0},
                          Case{"toggled in the strip after the window went", true, 1000},
                          Case{"toggled in the strip after the window went", true, 1000}}) {
        SCOPED_TRACE(c.name);
        if (!c.whileAway) {
            world->strip.toggleWindowOnTop();
            world->settle();
            EXPECT_TRUE(above()) << "while it shows";
        }
        world->key(HotkeyAction::viewStrip);
        driver.run(c.away);
        if (c.whileAway) {
            world->strip.toggleWindowOnTop();
            world->settle();
        }
        world->key(HotkeyAction::viewWindow);
        EXPECT_TRUE(showsInFull(window)) << x11.describe(window);
        EXPECT_EQ(world->window(), window) << "the same X window";
        EXPECT_TRUE(above()) << "back from the strip";
        world->advance(1);
    }
}

TEST_F(RideWindowsX, TheMiniStripShowsWhenChosenEarlyAndInTheNextRide)
{
    ASSERT_TRUE(world->ride(RideView::window));
    world->key(HotkeyAction::viewMini);
    EXPECT_TRUE(showsInFull(world->panel())) << x11.describe(world->panel());
    world->advance(65);
    world->strip.panel()->onEnd()();
    world->settle();
    ASSERT_EQ(world->model.model->place(), Place::done);
    EXPECT_TRUE(showsInFull(world->window())) << x11.describe(world->window());

    // The next ride starts in the mini strip where the last one ended.
    world->model.model->setScreen(Screen::today());
    world->settle();
    ASSERT_TRUE(world->ride());
    ASSERT_EQ(world->strip.view(), RideView::mini);
    // Its width follows its figures second by second while it slides in.
    for (int second = 0; second < 3; ++second) {
        driver.run(48);
        world->advance(1);
    }
    EXPECT_TRUE(showsInFull(world->panel())) << x11.describe(world->panel());
}

} // namespace
