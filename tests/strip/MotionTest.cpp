// The window animations under an animation clock of the test's own: a window's
// frame and opacity follow the curve to their end values, each property on its
// own, so that moving a window never leaves it half faded; and the main window
// and the strip panel, animated as the program does, end in full view. Runs at
// a frame rate share one clock, which ticks only while one runs.

#include "ManualAnimationDriver.h"

#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/FakeScreenSource.h"
#include "platform/Motion.h"
#include "platform/Preferences.h"
#include "shell/MainWindow.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class MotionTest : public ::testing::Test {
protected:
    MotionTest() { window.setGeometry(0, 0, 100, 100); }

    ManualAnimationDriver driver;
    QWidget window;
    QtMotion motion;
    const QEasingCurve curve = cubicCurve({0.2, 0.9}, {0.25, 1.0});
};

TEST_F(MotionTest, FrameAndOpacityFollowTheCurveToTheirEnds)
{
    motion.animate(&window, QRect(100, 200, 300, 400), 0.0, 0.5, curve);
    driver.step(0);
    driver.step(100);
    const double progress = curve.valueForProgress(0.2);
    EXPECT_GT(progress, 0.5); // the curve rises steeply at first
    EXPECT_NEAR(window.x(), 100 * progress, 1);
    EXPECT_NEAR(window.height(), 100 + 300 * progress, 1);
    EXPECT_NEAR(window.windowOpacity(), 1 - progress, 0.01);

    driver.step(400);
    EXPECT_EQ(window.geometry(), QRect(100, 200, 300, 400));
    EXPECT_EQ(window.windowOpacity(), 0.0);
}

TEST_F(MotionTest, ANewFrameAnimationLeavesTheFadeRunningAndDoneWaitsForBoth)
{
    window.setWindowOpacity(0);
    int slid = 0;
    int placed = 0;
    motion.animate(&window, QRect(500, 500, 100, 100), 1.0, 0.5, curve, [&] { ++slid; });
    driver.step(0);
    driver.step(50);
    const double partWay = window.windowOpacity();
    ASSERT_GT(partWay, 0.0);
    ASSERT_LT(partWay, 1.0);

    motion.animate(&window, QRect(0, 300, 100, 100), std::nullopt, 0.32, curve, [&] { ++placed; });
    driver.step(0);
    driver.step(16);
    EXPECT_GT(window.windowOpacity(), partWay) << "the fade goes on";
    EXPECT_EQ(slid, 0) << "its fade still runs";
    driver.run(1000);
    EXPECT_EQ(window.geometry(), QRect(0, 300, 100, 100));
    EXPECT_EQ(window.windowOpacity(), 1.0);
    EXPECT_EQ(slid, 1);
    EXPECT_EQ(placed, 1);
}

TEST_F(MotionTest, ANewFadeReplacesOnlyTheFadeAndAStopEndsBoth)
{
    window.setWindowOpacity(0);
    int ends = 0;
    motion.animate(&window, QRect(500, 500, 100, 100), 1.0, 0.5, curve, [&] { ++ends; });
    driver.step(0);
    driver.step(100);
    motion.fade(&window, 0.3, 0.25, curve, [&] { ++ends; });
    driver.run(1000);
    EXPECT_EQ(window.geometry(), QRect(500, 500, 100, 100)) << "the frame went on";
    EXPECT_NEAR(window.windowOpacity(), 0.3, 0.01);
    EXPECT_EQ(ends, 2);

    motion.animate(&window, QRect(0, 0, 100, 100), 1.0, 0.5, curve, [&] { ++ends; });
    driver.step(0);
    driver.step(100);
    const QRect frame = window.geometry();
    const double opacity = window.windowOpacity();
    motion.stop(&window);
    driver.run(1000);
    EXPECT_EQ(window.geometry(), frame);
    EXPECT_NE(frame, QRect(0, 0, 100, 100));
    EXPECT_EQ(window.windowOpacity(), opacity);
    EXPECT_LT(opacity, 1.0);
    EXPECT_EQ(ends, 3) << "a stopped animation has ended too";
}

// Whoever waits for a window's animations may go with the window, as the app
// delegate does, stopping them first: a window that goes, its frame and fade
// running or stopped a moment before, ends nothing then or later.
TEST_F(MotionTest, AWindowThatGoesEndsNothing)
{
    for (const bool stoppedFirst : {false, true}) {
        SCOPED_TRACE(stoppedFirst);
        auto gone = std::make_unique<QWidget>();
        gone->setGeometry(0, 0, 100, 100);
        int ends = 0;
        motion.animate(gone.get(), QRect(500, 500, 100, 100), 0.5, 0.5, curve, [&] { ++ends; });
        motion.fade(gone.get(), 0, 0.25, curve, [&] { ++ends; });
        driver.step(0);
        driver.step(100);
        if (stoppedFirst)
            motion.stop(gone.get());
        gone.reset();
        EXPECT_EQ(ends, 0);
        driver.run(1000);
        EXPECT_EQ(ends, 0);
    }
}

// One run per owner: a new run replaces the owner's run under way, which
// stops where it is and ends nothing, and plays its own full length; another
// owner's run goes on.
TEST_F(MotionTest, ANewRunReplacesTheOwnersRunUnderWay)
{
    const QEasingCurve linear(QEasingCurve::Linear);
    QObject owner;
    QObject other;
    qint64 elapsed = 0;
    std::vector<double> first;
    std::vector<double> second;
    std::vector<qint64> ends(3, -1);
    motion.run(&owner, 0.3, linear, [&](double p) { first.push_back(p); }, [&] { ends[0] = elapsed; });
    motion.run(&other, 0.3, linear, [](double) {}, [&] { ends[2] = elapsed; });
    const auto stepUntil = [&](qint64 until) {
        while (elapsed < until) {
            elapsed += 16;
            driver.step(16);
        }
    };
    stepUntil(160);
    const std::size_t stepped = first.size();
    ASSERT_GT(stepped, 1u);
    motion.run(&owner, 0.3, linear, [&](double p) { second.push_back(p); }, [&] { ends[1] = elapsed; });
    const qint64 started = elapsed;
    stepUntil(1000);

    EXPECT_EQ(first.size(), stepped) << "the replaced run stopped";
    EXPECT_EQ(ends[0], -1) << "and ended nothing";
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(std::is_sorted(second.begin(), second.end()));
    EXPECT_EQ(second.back(), 1.0);
    EXPECT_GE(ends[1] - started, 300) << "its own full length";
    EXPECT_LE(ends[1] - started, 332);
    EXPECT_GE(ends[2], 300) << "another owner's run went on";
    EXPECT_LE(ends[2], 332);
}

TEST_F(MotionTest, NoTimeMeansAtOnce)
{
    motion.animate(&window, QRect(50, 60, 70, 80), 0.5, 0, curve);
    EXPECT_EQ(window.geometry(), QRect(50, 60, 70, 80));
    EXPECT_NEAR(window.windowOpacity(), 0.5, 0.01);
}

// The main window comes back faded out and fades in; the place's size follows
// at once with a frame animation of its own, as the delegate fits the window.
TEST_F(MotionTest, ThePresentedMainWindowEndsInFullViewAfterAFit)
{
    MainWindow main;
    main.setGeometry(100, 100, 760, 400);
    for (const int fitAfter : {0, 16, 120}) {
        SCOPED_TRACE(fitAfter);
        main.hide();
        main.setWindowOpacity(1);
        main.present(motion, false);
        EXPECT_EQ(main.windowOpacity(), 0.0);
        driver.step(0);
        driver.step(fitAfter);
        const QRect fitted(100, 100, 760, main.height() == 400 ? 560 : 400);
        motion.animate(&main, fitted, std::nullopt, 0.25, curve);
        driver.run(1000);
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(main.geometry(), fitted);
        EXPECT_EQ(main.windowOpacity(), 1.0);
    }
}

// The strip panel slides in, fading in, and its first width report or an
// edge change moves it again before it is in: it ends in full view where it
// belongs, a ride after a ride too.
TEST_F(MotionTest, TheSlidInPanelEndsInFullViewAfterItIsPlacedAgain)
{
    QTemporaryDir dir;
    SettingsPreferences preferences{dir.filePath(QStringLiteral("preferences.ini"))};
    FakeScreenSource screens;
    screens.set({{QStringLiteral("Built-in"), QRect(0, 0, 1440, 875)}});
    StripController strip{preferences, screens, motion};
    const auto ride = [&](RideView view) {
        strip.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        preferences.setValue(QStringLiteral("ride.view.Built-in"), rawValue(view));
        strip.show(nullptr, {});
    };

    struct Case {
        const char* name;
        std::function<void()> start;
        int after;
        std::function<void()> replace;
        QRect frame;
    };
    const Case cases[] = {
        {"the mini strip's width at once", [&] { ride(RideView::mini); }, 0, [&] { strip.setMiniWidth(401); },
         QRect(502, 801, 437, 80)},
        {"the mini strip's width part-way", [&] { ride(RideView::mini); }, 48, [&] { strip.setMiniWidth(401); },
         QRect(502, 801, 437, 80)},
        {"the mini strip chosen early in a ride, then its width",
         [&] {
             ride(RideView::window);
             strip.setView(RideView::mini);
         },
         0, [&] { strip.setMiniWidth(300); }, QRect(552, 801, 336, 80)},
        {"the edge", [&] { ride(RideView::strip); }, 100, [&] { strip.toggleEdge(); }, QRect(-6, -6, 1452, 124)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Twice: the second ride in the same view starts from what the first left.
        for (int round = 0; round < 2; ++round) {
            c.start();
            ASSERT_TRUE(strip.panel()->isVisible());
            EXPECT_EQ(strip.panel()->windowOpacity(), 0.0);
            driver.step(0);
            driver.step(c.after);
            c.replace();
            driver.run(1000);
            EXPECT_EQ(strip.panel()->geometry(), c.frame);
            EXPECT_EQ(strip.panel()->windowOpacity(), 1.0);
            preferences.remove(QStringLiteral("strip.placement.Built-in"));
        }
    }
    strip.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs at a frame rate on the real QtMotion, their clock stepped by hand.
class FrameRunTest : public MotionTest {
protected:
    static constexpr double rate = 30;
    const QEasingCurve linear{QEasingCurve::Linear};
    FrameClock& clock = FrameClock::of(rate);

    // Each step of a run, as progress, and the clock's tick it came in.
    struct Steps {
        std::vector<double> progress;
        std::vector<int> ticks;
        int done = 0;
    };
    void start(QObject* owner, double seconds, Steps& steps)
    {
        motion.runFrames(
            owner, seconds, rate, linear,
            [this, &steps](double progress) {
                steps.progress.push_back(progress);
                steps.ticks.push_back(tick);
            },
            [&steps] { ++steps.done; });
    }
    // Steps the clocks by `ms` at a time, `ms` apart, `count` times; a tick
    // found in one step counts as that step's.
    void advance(int count, int ms = 5)
    {
        for (int i = 0; i < count; ++i) {
            ++tick;
            driver.step(ms);
        }
    }
    int tick = 0;
};

TEST_F(FrameRunTest, RunsStartedTogetherStepInTheSameTicksAndEndOnce)
{
    QObject owner;
    Steps longer;
    Steps shorter;
    start(&owner, 0.3, longer);
    start(&owner, 0.1, shorter);
    EXPECT_TRUE(clock.ticking());
    advance(120); // 600 ms in 5 ms steps

    // Frames a thirtieth of a second apart, ending on the end value.
    ASSERT_EQ(longer.progress.size(), 9u);
    for (std::size_t i = 0; i < longer.progress.size(); ++i)
        EXPECT_NEAR(longer.progress[i], (i + 1) / 9.0, 1e-9) << i;
    EXPECT_EQ(shorter.progress, (std::vector<double>{1 / 3.0, 2 / 3.0, 1.0}));
    EXPECT_EQ(std::vector(longer.ticks.begin(), longer.ticks.begin() + 3), shorter.ticks) << "not in the same ticks";
    EXPECT_EQ(longer.done, 1);
    EXPECT_EQ(shorter.done, 1);
    EXPECT_FALSE(clock.ticking()) << "the clock stops with the last run";
    EXPECT_FALSE(driver.isRunning()) << "Qt's animation timer stays idle";
}

// A run that starts between ticks steps with the runs under way, from the
// last tick on; and one that starts after all ended starts the clock afresh.
TEST_F(FrameRunTest, ALaterRunJoinsTheTicksOfTheRunning)
{
    QObject owner;
    Steps first;
    Steps joining;
    start(&owner, 0.3, first);
    advance(10); // 50 ms: one tick, at a thirtieth of a second
    start(&owner, 0.1, joining);
    advance(20);
    ASSERT_EQ(joining.progress.size(), 3u);
    EXPECT_NEAR(joining.progress[0], 1 / 3.0, 1e-9) << "a whole frame on from the last tick";
    for (const int tick : joining.ticks)
        EXPECT_NE(std::find(first.ticks.begin(), first.ticks.end(), tick), first.ticks.end()) << tick;

    advance(60);
    ASSERT_FALSE(clock.ticking());
    Steps again;
    start(&owner, 0.1, again);
    advance(2);
    EXPECT_TRUE(again.progress.empty()) << "the first frame comes a frame after the start";
    advance(20);
    EXPECT_EQ(again.progress, (std::vector<double>{1 / 3.0, 2 / 3.0, 1.0}));
    EXPECT_EQ(again.done, 1);
}

// An owner that goes ends its run at once, without `done`, whether it goes
// between ticks or in its own step; the clock stops with the last run.
TEST_F(FrameRunTest, AnOwnerThatGoesEndsNothingAndStopsTheClock)
{
    auto staying = std::make_unique<QObject>();
    auto going = std::make_unique<QObject>();
    Steps stays;
    Steps goes;
    start(staying.get(), 0.5, stays);
    start(going.get(), 0.5, goes);
    advance(10);
    going.reset();
    EXPECT_TRUE(clock.ticking());
    advance(10);
    EXPECT_EQ(goes.progress.size(), 1u);
    EXPECT_EQ(stays.progress.size(), 3u);
    staying.reset();
    EXPECT_FALSE(clock.ticking()) << "stopped when the last owner went, not at the next tick";
    advance(200);
    EXPECT_EQ(goes.done + stays.done, 0);
    EXPECT_EQ(stays.progress.size(), 3u);

    // Gone in its last step: the end value still came, `done` does not.
    auto self = std::make_unique<QObject>();
    int steps = 0;
    int ends = 0;
    motion.runFrames(
        self.get(), 0, rate, linear,
        [&](double) {
            ++steps;
            self.reset();
        },
        [&] { ++ends; });
    advance(20);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(clock.ticking());
}

} // namespace
