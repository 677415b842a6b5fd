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

#include "XDisplay.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace veltrano;

namespace {

class X11 : public test::XDisplay {
public:
    X11()
        : XDisplay("run-with-openbox.sh")
    {
    }

    void remove(xcb_window_t window, const char* name) const
    {
        xcb_delete_property(m_connection, window, atom(name));
        xcb_flush(m_connection);
    }

    // Some window manager holds the screen's manager selection.
    bool windowManagerRuns() const { return selectionOwned("WM_S0"); }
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
        ASSERT_TRUE(test::processEventsUntil([&] { return x11.viewable(window); }));
        expectNeverFocused(window);
        EXPECT_EQ(x11.property(window, "_NET_WM_DESKTOP"), std::vector<uint32_t>{0xFFFFFFFF});
        for (const char* state : kStates)
            EXPECT_TRUE(x11.hasState(window, state)) << state;

        if (showing == 1) {
            strip.setView(RideView::window);
            ASSERT_TRUE(test::processEventsUntil([&] { return !x11.viewable(window); }));
            // What a window manager does when a window is withdrawn.
            x11.remove(window, "_NET_WM_DESKTOP");
            x11.remove(window, "_NET_WM_STATE");
            strip.setView(RideView::strip);
        }
    }

    // No compositor runs here: the panel is the strip alone, with no margin
    // for a shadow, cut to the strip's outline.
    EXPECT_FALSE(panel->translucent());
    EXPECT_EQ(panel->margin(), 0);
    EXPECT_EQ(panel->height(), int(StripPlacement::fullHeight));
    const QRect inner = panel->rect();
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
