// A ride's windows on a real X server (Xvfb at 1440 x 900) under openbox with a
// compositor (xcompmgr): the real app model and delegate with the program's
// screens, the strip view on the real screens, and Qt's own window animations,
// whose clock the test moves (ManualAnimationDriver). Whenever a window should
// show, its _NET_WM_WINDOW_OPACITY reaches full (or is unset) within a second
// of animation: after a ride ends in the strip or the mini strip, when the
// ride goes to the strip and back to the window, when the mini strip is chosen
// early in a ride, and in a second mini-strip ride. The delegate can go with
// its window while the window moves.

#include "../strip/ManualAnimationDriver.h"
#include "AwaitTask.h"
#include "ModelWorld.h"
#include "Openbox.h"
#include "StandInService.h"
#include "TestHelpers.h"

#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/FakeFileReveal.h"
#include "platform/Motion.h"
#include "platform/QtScreenSource.h"
#include "platform/SimCentral.h"
#include "ride/QuitCoordinator.h"
#include "ride/RideSession.h"
#include "shell/AppDelegate.h"
#include "shell/AppScreens.h"
#include "shell/MainWindow.h"
#include "screens/strip/StripView.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "XDisplay.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class X11 : public XDisplay {
public:
    X11()
        : XDisplay("run-xvfb-1440.sh")
    {
    }

    // Full opacity: the property at its largest value, or none at all.
    bool opaque(xcb_window_t window) const
    {
        const auto value = property(window, "_NET_WM_WINDOW_OPACITY");
        return value.empty() || value[0] == 0xFFFFFFFFu;
    }
    // A readable account of the window, for failures.
    std::string describe(xcb_window_t window) const
    {
        const auto value = property(window, "_NET_WM_WINDOW_OPACITY");
        return (managed(window) ? "mapped" : "unmapped") + std::string(", opacity ") +
               (value.empty() ? std::string("unset") : std::to_string(value[0] / double(0xFFFFFFFFu)));
    }
};

// The app model and delegate in the demo rider's world, with the windows and
// animations of the real program.
struct World {
    static inline const QString trainer = QStringLiteral("5E:00:00:00:00:01");
    static inline const QString strap = QStringLiteral("5E:00:00:00:00:02");

    World()
    {
        service.useAsOverride();
        service.useDemoRider();
        model.preferences.setValue(Bluetooth::trainerKey, QStringList{trainer, QStringLiteral("Sim Trainer")});
        model.preferences.setValue(Bluetooth::strapKey, QStringList{strap, QStringLiteral("Sim Heart Rate")});
        model.start(
            [this] {
                auto central = SimCentral::demo(model.scheduler);
                sim = central.get();
                return central;
            },
            &strip);
        installStripView(strip, *model.bluetooth, model.clock);
        QObject::connect(model.model.get(), &AppModel::sessionChanged, &quitter,
                         [this] { quitter.setSession(model.model->session()); });
        EXPECT_TRUE(awaitTask(model.tokens.save(StandInService::makeToken(QStringLiteral("demo-rider")))));
        delegate.launch();
        delegate.attach(*model.model, false);
        awaitTask(model.model->launch());
        settle();
    }
    ~World()
    {
        service.releaseHeld();
        if (delegate.window())
            delegate.window()->hide();
        // The model goes before the strip controller and the delegate it works with.
        model.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Today's planned ride on the connected demo devices, in `view` when given,
    // else in the view the last ride ended in.
    bool ride(std::optional<RideView> view = {})
    {
        if (view)
            model.preferences.setValue(rideViewDefaultsKey(QGuiApplication::primaryScreen()->name()), rawValue(*view));
        for (int i = 0; i < 40 && !model.bluetooth->ergReady(); ++i)
            advance(0.5);
        if (!model.bluetooth->ergReady())
            return false;
        awaitTask(model.model->startRide());
        settle();
        return session() != nullptr;
    }
    RideSession* session() const { return model.model->session(); }
    // What a ride key does.
    void key(HotkeyAction action)
    {
        session()->perform(action);
        settle();
    }
    void advance(double seconds)
    {
        model.scheduler.advanceSettling(seconds, [this] { settle(); });
    }
    void settle()
    {
        if (sim)
            sim->settle();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    xcb_window_t window() const { return xcb_window_t(delegate.window()->winId()); }
    xcb_window_t panel() const { return xcb_window_t(strip.panel()->winId()); }

    QTemporaryDir dir;
    StandInService service;
    ModelWorld model{725803200.0, dir.path()}; // 2024-01-01T12:00:00Z
    QtMotion motion;
    QtScreenSource screens;
    StripController strip{model.preferences, screens, motion};
    SimCentral* sim = nullptr;
    FakeFileReveal reveal;
    int exits = 0;
    QuitCoordinator quitter{model.scheduler, [this] { ++exits; }};
    AppDelegate delegate{AppDelegate::Services{model.preferences, model.scheduler, motion, quitter,
                                               appScreenFactories(model.clock, reveal, motion)}};
};

class RideWindowsX : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_desktop = new OpenboxDesktop; }
    static void TearDownTestSuite() { delete s_desktop; }

    // A second of animation; then whether the window shows in full, once the X
    // server has caught up with what Qt sent it.
    bool showsInFull(xcb_window_t window)
    {
        driver.run(1000);
        return processEventsUntil([&] { return x11.managed(window) && x11.opaque(window); }, 2000);
    }
    bool gone(xcb_window_t window)
    {
        driver.run(1000);
        return processEventsUntil([&] { return !x11.viewable(window); }, 2000);
    }

    static inline OpenboxDesktop* s_desktop = nullptr;

    X11 x11;
    ManualAnimationDriver driver;
    std::unique_ptr<World> world = std::make_unique<World>();
};

TEST_F(RideWindowsX, AfterARideEndsInTheStripOrMiniStripTheSummaryShows)
{
    for (const RideView view : {RideView::strip, RideView::mini}) {
        SCOPED_TRACE(rawValue(view).toStdString());
        if (view == RideView::mini) {
            world.reset();
            world = std::make_unique<World>();
        }
        EXPECT_TRUE(showsInFull(world->window())) << "at launch";
        ASSERT_TRUE(world->ride(view));
        const xcb_window_t window = world->window();
        EXPECT_TRUE(gone(window)) << x11.describe(window);
        EXPECT_TRUE(showsInFull(world->panel())) << x11.describe(world->panel());

        // More than a minute, so that the ride counts; then the strip's End.
        world->advance(65);
        world->strip.panel()->onEnd()();
        world->settle();
        ASSERT_EQ(world->model.model->place(), Place::done);
        EXPECT_TRUE(showsInFull(window)) << x11.describe(window);
    }
}

// The delegate goes, taking its window, while the window still moves to a new
// height: the move's end waits for the window, and goes with it.
TEST_F(RideWindowsX, TheWindowCanGoWhileItMoves)
{
    EXPECT_TRUE(showsInFull(world->window()));
    MainWindow* window = world->delegate.window();
    world->model.model->fitWindow(window->height() / 2);
    driver.step(0);
    driver.step(50);
    // (Its height is no sign of that: the X server's word on an earlier size
    // may come in after the step.)
    const auto moves = window->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(std::any_of(moves.begin(), moves.end(), [](const QPropertyAnimation* move) {
        return move->propertyName() == "geometry" && move->state() == QAbstractAnimation::Running;
    })) << "the window moves";
    world.reset();
    world = std::make_unique<World>();
    EXPECT_TRUE(showsInFull(world->window()));
}

TEST_F(RideWindowsX, TheWindowComesBackFromTheStripDuringARide)
{
    ASSERT_TRUE(world->ride(RideView::window));
    const xcb_window_t window = world->window();
    EXPECT_TRUE(showsInFull(window)) << x11.describe(window);
    // At once, and after the window has gone.
    for (const int away : {0, 100, 1000}) {
        SCOPED_TRACE(away);
        world->key(HotkeyAction::viewStrip);
        driver.run(away);
        world->key(HotkeyAction::viewWindow);
        EXPECT_TRUE(showsInFull(window)) << x11.describe(window);
        world->advance(1);
    }
}

TEST_F(RideWindowsX, TheMiniStripShowsWhenChosenEarlyAndInTheNextRide)
{
    ASSERT_TRUE(world->ride(RideView::window));
    world->key(HotkeyAction::viewMini);
    EXPECT_TRUE(showsInFull(world->panel())) << x11.describe(world->panel());
    world->advance(65);
    world->strip.panel()->onEnd()();
    world->settle();
    ASSERT_EQ(world->model.model->place(), Place::done);
    EXPECT_TRUE(showsInFull(world->window())) << x11.describe(world->window());

    // The next ride starts in the mini strip where the last one ended.
    world->model.model->setScreen(Screen::today());
    world->settle();
    ASSERT_TRUE(world->ride());
    ASSERT_EQ(world->strip.view(), RideView::mini);
    // Its width follows its figures second by second while it slides in.
    for (int second = 0; second < 3; ++second) {
        driver.run(48);
        world->advance(1);
    }
    EXPECT_TRUE(showsInFull(world->panel())) << x11.describe(world->panel());
}

} // namespace
