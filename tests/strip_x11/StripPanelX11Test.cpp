// The strip panel on a real X server (Xvfb, started by run-with-xvfb.sh): the
// properties that keep it above other windows on every desktop without ever
// taking the focus, read back with a connection of the test's own; first with
// no window manager, so that they read as the panel wrote them, then under
// openbox, which keeps them as a desktop would and decides the focus.

#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/Motion.h"
#include "platform/Preferences.h"
#include "platform/QtScreenSource.h"

#include "TestHelpers.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace veltrano;

namespace {

class X11 {
public:
    X11()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            qFatal("No X display: run under run-with-openbox.sh");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~X11() { xcb_disconnect(m_connection); }
    X11(const X11&) = delete;
    X11& operator=(const X11&) = delete;

    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char* name) const
    {
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t out = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return out;
    }

    // The 32-bit values of a window's property; none when it is not set.
    std::vector<uint32_t> property(xcb_window_t window, const char* name) const
    {
        auto* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        std::vector<uint32_t> out;
        if (reply && reply->format == 32) {
            const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            out.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return out;
    }

    void remove(xcb_window_t window, const char* name) const
    {
        xcb_delete_property(m_connection, window, atom(name));
        xcb_flush(m_connection);
    }

    bool hasState(xcb_window_t window, const char* state) const
    {
        const auto states = property(window, "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), atom(state)) != states.end();
    }

    // The window manager has taken the window in and shows it (WM_STATE Normal).
    bool managed(xcb_window_t window) const
    {
        const auto state = property(window, "WM_STATE");
        return !state.empty() && state[0] == 1;
    }

    bool mapped(xcb_window_t window) const
    {
        auto* reply =
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool out = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return out;
    }

    // Some window manager holds the screen's manager selection.
    bool windowManagerRuns() const
    {
        auto* reply = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, atom("WM_S0")), nullptr);
        const bool out = reply && reply->owner != XCB_NONE;
        std::free(reply);
        return out;
    }

    xcb_window_t inputFocus() const
    {
        auto* reply = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t out = reply ? reply->focus : xcb_window_t(XCB_NONE);
        std::free(reply);
        return out;
    }

    xcb_window_t activeWindow() const
    {
        const auto active = property(m_root, "_NET_ACTIVE_WINDOW");
        return active.empty() ? xcb_window_t(XCB_NONE) : active[0];
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
};

const char* const kStates[] = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                                "_NET_WM_STATE_SKIP_PAGER"};

class StripPanelX11 : public ::testing::Test {
protected:
    StripPanelX11()
    {
        if (const auto screen = screens.primary())
            preferences.setValue(rideViewDefaultsKey(screen->name), QStringLiteral("strip"));
    }
    ~StripPanelX11() override
    {
        strip.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void expectNeverFocused(xcb_window_t window)
    {
        const auto hints = x11.property(window, "WM_HINTS");
        ASSERT_GE(hints.size(), 2u);
        EXPECT_TRUE(hints[0] & 1) << "input hint given";
        EXPECT_EQ(hints[1], 0u) << "input hint false";
        // A user time of zero asks the window manager not to focus it on map.
        EXPECT_EQ(x11.property(window, "_NET_WM_USER_TIME"), std::vector<uint32_t>{0});
    }

    X11 x11;
    QTemporaryDir dir;
    SettingsPreferences preferences{dir.filePath(QStringLiteral("preferences.ini"))};
    QtScreenSource screens;
    QtMotion motion;
    StripController strip{preferences, screens, motion};
};

TEST_F(StripPanelX11, WritesItsDesktopAndStateBeforeEveryShow)
{
    ASSERT_FALSE(x11.windowManagerRuns());
    strip.show(nullptr, {});
    StripPanel* panel = strip.panel();
    ASSERT_TRUE(panel && panel->isVisible());
    const auto window = xcb_window_t(panel->winId());

    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        ASSERT_TRUE(test::processEventsUntil([&] { return x11.mapped(window); }));
        expectNeverFocused(window);
        EXPECT_EQ(x11.property(window, "_NET_WM_DESKTOP"), std::vector<uint32_t>{0xFFFFFFFF});
        for (const char* state : kStates)
            EXPECT_TRUE(x11.hasState(window, state)) << state;

        if (showing == 1) {
            strip.setView(RideView::window);
            ASSERT_TRUE(test::processEventsUntil([&] { return !x11.mapped(window); }));
            // What a window manager does when a window is withdrawn.
            x11.remove(window, "_NET_WM_DESKTOP");
            x11.remove(window, "_NET_WM_STATE");
            strip.setView(RideView::strip);
        }
    }

    // No compositor runs here: the panel is cut to the strip and has no shadow.
    EXPECT_FALSE(panel->translucent());
    const int margin = StripPanel::shadowMargin;
    const QRect inner = panel->rect().adjusted(margin, margin, -margin, -margin);
    const QRegion mask = panel->mask();
    EXPECT_EQ(mask.boundingRect(), inner);
    EXPECT_TRUE(mask.contains(inner.center()));
    EXPECT_FALSE(mask.contains(inner.topLeft())) << "the rounded corners are cut away";
}

TEST_F(StripPanelX11, UnderAWindowManagerFloatsOnEveryDesktopAndLeavesTheFocusAlone)
{
    // Openbox runs the start-up command once it manages windows.
    const QString ready = dir.filePath(QStringLiteral("openbox-ready"));
    QProcess openbox;
    openbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openbox.start(QStringLiteral("openbox"),
                  {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
    ASSERT_TRUE(openbox.waitForStarted(10000));
    const auto stop = qScopeGuard([&] {
        openbox.terminate();
        openbox.waitForFinished(10000);
    });
    ASSERT_TRUE(test::processEventsUntil([&] { return QFile::exists(ready); }, 10000)) << "openbox did not come up";

    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.resize(200, 120);
    other.show();
    const auto otherWindow = xcb_window_t(other.winId());
    ASSERT_TRUE(test::processEventsUntil([&] { return x11.managed(otherWindow); }));
    // Activated as a pager would: the window manager honours that at once.
    QProcess activate;
    activate.start(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(otherWindow)});
    ASSERT_TRUE(activate.waitForFinished(10000));
    ASSERT_TRUE(test::processEventsUntil([&] {
        return x11.activeWindow() == otherWindow && x11.inputFocus() == otherWindow &&
               QApplication::activeWindow() == &other;
    }));

    strip.show(nullptr, {});
    StripPanel* panel = strip.panel();
    ASSERT_TRUE(panel && panel->isVisible());
    const auto window = xcb_window_t(panel->winId());

    // Shown a second time after being hidden: openbox dropped the panel's
    // desktop and state when it was withdrawn, so they are given again. By the
    // time it has taken the panel in again it is long done with the first
    // showing, focus included.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        ASSERT_TRUE(test::processEventsUntil([&] { return x11.managed(window); }));
        expectNeverFocused(window);
        // Openbox keeps "on every desktop" as the desktop number alone and
        // leaves the sticky state out of the list it maintains.
        EXPECT_EQ(x11.property(window, "_NET_WM_DESKTOP"), std::vector<uint32_t>{0xFFFFFFFF});
        for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
            EXPECT_TRUE(x11.hasState(window, state)) << state;

        EXPECT_EQ(x11.inputFocus(), otherWindow);
        EXPECT_EQ(x11.activeWindow(), otherWindow);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &other);

        if (showing == 1) {
            strip.setView(RideView::window);
            ASSERT_TRUE(test::processEventsUntil([&] { return !x11.managed(window); }));
            strip.setView(RideView::strip);
        }
    }
}

} // namespace
