// The strip on a real X server (Xvfb at 1440 x 900, see run-xvfb-1440.sh) under
// openbox, with a real ride session behind it and the pointer moved by xdotool:
// what the window manager is told and does with the panel, where the panel
// sits, that it never takes the focus, and how the shape and the hover margin
// depend on a compositor.

#include "../ride/Fixtures.h"
#include "RideSessionRig.h"
#include "TestHelpers.h"

#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/FakeMotion.h"
#include "platform/QtScreenSource.h"
#include "platform/ReduceMotion.h"
#include "screens/strip/GlassButton.h"
#include "screens/strip/MiniStrip.h"
#include "screens/strip/StripControlsRow.h"
#include "screens/strip/StripRight.h"
#include "screens/strip/StripView.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "WindowBelow.h"
#include "XDisplay.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class X11 : public XDisplay {
public:
    X11()
        : XDisplay("run-xvfb-1440.sh")
    {
    }

    // The window's rectangle on the root window, and its depth.
    QRect geometry(xcb_window_t window, int* depth = nullptr) const
    {
        auto* geo = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        auto* at = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
        QRect out;
        if (geo && at)
            out = QRect(at->dst_x, at->dst_y, geo->width, geo->height);
        if (geo && depth)
            *depth = geo->depth;
        std::free(geo);
        std::free(at);
        return out;
    }
};

// The real pointer, moved to a point of the screen.
void pointAt(QPoint global)
{
    runTool(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

// What Qt has still to do for the windows (the panel's shape once its content
// is laid out), done and through to the X server before the test's next move.
void settleWithServer()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

// Warm-up 150 W, an interval at 250 W, cool-down 100 W; a minute each.
Timeline workout()
{
    return makeTimeline({{60, 150}, {60, 250, true}, {60, 100}});
}

class StripX : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const QString ready = s_dir->filePath(QStringLiteral("openbox-ready"));
        s_openbox = new QProcess;
        s_openbox->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        s_openbox->start(QStringLiteral("openbox"),
                         {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        ASSERT_TRUE(s_openbox->waitForStarted(10000));
        ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(ready); }, 10000)) << "openbox did not come up";
    }
    static void TearDownTestSuite()
    {
        s_openbox->terminate();
        s_openbox->waitForFinished(10000);
        delete s_openbox;
        delete s_dir;
    }

    StripX()
    {
        ReduceMotion::shared().setOn(true);
        installStripView(strip, *rig.bluetooth, rig.clock);
        other.setWindowTitle(QStringLiteral("other"));
        other.setGeometry(200, 200, 300, 200);
    }
    ~StripX() override
    {
        strip.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pointAt({1, 1});
    }

    QString screenName() const { return QGuiApplication::primaryScreen()->name(); }

    void start(RideView view, StripPlacement::Edge edge = StripPlacement::Edge::bottom)
    {
        preferences.setValue(rideViewDefaultsKey(screenName()), rawValue(view));
        preferences.setValue(StripPlacement::defaultsKey(screenName()),
                             StripPlacement{edge, view == RideView::mini}.encoded());
        rig.pedalling = std::pair{90, 150};
        RideSession& session = rig.ride(RideRecorder(QStringLiteral("ride-1"), kStart, workout()));
        strip.show(&session, [] {});
        rig.advance(2);
        QCoreApplication::processEvents();
        ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
    }

    // The other program's window, shown and made active as a pager would.
    void activateOther()
    {
        if (!other.isVisible()) {
            other.show();
            ASSERT_TRUE(processEventsUntil([&] { return x11.managed(otherWindow()); }));
        }
        runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(otherWindow())});
        ASSERT_TRUE(processEventsUntil(
            [&] { return x11.activeWindow() == otherWindow() && x11.inputFocus() == otherWindow(); }));
    }

    StripPanel& panel() const { return *strip.panel(); }
    xcb_window_t window() const { return xcb_window_t(strip.panel()->winId()); }
    xcb_window_t otherWindow() const { return xcb_window_t(other.winId()); }
    StripView& view() const { return *panel().findChild<StripView*>(); }
    GlassButton* button(const QString& symbol) const
    {
        for (GlassButton* b : view().right()->controls()->buttons())
            if (b->button().symbol == symbol && b->isVisible())
                return b;
        return nullptr;
    }
    bool geometryIs(const QRect& expected) const
    {
        return processEventsUntil([&] { return x11.geometry(window()) == expected; });
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QProcess* s_openbox = nullptr;

    X11 x11;
    SessionRig rig;
    QTemporaryDir dir;
    SettingsPreferences preferences{dir.filePath(QStringLiteral("preferences.ini"))};
    QtScreenSource screens;
    FakeMotion motion;
    StripController strip{preferences, screens, motion};
    QWidget other;
};

TEST_F(StripX, AUtilityWindowAboveEverythingWithoutFocus)
{
    start(RideView::strip);
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
        EXPECT_TRUE(x11.has(window(), "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY"));
        EXPECT_EQ(x11.property(window(), "_NET_FRAME_EXTENTS"), (std::vector<uint32_t>{0, 0, 0, 0}))
            << "no decorations";
        const auto hints = x11.property(window(), "WM_HINTS");
        ASSERT_GE(hints.size(), 2u);
        EXPECT_TRUE(hints[0] & 1);
        EXPECT_EQ(hints[1], 0u) << "input false";
        for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
            EXPECT_TRUE(x11.has(window(), "_NET_WM_STATE", state)) << state;
        // Openbox keeps "on every desktop" as the desktop number and leaves
        // the sticky state out of the list it maintains.
        EXPECT_EQ(x11.property(window(), "_NET_WM_DESKTOP"), std::vector<uint32_t>{0xFFFFFFFF});
        if (showing == 1) {
            strip.setView(RideView::window);
            ASSERT_TRUE(processEventsUntil([&] { return !x11.managed(window()); }));
            strip.setView(RideView::strip);
        }
    }
}

TEST_F(StripX, TheOtherWindowKeepsTheFocusAndARealClickPauses)
{
    activateOther();
    start(RideView::strip);
    EXPECT_EQ(x11.activeWindow(), otherWindow());
    EXPECT_EQ(x11.inputFocus(), otherWindow());

    // The pointer comes in: the controls show.
    pointAt(panel().mapToGlobal(panel().rect().center()));
    ASSERT_TRUE(processEventsUntil([&] { return strip.hovering() && button("pause.fill"); }));
    GlassButton* pause = button("pause.fill");
    pointAt(pause->mapToGlobal(pause->rect().center()));
    runTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(processEventsUntil([&] { return rig.session->recorder().state().isPaused(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(x11.activeWindow(), otherWindow());
    EXPECT_EQ(x11.inputFocus(), otherWindow());

    // Activating the other window leaves the panel above it.
    activateOther();
    const auto stacking = x11.property(x11.root(), "_NET_CLIENT_LIST_STACKING");
    const auto at = [&](xcb_window_t w) { return std::find(stacking.begin(), stacking.end(), w) - stacking.begin(); };
    ASSERT_LT(at(window()), qsizetype(stacking.size()));
    EXPECT_GT(at(window()), at(otherWindow()));
}

TEST_F(StripX, StaysOnAnotherDesktop)
{
    activateOther();
    start(RideView::strip);
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QStringLiteral("1")}));
    EXPECT_TRUE(processEventsUntil([&] { return !x11.viewable(otherWindow()); })) << "the desktop changed";
    EXPECT_TRUE(x11.viewable(window()));
    runTool(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QStringLiteral("0")});
}

TEST_F(StripX, FramesOnTheScreen)
{
    // The visible frame is the whole 1440 x 900 screen; the strip's content is
    // inset 12. No compositor runs: the panel's window is the strip alone.
    struct Case {
        RideView view;
        StripPlacement::Edge edge;
    };
    for (const Case& c : {Case{RideView::strip, StripPlacement::Edge::bottom}, Case{RideView::strip, StripPlacement::Edge::top},
                          Case{RideView::mini, StripPlacement::Edge::bottom}, Case{RideView::mini, StripPlacement::Edge::top}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(rawValue(c.view), rawValue(c.edge)).toStdString());
        start(c.view, c.edge);
        QRect expected;
        if (c.view == RideView::strip) {
            expected = c.edge == StripPlacement::Edge::bottom ? QRect(12, 800, 1416, 88) : QRect(12, 12, 1416, 88);
        } else {
            ASSERT_TRUE(strip.miniWidth());
            const int width = int(*strip.miniWidth());
            const int x = int(std::round(720 - *strip.miniWidth() / 2));
            expected = QRect(x, c.edge == StripPlacement::Edge::bottom ? 844 : 12, width, 44);
        }
        EXPECT_TRUE(geometryIs(expected)) << x11.geometry(window()).x() << "," << x11.geometry(window()).y() << " "
                                          << x11.geometry(window()).width() << "x"
                                          << x11.geometry(window()).height();
        strip.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rig.session->teardown();
    }
}

TEST_F(StripX, ADockLiftsTheStrip)
{
    start(RideView::strip);
    ASSERT_TRUE(geometryIs(QRect(12, 800, 1416, 88)));
    const xcb_window_t dock = x11.dock(40);
    EXPECT_TRUE(geometryIs(QRect(12, 760, 1416, 88))) << x11.geometry(window()).y();
    x11.destroy(dock);
    EXPECT_TRUE(geometryIs(QRect(12, 800, 1416, 88)));
}

TEST_F(StripX, ShapeAndHoverMarginFollowTheCompositor)
{
    ASSERT_FALSE(x11.selectionOwned("_NET_WM_CM_S0"));
    start(RideView::strip);
    ASSERT_TRUE(geometryIs(QRect(12, 800, 1416, 88)));
    // No compositor: the strip alone, cut to its outline; only the shape
    // counts for hovering.
    EXPECT_FALSE(panel().translucent());
    EXPECT_FALSE(panel().mask().isEmpty());
    // Points of the window where the server has it: Qt may learn of the
    // window manager's last move a moment later.
    const QPoint corner = QPoint(12, 800) + QPoint(1, 1);
    const QPoint inside = QPoint(12, 800) + QPoint(700, 40);
    settleWithServer();
    pointAt(corner);
    QCoreApplication::processEvents();
    EXPECT_FALSE(processEventsUntil([&] { return strip.hovering(); }, 300)) << "the corner is cut away";
    pointAt(inside);
    EXPECT_TRUE(processEventsUntil([&] { return strip.hovering(); }));
    pointAt({720, 300});
    ASSERT_TRUE(processEventsUntil([&] { return !strip.hovering(); }));

    // A compositor: the panel is shown again with its alpha margin, which counts.
    QProcess compositor;
    compositor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    compositor.start(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(compositor.waitForStarted(10000));
    ASSERT_TRUE(processEventsUntil([&] { return x11.selectionOwned("_NET_WM_CM_S0"); }));
    strip.setView(RideView::window);
    strip.setView(RideView::strip);
    ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
    EXPECT_TRUE(panel().translucent());
    EXPECT_TRUE(panel().mask().isEmpty());
    EXPECT_TRUE(geometryIs(QRect(-6, 782, 1452, 124))) << "with the shadow's margin";
    const QPoint margin = QPoint(-6, 782) + QPoint(700, 6);
    int depth = 0;
    x11.geometry(window(), &depth);
    EXPECT_EQ(depth, 32) << "an alpha channel";
    pointAt(margin);
    EXPECT_TRUE(processEventsUntil([&] { return strip.hovering(); })) << "the margin counts";
    compositor.terminate();
    compositor.waitForFinished(10000);
}

// Without a compositor the X server shows what lies below where the strip's
// shape cuts its corners away: here a white window, never black.
TEST_F(StripX, WithoutACompositorTheCornersShowTheWindowBelow)
{
    ASSERT_FALSE(x11.selectionOwned("_NET_WM_CM_S0"));
    QWidget below;
    paintWhite(below);
    below.setGeometry(0, 700, 1440, 200);
    below.show();
    ASSERT_TRUE(processEventsUntil([&] { return x11.managed(xcb_window_t(below.winId())); }));

    for (const RideView view : {RideView::strip, RideView::mini}) {
        SCOPED_TRACE(rawValue(view).toStdString());
        start(view);
        QRect frame;
        ASSERT_TRUE(processEventsUntil([&] {
            frame = x11.geometry(window());
            return frame.bottom() == 887 && !panel().mask().isEmpty();
        })) << "the panel at the bottom, cut to its shape";
        int depth = 0;
        x11.geometry(window(), &depth);
        EXPECT_EQ(depth, 24) << "the screen's own visual";
        // Once the strip is painted each corner's outermost pixel, cut away,
        // shows the window below.
        QImage screen;
        EXPECT_TRUE(cornersShowWhite(x11, frame, settleWithServer, screen));
        for (const QPoint& corner : corners(frame))
            EXPECT_TRUE(whiteAt(screen, corner))
                << corner.x() << "," << corner.y() << " shows " << std::hex << (screen.pixel(corner) & 0xffffff);
        strip.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rig.session->teardown();
    }
}

TEST_F(StripX, FollowsACompositorThatStartsAndStopsWhileShown)
{
    ASSERT_FALSE(x11.selectionOwned("_NET_WM_CM_S0"));
    start(RideView::mini);
    ASSERT_FALSE(panel().translucent());
    ASSERT_TRUE(strip.miniWidth());
    const int width = int(*strip.miniWidth());
    const int x = int(std::round(720 - *strip.miniWidth() / 2));
    ASSERT_TRUE(geometryIs(QRect(x, 844, width, 44)));
    QProcess compositor;
    compositor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    compositor.start(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(compositor.waitForStarted(10000));
    // Asked about once a second while the panel shows.
    EXPECT_TRUE(processEventsUntil([&] { return panel().translucent() && panel().mask().isEmpty(); }, 4000));
    // The window takes the shadow's margin round the strip, and gives it back.
    EXPECT_TRUE(geometryIs(QRect(x - 18, 826, width + 36, 80)));
    compositor.terminate();
    compositor.waitForFinished(10000);
    EXPECT_TRUE(processEventsUntil([&] { return !panel().translucent() && !panel().mask().isEmpty(); }, 4000));
    EXPECT_TRUE(geometryIs(QRect(x, 844, width, 44)));
}

} // namespace
