// What a riding second repaints, under an animation clock of the test's own
// driving the real Qt animations: the heart's pulse repaints only its glyph,
// in a few frames a beat and none between beats; a new second's figures roll
// repainting only their own rectangles, and stop repainting once they have
// settled. A strip's new second repaints only the figures that change (and
// a block whose figure gains a digit, whole). The strip's figures roll as the ride window's do, the mini
// strip's too, and none of them under Reduce Motion. The strip's power note
// wraps to a second line rather than being cut.

#include "platform/Motion.h"
#include "platform/ReduceMotion.h"
#include "ride/StripFrame.h"
#include "screens/Pulse.h"
#include "screens/ride/IntervalBlock.h"
#include "screens/ride/RideBlocks.h"
#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RideSamples.h"
#include "screens/ride/RideWindowView.h"
#include "screens/ride/StripBlocks.h"
#include "screens/strip/MiniStrip.h"
#include "screens/strip/StripRight.h"
#include "screens/strip/StripSource.h"
#include "screens/strip/StripView.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/NumberRoll.h"

#include <QAnimationDriver>
#include <QApplication>
#include <QImage>
#include <QPaintEvent>

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

class ManualAnimationDriver final : public QAnimationDriver {
public:
    ManualAnimationDriver() { FrameClock::setManual(true); }
    ~ManualAnimationDriver() override { FrameClock::setManual(false); }
    qint64 elapsed() const override { return m_elapsed; }
    void step(qint64 ms)
    {
        QCoreApplication::processEvents(); // animations start at the next turn of the loop
        m_elapsed += ms;
        advance();
        FrameClock::stepAll(ms);
        QCoreApplication::processEvents(); // the repaints they asked for
    }

private:
    qint64 m_elapsed = 0;
};

// Every paint event of `window`'s widgets, as a region of the window.
class Paints final : public QObject {
public:
    explicit Paints(QWidget* window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~Paints() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == m_window)
            region += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(m_window, QPoint()));
        return false;
    }
    QRegion take() { return std::exchange(region, {}); }

    QRegion region;

private:
    QWidget* m_window;
};

// `area` of `widget` as a region of its window, a pixel wider on every side.
QRegion inWindow(const QWidget* widget, const QRectF& area)
{
    return QRegion(area.toAlignedRect().adjusted(-1, -1, 1, 1).translated(widget->mapTo(widget->window(), QPoint())));
}

class RepaintTest : public ::testing::Test {
protected:
    RepaintTest()
    {
        Fonts::load();
        driver.install();
        motion.setReduceMotion(false);
    }
    ~RepaintTest() override
    {
        driver.uninstall();
        motion.setReduceMotion(false);
    }

    static RideFrame rideAt(qint64 seconds)
    {
        RideFrame frame = RideSamples::frame(RideSamples::ridden(RideSamples::plannedTimeline(), seconds), 600);
        frame.view = RideView::strip;
        return frame;
    }
    static StripFrame stripAt(qint64 seconds, bool compact, const std::function<void(RideFrame&)>& change = {})
    {
        RideFrame frame = rideAt(seconds);
        if (change)
            change(frame);
        return StripFrame::from(frame, StripPlacement{StripPlacement::Edge::bottom, compact}, false, std::nullopt);
    }

    ManualAnimationDriver driver;
    QtMotion motion;
};

// A strip shown on its own, with its animations live.
struct Strip {
    Strip(StripFrame frame, Motion& motion)
        : source(std::move(frame))
    {
        source.reduce = false;
        view = new StripView(source, motion, nullptr, &host);
        host.resize(1452, 124);
        view->resize(host.size());
        host.show();
        QApplication::processEvents();
    }
    void show(StripFrame frame)
    {
        source.setFrame(std::move(frame));
        QApplication::processEvents();
    }

    FixedStripSource source;
    QWidget host;
    StripView* view = nullptr;
};

TEST_F(RepaintTest, TheHeartRepaintsOnlyItsGlyphAndRestsBetweenBeats)
{
    // A heart at 60 beats a minute: one beat a second.
    Strip strip(stripAt(700, false, [](RideFrame& f) { f.reading.heartRate = 60; }), motion);
    HeartBlockView& heart = *strip.view->heartBlock();
    ASSERT_TRUE(heart.pulsing());
    Paints paints(&strip.host);
    driver.step(0);
    paints.take();

    const Pulse::Beat beat = Pulse::beat(1);
    const QRegion glyph = inWindow(&heart, heart.pulse()->area());
    ASSERT_FALSE(glyph.isEmpty());
    int frames = 0;
    int still = 0;    // steps in a row without a paint
    int longest = 0;
    for (int step = 0; step < 3 * 60; ++step) {
        driver.step(16);
        const QRegion painted = paints.take();
        EXPECT_EQ(painted.subtracted(glyph), QRegion()) << "step " << step << " painted beyond the heart";
        if (painted.isEmpty()) {
            longest = std::max(longest, ++still);
        } else {
            ++frames;
            still = 0;
        }
    }
    // A beat of a few frames, then the heart still: the rest until the next
    // beat is a timer of its own, so no animation step repaints it meanwhile.
    EXPECT_GE(frames, 2);
    EXPECT_LE(frames, beat.frames + 1);
    EXPECT_GE(longest * 16, 2000);
}

TEST_F(RepaintTest, ARideWindowSecondRollsOnlyTheFiguresThatChange)
{
    FixedRideDisplaySource source(rideAt(700));
    QWidget host;
    auto* view = new RideWindowView(source, motion, &host);
    host.resize(600, view->sizeHint().height());
    view->resize(host.size());
    host.show();
    QApplication::processEvents();
    Paints paints(&host);

    source.setFrame(rideAt(701));
    driver.step(0);
    paints.take(); // the new second's models, painted whole once
    const std::vector<std::pair<const QWidget*, NumberRoll*>> rolls{
        {view->powerBlock(), view->powerBlock()->figureRoll()},
        {view->powerBlock(), view->powerBlock()->targetRoll()},
        {view->placeBlock(), view->placeBlock()->timeRoll()},
        {view->cadenceReadout(), view->cadenceReadout()->valueRoll()},
        {view->heartReadout(), view->heartReadout()->valueRoll()}};
    QRegion figures;
    bool rolling = false;
    for (const auto& [owner, roll] : rolls) {
        figures += inWindow(owner, roll->area());
        rolling = rolling || roll->rolling();
    }
    ASSERT_TRUE(rolling);

    int frames = 0;
    int lastFrame = 0;
    for (int step = 1; step <= 90; ++step) {
        driver.step(16);
        const QRegion painted = paints.take();
        EXPECT_EQ(painted.subtracted(figures), QRegion()) << "step " << step << " painted beyond the figures";
        if (!painted.isEmpty()) {
            ++frames;
            lastFrame = step;
        }
    }
    EXPECT_GE(frames, 5);
    // Once the spring has settled to within half a pixel, nothing more.
    EXPECT_LE(lastFrame * 16, Look::springDurationMs() + 16);
    for (const auto& [owner, roll] : rolls)
        EXPECT_FALSE(roll->rolling());
}

TEST_F(RepaintTest, TheStripsFiguresRollAsTheWindowsDoButNotUnderReduceMotion)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        Strip full(stripAt(700, false), motion);
        Strip mini(stripAt(700, true), motion);
        for (Strip* strip : {&full, &mini})
            strip->source.reduce = reduce;
        full.show(stripAt(701, false));
        mini.show(stripAt(701, true));

        StripPowerBlockView& power = *full.view->powerBlock();
        EXPECT_EQ(power.figureRoll()->rolling(), !reduce);
        EXPECT_EQ(power.figureRoll()->text(), *power.model().figure) << "the figure is the new one at once";
        MiniStrip& strip = *mini.view->mini();
        EXPECT_EQ(strip.roll(MiniStrip::Figure::elapsed)->rolling(), !reduce);
        EXPECT_EQ(strip.roll(MiniStrip::Figure::timeLeft)->rolling(), !reduce);
        EXPECT_EQ(strip.roll(MiniStrip::Figure::elapsed)->text(), mini.view->frame()->state.elapsed);

        // A render of the same second rolls nothing anew.
        for (int i = 0; i < 60; ++i)
            driver.step(16);
        mini.show(stripAt(701, true));
        EXPECT_FALSE(strip.roll(MiniStrip::Figure::elapsed)->rolling());
    }
}

TEST_F(RepaintTest, AStripFigureRollsBetweenItsCaptionAndItsNoteOnly)
{
    // The power block's caption row above its figure, and its note below.
    const auto around = [](const QImage& image) {
        return std::pair(image.copy(0, 0, image.width(), 14), image.copy(0, 48, image.width(), image.height() - 48));
    };
    Strip full(stripAt(700, false), motion);
    Strip rest(stripAt(701, false), motion);
    full.show(stripAt(701, false));
    const NumberRoll& figure = *full.view->powerBlock()->figureRoll();
    ASSERT_TRUE(figure.rolling());
    const QImage still = rest.view->powerBlock()->grab().toImage();
    int frames = 0;
    for (int step = 0; step < 60 && figure.rolling(); ++step) {
        driver.step(16);
        SCOPED_TRACE(figure.progress());
        const QImage rolling = full.view->powerBlock()->grab().toImage();
        EXPECT_EQ(around(rolling), around(still));
        frames += rolling != still;
    }
    EXPECT_GE(frames, 3) << "the roll showed";
}

TEST_F(RepaintTest, AStripSecondRepaintsOnlyTheFiguresThatChange)
{
    // Power, cadence and heart rate all change; the interval block's clock
    // moves too. A cadence that gains a digit moves its unit: that block
    // repaints whole.
    const auto at = [](qint64 second, int power, int cadence, int heartRate) {
        return stripAt(second, false, [=](RideFrame& f) {
            f.reading.power = power;
            f.reading.cadence = cadence;
            f.reading.heartRate = heartRate;
        });
    };
    for (const int cadence : {97, 101}) {
        SCOPED_TRACE(cadence);
        Strip strip(at(700, 212, 95, 140), motion);
        StripView& view = *strip.view;
        driver.step(0);
        Paints paints(&strip.host);
        const auto inWindowRect = [](const QWidget* w) { return inWindow(w, QRectF(w->rect())); };
        // What may repaint: the rolling figures, the beating heart, the interval block.
        QRegion allowed = inWindowRect(view.intervalBlock())
                          + inWindow(view.heartBlock(), view.heartBlock()->pulse()->area());
        const auto addFigures = [&] {
            allowed += inWindow(view.powerBlock(), view.powerBlock()->figureRoll()->area());
            allowed += inWindow(view.powerBlock(), view.powerBlock()->targetRoll()->area());
            allowed += inWindow(view.cadenceBlock(), view.cadenceBlock()->valueRoll()->area());
            allowed += inWindow(view.heartBlock(), view.heartBlock()->valueRoll()->area());
        };
        addFigures();
        if (cadence > 99)
            allowed += inWindowRect(view.cadenceBlock());

        strip.show(at(701, 234, cadence, 142));
        ASSERT_EQ(view.cadenceBlock()->model().value, cadence);
        ASSERT_TRUE(view.powerBlock()->figureRoll()->rolling());
        QRegion painted = paints.take();
        for (int step = 0; step < 60; ++step) {
            driver.step(16);
            addFigures(); // a rolling figure may draw above and below its place
            painted += paints.take();
        }
        EXPECT_EQ(painted.subtracted(allowed), QRegion()) << "painted beyond what changed";
        EXPECT_FALSE(painted.intersects(inWindowRect(view.right()))) << "the right side did not change";
        if (cadence > 99) {
            const QWidget* block = view.cadenceBlock();
            EXPECT_EQ(QRegion(QRect(block->mapTo(block->window(), QPoint()), block->size())).subtracted(painted),
                      QRegion())
                << "the unit moved along";
        }
    }
}

TEST_F(RepaintTest, TheStripsPowerNoteWrapsToASecondLine)
{
    Strip strip(stripAt(700, false,
                        [](RideFrame& f) {
                            f.state.powerNote = PowerNote::reconnecting();
                            f.trainerName = QStringLiteral("Sim Trainer");
                            f.trainerConnected = false;
                            f.reading.power.reset();
                        }),
                motion);
    StripPowerBlockView& power = *strip.view->powerBlock();
    ASSERT_TRUE(power.model().note);
    const QString note = power.model().note->text;
    const QStringList lines = power.noteLines();
    ASSERT_EQ(lines.size(), 2) << lines.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(lines.join(QLatin1Char(' ')), note) << "the whole note, nothing cut";
    EXPECT_GE(power.height(), power.sizeHint().height());

    // A note too long even for two lines ends the second with an ellipsis.
    StripPowerModel longer = power.model();
    longer.note->text = QStringLiteral("Reconnecting Sim Trainer of the Very Long Name Indeed, Mark Two…");
    power.setModel(longer);
    const QStringList cut = power.noteLines();
    ASSERT_EQ(cut.size(), 2);
    EXPECT_TRUE(cut[1].endsWith(QChar(0x2026)));
}

// Rolling figures and the beating heart step on one frame clock of 30 frames
// a second: what they repaint comes in at most that many passes, however
// their starts fall.
TEST_F(RepaintTest, TheStripsRollsAndHeartRepaintInOneThirtyHertzPass)
{
    const auto at = [](qint64 second, int power) {
        return stripAt(second, false, [=](RideFrame& f) {
            f.reading.power = power;
            f.reading.heartRate = 60;
        });
    };
    Strip strip(at(700, 212), motion);
    StripView& view = *strip.view;
    Paints paints(&strip.host);
    driver.step(0);
    strip.show(at(701, 234));
    ASSERT_TRUE(view.powerBlock()->figureRoll()->rolling());
    ASSERT_TRUE(view.heartBlock()->pulsing());
    paints.take();

    int passes = 0;
    for (int step = 0; step < 120; ++step) { // 600 ms in 5 ms steps
        driver.step(5);
        if (!paints.take().isEmpty())
            ++passes;
    }
    EXPECT_FALSE(view.powerBlock()->figureRoll()->rolling());
    EXPECT_GE(passes, 5);
    EXPECT_LE(passes, 600 / 33 + 1);
}

} // namespace
