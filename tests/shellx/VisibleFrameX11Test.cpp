// The one visible frame of the screen on a real X server: the main window kept
// off i3's bar (i3 publishes no work area, the bar keeps its rows through its
// strut), and the program's watch of the desktop, which other windows' moves
// and short-lived windows (tooltips) never wake, under openbox (which
// publishes a work area) and under i3.

#include "../shell/ShellWorld.h"

#include "platform/QtScreenSource.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include "I3.h"
#include "Openbox.h"
#include "XDisplay.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class X11 : public XDisplay {
public:
    X11()
        : XDisplay("run-with-xvfb.sh")
    {
    }

    // The rectangle of the window's outermost frame (the window manager's,
    // decorations and all; the window itself where it has none), on the root.
    QRect outerFrame(xcb_window_t window) const
    {
        xcb_window_t outer = window;
        for (;;) {
            auto* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, outer), nullptr);
            if (!tree)
                return {};
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == m_root || parent == XCB_NONE)
                break;
            outer = parent;
        }
        auto* geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, outer), nullptr);
        QRect out;
        if (geometry)
            out = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                        geometry->height + 2 * geometry->border_width);
        std::free(geometry);
        return out;
    }

    // A plain window of another program, taken in by the window manager.
    xcb_window_t window(const QRect& at) const
    {
        return create(at, false);
    }
    // A tooltip: a window no window manager takes in.
    xcb_window_t tooltip(const QRect& at) const { return create(at, true); }

    void move(xcb_window_t window, const QPoint& to) const
    {
        const uint32_t values[] = {uint32_t(to.x()), uint32_t(to.y())};
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        sync();
    }
    void unmap(xcb_window_t window) const
    {
        xcb_unmap_window(m_connection, window);
        sync();
    }
    void destroy(xcb_window_t window) const
    {
        xcb_destroy_window(m_connection, window);
        sync();
    }

private:
    xcb_window_t create(const QRect& at, bool overrideRedirect) const
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        const uint32_t values[] = {screen->white_pixel, overrideRedirect ? 1u : 0u};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, int16_t(at.x()), int16_t(at.y()),
                          uint16_t(at.width()), uint16_t(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, window);
        sync();
        return window;
    }
    // Through to the server, and to its window manager.
    void sync() const
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
};

void pause(int ms)
{
    processEventsUntil([] { return false; }, ms);
}

// What the desktop's watch counts while another program moves one of its
// windows (made free to move by `floating`) a hundred times and shows twenty
// tooltips, each for a moment.
struct Wakes {
    quint64 wakes = 0;
    quint64 rereads = 0;
};
Wakes othersAtWork(const X11& x11, const QtScreenSource& screens,
                   const std::function<void(xcb_window_t)>& floating = {})
{
    const xcb_window_t other = x11.window(QRect(40, 40, 200, 120));
    EXPECT_TRUE(processEventsUntil([&] { return x11.managed(other); }));
    if (floating)
        floating(other);
    // Once the window manager has taken it in and the watch has had its word.
    pause(300);
    const Wakes before{screens.wakes(), screens.rereads()};
    for (int i = 0; i < 100; ++i) {
        x11.move(other, QPoint(40 + i, 40 + i / 2));
        QCoreApplication::processEvents();
    }
    for (int i = 0; i < 20; ++i) {
        const xcb_window_t tip = x11.tooltip(QRect(100 + i, 300, 120, 24));
        pause(10);
        x11.destroy(tip);
        pause(10);
    }
    pause(300);
    const Wakes out{screens.wakes() - before.wakes, screens.rereads() - before.rereads};
    x11.destroy(other);
    return out;
}

class DesktopWatchOpenbox : public ::testing::Test {
protected:
    OpenboxDesktop openbox{false};
    X11 x11;
};

TEST_F(DesktopWatchOpenbox, OtherWindowsMovesAndTooltipsWakeNothingAndADockIsFollowed)
{
    ASSERT_FALSE(x11.property(x11.root(), "_NET_WORKAREA").empty()) << "openbox publishes a work area";
    QtScreenSource screens;
    const Wakes wakes = othersAtWork(x11, screens);
    EXPECT_EQ(wakes.wakes, 0u);
    EXPECT_EQ(wakes.rereads, 0u);

    // The work area's change is still heard: a dock keeps its rows.
    QSignalSpy changed(&screens, &ScreenSource::changed);
    const int height = screens.primary()->visibleFrame.height();
    const xcb_window_t dock = x11.dock(30);
    EXPECT_TRUE(processEventsUntil([&] { return screens.primary()->visibleFrame.height() == height - 30; }));
    EXPECT_TRUE(processEventsUntil([&] { return screens.rereads() > 0; }));
    EXPECT_FALSE(changed.isEmpty());
    x11.destroy(dock);
    EXPECT_TRUE(processEventsUntil([&] { return screens.primary()->visibleFrame.height() == height; }));
}

// i3 with its bar along the bottom edge, floating what asks for a fixed size.
class I3WithBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startI3(i3, QDir(dir.path()), x11, {.tileEverything = false, .bar = true, .barColour = {}}))
            << "i3 and its bar did not come up";
        ASSERT_TRUE(x11.property(x11.root(), "_NET_WORKAREA").empty()) << "i3 publishes no work area";
        const auto strut = x11.dockStrut();
        ASSERT_TRUE(strut);
        barTop = x11.size(x11.root()).height() - int((*strut)[3]);
    }
    void TearDown() override
    {
        world.reset();
        i3.terminate();
        i3.waitForFinished(10000);
        // The next window manager would take i3's one desktop over.
        for (const char* name : {"_NET_NUMBER_OF_DESKTOPS", "_NET_CURRENT_DESKTOP", "_NET_DESKTOP_NAMES",
                                 "_NET_DESKTOP_VIEWPORT"})
            xcb_delete_property(x11.connection(), x11.root(), x11.atom(name));
        std::free(xcb_get_input_focus_reply(x11.connection(), xcb_get_input_focus(x11.connection()), nullptr));
    }
    static bool bar(const char* mode)
    {
        return runTool(QStringLiteral("i3-msg"), {QStringLiteral("bar"), QStringLiteral("mode"), QLatin1String(mode)});
    }

    QTemporaryDir dir;
    QProcess i3;
    X11 x11;
    int barTop = 0;
    std::unique_ptr<ShellWorld> world;
};

TEST_F(I3WithBar, OtherWindowsMovesAndTooltipsWakeNothingAndTheBarIsFollowed)
{
    QtScreenSource screens;
    ASSERT_TRUE(processEventsUntil([&] { return screens.primary()->visibleFrame.bottom() == barTop - 1; }));
    const Wakes wakes = othersAtWork(x11, screens, [](xcb_window_t other) {
        EXPECT_TRUE(runTool(QStringLiteral("i3-msg"), {QStringLiteral("[id=%1] floating enable").arg(other)}));
    });
    EXPECT_EQ(wakes.wakes, 0u);
    EXPECT_EQ(wakes.rereads, 0u);

    const int screenBottom = x11.size(x11.root()).height() - 1;
    ASSERT_TRUE(bar("invisible"));
    EXPECT_TRUE(processEventsUntil([&] { return screens.primary()->visibleFrame.bottom() == screenBottom; }))
        << "the bar hidden";
    ASSERT_TRUE(bar("dock"));
    EXPECT_TRUE(processEventsUntil([&] { return screens.primary()->visibleFrame.bottom() == barTop - 1; }))
        << "the bar back";
}

// A floating main window, whichever size its place asks for, stays off the bar:
// the program's room for it is the visible frame without the bar's rows.
TEST_F(I3WithBar, AFloatingMainWindowStaysOffTheBar)
{
    world = std::make_unique<ShellWorld>();
    world->start();
    const auto window = [&] { return xcb_window_t(world->window().winId()); };
    ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
    ASSERT_TRUE(runTool(QStringLiteral("i3-msg"), {QStringLiteral("[id=%1] floating enable").arg(window())}));
    for (const Screen& screen : {Screen::chooseRide(), Screen::today(), Screen::settings()}) {
        SCOPED_TRACE(rawValue(screen.kind()).toStdString());
        world->model->setScreen(screen);
        world->settle();
        ASSERT_TRUE(processEventsUntil([&] { return !world->delegate.requestPending(); }));
        // The move that keeps the frame inside the visible frame may come
        // after the size.
        processEventsUntil([&] {
            const QRect frame = x11.outerFrame(window());
            return frame.top() >= 0 && frame.bottom() < barTop;
        });
        const QRect frame = x11.outerFrame(window());
        EXPECT_GE(frame.top(), 0);
        EXPECT_LT(frame.bottom(), barTop) << "the window's frame reaches " << frame.bottom() << ", the bar starts at "
                                          << barTop;
    }
}

} // namespace
