// The strip and the mini strip under i3 as it comes: its bar along the bottom
// edge, kept through the bar's strut (i3 publishes no work area), and no
// compositor, so that whatever of the panel's window is see-through would show
// black. The root window is painted one colour (Xvfb's own is black, which a
// black margin could not be told from) and the screen read back from the X
// server.

#include "../ride/Fixtures.h"
#include "I3.h"
#include "RideSessionRig.h"
#include "TestHelpers.h"

#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/FakeMotion.h"
#include "platform/QtScreenSource.h"
#include "platform/ReduceMotion.h"
#include "screens/strip/StripView.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "XDisplay.h"

#include <xcb/xcb.h>

#include <cstdlib>

using namespace veltrano;
using namespace veltrano::test;

namespace {

constexpr QRgb kRoot = 0x2a6f97;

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

    void paintRoot(QRgb color) const
    {
        const uint32_t pixel = color & 0xffffff;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(m_connection, 0, m_root, 0, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    // What the screen shows, as the X server has it.
    QImage screen() const
    {
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const int w = s->width_in_pixels;
        const int h = s->height_in_pixels;
        auto* reply = xcb_get_image_reply(
            m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0, uint16_t(w), uint16_t(h), ~0u),
            nullptr);
        QImage out;
        if (reply && xcb_get_image_data_length(reply) >= w * h * 4)
            out = QImage(xcb_get_image_data(reply), w, h, w * 4, QImage::Format_RGB32).copy();
        std::free(reply);
        return out;
    }
};

std::string text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Warm-up 150 W, an interval at 250 W, cool-down 100 W; a minute each.
Timeline workout()
{
    return makeTimeline({{60, 150}, {60, 250, true}, {60, 100}});
}

class StripI3X : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_i3 = new QProcess;
        X11 x11;
        ASSERT_TRUE(startI3(*s_i3, QDir(s_dir->path()), x11, {.tileEverything = false, .bar = true}))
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
        x11.paintRoot(0);
        delete s_i3;
        delete s_dir;
    }

    StripI3X()
    {
        ReduceMotion::shared().setOn(false);
        installStripView(strip, *rig.bluetooth, rig.clock);
    }
    ~StripI3X() override
    {
        strip.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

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

    // The ride starts in the main window and the rider switches to `view`; or,
    // as the ride after one that ended there, it starts in `view`.
    void start(RideView view, bool switched)
    {
        const QString name = QGuiApplication::primaryScreen()->name();
        preferences.setValue(rideViewDefaultsKey(name), rawValue(switched ? RideView::window : view));
        preferences.setValue(StripPlacement::defaultsKey(name),
                             StripPlacement{StripPlacement::Edge::bottom, view == RideView::mini}.encoded());
        rig.pedalling = std::pair{90, 150};
        RideSession& session = rig.ride(RideRecorder(QStringLiteral("ride-1"), kStart, workout()));
        strip.show(&session, [] {});
        rig.advance(2);
        strip.setView(view);
    }

    xcb_window_t window() const { return xcb_window_t(strip.panel()->winId()); }

    X11 x11;
    SessionRig rig;
    QTemporaryDir dir;
    SettingsPreferences preferences{dir.filePath(QStringLiteral("preferences.ini"))};
    QtScreenSource screens;
    FakeMotion motion;
    StripController strip{preferences, screens, motion};

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QProcess* s_i3 = nullptr;
};

TEST_F(StripI3X, LeavesTheBarWholeAndShowsNoBlackAroundThePanel)
{
    ASSERT_FALSE(x11.selectionOwned("_NET_WM_CM_S0")) << "no compositor";
    ASSERT_TRUE(x11.property(x11.root(), "_NET_WORKAREA").empty()) << "i3 publishes no work area";
    const QRect barRect = bar();
    ASSERT_FALSE(barRect.isEmpty());
    x11.paintRoot(kRoot);

    // Slid in from the main window; or shown where the ride starts, in place
    // at once under Reduce Motion.
    struct Case {
        RideView view;
        bool switched;
    };
    for (const Case& c : {Case{RideView::strip, true}, Case{RideView::mini, true}, Case{RideView::strip, false},
                          Case{RideView::mini, false}}) {
        const RideView view = c.view;
        SCOPED_TRACE(rawValue(view).toStdString() + (c.switched ? " switched to" : " from the start"));
        ReduceMotion::shared().setOn(!c.switched);
        // Nothing of the program shows yet: the bar as i3 draws it.
        processEventsUntil([] { return false; }, 300);
        const QImage before = x11.screen();
        ASSERT_FALSE(before.isNull());
        ASSERT_EQ(before.pixel(barRect.left() + barRect.width() / 2, barRect.top() - 100) & 0xffffff, kRoot);

        start(view, c.switched);
        ASSERT_TRUE(processEventsUntil([&] { return x11.viewable(window()); }));
        // Above the bar, once the panel has slid in and the mini strip has
        // taken its content's width.
        const auto expected = [&] {
            return StripPlacement{StripPlacement::Edge::bottom, view == RideView::mini}
                .panelFrame(QRect(0, 0, 1440, 900 - barRect.height()), strip.miniWidth())
                .toRect();
        };
        EXPECT_TRUE(processEventsUntil([&] { return x11.geometry(window()) == expected(); }))
            << text(x11.geometry(window())) << ", expected " << text(expected());
        // Time to paint, through to the server.
        processEventsUntil([] { return false; }, 500);
        const QImage after = x11.screen();
        if (const QByteArray out = qgetenv("VELTRANO_CAPTURES"); !out.isEmpty())
            after.save(QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("i3-%1%2.png").arg(rawValue(view), c.switched ? QString() : QStringLiteral("-start"))));

        int changed = 0;
        for (int y = barRect.top(); y <= barRect.bottom(); ++y)
            for (int x = barRect.left(); x <= barRect.right(); ++x)
                changed += before.pixel(x, y) != after.pixel(x, y);
        EXPECT_EQ(changed, 0) << "pixels of the bar changed";

        // The panel's margin reaches over the bar, which is black.
        const QRect panel = x11.geometry(window()) & after.rect();
        int black = 0;
        for (int y = panel.top(); y <= panel.bottom(); ++y)
            for (int x = panel.left(); x <= panel.right(); ++x)
                black += !barRect.contains(x, y) && (after.pixel(x, y) & 0xffffff) == 0;
        EXPECT_EQ(black, 0) << "black pixels of " << panel.width() * panel.height() << " in the panel's window";

        strip.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rig.session->teardown();
    }
}

TEST_F(StripI3X, FollowsTheBarHiddenAndShownWhileRiding)
{
    ReduceMotion::shared().setOn(true);
    start(RideView::strip, false);
    const int barHeight = bar().height();
    ASSERT_GT(barHeight, 0);
    const auto at = [&](int bottom) {
        return processEventsUntil([&] { return x11.geometry(window()) == QRect(-6, bottom - 118, 1452, 124); });
    };
    EXPECT_TRUE(at(900 - barHeight));
    const auto bar = [](const char* mode) {
        QProcess msg;
        msg.start(QStringLiteral("i3-msg"), {QStringLiteral("bar"), QStringLiteral("mode"), QLatin1String(mode)});
        return msg.waitForFinished(10000) && msg.exitCode() == 0;
    };
    ASSERT_TRUE(bar("invisible"));
    EXPECT_TRUE(at(900)) << "the bar hidden: the strip goes down to the screen's edge";
    ASSERT_TRUE(bar("dock"));
    EXPECT_TRUE(at(900 - barHeight)) << "the bar back: the strip above it again";
}

} // namespace
