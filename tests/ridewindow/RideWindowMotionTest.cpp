// The ride window's spring: a new second's strip state rolls the changed
// figures, the models and spoken names change at once, Reduce Motion and
// renders of the same second roll nothing.

#include "platform/FakeMotion.h"
#include "screens/ride/RideBlocks.h"
#include "screens/ride/RideControls.h"
#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RideSamples.h"
#include "screens/ride/RideWindowView.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/NumberRoll.h"
#include "SteppedMotion.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <cmath>

using namespace veltrano;

namespace {

RideRecorder ridden(qint64 seconds) { return RideSamples::ridden(RideSamples::plannedTimeline(), seconds); }
RideFrame frameAt(qint64 seconds) { return RideSamples::frame(ridden(seconds), 600); }

struct Window {
    Window(RideFrame frame, Motion& motion, int width = 600)
        : source(frame)
    {
        view = new RideWindowView(source, motion, &host);
        host.resize(width + 40, 600);
        view->setGeometry(0, 0, width, view->sizeHint().height());
        host.show();
        QApplication::processEvents();
    }
    void show(RideFrame frame)
    {
        source.setFrame(std::move(frame));
        QApplication::processEvents();
    }
    QImage place() const { return view->placeBlock()->grab().toImage(); }

    FixedRideDisplaySource source;
    QWidget host;
    RideWindowView* view = nullptr;
};

class RideWindowMotionTest : public ::testing::Test {
protected:
    void SetUp() override { Fonts::load(); }
};

} // namespace

TEST_F(RideWindowMotionTest, ANewSecondRollsTheFiguresWhileItsValuesShowAtOnce)
{
    SteppedMotion motion;
    Window w(frameAt(700), motion);
    ASSERT_TRUE(motion.runs.empty()) << "the first render does not animate";
    const RideFrame next = frameAt(701);
    ASSERT_NE(next.place().timeLeft, w.view->placeBlock()->model().timeLeft);

    w.show(next);
    // The models and the spoken names are the new second's before the spring moves.
    EXPECT_EQ(w.view->placeBlock()->model(), next.place());
    EXPECT_EQ(w.view->placeBlock()->accessibleName(), next.place().spoken);
    EXPECT_EQ(w.view->powerBlock()->model(), next.power());
    NumberRoll* time = w.view->placeBlock()->timeRoll();
    EXPECT_EQ(time->text(), *next.place().timeLeft);
    EXPECT_TRUE(time->rolling());
    ASSERT_FALSE(motion.runs.empty());
    for (const auto& run : motion.runs)
        EXPECT_DOUBLE_EQ(run.seconds, Look::springDurationMs() / 1000.0);

    // Half way the time left is drawn between its two seconds; at the end it
    // rests exactly as a window that showed the new second without a roll.
    FakeMotion still;
    still.setReduceMotion(true);
    Window rest(next, still);
    motion.stepAll(0.5);
    EXPECT_DOUBLE_EQ(time->progress(), 0.5);
    EXPECT_NE(w.place(), rest.place());
    motion.endAll();
    EXPECT_FALSE(time->rolling());
    EXPECT_EQ(w.place(), rest.place());
}

TEST_F(RideWindowMotionTest, ARollingFigureLeavesTheCaptionAboveAndTheLineBelowAlone)
{
    // The rows of a block above and below its figure's row and spacing: the
    // caption, and the power note or the next step.
    const auto around = [](const QImage& image, double rowHeight) {
        const int below = int(std::ceil(12 + 4 + rowHeight + 4));
        return std::pair(image.copy(0, 0, image.width(), 12),
                         image.copy(0, below, image.width(), image.height() - below));
    };
    // Compact, regular and large windows.
    for (const int width : {480, 600, 900}) {
        SCOPED_TRACE(width);
        SteppedMotion motion;
        Window w(RideSamples::frame(ridden(700), width), motion, width);
        const RideFrame next = RideSamples::frame(ridden(701), width);
        ASSERT_NE(next.place().timeLeft, w.view->placeBlock()->model().timeLeft);
        w.show(next);
        ASSERT_TRUE(w.view->placeBlock()->timeRoll()->rolling());
        FakeMotion still;
        still.setReduceMotion(true);
        Window rest(next, still, width);
        const double timeRow = next.place().timeSize - 1;
        const double powerRow = next.power().figureSize - 1;
        for (const double progress : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            SCOPED_TRACE(progress);
            motion.stepAll(progress);
            EXPECT_EQ(around(w.place(), timeRow), around(rest.place(), timeRow));
            EXPECT_EQ(around(w.view->powerBlock()->grab().toImage(), powerRow),
                      around(rest.view->powerBlock()->grab().toImage(), powerRow));
        }
        // The roll did show between the rows.
        motion.stepAll(0.5);
        EXPECT_NE(w.place(), rest.place());
    }
}

TEST_F(RideWindowMotionTest, ATimeLeftChangingItsLengthRollsFromWhereTheOldOneStoodInTheWindow)
{
    // The block is as wide as its time row, right-aligned in the window: a
    // time left of another length moves its left edge.
    struct Case {
        const char* from;
        const char* to;
    };
    for (const Case& c : {Case{"10:00", "9:59"}, Case{"1:39:59", "10:00"}, Case{"9:50", "1:40:00"},
                          Case{"9:59", "10:00"}}) {
        SCOPED_TRACE(std::string(c.from) + " > " + c.to);
        const auto showing = [](const char* timeLeft) {
            RideFrame frame = frameAt(700);
            frame.state.timeLeft = QString::fromUtf8(timeLeft);
            // No next step: the time row is the block's widest.
            frame.state.next.reset();
            return frame;
        };
        SteppedMotion motion;
        Window w(showing(c.from), motion);
        const QImage before = w.view->grab().toImage();
        const int leftBefore = w.view->placeBlock()->geometry().left();

        w.show(showing(c.to));
        NumberRoll* time = w.view->placeBlock()->timeRoll();
        ASSERT_TRUE(time->rolling());
        ASSERT_EQ(time->progress(), 0);
        // The roll's first frame is the old time left at rest, in its place.
        EXPECT_TRUE(w.view->grab().toImage() == before) << "the first frame";

        // At rest the window is what a window that showed the new time left
        // without a roll shows, its block laid out for it.
        motion.endAll();
        QApplication::processEvents();
        ASSERT_FALSE(time->rolling());
        FakeMotion still;
        still.setReduceMotion(true);
        Window rest(showing(c.to), still);
        EXPECT_NE(rest.view->placeBlock()->geometry().left(), leftBefore) << "the block moves with the length";
        EXPECT_EQ(w.view->placeBlock()->geometry(), rest.view->placeBlock()->geometry());
        EXPECT_TRUE(w.view->grab().toImage() == rest.view->grab().toImage()) << "at rest";
    }
}

TEST_F(RideWindowMotionTest, OnlyANewStripStateAnimatesAndReduceMotionNever)
{
    FakeMotion motion;
    Window w(frameAt(700), motion);

    // The same second rendered again (the pin toggled): nothing rolls.
    RideFrame pinned = frameAt(700);
    pinned.onTop = true;
    w.show(pinned);
    EXPECT_TRUE(motion.runs.isEmpty());

    // A new second rolls with the spring and the fake ends it at rest.
    w.show(frameAt(701));
    EXPECT_FALSE(motion.runs.isEmpty());
    EXPECT_FALSE(w.view->placeBlock()->timeRoll()->rolling());

    // The rider raises the intensity: the stepper's figure rolls too.
    motion.runs.clear();
    RideFrame harder = RideSamples::frame(ridden(701).adjustIntensity(1), 600);
    w.show(harder);
    NumberRoll* intensity = w.view->inlineControls()->intensityRoll();
    EXPECT_EQ(intensity->text(), harder.controls(false).intensity);
    EXPECT_FALSE(motion.runs.isEmpty());

    // With Reduce Motion the next second shows at once.
    motion.runs.clear();
    motion.setReduceMotion(true);
    const RideFrame later = RideSamples::frame(ridden(702).adjustIntensity(2), 600);
    w.show(later);
    EXPECT_TRUE(motion.runs.isEmpty());
    EXPECT_EQ(w.view->placeBlock()->timeRoll()->text(), *later.place().timeLeft);
    EXPECT_EQ(intensity->text(), later.controls(false).intensity);
    EXPECT_FALSE(w.view->placeBlock()->timeRoll()->rolling());
}

TEST_F(RideWindowMotionTest, TheIntensityChipGrowsInAndShrinksAwayWithTheSpring)
{
    SteppedMotion motion;
    Window w(frameAt(700), motion);
    PlaceBlockView* place = w.view->placeBlock();
    ASSERT_FALSE(place->model().intensityChip);

    w.show(RideSamples::frame(ridden(701).adjustIntensity(1), 600));
    ASSERT_TRUE(place->model().intensityChip);
    motion.stepAll(0.5);
    EXPECT_DOUBLE_EQ(place->chipScale(), 0.5);
    motion.endAll();
    EXPECT_DOUBLE_EQ(place->chipScale(), 1);

    // Back at 100 %: the model has no chip at once, the drawn one shrinks away.
    motion.runs.clear();
    w.show(frameAt(702));
    EXPECT_FALSE(place->model().intensityChip);
    EXPECT_TRUE(place->chipLeaving());
    motion.stepAll(0.75);
    EXPECT_DOUBLE_EQ(place->chipScale(), 0.25);
    motion.endAll();
    EXPECT_FALSE(place->chipLeaving());
}
