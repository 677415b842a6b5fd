// A ride's windows on a real X server (Xvfb at 1440 x 900) under the stacking
// window managers of other desktops as they come, without a compositor:
// metacity, xfwm4 and kwin. The real app model and delegate, the strip on the
// real screens, and Qt's own animations on the test's clock. The strip and the
// mini strip show and stay above another program's window while that program
// is the active one (kwin hides the utility windows of an application that is
// not active); the ride window comes back from the strip where it was.

#include "../strip/ManualAnimationDriver.h"
#include "AppRideWorld.h"
#include "Desktops.h"
#include "TestHelpers.h"

#include "model/StripController.h"
#include "model/StripPanel.h"
#include "shell/AppDelegate.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"
#include "screens/MainWindowSizing.h"
#include "model/AppModel.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "XDisplay.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class X11 : public XDisplay {
public:
    X11()
        : XDisplay("run-xvfb-1440.sh")
    {
    }

    // Where the window's top-left pixel is on the screen.
    QPoint position(xcb_window_t window) const
    {
        auto* at = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
        const QPoint out = at ? QPoint(at->dst_x, at->dst_y) : QPoint(-100000, -100000);
        std::free(at);
        return out;
    }
    // A readable account of the window, for failures.
    std::string describe(xcb_window_t window) const
    {
        std::string out = managed(window) ? "managed" : "not managed";
        out += viewable(window) ? ", viewable" : ", not viewable";
        if (hasState(window, "_NET_WM_STATE_HIDDEN"))
            out += ", hidden";
        if (!property(window, "WM_TRANSIENT_FOR").empty())
            out += ", transient";
        return out;
    }
    // The window's place among the managed windows, bottom first; -1 where
    // it is not among them.
    long stackingIndex(xcb_window_t window) const
    {
        const auto stacking = property(m_root, "_NET_CLIENT_LIST_STACKING");
        const auto it = std::find(stacking.begin(), stacking.end(), window);
        return it == stacking.end() ? -1 : long(it - stacking.begin());
    }
};

std::string text(const QPoint& p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()).toStdString(); }

// Another program's window: xev's, which tells its window at once.
class OtherProgram {
public:
    OtherProgram()
    {
        m_process.start(QStringLiteral("xev"), {QStringLiteral("-geometry"), QStringLiteral("500x400+300+250")});
        m_process.waitForStarted(10000);
        static const QRegularExpression outer(QStringLiteral("Outer window is (0x[0-9a-fA-F]+)"));
        processEventsUntil([&] {
            m_output += QString::fromLatin1(m_process.readAllStandardOutput());
            const auto match = outer.match(m_output);
            if (match.hasMatch())
                m_window = xcb_window_t(match.captured(1).toUInt(nullptr, 16));
            return m_window != XCB_NONE;
        }, 30000);
        m_output.clear();
        // What xev goes on telling is dropped.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { m_process.readAllStandardOutput(); });
    }
    ~OtherProgram()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    xcb_window_t window() const { return m_window; }

private:
    QProcess m_process;
    QString m_output;
    xcb_window_t m_window = XCB_NONE;
};

class RideWindowsOnDesktops : public ::testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override
    {
        m_desktop = std::make_unique<Desktop>(GetParam());
        ASSERT_TRUE(m_desktop->ready()) << programName(GetParam()) << " did not come up";
        world = std::make_unique<AppRideWorld>();
    }
    void TearDown() override
    {
        world.reset();
        m_desktop.reset();
    }

    // A second of animation; then whether the window shows, once the X server
    // has caught up with what Qt sent it.
    bool shows(xcb_window_t window)
    {
        driver.run(1000);
        return processEventsUntil([&] { return x11.managed(window) && x11.viewable(window); }, 20000);
    }
    bool gone(xcb_window_t window)
    {
        driver.run(1000);
        return processEventsUntil([&] { return !x11.viewable(window); }, 20000);
    }
    // The other program made the active one, as a pager or a click would,
    // and the program knows it is not.
    bool activate(xcb_window_t window)
    {
        runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(window)});
        return processEventsUntil([&] {
            return x11.activeWindow() == window && QGuiApplication::applicationState() != Qt::ApplicationActive;
        });
    }
    // The main window at rest: nothing of the program's own under way.
    bool atRest()
    {
        return processEventsUntil([&] {
            driver.step(16);
            return !world->delegate.requestPending() && !world->delegate.window()->rootView()->transitioning();
        }, 20000);
    }

    X11 x11;
    ManualAnimationDriver driver;
    std::unique_ptr<AppRideWorld> world;

private:
    std::unique_ptr<Desktop> m_desktop;
};

TEST_P(RideWindowsOnDesktops, TheStripShowsAboveAnotherProgramThatIsActive)
{
    OtherProgram other;
    ASSERT_NE(other.window(), xcb_window_t(XCB_NONE)) << "xev shows no window";
    ASSERT_TRUE(world->ride(RideView::window));
    ASSERT_TRUE(shows(world->window()));
    for (const HotkeyAction key : {HotkeyAction::viewStrip, HotkeyAction::viewMini}) {
        SCOPED_TRACE(key == HotkeyAction::viewStrip ? "strip" : "mini strip");
        ASSERT_TRUE(activate(other.window()));
        // The ride key, while the other program is the active one.
        world->key(key);
        EXPECT_TRUE(shows(world->panel())) << x11.describe(world->panel());
        // The window manager has had its word on the panel once the other
        // program's window is made active again after it.
        ASSERT_TRUE(activate(other.window()));
        EXPECT_TRUE(x11.viewable(world->panel())) << "the panel is hidden: " << x11.describe(world->panel());
        // Read once the window manager has stacked both.
        EXPECT_TRUE(processEventsUntil([&] {
            return x11.stackingIndex(other.window()) >= 0 &&
                   x11.stackingIndex(world->panel()) > x11.stackingIndex(other.window());
        })) << "the panel is below";
        // Back to the window, the other program still the active one: the
        // ride window comes to the front without taking the keyboard.
        world->key(HotkeyAction::viewWindow);
        EXPECT_TRUE(shows(world->window())) << x11.describe(world->window());
        EXPECT_TRUE(processEventsUntil(
            [&] { return x11.stackingIndex(world->window()) > x11.stackingIndex(other.window()); }))
            << "the ride window is behind the other program's";
    }
}

TEST_P(RideWindowsOnDesktops, TheRideWindowComesBackWhereItWasFromTheStrip)
{
    ASSERT_TRUE(world->ride(RideView::window));
    const xcb_window_t window = world->window();
    ASSERT_TRUE(shows(window));
    ASSERT_TRUE(atRest());
    const QPoint where = x11.position(window);
    for (int trip = 1; trip <= 3; ++trip) {
        SCOPED_TRACE(trip);
        world->key(HotkeyAction::viewStrip);
        ASSERT_TRUE(gone(window)) << x11.describe(window);
        ASSERT_TRUE(shows(world->panel())) << x11.describe(world->panel());
        world->key(HotkeyAction::viewWindow);
        ASSERT_TRUE(shows(window)) << x11.describe(window);
        EXPECT_TRUE(processEventsUntil([&] { return x11.position(window) == where; }, 20000))
            << "at " << text(x11.position(window)) << ", was at " << text(where);
        world->advance(1);
    }
}

// Through the places as a rider goes, each window manager's answers leave the
// window at rest at each place's own size with the place's limits, and a width
// the rider gives as soon as the summary has its size stands and is
// remembered: the size shown and the size remembered are the same.
TEST_P(RideWindowsOnDesktops, EachPlaceRestsAtItsOwnSizeAndARidersWidthAfterTheSummaryStands)
{
    const xcb_window_t window = world->window();
    ASSERT_TRUE(shows(window));
    const MainWindow& main = *world->delegate.window();
    const auto wanted = [&] {
        const QSizeF content = world->delegate.content();
        return QSize(int(std::ceil(content.width())), int(std::ceil(content.height())) + main.menuHeight());
    };
    const auto limits = [&] {
        const QSizeF content = world->delegate.content();
        auto limits = MainWindowSizing::sizeLimits(world->delegate.place(), content.height());
        limits.minimum = limits.minimum.boundedTo(content);
        const QSize menu(0, main.menuHeight());
        return std::pair(limits.minimum.toSize() + menu, limits.maximum.toSize() + menu);
    };
    const auto rests = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(atRest());
        EXPECT_TRUE(processEventsUntil([&] {
            driver.step(16);
            return x11.size(window) == wanted() && main.size() == wanted() && x11.sizeHints(window) == limits();
        })) << "server " << x11.size(window).width() << "x" << x11.size(window).height() << ", Qt " << main.width()
            << "x" << main.height() << " for " << wanted().width() << "x" << wanted().height() << "; hints "
            << x11.sizeHints(window).first.height() << "-" << x11.sizeHints(window).second.height() << " for "
            << limits().first.height() << "-" << limits().second.height();
    };
    AppModel& model = *world->model.model;
    rests("Today");
    model.setScreen(Screen::chooseRide());
    rests("the browser");
    model.setScreen(Screen::today());
    rests("Today again");
    ASSERT_TRUE(world->ride(RideView::window));
    rests("the ride window");

    // The rider's width, given as soon as the window has the summary's size
    // and the program has heard so.
    world->advance(65);
    model.endRide();
    ASSERT_EQ(model.place(), Place::done);
    ASSERT_TRUE(processEventsUntil([&] {
        driver.step(16);
        return x11.size(window) == wanted() && main.size() == wanted();
    }));
    const int width = x11.size(window).width() + 60;
    ASSERT_TRUE(resizeWithoutButton(window, QSize(width, x11.size(window).height())));
    rests("the summary with the rider's width");
    EXPECT_EQ(x11.size(window).width(), width) << "the rider's width stands";
    world->advance(AppDelegate::liveResizeEnd);
    const auto stored = world->model.preferences.value(MainWindowSizing::sizeKey(Place::done));
    ASSERT_TRUE(stored.has_value()) << "remembered";
    EXPECT_EQ(MainWindowSizing::savedSize(stored->toString()), world->delegate.content()) << "as shown";

    model.doneDismissed();
    rests("Today after the summary");
}

INSTANTIATE_TEST_SUITE_P(, RideWindowsOnDesktops,
                         ::testing::Values(WindowManager::metacity, WindowManager::xfwm4, WindowManager::kwin),
                         [](const auto& info) { return std::string(programName(info.param)); });

} // namespace
