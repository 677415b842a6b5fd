// What a riding second repaints in the ride window: only the blocks whose
// content changed, a figure that keeps its width only where its roll draws,
// and never the toolbar or the window's background as a whole. What the
// window shows after any run of seconds is what a fresh window shows.

#include "platform/FakeMotion.h"
#include "screens/ride/RideBlocks.h"
#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RideSamples.h"
#include "screens/ride/RideWindowView.h"
#include "screens/ride/ViewSwitcher.h"
#include "shell/Fonts.h"
#include "shell/NumberRoll.h"
#include "SteppedMotion.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>

#include <map>

using namespace veltrano;

namespace {

RideRecorder ridden(qint64 seconds) { return RideSamples::ridden(RideSamples::plannedTimeline(), seconds); }
RideFrame frameAt(qint64 seconds) { return RideSamples::frame(ridden(seconds), 600); }

// The region each widget was asked to paint, in its own coordinates.
class PaintLog final : public QObject {
public:
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            painted[watched] += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion of(const QObject* widget) const
    {
        const auto found = painted.find(widget);
        return found == painted.end() ? QRegion() : found->second;
    }
    std::map<const QObject*, QRegion> painted;
};

struct Window {
    Window(RideFrame frame, Motion& motion)
        : source(frame)
    {
        view = new RideWindowView(source, motion, &host);
        host.resize(600, view->sizeHint().height());
        view->resize(host.size());
        host.show();
        settle();
    }
    void show(RideFrame frame)
    {
        source.setFrame(std::move(frame));
        settle();
    }
    // A render and the repaint it asks for each take a pass of the event
    // loop, the first exposure a few.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // What the window really shows: its backing store, not a fresh render.
    QImage shown() const { return host.screen()->grabWindow(host.winId()).toImage(); }

    FixedRideDisplaySource source;
    QWidget host;
    RideWindowView* view = nullptr;
};

// The roll's area grown by the pixel its repaint adds around it.
QRegion around(const NumberRoll* roll) { return QRegion(roll->area().toAlignedRect().adjusted(-1, -1, 1, 1)); }

class RideWindowRepaintTest : public ::testing::Test {
protected:
    void SetUp() override { Fonts::load(); }
};

} // namespace

TEST_F(RideWindowRepaintTest, ASecondRepaintsTheChangedFiguresWhereTheyRollAndNoMore)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        FakeMotion motion;
        motion.setReduceMotion(reduce);
        Window w(frameAt(700), motion);
        RideFrame next = frameAt(701);
        next.reading.cadence = *next.reading.cadence + 1;
        ASSERT_NE(next.place().timeLeft, w.view->placeBlock()->model().timeLeft);
        ASSERT_NE(next.readouts().cadence.value, w.view->cadenceReadout()->model().value);

        PaintLog log;
        w.show(next);
        // The toolbar and the window's background outside the blocks stay as they were.
        EXPECT_TRUE(log.of(w.view->titleLabel()).isEmpty());
        EXPECT_TRUE(log.of(w.view->pinButton()).isEmpty());
        EXPECT_TRUE(log.of(w.view->viewSwitcher()).isEmpty());
        EXPECT_FALSE(log.of(w.view).intersects(QRect(0, 0, w.view->width(), w.view->titleLabel()->height())));
        // The figures repaint where their rolls draw, not their whole blocks.
        EXPECT_EQ(log.of(w.view->placeBlock()) - around(w.view->placeBlock()->timeRoll()), QRegion());
        for (const ReadoutView* readout : {w.view->cadenceReadout(), w.view->heartReadout()})
            EXPECT_EQ(log.of(readout) - around(readout->valueRoll()), QRegion());
        // The chart moved on: it repaints.
        EXPECT_FALSE(log.of(w.view->chartBlock()).isEmpty());
    }
}

TEST_F(RideWindowRepaintTest, WhatTheWindowShowsAfterRollingSecondsIsWhatAFreshWindowShows)
{
    // Seconds in which the rider raises the intensity, the cadence gains a
    // digit and loses it again, and then only the figures roll in place.
    std::vector<RideFrame> seconds{frameAt(701)};
    for (qint64 s = 702; s <= 707; ++s)
        seconds.push_back(RideSamples::frame(ridden(s).adjustIntensity(1), 600));
    seconds[2].reading.cadence = 99;
    seconds[3].reading.cadence = 100;
    seconds[4].reading.cadence = 98;
    // The averages in the hints hold, so that only the figures change.
    const RideFrame first = frameAt(700);
    for (RideFrame& frame : seconds)
        frame.averages = first.averages;

    SteppedMotion motion;
    Window w(first, motion);
    for (const RideFrame& frame : seconds) {
        motion.runs.clear();
        w.show(frame);
        // Half way through the roll, then at rest.
        motion.stepAll(0.5);
        Window::settle();
        motion.endAll();
        Window::settle();
    }
    FakeMotion still;
    still.setReduceMotion(true);
    Window fresh(seconds.back(), still);
    // The window shown last is the active one, with the keyboard and its ring
    // on the pin; the rolls are what is compared.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    Window::settle();
    EXPECT_EQ(w.shown(), fresh.shown());
}
