// The main window under a real window manager.

#include "../shell/ShellWorld.h"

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

} // namespace
