// The main window under a real window manager: openbox, and i3 for a tiling one.

#include "../shell/ShellWorld.h"
#include "../strip/ManualAnimationDriver.h"

#include "platform/FakeFileReveal.h"
#include "shell/AppScreens.h"
#include "shell/Look.h"
#include "shell/MainMenu.h"

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QThread>

#include "I3.h"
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

    // The window's client area in the root's coordinates.
    QRect client(xcb_window_t window) const
    {
        auto* place = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
        const QRect client = place ? QRect(QPoint(place->dst_x, place->dst_y), size(window)) : QRect();
        std::free(place);
        return client;
    }
    // The window's whole frame, title bar included, in the root's coordinates.
    QRect frame(xcb_window_t window) const
    {
        const QRect client = this->client(window);
        const auto extents = property(window, "_NET_FRAME_EXTENTS");
        if (extents.size() < 4)
            return client;
        return client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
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

// Counts the window system's answers to the program's size requests: the
// configure notices about the window that the X server delivers, which a window
// manager sends for each request it reads, carried out or not (never fewer than
// one a request).
class SizeRequests {
public:
    explicit SizeRequests(const MainWindow& window)
        : m_notices(xcb_window_t(window.winId()))
    {
    }
    int count() { return m_notices.count(); }
    void reset() { m_notices.reset(); }
    // What each was, for a failure's message.
    std::string describe()
    {
        std::string out;
        for (const auto& notice : m_notices.notices())
            out += (notice.sent ? " sent " : " server ") + std::to_string(notice.size.width()) + "x" +
                   std::to_string(notice.size.height());
        return out;
    }

private:
    ConfigureNotices m_notices;
};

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
    // On the test's low screen the place's lowest height gives way to the room
    // the screen has.
    ASSERT_TRUE(processEventsUntil([&] {
        const int lowest = std::min(480, int(world->delegate.content().height()));
        return x11.sizeHints(window()) == std::pair(QSize(380, lowest + menu), QSize(1000, 760 + menu));
    })) << x11.sizeHints(window()).first.height() << " " << world->delegate.content().height();
    const QPoint corner = world->window().geometry().topLeft();
    world->model->setScreen(Screen::today());
    // As wide as the screen has room for, the place's minimum giving way.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto [min, max] = x11.sizeHints(window());
        return min.width() == std::min(760, int(world->delegate.content().width())) && max.width() == 760 &&
               min.height() == max.height();
    }));
    EXPECT_LE(x11.frame(window()).right(), 640);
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
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(otherWindow)}));
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &other; }));

    const QPoint inside = world->window().geometry().center();
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y())}));
    EXPECT_TRUE(processEventsUntil([&] { return world->strip.windowHovering(); }));
    const QRect frame = world->window().frameGeometry();
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(frame.right() + 20),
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

// What a change of size uncovers shows the screens' background until the
// program paints it, not the frame's white: the program is kept from painting
// (the test does not run its event loop) while the window manager widens it.
TEST_F(MainWindowX11, WhatAChangeOfSizeUncoversShowsTheScreensBackground)
{
    world->start();
    ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
    world->model->setScreen(Screen::chooseRide());
    // At rest at the browser's own size.
    const int menu = world->window().menuHeight();
    ASSERT_TRUE(processEventsUntil([&] {
        world->settle();
        const QSizeF content = world->delegate.content();
        const QSize wanted(int(std::ceil(content.width())), int(std::ceil(content.height())) + menu);
        return !world->delegate.requestPending() && x11.size(window()) == wanted &&
               world->window().size() == wanted;
    }));
    const QSize wide = x11.size(window());
    const QSize narrow = wide - QSize(100, 0);
    const auto resize = [&](const QSize& size) {
        const uint32_t values[] = {uint32_t(size.width()), uint32_t(size.height())};
        xcb_configure_window(x11.connection(), window(), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(x11.connection());
    };
    resize(narrow);
    ASSERT_TRUE(processEventsUntil([&] {
        world->settle();
        return !world->delegate.requestPending() && x11.size(window()) == narrow && world->window().size() == narrow;
    }));

    resize(wide);
    QElapsedTimer waited;
    waited.start();
    while (x11.size(window()) != wide && waited.elapsed() < 20000)
        QThread::msleep(10);
    ASSERT_EQ(x11.size(window()), wide);
    const QRect client = x11.client(window());
    const QImage screen = x11.screen();
    const QColor background = Look::color(Theme::Color::background);
    for (const QPoint at : {QPoint(narrow.width() + 10, wide.height() / 2), QPoint(wide.width() - 10, 40)}) {
        const QColor shown = screen.pixelColor(client.topLeft() + at);
        EXPECT_EQ(shown.rgb(), background.rgb()) << at.x() << "," << at.y() << ": " << shown.name().toStdString();
    }
}

TEST_F(MainWindowX11, AWindowHigherThanTheScreenKeepsItsTitleBarOnIt)
{
    // The test's screen, 640 x 480, is lower than the welcome screen's window.
    const QRect screen(0, 0, 640, 480);
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), screen);
    // As the program does: the delegate takes the window over once it shows.
    world->delegate.launch();
    ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
    ASSERT_TRUE(processEventsUntil([&] { return x11.property(window(), "_NET_FRAME_EXTENTS").size() == 4; }));
    world->delegate.attach(*world->model, false);
    awaitTask(world->model->launch());
    world->settle();
    ASSERT_EQ(world->model->place(), Place::welcome);

    const auto inside = [&](const char* where) {
        SCOPED_TRACE(where);
        world->settle();
        // Once the window manager has carried out the last change, and the
        // program has heard of it; the move that brings the frame inside the
        // screen may come after the size.
        const auto wanted = [&] {
            return world->delegate.content().toSize() + QSize(0, world->window().menuHeight());
        };
        ASSERT_TRUE(processEventsUntil([&] {
            return !world->delegate.requestPending() && x11.size(window()) == wanted() &&
                   world->window().size() == wanted();
        }))
            << x11.size(window()).width() << "x" << x11.size(window()).height() << " for " << wanted().width() << "x"
            << wanted().height();
        processEventsUntil([&] { return screen.contains(x11.frame(window())); });
        const QRect frame = x11.frame(window());
        EXPECT_GE(frame.top(), screen.top()) << "the title bar can be reached";
        EXPECT_LE(frame.bottom(), screen.bottom());
    };
    inside("welcome");
    world->model->setScreen(Screen::signIn());
    inside("sign-in");
    awaitTask(world->model->signIn(QStringLiteral("demo@example.org"), QStringLiteral("any")));
    ASSERT_EQ(world->model->place(), Place::today);
    inside("Today");
}

// The window sized by the program's requests, on a clock of the test's, in the
// rider's world with the demo devices connected.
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
    // Plays what runs to its end and lets the window system answer the
    // program's request: the window, on the server and in Qt, has the
    // content's size.
    void settle()
    {
        // The window manager's frame may change with the size limits (a
        // resize handle), and the window with it.
        bool settled = false;
        for (int i = 0; i < 3 && !settled; ++i) {
            animations.run(1000);
            quiet();
            world->advance(AppDelegate::liveResizeEnd);
            settled = processEventsUntil(
                [&] {
                    return !world->delegate.requestPending() && x11.size(window()) == wanted() &&
                           world->window().size() == wanted();
                },
                2000);
        }
        EXPECT_TRUE(settled) << "the window settles at its content's size " << x11.size(window()).width() << "x"
                             << x11.size(window()).height() << " " << world->window().height() << " "
                             << wanted().height();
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
        const auto xdotool = [](const QStringList& arguments) { return runTool(QStringLiteral("xdotool"), arguments); };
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

// A window manager that answers late (stalled by a restart, by heavy
// swapping): its answers to the program's requests are the program's, however
// late, and the window ends at the size the program asked for last.
TEST_F(MainWindowX11Sizes, TheAnswerToTheProgramsRequestIsTheProgramsHoweverLate)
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
        const QSize before = x11.size(window());
        SizeRequests requests(world->window());
        pauseWindowManager();
        step.act();
        quiet();
        // Changes of the program's while the window manager reads nothing.
        world->model->fitWindow(world->delegate.content().height() + 10);
        world->model->fitWindow(world->delegate.content().height() - 10);
        quiet();
        EXPECT_TRUE(world->delegate.requestPending());
        EXPECT_EQ(x11.size(window()), before) << "nothing carried out yet";
        // Seconds go by before the window manager carries any of it out.
        world->advance(10);
        resumeWindowManager();
        settle();
        world->advance(AppDelegate::liveResizeEnd);
        EXPECT_EQ(stored(Place::riding), riding) << "no answer counts as the rider's";
        EXPECT_EQ(x11.size(window()), wanted());
        EXPECT_FALSE(world->delegate.held());
    }
    EXPECT_EQ(world->delegate.content(), QSizeF(600, 300));
}

TEST_F(MainWindowX11Sizes, AResizeWithoutAButtonRightAfterTheProgramsChangeIsTheRiders)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        int width;
    };
    // Each lands inside the span of the program's change.
    const Case cases[] = {
        {"a place change", [&] { ASSERT_TRUE(world->ride()); }, 600},
        {"a fit after it",
         [&] {
             const double today = world->delegate.content().height();
             ASSERT_TRUE(world->ride());
             settle();
             world->model->fitWindow((today + world->delegate.content().height()) / 2);
         },
         560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->preferences.remove(MainWindowSizing::sizeKey(Place::riding));
        if (world->model->session())
            world->model->endRide();
        world->model->setScreen(Screen::today());
        settle();
        c.act();
        ASSERT_TRUE(processEventsUntil([&] { return !world->delegate.requestPending(); }));
        ASSERT_TRUE(resizeWithoutButton(window(), QSize(c.width, world->window().height())));
        ASSERT_TRUE(processEventsUntil([&] { return world->window().width() == c.width; }));
        quiet();
        world->advance(AppDelegate::liveResizeEnd);
        world->advance(10);
        settle();
        // The rider's width, the content's height at it.
        EXPECT_EQ(x11.size(window()).width(), c.width) << "kept";
        EXPECT_EQ(world->window().width(), c.width);
        EXPECT_EQ(world->delegate.content().width(), c.width);
        EXPECT_EQ(stored(Place::riding), MainWindowSizing::sizeText(world->delegate.content())) << "remembered";

        // The program's own next change goes on.
        world->model->fitWindow(world->delegate.content().height() + 20);
        settle();
        EXPECT_EQ(world->window().width(), c.width);
    }
}

TEST_F(MainWindowX11Sizes, AMaximisedWindowGetsAtMostOneSizeRequestAcrossAPlaceChange)
{
    SizeRequests requests(world->window());
    world->model->setScreen(Screen::chooseRide());
    settle();
    EXPECT_EQ(requests.count(), 1) << "a place change is one request";
    x11.maximise(window());
    ASSERT_TRUE(processEventsUntil([&] { return world->window().isMaximized(); }));
    quiet();
    world->advance(AppDelegate::liveResizeEnd);
    const QSize maximised = x11.size(window());
    ASSERT_EQ(world->window().size(), maximised);

    requests.reset();
    world->model->setScreen(Screen::today());
    quiet();
    world->advance(10);
    quiet();
    EXPECT_LE(requests.count(), 1);
    EXPECT_TRUE(x11.hasState(window(), "_NET_WM_STATE_MAXIMIZED_VERT")) << "still maximised";
    // Today's height follows its content: the maximise keeps its width and
    // takes the content's height at it, through the size hints alone.
    EXPECT_EQ(x11.size(window()).width(), maximised.width());
    const int menu = world->window().menuHeight();
    EXPECT_TRUE(processEventsUntil(
        [&] { return x11.size(window()).height() == int(world->delegate.content().height()) + menu; }))
        << x11.size(window()).height() << " for a content of " << world->delegate.content().height();
}

// A rider's width given while the program's request for a new height is on its
// way stands: the program asks only for what it changes, and the window
// manager merges the two.
TEST_F(MainWindowX11Sizes, ARidersWidthCrossingTheProgramsRequestForANewHeightStands)
{
    ASSERT_TRUE(world->ride());
    settle();
    ASSERT_EQ(world->model->place(), Place::riding);
    const QSize before = x11.size(window());
    const QSize rider(before.width() - 60, before.height());
    // The rider's resize reaches the window manager first; the program's
    // request for a taller content follows before the program has heard of it.
    ASSERT_TRUE(resizeWithoutButton(window(), rider));
    world->model->fitWindow(world->delegate.content().height() + 30);
    settle();
    EXPECT_EQ(x11.size(window()).width(), rider.width()) << "the rider's width stands";
    EXPECT_EQ(world->window().width(), rider.width());
    EXPECT_EQ(MainWindowSizing::savedSize(stored(Place::riding)).value_or(QSizeF()).width(), rider.width())
        << "and is remembered: " << stored(Place::riding).toStdString();
}

// A maximise by the window manager, and its end, in the place it was made in:
// the window manager gives back the rider's size, which stands and is
// remembered again.
TEST_F(MainWindowX11Sizes, AMaximiseUndoneByTheWindowManagerGivesTheRidersSizeBack)
{
    struct Case {
        const char* name;
        std::function<void()> enter;
        Place place;
        int width;
    };
    const Case cases[] = {
        {"the browser", [&] { world->model->setScreen(Screen::chooseRide()); }, Place::chooseRide, 600},
        {"the ride window", [&] { ASSERT_TRUE(world->ride()); }, Place::riding, 620},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.enter();
        settle();
        ASSERT_EQ(world->model->place(), c.place);
        const QSize rider(c.width, world->window().height());
        ASSERT_TRUE(resizeWithoutButton(window(), rider));
        ASSERT_TRUE(processEventsUntil([&] { return world->window().size() == rider; }));
        quiet();
        world->advance(AppDelegate::liveResizeEnd);
        // The rider's width, the place's limits on the height.
        const QString before = stored(c.place);
        ASSERT_EQ(MainWindowSizing::savedSize(before).value_or(QSizeF()).width(), c.width) << before.toStdString();

        x11.maximise(window());
        ASSERT_TRUE(processEventsUntil([&] { return world->window().isMaximized(); }));
        quiet();
        world->advance(AppDelegate::liveResizeEnd);
        EXPECT_NE(stored(c.place), before) << "the zoom is remembered while zoomed";
        x11.maximise(window(), false);
        ASSERT_TRUE(processEventsUntil([&] { return !world->window().isMaximized(); }));
        quiet();
        world->advance(AppDelegate::liveResizeEnd);
        quiet();
        world->advance(1);
        quiet();
        EXPECT_EQ(x11.size(window()), rider) << "given back";
        EXPECT_EQ(world->window().size(), rider);
        EXPECT_EQ(stored(c.place), before) << "remembered again";
        const QSizeF content = world->delegate.content();
        auto limits = MainWindowSizing::sizeLimits(c.place, content.height());
        limits.minimum = limits.minimum.boundedTo(content);
        const QSize menu(0, world->window().menuHeight());
        EXPECT_EQ(x11.sizeHints(window()), std::pair(limits.minimum.toSize() + menu, limits.maximum.toSize() + menu))
            << "the place's limits";
        if (world->model->session())
            world->model->endRide();
        world->model->setScreen(Screen::today());
        settle();
    }
}

// A maximise and its undoing in a place where the rider gave no size leave
// nothing remembered: the size the window comes back to is the program's.
TEST_F(MainWindowX11Sizes, AMaximiseUndoneWhereTheRiderGaveNoSizeLeavesNothingRemembered)
{
    world->model->setScreen(Screen::chooseRide());
    settle();
    ASSERT_EQ(stored(Place::chooseRide), QString());
    const QSize opened = x11.size(window());
    x11.maximise(window());
    ASSERT_TRUE(processEventsUntil([&] { return world->window().isMaximized(); }));
    quiet();
    world->advance(AppDelegate::liveResizeEnd);
    x11.maximise(window(), false);
    ASSERT_TRUE(processEventsUntil([&] { return !world->window().isMaximized(); }));
    settle();
    EXPECT_EQ(x11.size(window()), opened) << "given back";
    EXPECT_EQ(stored(Place::chooseRide), QString()) << "nothing the rider gave";
}

// The window manager stopped across two changes of place, to the browser and
// back to Today: once it goes on, the window ends at Today's size, and the
// browser entered later asks for its own size and gets it.
TEST_F(MainWindowX11Sizes, AWindowManagerStoppedAcrossTwoChangesOfPlaceLeavesEachPlaceItsOwnSize)
{
    world->model->setScreen(Screen::chooseRide());
    settle();
    const QSize browser = x11.size(window());
    world->model->setScreen(Screen::today());
    settle();
    const QSize today = x11.size(window());
    ASSERT_NE(browser, today);

    pauseWindowManager();
    world->model->setScreen(Screen::chooseRide());
    animations.run(1000);
    quiet();
    // A second and more before the rider goes back.
    world->advance(1.2);
    world->model->setScreen(Screen::today());
    animations.run(1000);
    quiet();
    resumeWindowManager();
    settle();
    EXPECT_EQ(x11.size(window()), today) << "Today's size, whatever the window manager carried out first";
    EXPECT_EQ(world->window().size(), today);

    world->model->setScreen(Screen::chooseRide());
    settle();
    EXPECT_EQ(x11.size(window()), browser) << "the browser's own size";
    EXPECT_EQ(stored(Place::chooseRide), QString()) << "nothing the rider gave";
}

TEST_F(MainWindowX11Sizes, AfterAMaximiseThePlacesOwnSizeAndLimitsComeBack)
{
    const int menu = world->window().menuHeight();
    struct Case {
        const char* name;
        std::function<void()> change;
        Place place;
    };
    const Case cases[] = {
        {"a ride started", [&] { ASSERT_TRUE(world->ride()); }, Place::riding},
        {"the summary", [&] { world->model->endRide(); }, Place::done},
    };
    world->model->setScreen(Screen::chooseRide());
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x11.maximise(window());
        ASSERT_TRUE(processEventsUntil([&] { return world->window().isMaximized(); }));
        quiet();
        world->advance(AppDelegate::liveResizeEnd);
        c.change();
        quiet();
        world->advance(AppDelegate::liveResizeEnd);
        ASSERT_EQ(world->model->place(), c.place);

        x11.maximise(window(), false);
        ASSERT_TRUE(processEventsUntil([&] { return !world->window().isMaximized(); }));
        settle();
        const QSizeF content = world->delegate.content();
        // The remembered size, or the place's opening one, as wide as the
        // screen has room for.
        const auto extents = x11.property(window(), "_NET_FRAME_EXTENTS");
        ASSERT_EQ(extents.size(), 4u);
        const double room = 640 - extents[0] - extents[1];
        EXPECT_EQ(content.width(),
                  std::min(room, MainWindowSizing::openingSize(c.place, MainWindowSizing::savedSize(stored(c.place)),
                                                               content.height())
                                     .width()));
        EXPECT_EQ(x11.size(window()), wanted());
        auto limits = MainWindowSizing::sizeLimits(c.place, content.height());
        limits.minimum = limits.minimum.boundedTo(content);
        EXPECT_EQ(x11.sizeHints(window()),
                  std::pair(limits.minimum.toSize() + QSize(0, menu), limits.maximum.toSize() + QSize(0, menu)));
    }
}

TEST_F(MainWindowX11Sizes, TheRidersDragIsRemembered)
{
    ASSERT_TRUE(world->ride());
    settle();
    const int height = int(world->delegate.content().height());
    const int width = world->window().width();

    // At once after the program's change.
    dragFrame(80);
    world->advance(AppDelegate::liveResizeEnd);
    EXPECT_EQ(world->delegate.content(), QSizeF(width + 80, height));
    EXPECT_EQ(stored(Place::riding), QStringLiteral("{%1, %2}").arg(width + 80).arg(height));

    // Later, narrower.
    world->advance(1);
    dragFrame(-width - 80 + 440);
    world->advance(AppDelegate::liveResizeEnd);
    EXPECT_EQ(world->delegate.content(), QSizeF(440, height));
    EXPECT_EQ(stored(Place::riding), QStringLiteral("{440, %1}").arg(height));
}

// Every configure notice that reaches the program, for any of its windows.
class NoticesHeard final : public QAbstractNativeEventFilter {
public:
    NoticesHeard() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~NoticesHeard() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY)
            m_windows.push_back(reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window);
        return false;
    }
    long count(xcb_window_t window) const { return std::count(m_windows.begin(), m_windows.end(), window); }

private:
    std::vector<xcb_window_t> m_windows;
};

// The main window tiled by i3, which gives it its tile whatever it asks.
class MainWindowI3 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startI3(i3, QDir(dir.path()), x11)) << "i3 did not come up";
        world = std::make_unique<ShellWorld>(ScreenFactories{}, &motion);
        world->start();
        ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
        drain();
    }
    void TearDown() override
    {
        world.reset();
        i3.terminate();
        i3.waitForFinished(10000);
    }
    xcb_window_t window() const { return xcb_window_t(world->window().winId()); }
    // Plays what runs to its end, lets i3 answer and the seconds pass.
    void drain()
    {
        animations.run(1000);
        processEventsUntil([] { return false; }, 200);
        for (int i = 0; i < 4; ++i) {
            world->advance(1);
            processEventsUntil([] { return false; }, 20);
        }
    }

    QTemporaryDir dir;
    QProcess i3;
    X11 x11;
    NoticesHeard notices;
    ManualAnimationDriver animations;
    QtMotion motion;
    std::unique_ptr<ShellWorld> world;
};

TEST_F(MainWindowI3, ATiledWindowGetsAtMostOneSizeRequestAPlaceChange)
{
    const QSize tile = x11.size(window());
    ASSERT_EQ(world->window().size(), tile) << "Qt knows the tile";
    // From the first start on: i3's taking the window into its tile (its
    // configure and its notice of it), and a request for each of the two
    // places since (loading, Today), refused.
    EXPECT_LE(notices.count(window()), 4);
    SizeRequests requests(world->window());
    for (const Screen& screen : {Screen::chooseRide(), Screen::today()}) {
        SCOPED_TRACE(rawValue(screen.kind()).toStdString());
        requests.reset();
        world->model->setScreen(screen);
        drain();
        EXPECT_LE(requests.count(), 1);
        EXPECT_EQ(x11.size(window()), tile);
        EXPECT_EQ(world->window().size(), tile);
    }
    // Nothing more while the window stays in its tile.
    requests.reset();
    drain();
    EXPECT_EQ(requests.count(), 0);
}

// What i3 makes of its tiles, a floating toggle and another window is its own:
// the window lays out at it and remembers none of it, and the next place change
// asks i3 once at most.
TEST_F(MainWindowI3, TheTilesChangesAreNeverRememberedAndAPlaceChangeAfterThemAsksOnceAtMost)
{
    const auto i3msg = [&](const QString& command) {
        return runTool(QStringLiteral("i3-msg"), {QStringLiteral("[id=%1] %2").arg(window()).arg(command)});
    };
    QStringList keys;
    for (const Place place : kAllPlaces)
        keys << MainWindowSizing::sizeKey(place);
    const auto remembered = [&] {
        QStringList out;
        for (const QString& key : keys)
            if (world->preferences.value(key))
                out << key;
        return out;
    };
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    world->model->setScreen(Screen::chooseRide());
    drain();
    SizeRequests requests(world->window());

    struct Step {
        const char* name;
        std::function<void()> change;
        std::function<void()> nextPlace;
    };
    const Step steps[] = {
        {"a split on the browser",
         [&] {
             other.show();
             ASSERT_TRUE(processEventsUntil([&] { return x11.managed(xcb_window_t(other.winId())); }));
         },
         [&] { ASSERT_TRUE(world->ride()); }},
        {"a floating toggle and back on the ride window, with a change of the program's carried out between",
         [&] {
             ASSERT_TRUE(i3msg(QStringLiteral("floating enable")));
             drain();
             world->model->fitWindow(world->delegate.content().height() + 20);
             drain();
             ASSERT_TRUE(i3msg(QStringLiteral("floating disable")));
         },
         [&] { world->model->endRide(); }},
        {"the second window closed on the summary", [&] { other.close(); },
         [&] { world->model->setScreen(Screen::chooseRide()); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        drain();
        EXPECT_EQ(world->window().size(), x11.size(window())) << "laid out at the tile";
        EXPECT_EQ(remembered(), QStringList()) << "nobody chose a size";

        const QSize tile = x11.size(window());
        requests.reset();
        step.nextPlace();
        drain();
        EXPECT_LE(requests.count(), 1) << requests.describe();
        EXPECT_EQ(x11.size(window()), tile);
        EXPECT_EQ(world->window().size(), tile);
        EXPECT_EQ(remembered(), QStringList());
    }
}

// Whoever gives the width, the ride window's height follows its content: a
// float and a tile back and forth under i3 end, floating, at the content's
// height for the width i3 floats it at, as a rider's width would. The width
// is i3's all the same: nothing is remembered.
TEST_F(MainWindowI3, FloatingAgainTheRideWindowTakesItsContentsHeight)
{
    const auto i3msg = [&](const QString& command) {
        return runTool(QStringLiteral("i3-msg"), {QStringLiteral("[id=%1] %2").arg(window()).arg(command)});
    };
    // The real ride screen, whose height follows its width.
    FakeFileReveal reveal;
    world->window().rootView()->setFactories(appScreenFactories(world->clock, reveal, motion));
    // Beside another window, as on a rider's desktop: the tile is half the screen.
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.show();
    ASSERT_TRUE(processEventsUntil([&] { return x11.managed(xcb_window_t(other.winId())); }));
    ASSERT_TRUE(world->ride());
    drain();
    const int menu = world->window().menuHeight();
    const auto fits = [&] {
        return processEventsUntil([&] {
            drain();
            const QSize server = x11.size(window());
            return !world->delegate.requestPending() && world->window().size() == server &&
                   server.height() == int(world->delegate.content().height()) + menu &&
                   server.width() == int(world->delegate.content().width());
        });
    };
    for (const char* step : {"floating enable", "floating disable", "floating enable", "floating disable",
                             "floating enable"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(i3msg(QString::fromLatin1(step)));
        drain();
        if (std::strcmp(step, "floating enable") == 0) {
            EXPECT_TRUE(fits()) << "server " << x11.size(window()).width() << "x" << x11.size(window()).height()
                                << ", content " << world->delegate.content().width() << "x"
                                << world->delegate.content().height();
        }
        EXPECT_FALSE(world->preferences.value(MainWindowSizing::sizeKey(Place::riding)))
            << "remembered "
            << world->preferences.value(MainWindowSizing::sizeKey(Place::riding))->toString().toStdString();
    }
}

// A tiled window shown again (back from the strip) carries the place's own
// size hints, not those of a place before: a tiling window manager decides by
// them whether the window floats.
TEST_F(MainWindowI3, AWindowShownAgainCarriesThePlacesHints)
{
    ASSERT_TRUE(world->ride());
    drain();
    const auto placeHints = [&] {
        const QSizeF content = world->delegate.content();
        auto limits = MainWindowSizing::sizeLimits(Place::riding, content.height());
        limits.minimum = limits.minimum.boundedTo(content);
        const QSize menu(0, world->window().menuHeight());
        return std::pair(limits.minimum.toSize() + menu, limits.maximum.toSize() + menu);
    };
    for (int trip = 1; trip <= 2; ++trip) {
        SCOPED_TRACE(trip);
        world->strip.setView(RideView::strip);
        drain();
        ASSERT_TRUE(processEventsUntil([&] { return !x11.viewable(window()); }));
        world->strip.setView(RideView::window);
        drain();
        ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()) && x11.viewable(window()); }));
        EXPECT_TRUE(processEventsUntil([&] { return x11.sizeHints(window()) == placeHints(); }))
            << x11.sizeHints(window()).first.width() << "x" << x11.sizeHints(window()).first.height() << " to "
            << x11.sizeHints(window()).second.width() << "x" << x11.sizeHints(window()).second.height();
    }
}

} // namespace
