// The ride summary, a place whose height follows its content, on a real X
// server under openbox with a compositor (xcompmgr): the program's own screens,
// Qt's own window animations in real time, the delegate's timers moved along
// with the real clock. Wherever its opening leaves it, the summary comes to
// rest: its size and size hints stop changing and it shows all it has.

#include "../shell/ShellWorld.h"

#include "platform/FakeFileReveal.h"
#include "screens/MainWindowSizing.h"
#include "screens/stats/StatsGrid.h"
#include "screens/summary/RideDoneView.h"
#include "screens/summary/UploadStatusCard.h"
#include "shell/AppScreens.h"
#include "shell/VeltranoApp.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "Openbox.h"
#include "XDisplay.h"

#include <xcb/xcb.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class X11 : public XDisplay {
public:
    X11()
        : XDisplay("run-with-xvfb.sh")
    {
    }

};

// What the window did while it was watched.
struct Watch {
    int resizes = 0;
    int hintChanges = 0;
    // Since when the window has been at rest (see SummaryX11::atRest); none
    // while it is not.
    std::optional<qint64> restingSince;
    // Left rest at some moment.
    bool stirred = false;
};

class SummaryX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_desktop = new OpenboxDesktop; }
    static void TearDownTestSuite() { delete s_desktop; }

    void SetUp() override
    {
        // Room for every height of the summary (test_shellx_summary has it).
        const QSize screen = QGuiApplication::primaryScreen()->size();
        if (screen.width() < 1200 || screen.height() < 860)
            GTEST_SKIP() << "needs a screen of at least 1200 x 860";
        applyDarkAppearance(*qApp);
        world = std::make_unique<ShellWorld>(ScreenFactories{}, &motion);
        world->start();
        ASSERT_TRUE(processEventsUntil([&] { return x11.managed(window()); }));
        world->window().rootView()->setFactories(appScreenFactories(world->clock, reveal, motion));
    }
    void TearDown() override { world.reset(); }

    xcb_window_t window() const { return xcb_window_t(world->window().winId()); }
    RideDoneView* summary() const { return qobject_cast<RideDoneView*>(world->window().rootView()->screen()); }
    bool scrollBarShown() const
    {
        const QScrollArea* scroll = world->window().rootView()->scrollArea();
        return scroll && scroll->verticalScrollBar()->isVisible();
    }

    // The sizes the rider gave each place, a ride of more than a minute, and
    // its end: the summary appears.
    // The stand-in service keeps its answer to the ride's upload until released.
    void holdUploadAnswer()
    {
        StandInAnswer held = StandInAnswer::json(
            201, {{"activity_id", "act-1"}, {"matched_workout_id", "w-matched"}, {"strava_linked", false}});
        held.holdUntilReleased = true;
        world->service.answer("POST", QStringLiteral("activities/upload"), held);
    }
    void rideToTheSummary(const QString& riding, const QString& done)
    {
        world->preferences.setValue(MainWindowSizing::sizeKey(Place::riding), riding);
        world->preferences.setValue(MainWindowSizing::sizeKey(Place::done), done);
        ASSERT_TRUE(world->ride());
        watch(1000);
        world->advance(65);
        rideWindow = x11.size(window());
        world->model->endRide();
        ASSERT_EQ(world->model->place(), Place::done);
    }

    // The window at rest: nothing of the program's moves it, Qt and the server
    // agree on its size, which is the content's, and its size hints are the
    // place's limits at that size.
    bool atRest() const
    {
        if (world->delegate.requestPending() || world->window().rootView()->transitioning())
            return false;
        const QSize wanted = world->delegate.content().toSize() + QSize(0, world->window().menuHeight());
        if (x11.size(window()) != wanted || world->window().size() != wanted)
            return false;
        const auto limits = MainWindowSizing::sizeLimits(world->delegate.place(), world->delegate.content().height());
        const QSize menu(0, world->window().menuHeight());
        return x11.sizeHints(window()) == std::pair(limits.minimum.toSize() + menu, limits.maximum.toSize() + menu);
    }

    // Runs the event loop for `ms` of real time, the delegate's clock along with
    // it, counting what the window does.
    // With `restFor`, returns once the window has been at rest that long.
    Watch watch(int ms, std::optional<int> restFor = std::nullopt)
    {
        Watch seen;
        const auto counting = QObject::connect(&world->window(), &MainWindow::resized, [&] { ++seen.resizes; });
        auto hints = x11.sizeHints(window());
        QElapsedTimer clock;
        clock.start();
        qint64 moved = 0;
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // What ended goes, as the event loop would delete it (a window
            // animation's end is its deletion).
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (const qint64 now = clock.elapsed(); now - moved >= 20) {
                world->scheduler.advanceSettling((now - moved) / 1000.0, [] {});
                moved = now;
            }
            if (const auto now = x11.sizeHints(window()); now != hints) {
                hints = now;
                ++seen.hintChanges;
            }
            if (!atRest()) {
                seen.stirred = true;
                seen.restingSince.reset();
            }
            else if (!seen.restingSince)
                seen.restingSince = clock.elapsed();
            if (restFor && seen.restingSince && clock.elapsed() - *seen.restingSince >= *restFor)
                break;
        }
        QObject::disconnect(counting);
        return seen;
    }

    std::string describe() const
    {
        const auto hints = x11.sizeHints(window());
        const QSize server = x11.size(window());
        return QStringLiteral("content %1 x %2, server %3 x %4, Qt %5 x %6, hints %7 x %8 to %9 x %10, pending %11%12%13")
            .arg(world->delegate.content().width()).arg(world->delegate.content().height())
            .arg(server.width()).arg(server.height()).arg(world->window().width()).arg(world->window().height())
            .arg(hints.first.width()).arg(hints.first.height()).arg(hints.second.width()).arg(hints.second.height())
            .arg(world->delegate.requestPending())
            .arg(world->window().rootView()->transitioning() ? QStringLiteral(", transitioning") : QString())
            .arg(scrollBarShown() ? QStringLiteral(", scroll bar") : QString())
            .toStdString();
    }

    // Runs the event loop as watch() does until `condition` holds, for `ms`
    // at most.
    bool until(const std::function<bool()>& condition, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        qint64 moved = 0;
        while (!condition()) {
            if (clock.elapsed() >= ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (const qint64 now = clock.elapsed(); now - moved >= 20) {
                world->scheduler.advanceSettling((now - moved) / 1000.0, [] {});
                moved = now;
            }
        }
        return true;
    }

    // The summary rests within 2 s of appearing and then stays as it is for
    // 2 s, all of it shown.
    void expectSettles(int steadyMs = 2000)
    {
        const Watch opening = watch(2000, 300);
        ASSERT_TRUE(opening.restingSince) << "at rest within 2 s; " << opening.resizes << " resizes, "
                                          << opening.hintChanges << " hint changes; " << describe();
        const QSize size = x11.size(window());
        const auto hints = x11.sizeHints(window());
        const Watch after = watch(steadyMs);
        EXPECT_FALSE(after.stirred) << "stays at rest; " << describe();
        EXPECT_EQ(after.resizes, 0);
        EXPECT_EQ(after.hintChanges, 0);
        EXPECT_EQ(x11.size(window()), size);
        EXPECT_EQ(x11.sizeHints(window()), hints);
        const RideDoneView* view = summary();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->stats(), nullptr);
        EXPECT_TRUE(view->stats()->isVisible()) << "its statistics";
        ASSERT_NE(view->card(), nullptr);
        EXPECT_TRUE(view->card()->isVisible()) << "its upload card";
        EXPECT_FALSE(scrollBarShown()) << "all of it in view";
    }

    static inline OpenboxDesktop* s_desktop = nullptr;

    X11 x11;
    QtMotion motion;
    FakeFileReveal reveal;
    std::unique_ptr<ShellWorld> world;
    // The ride window's size as the ride ended.
    QSize rideWindow;
};

TEST_F(SummaryX11, ASummaryOpenedAcrossItsLayoutChangeComesToRest)
{
    rideToTheSummary(QStringLiteral("{680, 364}"), QStringLiteral("{560, 578}"));
    expectSettles();
}

// The ride's end takes the window from the ride window's size to the
// summary's resting size in one change, whichever side of the summary's
// layout change either width lies: never through the summary's height at
// the ride window's width.
TEST_F(SummaryX11, TheRidesEndTakesTheWindowToTheSummarysRestingSizeInOneChange)
{
    struct Case {
        const char* name;
        QString riding;
        // None: the summary's ideal width.
        std::optional<QString> done;
    };
    const Case cases[] = {
        {"520 to the ideal 640", QStringLiteral("{520, 364}"), std::nullopt},
        {"680 to 560", QStringLiteral("{680, 364}"), QStringLiteral("{560, 578}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The upload's answer, which changes the summary's content, stays away.
        holdUploadAnswer();
        world->preferences.setValue(MainWindowSizing::sizeKey(Place::riding), c.riding);
        if (c.done)
            world->preferences.setValue(MainWindowSizing::sizeKey(Place::done), *c.done);
        else
            world->preferences.remove(MainWindowSizing::sizeKey(Place::done));
        ASSERT_TRUE(world->ride());
        ASSERT_TRUE(watch(3000, 300).restingSince) << describe();
        world->advance(65);
        const QSize ride = x11.size(window());

        // Every size the server and Qt give the window until the summary rests.
        QList<QSize> sizes{ride};
        const auto seen = [&](const QSize& size) {
            if (sizes.last() != size)
                sizes.append(size);
        };
        const auto qt = QObject::connect(&world->window(), &MainWindow::resized,
                                         [&](const QSize&, const QSize& size) { seen(size); });
        world->model->endRide();
        ASSERT_EQ(world->model->place(), Place::done);
        // At rest, with no change seen, for half a second.
        QElapsedTimer still;
        still.start();
        const bool rested = until(
            [&] {
                const qsizetype before = sizes.size();
                seen(x11.size(window()));
                if (sizes.size() != before || !atRest())
                    still.restart();
                return still.elapsed() >= 500;
            },
            20000);
        QObject::disconnect(qt);
        ASSERT_TRUE(rested) << describe();
        EXPECT_FALSE(scrollBarShown()) << "all of it in view";
        const auto text = [](const QList<QSize>& list) {
            QStringList out;
            for (const QSize& size : list)
                out.append(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
            return out;
        };
        EXPECT_EQ(text(sizes), text({ride, x11.size(window())})) << "one change, to the size at rest";
        EXPECT_EQ(x11.size(window()).width(), c.done ? MainWindowSizing::savedSize(*c.done)->width() : 640);

        world->service.releaseHeld();
        world->model->doneDismissed();
        ASSERT_TRUE(processEventsUntil([&] { return !world->model->busy(); }, 20000));
        ASSERT_TRUE(watch(3000, 300).restingSince) << describe();
    }
}

TEST_F(SummaryX11, TheProgramsOwnChangeToAnyWidthAcrossTheLayoutChangeComesToRest)
{
    rideToTheSummary(QStringLiteral("{680, 364}"), QStringLiteral("{680, 578}"));
    expectSettles(500);
    for (int width = 590; width <= 620; width += 3) {
        SCOPED_TRACE(width);
        // From the ride's width, as the summary opens.
        world->preferences.setValue(MainWindowSizing::sizeKey(Place::done), QStringLiteral("{680, 578}"));
        world->model->placeWindow(Place::done);
        ASSERT_TRUE(watch(2000, 100).restingSince);
        world->preferences.setValue(MainWindowSizing::sizeKey(Place::done), QStringLiteral("{%1, 578}").arg(width));
        world->model->placeWindow(Place::done);
        expectSettles(500);
        EXPECT_EQ(world->window().width(), width);
    }
}

// A screen without room for all of the summary: part of it stays under the
// scroll bar, which must not change the layout the window's width chose.
TEST_F(SummaryX11, ASummaryPartlyUnderItsScrollBarComesToRestAcrossItsLayoutChange)
{
    rideToTheSummary(QStringLiteral("{680, 364}"), QStringLiteral("{700, 578}"));
    ASSERT_TRUE(watch(3000, 300).restingSince) << describe();
    ASSERT_TRUE(summary()->wide());
    const int wide = int(world->delegate.content().height());
    // Room for all but the last 20 points of it, the statistics' row included.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = world->window().frameGeometry();
    const int used = frame.height() - world->window().height() + world->window().menuHeight();
    const int strut = available.bottom() + 1 - (available.top() + used + wide - 20);
    ASSERT_GT(strut, 0);
    const xcb_window_t dock = x11.dock(strut);
    ASSERT_TRUE(until([&] { return QGuiApplication::primaryScreen()->availableGeometry() != available; }, 5000))
        << "the window manager takes the dock's strut off";

    for (const int width : {602, 605, 608, 611}) {
        SCOPED_TRACE(width);
        world->preferences.setValue(MainWindowSizing::sizeKey(Place::done), QStringLiteral("{%1, 578}").arg(width));
        world->model->placeWindow(Place::done);
        const Watch opening = watch(2000, 300);
        ASSERT_TRUE(opening.restingSince) << describe();
        EXPECT_LT(world->delegate.content().height(), wide) << "capped";
        const Watch after = watch(500);
        EXPECT_FALSE(after.stirred) << describe();
        EXPECT_EQ(after.resizes, 0);
        EXPECT_EQ(after.hintChanges, 0);
        ASSERT_NE(summary(), nullptr);
        EXPECT_TRUE(summary()->wide()) << "laid out by the window's width";
        EXPECT_TRUE(summary()->stats()->isVisible());
    }
    x11.destroy(dock);
}

TEST_F(SummaryX11, ARidersWidthGivenWithoutAButtonStandsAndTheHeightFollowsTheContent)
{
    struct Case {
        const char* name;
        // From the end of the summary's opening, or from its rest.
        bool fromRest;
        int afterMs;
    };
    const Case cases[] = {{"0.2 s after the summary appears", false, 200}, {"1 s after it settled", true, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The upload's answer, and the card's content with it, comes later.
        holdUploadAnswer();
        rideToTheSummary(QStringLiteral("{680, 364}"), QStringLiteral("{560, 578}"));
        const int rideHeight = rideWindow.height();
        if (c.fromRest) {
            ASSERT_TRUE(watch(3000, 300).restingSince) << describe();
        }
        watch(c.afterMs);
        // To the ride window's height, as a keyboard resize or a snap may.
        ASSERT_TRUE(resizeWithoutButton(window(), QSize(700, rideHeight)));
        watch(500);
        ASSERT_TRUE(until([&] { return world->service.heldCount() == 1; }, 20000));
        world->service.releaseHeld();
        // The content arrives.
        watch(1500);
        EXPECT_TRUE(watch(2000, 300).restingSince) << describe();
        EXPECT_EQ(x11.size(window()).width(), 700) << "the rider's width stands";
        EXPECT_EQ(world->delegate.content().width(), 700);
        EXPECT_FALSE(scrollBarShown()) << "as high as the content needs: " << describe();
        const auto stored = world->preferences.value(MainWindowSizing::sizeKey(Place::done));
        ASSERT_TRUE(stored);
        EXPECT_EQ(MainWindowSizing::savedSize(stored->toString()).value_or(QSizeF()).width(), 700)
            << stored->toString().toStdString();
        world->model->doneDismissed();
        // The plan load that Done starts ends before the next case.
        ASSERT_TRUE(processEventsUntil([&] { return !world->model->busy(); }, 20000));
        world->settle();
    }
}

// Whoever gives the width, a place whose height follows its content takes the
// content's height at it: a maximise (the window manager's, bounded by the
// place's widest width) rests at the height the rider's own resize to that
// width rests at, and its end gives the rider's size back.
TEST_F(SummaryX11, AMaximiseOfAPlaceWhoseHeightFollowsItsContentTakesItsContentsHeight)
{
    struct Case {
        const char* name;
        std::function<void()> enter;
        int narrow;
        int wide;
    };
    const Case cases[] = {
        {"the ride window", [&] { ASSERT_TRUE(world->ride()); }, 520, 760},
        {"the summary",
         [&] {
             world->advance(65);
             world->model->endRide();
         },
         560, 840},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.enter();
        ASSERT_TRUE(watch(3000, 300).restingSince) << describe();
        // The rider's widest width, then the narrow one.
        const auto riders = [&](int width) {
            EXPECT_TRUE(resizeWithoutButton(window(), QSize(width, x11.size(window()).height())));
            EXPECT_TRUE(until([&] { return x11.size(window()).width() == width; }, 20000)) << describe();
            EXPECT_TRUE(watch(5000, 300).restingSince) << describe();
            return x11.size(window());
        };
        const QSize wide = riders(c.wide);
        const QSize narrow = riders(c.narrow);
        ASSERT_EQ(wide.width(), c.wide);
        ASSERT_EQ(narrow.width(), c.narrow);

        x11.maximise(window());
        ASSERT_TRUE(until([&] { return world->window().isMaximized(); }, 20000));
        ASSERT_TRUE(until([&] { return x11.size(window()).width() == c.wide; }, 20000)) << describe();
        EXPECT_TRUE(until([&] { return x11.size(window()) == wide && world->window().size() == wide; }, 20000))
            << "as the rider's own width gives it; " << describe();
        EXPECT_FALSE(scrollBarShown()) << describe();

        x11.maximise(window(), false);
        ASSERT_TRUE(until([&] { return !world->window().isMaximized(); }, 20000));
        EXPECT_TRUE(until([&] { return x11.size(window()) == narrow && world->window().size() == narrow; }, 20000))
            << "the rider's size given back; " << describe();
    }
}

// The window manager owns the frame: the program asks it once for each change
// of the window's size. A rider's width given at any moment after that request,
// inside or outside the sizes between the change's two ends, stands and is
// remembered; only while the request is still unanswered may the program's
// size stand instead, and then nothing is remembered. Never a width that
// stands but is not remembered, nor one remembered but not shown.
TEST_F(SummaryX11, ARidersWidthGivenAnyTimeAfterTheProgramsRequestStandsAndIsRemembered)
{
    const auto toSummary = [&](const QString& riding, const QString& done) {
        world->preferences.setValue(MainWindowSizing::sizeKey(Place::riding), riding);
        ASSERT_TRUE(world->ride());
        ASSERT_TRUE(watch(2000, 100).restingSince) << describe();
        world->advance(65);
        world->preferences.setValue(MainWindowSizing::sizeKey(Place::done), done);
        world->model->endRide();
        ASSERT_EQ(world->model->place(), Place::done);
    };
    struct Change {
        const char* name;
        std::function<void()> make;
        Place place;
        // Inside the sizes between the change's ends, and outside them.
        std::array<int, 2> widths;
    };
    const Change changes[] = {
        {"the summary from 520 to 640",
         [&] { toSummary(QStringLiteral("{520, 364}"), QStringLiteral("{640, 578}")); }, Place::done, {580, 700}},
        {"the summary from 680 to 560",
         [&] { toSummary(QStringLiteral("{680, 364}"), QStringLiteral("{560, 578}")); }, Place::done, {620, 500}},
        {"Today to the ride window",
         [&] {
             world->preferences.setValue(MainWindowSizing::sizeKey(Place::riding), QStringLiteral("{600, 364}"));
             ASSERT_TRUE(world->ride());
         },
         Place::riding, {680, 540}},
        {"sign-in to Today",
         [&] { awaitTask(world->model->signIn(QStringLiteral("demo@example.org"), QStringLiteral("any"))); },
         Place::today, {700, 700}},
    };
    const auto storedWidth = [&](Place place) -> std::optional<double> {
        const auto value = world->preferences.value(MainWindowSizing::sizeKey(place));
        if (!value)
            return std::nullopt;
        const auto size = MainWindowSizing::savedSize(value->toString());
        return size ? std::optional(size->width()) : std::nullopt;
    };
    int row = 0;
    for (const Change& change : changes)
        for (const int ms : {50, 200, 500, 1000}) {
            const int width = change.widths[row++ % 2];
            SCOPED_TRACE(testing::Message() << change.name << ", the rider's " << width << " " << ms << " ms after");
            // From Today at rest, or the sign-in screen before Today.
            if (world->model->session())
                world->model->endRide();
            if (world->model->place() == Place::done) {
                world->model->doneDismissed();
                ASSERT_TRUE(processEventsUntil([&] { return !world->model->busy(); }, 20000));
            }
            world->model->setScreen(change.place == Place::today ? Screen::signIn() : Screen::today());
            ASSERT_TRUE(watch(3000, 200).restingSince) << describe();

            change.make();
            // What the place remembers as it opens (the change may set it).
            const auto before = storedWidth(change.place);
            watch(ms);
            const bool pending = world->delegate.requestPending();
            ASSERT_TRUE(resizeWithoutButton(window(), QSize(width, x11.size(window()).height())));
            ASSERT_TRUE(watch(3000, 300).restingSince) << describe();
            const int shown = x11.size(window()).width();
            EXPECT_EQ(world->window().width(), shown);
            const auto remembered = storedWidth(change.place);
            if (!MainWindowSizing::remembersSize(change.place)) {
                EXPECT_EQ(shown, int(MainWindowSizing::contentWidth)) << "a fixed width";
                EXPECT_EQ(remembered, std::nullopt);
                continue;
            }
            if (shown == width) {
                EXPECT_EQ(remembered, std::optional<double>(width)) << "shown, so remembered";
            } else {
                EXPECT_TRUE(pending) << "the program's size stands over the rider's though its request was answered; "
                                     << describe();
                EXPECT_EQ(remembered, before) << "nothing remembered";
            }
            if (remembered == std::optional<double>(width)) {
                EXPECT_EQ(shown, width) << "remembered, so shown";
            }
        }
}

} // namespace
