// The strip and the mini strip under i3 as it comes: its bar along the bottom
// edge, kept through the bar's strut (i3 publishes no work area), and no
// compositor. The ride goes as the rider has it: the main window, Today's ride
// started there, then the strip and the mini strip by their keys, the panel
// sliding in on Qt's own animations (on the test's clock). The bar has a
// colour of its own, so that a window over it shows; the desktop is i3's bare
// black, which is what shows wherever the panel's window is not the panel. The
// screen is read back from the X server.

#include "../strip/ManualAnimationDriver.h"
#include "AppRideWorld.h"
#include "I3.h"
#include "TestHelpers.h"

#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/ReduceMotion.h"
#include "ride/Hotkeys.h"
#include "screens/PanelSurface.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <QProcess>
#include <QResizeEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "WindowBelow.h"
#include "XDisplay.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace veltrano;
using namespace veltrano::test;

namespace {

constexpr QRgb kBar = 0x7a3b8f;

class X11 : public XDisplay {
public:
    X11()
        : XDisplay("run-xvfb-1440.sh")
    {
    }

    QRect geometry(xcb_window_t window) const
    {
        auto* geo = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        auto* at = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
        QRect out;
        if (geo && at)
            out = QRect(at->dst_x, at->dst_y, geo->width, geo->height);
        std::free(geo);
        std::free(at);
        return out;
    }

    // A configure notice for `window` telling it its frame is `frame`, sent as
    // the window manager sends its own, to the window's owner alone.
    void tellFrame(xcb_window_t window, const QRect& frame) const
    {
        xcb_configure_notify_event_t event{};
        event.response_type = XCB_CONFIGURE_NOTIFY;
        event.event = window;
        event.window = window;
        event.x = int16_t(frame.x());
        event.y = int16_t(frame.y());
        event.width = uint16_t(frame.width());
        event.height = uint16_t(frame.height());
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }
};

// The sizes the window system reported for a window, in order: Qt tells the
// window each report that differs from the one before.
class ReportedSizes : public QObject {
public:
    explicit ReportedSizes(QWindow* window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && event->spontaneous())
            sizes.push_back(static_cast<QResizeEvent*>(event)->size());
        return false;
    }
    bool last(const QSize& size) const { return !sizes.empty() && sizes.back() == size; }
    std::vector<QSize> sizes;
};

std::string text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class StripI3X : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_i3 = new QProcess;
        X11 x11;
        ASSERT_TRUE(startI3(*s_i3, QDir(s_dir->path()), x11,
                            {.tileEverything = false, .bar = true, .barColour = QStringLiteral("#7a3b8f")}))
            << "i3 and its bar did not come up";
    }
    static void TearDownTestSuite()
    {
        s_i3->terminate();
        s_i3->waitForFinished(10000);
        // The next window manager would take i3's one desktop over.
        X11 x11;
        for (const char* name : {"_NET_NUMBER_OF_DESKTOPS", "_NET_CURRENT_DESKTOP", "_NET_DESKTOP_NAMES",
                                 "_NET_DESKTOP_VIEWPORT"})
            xcb_delete_property(x11.connection(), x11.root(), x11.atom(name));
        delete s_i3;
        delete s_dir;
    }

    StripI3X() { ReduceMotion::shared().setOn(false); }

    // The bar's rectangle on the screen, from its strut.
    QRect bar() const
    {
        const auto strut = x11.dockStrut();
        if (!strut)
            return {};
        const int height = x11.size(x11.root()).height();
        // i3bar gives the end one past its last pixel.
        return QRect(QPoint(int((*strut)[10]), height - int((*strut)[3])), QPoint(int((*strut)[11]), height - 1))
            & QRect(QPoint(0, 0), x11.size(x11.root()));
    }

    // A ride key, and the second of animation after it.
    void key(HotkeyAction action)
    {
        world->key(action);
        driver.run(1000);
    }

    xcb_window_t window() const { return world->panel(); }
    // Where the panel goes without a compositor: the strip alone, inside the
    // visible frame above the bar; the mini strip at its content's width.
    QRect panelFrame(bool mini) const
    {
        const QRect visible(0, 0, 1440, 900 - bar().height());
        return StripPlacement{StripPlacement::Edge::bottom, mini}
            .panelFrame(visible, world->strip.miniWidth(), PanelSurface::of(false))
            .toRect();
    }
    // The panel's window at `expected`, the animations run as the wait goes.
    bool geometryIs(const QRect& expected)
    {
        return processEventsUntil([&] {
            driver.step(16);
            return x11.geometry(window()) == expected;
        });
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QProcess* s_i3 = nullptr;

    X11 x11;
    ManualAnimationDriver driver;
    std::unique_ptr<AppRideWorld> world = std::make_unique<AppRideWorld>();
};

TEST_F(StripI3X, LeavesTheBarWholeAndShowsNoBlackAroundThePanel)
{
    ASSERT_FALSE(x11.selectionOwned("_NET_WM_CM_S0")) << "no compositor";
    ASSERT_TRUE(x11.property(x11.root(), "_NET_WORKAREA").empty()) << "i3 publishes no work area";
    const QRect barRect = bar();
    ASSERT_FALSE(barRect.isEmpty());

    // The bar as i3 draws it, beside the main window.
    driver.run(1000);
    processEventsUntil([] { return false; }, 300);
    const QImage before = x11.screen();
    ASSERT_FALSE(before.isNull());
    ASSERT_EQ(before.pixel(barRect.right() - 100, barRect.center().y()) & 0xffffff, kBar);

    ASSERT_TRUE(world->ride(RideView::window));
    driver.run(1000);
    // Ctrl+Alt+2, then Ctrl+Alt+3.
    for (const HotkeyAction action : {HotkeyAction::viewStrip, HotkeyAction::viewMini}) {
        const bool mini = action == HotkeyAction::viewMini;
        SCOPED_TRACE(mini ? "mini strip" : "strip");
        key(action);
        ASSERT_TRUE(processEventsUntil([&] { return x11.viewable(window()); }));
        EXPECT_TRUE(processEventsUntil([&] {
            driver.step(16);
            return x11.geometry(window()) == panelFrame(mini);
        })) << text(x11.geometry(window())) << ", expected " << text(panelFrame(mini));
        // Time to paint, through to the server.
        processEventsUntil([] { return false; }, 500);
        const QImage after = x11.screen();
        if (const QByteArray out = qgetenv("VELTRANO_CAPTURES"); !out.isEmpty())
            after.save(QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("i3-%1.png").arg(mini ? "mini" : "strip")));

        int changed = 0;
        for (int y = barRect.top(); y <= barRect.bottom(); ++y)
            for (int x = barRect.left(); x <= barRect.right(); ++x)
                changed += before.pixel(x, y) != after.pixel(x, y);
        EXPECT_EQ(changed, 0) << "pixels of the bar changed";

        // Nothing of the window is black but what lies outside the panel's
        // rounded corners.
        const QRect panel = x11.geometry(window()) & after.rect();
        const int corner = mini ? int(StripPlacement::compactHeight / 2) : 24;
        const QRect inside = panel.adjusted(corner, 0, -corner, 0);
        const QRect across = panel.adjusted(0, corner, 0, -corner);
        int black = 0;
        for (int y = panel.top(); y <= panel.bottom(); ++y)
            for (int x = panel.left(); x <= panel.right(); ++x)
                black += (inside.contains(x, y) || across.contains(x, y)) && (after.pixel(x, y) & 0xffffff) == 0;
        EXPECT_EQ(black, 0) << "black pixels of " << panel.width() * panel.height() << " in the panel's window at "
                            << text(panel);
    }
}

// Without a compositor what the panel's shape cuts away shows what lies below,
// here a white window that i3 tiles over the workspace: never black.
TEST_F(StripI3X, TheCornersShowTheWindowBelow)
{
    ASSERT_FALSE(x11.selectionOwned("_NET_WM_CM_S0")) << "no compositor";
    QWidget below;
    paintWhite(below);
    below.show();
    ASSERT_TRUE(processEventsUntil([&] { return x11.managed(xcb_window_t(below.winId())); }));

    ASSERT_TRUE(world->ride(RideView::window));
    driver.run(1000);
    for (const HotkeyAction action : {HotkeyAction::viewStrip, HotkeyAction::viewMini}) {
        const bool mini = action == HotkeyAction::viewMini;
        SCOPED_TRACE(mini ? "mini strip" : "strip");
        key(action);
        ASSERT_TRUE(processEventsUntil([&] { return x11.viewable(window()); }));
        const QRect frame = panelFrame(mini);
        ASSERT_TRUE(processEventsUntil([&] {
            driver.step(16);
            return x11.geometry(window()) == frame;
        })) << text(x11.geometry(window())) << ", expected " << text(frame);
        // Once the strip and the window below are painted (the window below
        // may have to paint what the main window left), each corner shows it.
        QImage screen;
        EXPECT_TRUE(cornersShowWhite(x11, frame, [&] { driver.step(16); }, screen));
        for (const QPoint& corner : corners(frame))
            EXPECT_TRUE(whiteAt(screen, corner))
                << corner.x() << "," << corner.y() << " shows " << std::hex << (screen.pixel(corner) & 0xffffff);
    }
}

// The panel slides a frame at a time, and the X server answers each frame. The
// answer to a frame may come in after the panel has asked for the next, and Qt
// takes it for the window's frame until the next answer comes. The panel's
// window ends at the last frame asked for, whatever the panel does in between.
TEST_F(StripI3X, AnAnswerToAnEarlierFrameLeavesThePanelAtItsLastFrame)
{
    ASSERT_TRUE(world->ride(RideView::window));
    driver.run(1000);
    key(HotkeyAction::viewMini);
    ASSERT_TRUE(processEventsUntil([&] { return x11.viewable(window()); }));
    const QRect last = panelFrame(true);
    ASSERT_TRUE(geometryIs(last)) << text(x11.geometry(window())) << ", expected " << text(last);

    // The frame before the last, a pixel short of it, then the last, each
    // answered before the next: no answer is left to come.
    QWidget* panel = world->strip.panel();
    const QRect before = last.adjusted(-1, -1, 0, 0);
    ReportedSizes reported(panel->windowHandle());
    for (const QRect& frame : {before, last}) {
        panel->setGeometry(frame);
        ASSERT_TRUE(processEventsUntil([&] { return reported.last(frame.size()); })) << text(frame);
    }

    // The answer to the frame before, come in late.
    x11.tellFrame(window(), before);
    ASSERT_TRUE(processEventsUntil([&] { return reported.last(before.size()); }));
    EXPECT_TRUE(processEventsUntil([&] { return panel->geometry() == last && x11.geometry(window()) == last; }))
        << "the window at " << text(x11.geometry(window())) << ", the panel at " << text(panel->geometry())
        << ", expected " << text(last);
}

TEST_F(StripI3X, FollowsTheBarHiddenAndShownWhileRiding)
{
    ASSERT_TRUE(world->ride(RideView::window));
    key(HotkeyAction::viewStrip);
    const int barHeight = bar().height();
    ASSERT_GT(barHeight, 0);
    // The strip alone, 12 from the visible frame's edges.
    const auto at = [&](int bottom) { return geometryIs(QRect(12, bottom - 12 - 88, 1416, 88)); };
    EXPECT_TRUE(at(900 - barHeight)) << text(x11.geometry(window()));
    const auto bar = [](const char* mode) {
        QProcess msg;
        msg.start(QStringLiteral("i3-msg"), {QStringLiteral("bar"), QStringLiteral("mode"), QLatin1String(mode)});
        return msg.waitForFinished(10000) && msg.exitCode() == 0;
    };
    ASSERT_TRUE(bar("invisible"));
    driver.run(1000);
    EXPECT_TRUE(at(900)) << "the bar hidden: the strip goes down to the screen's edge";
    ASSERT_TRUE(bar("dock"));
    driver.run(1000);
    EXPECT_TRUE(at(900 - barHeight)) << "the bar back: the strip above it again";
}

} // namespace
