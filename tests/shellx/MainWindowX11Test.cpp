// The main window under a real window manager.

#include "../shell/ShellWorld.h"
#include "../strip/ManualAnimationDriver.h"

#include "shell/MainMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include "XDisplay.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class X11 : public XDisplay {
public:
    X11()
        : XDisplay("run-with-xvfb.sh")
    {
    }

    // The minimum and maximum sizes of WM_NORMAL_HINTS.
    std::pair<QSize, QSize> sizeHints(xcb_window_t window) const
    {
        const auto hints = property(window, "WM_NORMAL_HINTS");
        if (hints.size() < 9)
            return {};
        return {QSize(int(hints[5]), int(hints[6])), QSize(int(hints[7]), int(hints[8]))};
    }
    // The window's size as the X server has it.
    QSize size(xcb_window_t window) const
    {
        auto* reply = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const QSize out = reply ? QSize(reply->width, reply->height) : QSize();
        std::free(reply);
        return out;
    }
    // What the window manager's close button sends.
    void askToClose(xcb_window_t window) const
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

};

bool run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

class MainWindowX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString ready = dir.filePath(QStringLiteral("openbox-ready"));
        openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        openbox.start(QStringLiteral("openbox"),
                      {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        ASSERT_TRUE(openbox.waitForStarted(10000));
        ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(ready); }, 10000)) << "openbox did not come up";
    }
    void TearDown() override
    {
        world.reset();
        openbox.terminate();
        openbox.waitForFinished(10000);
    }
    xcb_window_t window() const { return xcb_window_t(world->window().winId()); }

    QTemporaryDir dir;
    QProcess openbox;
    X11 x11;
    std::unique_ptr<ShellWorld> world = std::make_unique<ShellWorld>();
};

TEST_F(MainWindowX11, SizeHintsPerPlaceTheKeptCornerAndTheOnTopState)
{
    world->start();
    ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
    const int menu = world->window().menuHeight();
    world->model->setScreen(Screen::chooseRide());
    ASSERT_TRUE(processEventsUntil([&] {
        return x11.sizeHints(window()) == std::pair(QSize(380, 480 + menu), QSize(1000, 760 + menu));
    })) << x11.sizeHints(window()).first.width();
    const QPoint corner = world->window().geometry().topLeft();
    world->model->setScreen(Screen::today());
    ASSERT_TRUE(processEventsUntil([&] {
        const auto [min, max] = x11.sizeHints(window());
        return min.width() == 760 && max.width() == 760 && min.height() == max.height();
    }));
    world->settle();
    EXPECT_EQ(world->window().geometry().topLeft(), corner);

    // On top during a ride, without taking the window down.
    const xcb_window_t id = window();
    world->strip.toggleWindowOnTop();
    ASSERT_TRUE(world->ride());
    ASSERT_TRUE(processEventsUntil([&] { return x11.hasState(id, "_NET_WM_STATE_ABOVE"); }));
    world->delegate.menu()->action(MenuItem::windowOnTop)->trigger();
    ASSERT_TRUE(processEventsUntil([&] { return !x11.hasState(id, "_NET_WM_STATE_ABOVE"); }));
    EXPECT_EQ(window(), id);
    EXPECT_TRUE(x11.managed(id)) << "never unmapped";

    // Full screen is refused.
    world->window().setWindowState(Qt::WindowFullScreen);
    processEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(processEventsUntil([&] {
        return !x11.hasState(id, "_NET_WM_STATE_FULLSCREEN") && !world->window().isFullScreen();
    }));
}

TEST_F(MainWindowX11, TheRealPointerHoversWhileAnotherWindowIsActive)
{
    world->start();
    ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.setGeometry(0, 0, 100, 100);
    other.show();
    const auto otherWindow = xcb_window_t(other.winId());
    ASSERT_TRUE(processEventsUntil([&] { return x11.managed(otherWindow); }));
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(otherWindow)}));
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &other; }));

    const QPoint inside = world->window().geometry().center();
    ASSERT_TRUE(run(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())}));
    EXPECT_TRUE(processEventsUntil([&] { return world->strip.windowHovering(); }));
    const QRect frame = world->window().frameGeometry();
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(frame.right() + 20),
                                               QString::number(frame.bottom() + 20)}));
    EXPECT_TRUE(processEventsUntil([&] { return !world->strip.windowHovering(); }));
    EXPECT_EQ(QApplication::activeWindow(), &other);
}

TEST_F(MainWindowX11, TheWindowManagersCloseWithoutARideQuits)
{
    world->start();
    ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
    x11.askToClose(window());
    ASSERT_TRUE(processEventsUntil([&] { return world->exits == 1; }));
    EXPECT_TRUE(world->window().isVisible()) << "the window stays until the loop ends";
}

// The window moved by the program's own animations, on a clock of the test's,
// in the rider's world with the demo devices connected.
class MainWindowX11Sizes : public MainWindowX11 {
protected:
    void SetUp() override
    {
        MainWindowX11::SetUp();
        world.reset();
        world = std::make_unique<ShellWorld>(ScreenFactories{}, &motion);
        world->start();
        ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
        settle();
    }
    void TearDown() override
    {
        resumeWindowManager();
        MainWindowX11::TearDown();
    }

    QString stored(Place place) const
    {
        const auto value = world->preferences.value(MainWindowSizing::sizeKey(place));
        return value ? value->toString() : QString();
    }
    // The window's size for the content the program wants.
    QSize wanted() const
    {
        const QSizeF content = world->delegate.content();
        return QSize(int(std::ceil(content.width())), int(std::ceil(content.height())) + world->window().menuHeight());
    }
    // Lets the window manager's notices, which may trail the server's, come in.
    static void quiet() { processEventsUntil([] { return false; }, 200); }
    // Plays what runs to its end, lets the reports of it come in and the
    // program forget them: the window, on the server and in Qt, has the
    // content's size.
    void settle()
    {
        animations.run(1000);
        quiet();
        world->advance(AppDelegate::lateReports);
        EXPECT_TRUE(processEventsUntil([&] {
            return x11.size(window()) == wanted() && world->window().size() == wanted();
        })) << "the window settles at its content's size";
        world->settle();
    }
    // The window manager stops taking requests, as on a busy server: the
    // window's configure events of what the program asks meanwhile arrive
    // only once it goes on.
    void pauseWindowManager()
    {
        ::kill(pid_t(openbox.processId()), SIGSTOP);
        paused = true;
    }
    void resumeWindowManager()
    {
        if (std::exchange(paused, false))
            ::kill(pid_t(openbox.processId()), SIGCONT);
    }
    // The pointer takes the frame's bottom-right grip and pulls it `dx` to the
    // right, holding the button until Qt has seen the new width.
    void dragFrame(int dx)
    {
        const int width = world->window().width() + dx;
        const QPoint grip = world->window().frameGeometry().bottomRight() - QPoint(2, 2);
        const auto xdotool = [](const QStringList& arguments) { return run(QStringLiteral("xdotool"), arguments); };
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(grip.x()), QString::number(grip.y()),
                             QStringLiteral("mousedown"), QStringLiteral("1")}));
        for (int step = 1; step <= 4; ++step)
            ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(grip.x() + dx * step / 4),
                                 QString::number(grip.y())}));
        const bool reached = processEventsUntil([&] { return world->window().width() == width; });
        ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        ASSERT_TRUE(reached) << world->window().width() << " for " << width;
        quiet();
    }

    ManualAnimationDriver animations;
    QtMotion motion;
    bool paused = false;
};

TEST_F(MainWindowX11Sizes, TheProgramsOwnSizesReportedLateAreNotTheRiders)
{
    const QString riding = QStringLiteral("{600, 364}");
    world->preferences.setValue(MainWindowSizing::sizeKey(Place::riding), riding);
    // The devices connect before the window manager stops.
    for (int i = 0; i < 40 && !world->bluetooth->ergReady(); ++i)
        world->advance(0.5);

    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"entering the ride from Today's width", [&] { ASSERT_TRUE(world->ride()); }},
        {"a fit", [&] { world->model->fitWindow(300); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QSize before = world->window().size();
        pauseWindowManager();
        step.act();
        animations.run(400);
        ASSERT_EQ(world->delegate.animations(), 0) << "the animation has ended";
        const QSize asked = world->window().size();
        EXPECT_NE(asked, before);
        // Seconds go by before the window manager carries any of it out.
        world->advance(3 * AppDelegate::lateReports);
        resumeWindowManager();
        ASSERT_TRUE(processEventsUntil([&] { return x11.size(window()) == asked; }));
        quiet();
        world->advance(AppDelegate::liveResizeEnd);
        EXPECT_EQ(stored(Place::riding), riding) << "no late report counts as the rider's";
        world->advance(AppDelegate::lateReports);
        EXPECT_TRUE(processEventsUntil(
            [&] { return x11.size(window()) == asked && world->window().size() == asked; }));
        EXPECT_EQ(stored(Place::riding), riding);
    }
    EXPECT_EQ(world->delegate.content(), QSizeF(600, 300));
}

TEST_F(MainWindowX11Sizes, TheRidersDragIsRemembered)
{
    ASSERT_TRUE(world->ride());
    animations.run(1000);
    quiet();
    ASSERT_TRUE(processEventsUntil([&] { return x11.size(window()) == world->window().size(); }));
    const int height = int(world->delegate.content().height());
    const int width = world->window().width();

    // At once, across the sizes the program has just passed through.
    dragFrame(80);
    world->advance(AppDelegate::liveResizeEnd);
    EXPECT_EQ(world->delegate.content(), QSizeF(width + 80, height));
    EXPECT_EQ(stored(Place::riding), QStringLiteral("{%1, %2}").arg(width + 80).arg(height));

    // Later, where the program never went.
    world->advance(AppDelegate::lateReports);
    dragFrame(-width - 80 + 440);
    world->advance(AppDelegate::liveResizeEnd);
    EXPECT_EQ(world->delegate.content(), QSizeF(440, height));
    EXPECT_EQ(stored(Place::riding), QStringLiteral("{440, %1}").arg(height));
}

} // namespace
