// The application delegate on the real app model: window sizes per place and
// fit, remembered sizes, maximise, full screen, level, hover, and the menu's
// items by trigger and by shortcut through a simulated ride.

#include "ShellWorld.h"

#include "shell/MainMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class Delegate : public ::testing::Test {
protected:
    ShellWorld world;
    AppDelegate& delegate = world.delegate;

    QString stored(Place place) const
    {
        const auto value = world.preferences.value(MainWindowSizing::sizeKey(place));
        return value ? value->toString() : QString();
    }
    QAction* action(MenuItem item) const { return delegate.menu()->action(item); }
    // The rider drags the window to a new client size.
    void drag(const QSize& content)
    {
        world.window().resize(content + QSize(0, world.window().menuHeight()));
        world.settle();
    }
};

TEST_F(Delegate, LaunchShowsTheLoadingWindowThenFollowsThePlacesAndTheirFits)
{
    delegate.launch();
    MainWindow& window = world.window();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Veltrano"));
    EXPECT_EQ(world.content(), QSize(760, 720));
    EXPECT_EQ(delegate.rootView()->screenID(), QStringLiteral("loading"));
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    // Centred on the 1920 x 1080 screen (its client area: the frame is the
    // window manager's).
    EXPECT_NEAR(window.geometry().center().x(), 960, 2);

    delegate.attach(*world.model, false);
    awaitTask(world.model->launch());
    world.settle();
    // Signed out: the welcome screen asks for its tallest height.
    ASSERT_EQ(world.model->place(), Place::welcome);
    EXPECT_EQ(world.content(), QSize(760, 720));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the height follows the content";

    struct Case {
        Screen screen;
        QSize content;
        QSize minimum;
        QSize maximum;
    };
    const Case cases[] = {
        // A short scrolled screen fits its content, no lower than 320.
        {Screen::signIn(), {760, 320}, {760, 320}, {760, 320}},
        // The workout browser opens at its ideal size and the rider may drag it.
        {Screen::chooseRide(), {760, 620}, {380, 480}, {1000, 760}},
        {Screen::settings(), {760, 720}, {760, 720}, {760, 720}},
    };
    const QPoint corner = window.geometry().topLeft();
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.screen.kind()).toStdString());
        world.model->setScreen(c.screen);
        world.settle();
        EXPECT_EQ(delegate.place(), world.model->place());
        EXPECT_EQ(world.content(), c.content);
        const QSize menu(0, window.menuHeight());
        EXPECT_EQ(window.minimumSize(), c.minimum + menu);
        EXPECT_EQ(window.maximumSize(), c.maximum + menu);
        EXPECT_EQ(window.geometry().topLeft(), corner) << "the top-left corner stays";
    }
    // The window manager owns the frame: each change is one request, never
    // animated by the program.
    EXPECT_TRUE(std::all_of(world.motion.animations.begin(), world.motion.animations.end(),
                            [](const FakeMotion::Animation& a) { return a.fadeOnly; }));
}

TEST_F(Delegate, TheRidersSizeIsRememberedWhereTheWidthCanBeDragged)
{
    world.start();
    ASSERT_EQ(world.model->place(), Place::today);
    world.model->setScreen(Screen::chooseRide());
    world.settle();
    ASSERT_EQ(world.content(), QSize(760, 620));

    drag(QSize(900, 700));
    EXPECT_TRUE(delegate.liveResizing());
    world.advance(0.2);
    EXPECT_EQ(stored(Place::chooseRide), QString()) << "not before the resize ends";
    world.advance(0.05);
    EXPECT_FALSE(delegate.liveResizing());
    EXPECT_EQ(stored(Place::chooseRide), QStringLiteral("{900, 700}"));

    world.model->setScreen(Screen::today());
    world.settle();
    EXPECT_EQ(world.content().width(), 760);
    drag(QSize(760, world.content().height()));
    world.advance(1);
    EXPECT_EQ(stored(Place::today), QString()) << "Today never remembers a size";

    world.model->setScreen(Screen::chooseRide());
    world.settle();
    EXPECT_EQ(world.content(), QSize(900, 700));

    struct Case {
        const char* stored;
        QSize opens;
    };
    const Case cases[] = {
        {"{1200, 900}", {1000, 760}}, // clamped to the place's largest
        {"{abc, 700}", {760, 620}},   // unreadable: the ideal size
        {"{0, 700}", {760, 620}},     // no width: the ideal size
        {"{-5, 700}", {760, 620}},
        {"900x700", {760, 620}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        world.model->setScreen(Screen::today());
        world.settle();
        world.preferences.setValue(MainWindowSizing::sizeKey(Place::chooseRide), QString::fromLatin1(c.stored));
        world.model->setScreen(Screen::chooseRide());
        world.settle();
        EXPECT_EQ(world.content(), c.opens);
    }
}

TEST_F(Delegate, ASizeGivenWithNoRequestPendingIsTheRidersAtOnce)
{
    world.start();
    const QSize today = world.content();
    world.model->setScreen(Screen::chooseRide());
    world.settle();
    const QSize opened = world.content();
    ASSERT_GT(std::abs(today.height() - opened.height()), 20);
    // Between the sizes of the program's change, right after it.
    const QSize between(760, opened.height() + (today.height() > opened.height() ? 20 : -20));
    ASSERT_FALSE(delegate.requestPending());
    drag(between);
    world.advance(AppDelegate::liveResizeEnd);
    EXPECT_EQ(world.content(), between) << "never set back";
    EXPECT_EQ(delegate.content(), QSizeF(between));
    EXPECT_EQ(stored(Place::chooseRide), MainWindowSizing::sizeText(between));
    EXPECT_FALSE(delegate.held()) << "a rider's size is no hold of the window manager's";

    // The program's next change goes on as ever.
    world.model->setScreen(Screen::today());
    world.settle();
    EXPECT_EQ(world.content(), today);
    world.model->setScreen(Screen::chooseRide());
    world.settle();
    EXPECT_EQ(world.content(), between);
}

TEST_F(Delegate, ARidersWidthWhereTheHeightFollowsTheContentStandsWithTheContentsHeight)
{
    world.start();
    ASSERT_TRUE(world.ride());
    world.model->endRide();
    world.settle();
    ASSERT_EQ(world.model->place(), Place::done);

    const int fitted = int(delegate.content().height()) + 40;
    world.model->fitWindow(fitted);
    world.settle();
    drag(QSize(650, 300));
    world.advance(AppDelegate::liveResizeEnd);
    EXPECT_EQ(world.content(), QSize(650, fitted)) << "the rider's width, the content's height";
    EXPECT_EQ(stored(Place::done), MainWindowSizing::sizeText(QSizeF(650, fitted)));
    EXPECT_FALSE(delegate.held());
}

TEST_F(Delegate, AMaximisedWindowKeepsItsSizeAndFullScreenIsRefused)
{
    world.start();
    world.model->setScreen(Screen::chooseRide());
    world.settle();
    MainWindow& window = world.window();

    // The window manager's size wins; the content takes what the place allows.
    window.setWindowState(Qt::WindowMaximized);
    world.settle();
    world.advance(AppDelegate::liveResizeEnd);
    const QSize maximised = window.size();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_GT(maximised.width(), 1000);
    EXPECT_EQ(delegate.content(), QSizeF(1000, 760));
    EXPECT_EQ(stored(Place::chooseRide), QStringLiteral("{1000, 760}"));

    // A new place asks the maximised window for nothing.
    world.model->setScreen(Screen::today());
    world.settle();
    world.advance(AppDelegate::liveResizeEnd);
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.size(), maximised);
    EXPECT_EQ(delegate.content().width(), 760);
    EXPECT_EQ(stored(Place::today), QString());

    window.setWindowState(Qt::WindowFullScreen);
    world.settle();
    EXPECT_FALSE(window.isFullScreen());
}

// A maximise is undone as it was made: the window manager gives back the
// rider's size from before, which the window keeps and remembers again, in
// the place maximised in or, after a ride started or ended under it, for that
// place while the new one takes its own size.
TEST_F(Delegate, AHookCalledAfterTheDelegateWentDoesNothing)
{
    auto shell = std::make_unique<AppDelegate>(AppDelegate::Services{world.preferences, world.scheduler, world.motion,
                                                                     world.quitter, {}, world.windowScreens});
    shell->launch();
    shell->attach(*world.model, false);
    EXPECT_EQ(world.model->windowProvider(), shell->window());
    shell.reset();
    EXPECT_EQ(world.model->windowProvider(), nullptr);
    world.model->showWindow();
    world.model->hideWindow();
    world.model->fitWindow(400);
    world.model->placeWindow(Place::today);
    world.strip.toggleWindowOnTop();
}

TEST_F(Delegate, TheWindowFloatsOnlyWhileRidingWithOnTopSet)
{
    world.start();
    MainWindow& window = world.window();
    const auto onTop = [&window] {
        return bool(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    };
    ASSERT_TRUE(world.activate());
    action(MenuItem::windowOnTop)->trigger();
    world.settle();
    EXPECT_TRUE(world.strip.windowOnTop());
    EXPECT_TRUE(action(MenuItem::windowOnTop)->isChecked());
    EXPECT_FALSE(onTop()) << "not on Today";

    ASSERT_TRUE(world.ride());
    EXPECT_TRUE(onTop());
    action(MenuItem::windowOnTop)->trigger();
    world.settle();
    EXPECT_FALSE(onTop());
    action(MenuItem::windowOnTop)->trigger();
    world.settle();
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(window.isVisible()) << "the level changes on the shown window";

    // The pointer over the window, whether or not it is active.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(world.strip.windowHovering());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&window, &leave);
    EXPECT_FALSE(world.strip.windowHovering());

    world.model->endRide();
    world.settle();
    EXPECT_FALSE(onTop()) << "the summary sits at the normal level";
}

TEST_F(Delegate, WithoutARideTheRideItemsAreOffAndTheScreenItemsAct)
{
    world.start();
    ASSERT_TRUE(world.activate());
    for (MenuItem item : {MenuItem::pause, MenuItem::skip, MenuItem::intensityUp, MenuItem::intensityDown,
                          MenuItem::ergToggle, MenuItem::endRide, MenuItem::viewWindow, MenuItem::viewStrip,
                          MenuItem::viewMini, MenuItem::stripEdge})
        EXPECT_FALSE(action(item)->isEnabled()) << int(item);
    EXPECT_TRUE(action(MenuItem::devices)->isEnabled());
    EXPECT_EQ(action(MenuItem::pause)->text(), QStringLiteral("Pause"));

    // Ctrl+N opens the workout browser, Devices opens from there.
    world.key(Qt::Key_N);
    EXPECT_EQ(world.model->screen(), Screen::chooseRide());
    action(MenuItem::devices)->trigger();
    world.settle();
    EXPECT_EQ(world.model->screen(), Screen::devices());
    // From Devices, Devices does nothing.
    action(MenuItem::devices)->trigger();
    EXPECT_EQ(world.model->screen(), Screen::devices());

    // Ctrl+, opens Settings; there New Ride and Settings are off.
    world.key(Qt::Key_Comma);
    EXPECT_EQ(world.model->screen(), Screen::settings());
    EXPECT_FALSE(action(MenuItem::newRide)->isEnabled());
    world.key(Qt::Key_N);
    EXPECT_EQ(world.model->screen(), Screen::settings()) << "a disabled item's shortcut never fires";
    world.key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    world.key(Qt::Key_1);
    EXPECT_EQ(world.model->session(), nullptr);
    EXPECT_EQ(world.model->screen(), Screen::settings());
    EXPECT_EQ(world.exits, 0);
}

TEST_F(Delegate, InAFreeRideTheRideMenuOffersNeitherSkipNorERG)
{
    world.start();
    ASSERT_TRUE(world.activate());
    world.model->chooseFreeRide();
    ASSERT_TRUE(world.ride());
    ASSERT_TRUE(world.model->session()->recorder().isFreeRide());
    // As the ride window's buttons: ERG and Skip interval are disabled, the rest act.
    for (const MenuItem item : {MenuItem::pause, MenuItem::intensityUp, MenuItem::intensityDown, MenuItem::endRide})
        EXPECT_TRUE(action(item)->isEnabled()) << int(item);
    EXPECT_FALSE(action(MenuItem::skip)->isEnabled());
    EXPECT_FALSE(action(MenuItem::ergToggle)->isEnabled());
    EXPECT_EQ(action(MenuItem::ergToggle)->text(), QStringLiteral("ERG off"));
    world.model->endRide();
    world.settle();
}

TEST_F(Delegate, TheMenuRunsTheRide)
{
    world.start();
    ASSERT_TRUE(world.activate());
    ASSERT_TRUE(world.ride());
    RideSession* session = world.model->session();
    MainWindow& window = world.window();
    EXPECT_FALSE(action(MenuItem::newRide)->isEnabled());
    EXPECT_FALSE(action(MenuItem::settings)->isEnabled());
    EXPECT_TRUE(action(MenuItem::viewWindow)->isChecked());
    world.advance(3);

    action(MenuItem::pause)->trigger();
    world.settle();
    EXPECT_TRUE(session->recorder().state().isPaused());
    EXPECT_EQ(action(MenuItem::pause)->text(), QStringLiteral("Resume"));
    action(MenuItem::pause)->trigger();
    world.settle();
    EXPECT_FALSE(session->recorder().state().isPaused());
    EXPECT_EQ(action(MenuItem::pause)->text(), QStringLiteral("Pause"));

    action(MenuItem::ergToggle)->trigger();
    world.settle();
    EXPECT_FALSE(session->ergOn());
    EXPECT_EQ(action(MenuItem::ergToggle)->text(), QStringLiteral("ERG on"));

    // Ctrl+2: the strip; the window fades out and goes.
    world.key(Qt::Key_2);
    EXPECT_EQ(world.strip.view(), RideView::strip);
    EXPECT_TRUE(action(MenuItem::viewStrip)->isChecked());
    EXPECT_FALSE(action(MenuItem::viewWindow)->isChecked());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowOpacity(), 1.0);
    const FakeMotion::Animation& fade = world.motion.animations.last();
    EXPECT_TRUE(fade.fadeOnly);
    EXPECT_EQ(fade.opacity, std::optional(0.0));
    EXPECT_DOUBLE_EQ(fade.seconds, 0.3);
    EXPECT_FALSE(action(MenuItem::showWindow)->isEnabled());
    EXPECT_TRUE(action(MenuItem::stripEdge)->isEnabled());
    const auto edge = world.strip.placement().edge;
    action(MenuItem::stripEdge)->trigger();
    world.settle();
    EXPECT_NE(world.strip.placement().edge, edge);
    EXPECT_EQ(action(MenuItem::stripEdge)->isChecked(), world.strip.placement().edge == StripPlacement::Edge::top);
    delegate.showMainWindow();
    EXPECT_FALSE(window.isVisible()) << "a second start leaves the window away while the strip shows";

    // Back in the window (the window is not active now: its shortcuts wait).
    action(MenuItem::viewWindow)->trigger();
    world.settle();
    EXPECT_EQ(world.strip.view(), RideView::window);
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(world.activate());

    // Ctrl+Shift+E ends the ride.
    world.key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(world.model->session(), nullptr);
    EXPECT_TRUE(world.model->screen().is(Screen::Kind::done));
    EXPECT_FALSE(action(MenuItem::endRide)->isEnabled());
    // From the summary, signed in, Ctrl+N picks the next ride.
    world.key(Qt::Key_N);
    EXPECT_EQ(world.model->screen(), Screen::chooseRide());
}

TEST_F(Delegate, EveryMenuIsBuiltInOrderWithItsShortcuts)
{
    delegate.launch();
    const QList<QAction*> menus = world.window().menuBar()->actions();
    ASSERT_EQ(menus.size(), qsizetype(kMenus.size()));
    for (size_t i = 0; i < kMenus.size(); ++i) {
        EXPECT_EQ(menus[i]->text(), MenuState::barTitle(kMenus[i]));
        QMenu* menu = delegate.menu()->menu(kMenus[i]);
        const auto entries = MenuState::entries(kMenus[i]);
        ASSERT_EQ(menu->actions().size(), qsizetype(entries.size()));
        for (size_t j = 0; j < entries.size(); ++j) {
            QAction* a = menu->actions()[j];
            EXPECT_EQ(a->isSeparator(), !entries[j].has_value());
            if (entries[j]) {
                EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), MenuState::shortcut(*entries[j]));
            }
        }
    }
}

TEST_F(Delegate, F10AndAltWithATitlesLetterOpenTheMenus)
{
    delegate.launch();
    ASSERT_TRUE(world.activate());
    const auto opened = [&](Menu which) {
        QMenu* menu = delegate.menu()->menu(which);
        const bool open = menu->isVisible() && QApplication::activePopupWidget() == menu;
        menu->close();
        world.settle();
        return open;
    };
    world.key(Qt::Key_F10, Qt::NoModifier);
    QMenu* first = delegate.menu()->menu(Menu::application);
    EXPECT_EQ(first->activeAction(), delegate.menu()->action(MenuItem::about)) << "lit, for Return";
    EXPECT_TRUE(opened(Menu::application)) << "F10";
    const std::pair<Qt::Key, Menu> letters[] = {
        {Qt::Key_L, Menu::application}, {Qt::Key_F, Menu::file}, {Qt::Key_E, Menu::edit},
        {Qt::Key_R, Menu::ride},        {Qt::Key_V, Menu::view}, {Qt::Key_W, Menu::window},
    };
    for (const auto& [letter, which] : letters) {
        ASSERT_TRUE(world.activate());
        world.key(letter, Qt::AltModifier);
        EXPECT_TRUE(opened(which)) << MenuState::title(which).toStdString();
    }
}

// A maximise is undone as it was made: the window manager gives back the
// rider's size from before, which the window keeps and remembers again, in
// the place maximised in or, after a ride started or ended under it, for that
// place while the new one takes its own size.
TEST(DelegateZoom, AMaximiseUndoneGivesTheRidersSizeBack)
{
    struct Case {
        const char* what;
        std::function<void(ShellWorld&)> enter;
        Place place;
        QSize riders;
        // A place change while maximised, to the place that shows after it.
        std::function<void(ShellWorld&)> leave;
        Place next;
    };
    const Case cases[] = {
        {"the browser", [](ShellWorld& world) { world.model->setScreen(Screen::chooseRide()); }, Place::chooseRide, {600, 519},
         [](ShellWorld& world) { ASSERT_TRUE(world.ride()); }, Place::riding},
        {"the ride window", [](ShellWorld& world) { ASSERT_TRUE(world.ride()); }, Place::riding, {620, 0},
         [](ShellWorld& world) { world.model->endRide(); }, Place::done},
        {"the summary",
         [](ShellWorld& world) {
             ASSERT_TRUE(world.ride());
             world.model->endRide();
         },
         Place::done, {700, 0}, [](ShellWorld& world) { world.model->setScreen(Screen::chooseRide()); }, Place::chooseRide},
    };
    for (const Case& c : cases)
        for (const bool placeChange : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (placeChange ? ", restored after a place change" : ""));
            auto made = std::make_unique<ShellWorld>();
            ShellWorld& world = *made;
            world.start();
            c.enter(world);
            world.settle();
            ASSERT_EQ(world.model->place(), c.place);
            MainWindow& window = world.window();
            // The rider's size; where the height follows the content, the
            // rider's width at the content's height.
            const QSize riders(c.riders.width(), c.riders.height() ? c.riders.height() : world.content().height());
            window.resize(riders + QSize(0, window.menuHeight()));
            world.settle();
            world.advance(AppDelegate::liveResizeEnd);
            ASSERT_EQ(world.content(), riders);
            const QString before = MainWindowSizing::sizeText(QSizeF(riders));
            const auto stored = [&](Place place) {
                const auto value = world.preferences.value(MainWindowSizing::sizeKey(place));
                return value ? value->toString() : QString();
            };
            ASSERT_EQ(stored(c.place), before);

            window.setWindowState(Qt::WindowMaximized);
            world.settle();
            world.advance(AppDelegate::liveResizeEnd);
            ASSERT_TRUE(window.isMaximized());
            EXPECT_NE(stored(c.place), before) << "the zoom is remembered while zoomed";
            if (placeChange) {
                c.leave(world);
                world.settle();
                ASSERT_EQ(world.model->place(), c.next);
            }

            window.setWindowState(Qt::WindowNoState);
            world.settle();
            world.advance(AppDelegate::liveResizeEnd);
            world.settle();
            EXPECT_FALSE(window.isMaximized());
            EXPECT_EQ(stored(c.place), before) << "remembered again";
            if (placeChange) {
                // The new place's own size and limits.
                EXPECT_EQ(world.model->place(), c.next);
                EXPECT_EQ(world.content().width(), int(world.delegate.content().width()));
                EXPECT_EQ(window.minimumSize().width(), int(MainWindowSizing::sizing(c.next).minWidth));
                continue;
            }
            EXPECT_EQ(world.content(), riders) << "kept";
            EXPECT_EQ(world.delegate.content(), QSizeF(riders));
            const auto limits = MainWindowSizing::sizeLimits(c.place, riders.height());
            EXPECT_EQ(window.minimumSize(), limits.minimum.toSize() + QSize(0, window.menuHeight()))
                << "the place's limits";
            EXPECT_EQ(window.maximumSize(), limits.maximum.toSize() + QSize(0, window.menuHeight()));
        }
}

} // namespace
