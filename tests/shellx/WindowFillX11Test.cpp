// The main window made larger than its place by a tiling window manager (i3,
// which ignores the size hints and keeps the window as large as its tile):
// every screen, and every change between them, paints all of the window.

#include "../shell/ShellWorld.h"
#include "../strip/ManualAnimationDriver.h"

#include "screens/MainWindowSizing.h"
#include "platform/FakeFileReveal.h"
#include "shell/AppScreens.h"
#include "shell/Look.h"
#include "shell/VeltranoApp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "I3.h"
#include "XDisplay.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class X11 : public XDisplay {
public:
    X11()
        : XDisplay("run-with-xvfb.sh")
    {
    }

    // What the server shows of the window (which lies wholly on the screen).
    QImage image(xcb_window_t window) const
    {
        const QSize s = size(window);
        auto* reply = xcb_get_image_reply(m_connection,
                                          xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                        uint16_t(s.width()), uint16_t(s.height()), ~0u),
                                          nullptr);
        if (!reply)
            return {};
        QImage out(s, QImage::Format_RGB32);
        const int bytes = xcb_get_image_data_length(reply);
        if (reply->depth == 24 && bytes >= int(out.sizeInBytes()))
            std::memcpy(out.bits(), xcb_get_image_data(reply), size_t(out.sizeInBytes()));
        else
            out = {};
        std::free(reply);
        return out;
    }
};

class WindowFillX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // i3 tiles the one window over the whole screen: it needs a screen
        // larger than any place (test_shellx_fill has one).
        const QSize screen = QGuiApplication::primaryScreen()->size();
        if (screen.width() < 1200 || screen.height() < 860)
            GTEST_SKIP() << "needs a screen of at least 1200 x 860";
        ASSERT_TRUE(startI3(i3, QDir(dir.path()), x11)) << "i3 did not come up";
        // The program's own look: its palette fills the scrolled pages.
        applyDarkAppearance(*qApp);
        world = std::make_unique<ShellWorld>(ScreenFactories{}, &motion);
        world->start();
        ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
        // The program's own screens from here on.
        root().setFactories(appScreenFactories(world->clock, reveal, motion));
        settle();
    }
    void TearDown() override
    {
        world.reset();
        if (i3.state() != QProcess::NotRunning) {
            i3.terminate();
            i3.waitForFinished(10000);
        }
    }

    xcb_window_t window() const { return xcb_window_t(world->window().winId()); }
    RootView& root() const { return *world->window().rootView(); }

    // Qt and the server agree on the window's size, and the window has drawn it.
    bool agreed() const
    {
        return world->window().size() == x11.size(window()) && !world->window().rootView()->transitioning();
    }
    // Plays what the program animates to its end and lets the window manager's
    // answers come in.
    void settle()
    {
        animations.run(1000);
        processEventsUntil([] { return false; }, 200);
        EXPECT_TRUE(processEventsUntil([&] { return agreed(); })) << "Qt holds the window's own size";
        world->settle();
    }

    // Where the shown screen lies in the window, and the parts of the window
    // that may differ from the background beside it: the menu bar, a shown
    // scroll bar, the summary's title.
    QRect screenRect() const
    {
        const QWidget* screen = root().screen();
        return QRect(screen->mapTo(&world->window(), QPoint(0, 0)), screen->size());
    }
    QRegion allowed() const
    {
        QRegion region = screenRect();
        region += QRect(0, 0, world->window().width(), world->window().menuHeight());
        if (const QScrollArea* scroll = root().scrollArea(); scroll && scroll->verticalScrollBar()->isVisible()) {
            const QScrollBar* bar = scroll->verticalScrollBar();
            region += QRect(bar->mapTo(&world->window(), QPoint(0, 0)), bar->size());
        }
        if (const QWidget* title = root().summaryTitle(); title->isVisible())
            region += QRect(title->mapTo(&world->window(), QPoint(0, 0)), title->size());
        return region;
    }

    // The pixels of the window on the server that lie outside `allowed` and are
    // not the background: their number and the first of them.
    struct Stray {
        int count = 0;
        QPoint first;
    };
    Stray strays(const QRegion& allowed) const
    {
        const QImage image = x11.image(window());
        Stray out;
        if (image.isNull()) {
            out.count = -1;
            return out;
        }
        const QRgb background = Look::color(Theme::Color::background).rgb();
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((line[x] & 0xffffff) == (background & 0xffffff) || allowed.contains(QPoint(x, y)))
                    continue;
                if (out.count++ == 0)
                    out.first = QPoint(x, y);
            }
        }
        return out;
    }
    // Waits for the server to show the window as drawn: no stray pixel.
    void expectNoStrays(const QRegion& allowed, const char* what) const
    {
        Stray last;
        processEventsUntil(
            [&] {
                last = strays(allowed);
                return last.count == 0;
            },
            2000);
        EXPECT_EQ(last.count, 0) << what << ": first at " << last.first.x() << ", " << last.first.y() << " of "
                                 << world->window().width() << " x " << world->window().height();
    }

    QTemporaryDir dir;
    QProcess i3;
    X11 x11;
    ManualAnimationDriver animations;
    QtMotion motion;
    FakeFileReveal reveal;
    std::unique_ptr<ShellWorld> world;
};

TEST_F(WindowFillX11, EveryScreenPaintsAllOfATiledWindow)
{
    // The tile is wider and taller than any place allows.
    const QSize tile = x11.size(window());
    ASSERT_GT(tile.width(), 1000);
    ASSERT_GT(tile.height() - world->window().menuHeight(), 760);

    struct Step {
        const char* name;
        std::function<void()> act;
        Place place;
    };
    const Step steps[] = {
        {"welcome", [&] { world->model->setScreen(Screen::welcome()); }, Place::welcome},
        {"sign-in", [&] { world->model->setScreen(Screen::signIn()); }, Place::signIn},
        {"Today", [&] { world->model->setScreen(Screen::today()); }, Place::today},
        {"the browser", [&] { world->model->setScreen(Screen::chooseRide()); }, Place::chooseRide},
        {"the ride window", [&] { ASSERT_TRUE(world->ride()); }, Place::riding},
        {"the summary", [&] { world->model->endRide(); }, Place::done},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The window manager holds the window at its tile: the program paints
        // no frame at a size of its own asking.
        int resizes = 0;
        const auto counting = QObject::connect(&world->window(), &MainWindow::resized, [&] { ++resizes; });
        step.act();
        settle();
        animations.run(1000);
        world->settle();
        QObject::disconnect(counting);
        EXPECT_EQ(resizes, 0);
        ASSERT_EQ(world->model->place(), step.place);
        EXPECT_EQ(x11.size(window()), tile) << "the window keeps its tile";
        expectNoStrays(allowed(), step.name);

        // A place of fixed size at its own width, top centred; the others take
        // the window's width.
        // Below the summary's title, where it shows.
        const QRect stage = root().transitionView()->geometry();
        const QRect area(root().mapTo(&world->window(), stage.topLeft()), stage.size());
        const QRect expected =
            MainWindowSizing::placeArea(step.place, QSizeF(area.size())).toRect().translated(area.topLeft());
        const QRect screen = screenRect();
        EXPECT_EQ(screen.left(), expected.left());
        EXPECT_EQ(screen.top(), expected.top());
        const QScrollArea* scroll = root().scrollArea();
        const int bar = scroll && scroll->verticalScrollBar()->isVisible() ? scroll->verticalScrollBar()->width() : 0;
        EXPECT_EQ(screen.width() + bar, expected.width());
        if (MainWindowSizing::sizing(step.place).resizesWidth()) {
            EXPECT_EQ(expected.width(), tile.width());
        }
    }
    world->model->doneDismissed();
    ASSERT_TRUE(processEventsUntil([this] { return !world->model->busy(); }, 20000));
    settle();
}

TEST_F(WindowFillX11, TheTransitionCoversTheWholeWindow)
{
    const auto change = [&](Screen screen, const char* what) {
        const QRect from = screenRect();
        world->model->setScreen(std::move(screen));
        ASSERT_TRUE(root().transitioning());
        // Half way along: the outgoing screen fading, the incoming one rising
        // (6 points at most) to its place.
        for (int i = 0; i < 40 && root().transitionProgress().value_or(0) < 0.4; ++i) {
            animations.step(16);
            processEventsUntil([&] { return world->window().size() == x11.size(window()); }, 500);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(root().transitioning());
        ASSERT_LT(root().transitionProgress().value_or(1), 0.9);
        EXPECT_EQ(root().transitionView()->geometry(), root().rect()) << what;
        QRegion allowed = from.adjusted(-8, -8, 8, 8);
        allowed += screenRect().adjusted(-8, -8, 8, 8);
        allowed += QRect(0, 0, world->window().width(), world->window().menuHeight());
        expectNoStrays(allowed, what);
        settle();
    };
    change(Screen::welcome(), "Today to welcome");
    change(Screen::signIn(), "welcome to sign-in");
    change(Screen::chooseRide(), "sign-in to the browser");
    change(Screen::today(), "the browser to Today");
}

} // namespace
