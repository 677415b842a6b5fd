// The strip's views on a real ride session (simulated trainer and strap, time
// moved by hand, a scripted workout): what the blocks say second by second, the
// ride buttons acting as the hot keys do, the end confirmation, the mini
// strip's levels on a narrow screen and one render per ride second.

#include "../ride/Fixtures.h"
#include "RideSessionRig.h"
#include "TestHelpers.h"
#include "base/Text.h"

#include "model/StripController.h"
#include "ride/RideText.h"
#include "model/StripPanel.h"
#include "platform/FakeMotion.h"
#include "platform/FakeScreenSource.h"
#include "screens/ride/IntervalBlock.h"
#include "screens/ride/StripBlocks.h"
#include "screens/strip/GlassButton.h"
#include "screens/strip/MiniStrip.h"
#include "screens/strip/StripControlsRow.h"
#include "screens/strip/StripRight.h"
#include "screens/strip/StripSource.h"
#include "screens/strip/StripView.h"
#include "platform/ReduceMotion.h"
#include "shell/Fonts.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::test;

namespace {

using Item = MiniLevels::Item;

// Warm-up 150 W, an interval at 250 W, cool-down 100 W; a minute each.
Timeline workout()
{
    return makeTimeline({{60, 150}, {60, 250, true}, {60, 100}});
}

class StripViewTest : public ::testing::Test {
protected:
    explicit StripViewTest(QRect visible = QRect(0, 0, 1440, 875))
    {
        screens.set({{QStringLiteral("Built-in"), visible}});
        installStripView(strip, *rig.bluetooth, rig.clock);
        // Changes apply at once; the hover fade has a test of its own.
        ReduceMotion::shared().setOn(true);
        installTranslation(*QCoreApplication::instance(), {}, VELTRANO_TEST_CATALOGUES);
    }
    ~StripViewTest() override
    {
        ReduceMotion::shared().setOn(false);
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        strip.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A planned ride shown in `view`, riding on target at 150 W.
    void start(RideView view, const Timeline& timeline = workout())
    {
        rig.pedalling = std::pair{90, 150};
        RideSession& session = rig.ride(RideRecorder(QStringLiteral("ride-1"), kStart, timeline));
        strip.show(&session, [this] { ++ends; });
        strip.setView(view);
        settle();
    }
    void settle() { QCoreApplication::processEvents(); }
    void ride(double seconds)
    {
        rig.advance(seconds);
        settle();
    }

    StripView& view() const
    {
        StripView* found = strip.panel()->findChild<StripView*>();
        EXPECT_TRUE(found);
        return *found;
    }
    RideSession& session() const { return *rig.session; }
    StripControlsRow& controls() const
    {
        return strip.placement().compact ? *view().mini()->controls() : *view().right()->controls();
    }
    GlassButton* button(const QString& symbol) const
    {
        for (GlassButton* b : controls().buttons())
            if (b->button().symbol == symbol && b->isVisible())
                return b;
        return nullptr;
    }
    void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    QString spoken(Item item) const { return view().mini()->block(item)->accessibleName(); }
    void hover(bool on)
    {
        strip.setHovering(on);
        settle();
    }

    SessionRig rig;
    QTemporaryDir dir;
    SettingsPreferences preferences{dir.filePath(QStringLiteral("preferences.ini"))};
    FakeScreenSource screens;
    FakeMotion motion;
    StripController strip{preferences, screens, motion};
    int ends = 0;
};

TEST_F(StripViewTest, MiniSaysWhereTheRiderIsSecondBySecond)
{
    start(RideView::mini);
    ride(5);
    const StripFrame frame = *view().frame();
    EXPECT_EQ(frame.state.powerNote, PowerNote::onTarget());
    EXPECT_EQ(RidePower::color(frame.state.powerNote), Theme::Color::green);
    EXPECT_EQ(spoken(Item::segment), QString("Steady, 55 seconds left"));
    EXPECT_EQ(spoken(Item::elapsed), QString("Elapsed, 5 seconds"));
    EXPECT_EQ(spoken(Item::power), QString("Power, 150, / 150 W"));
    EXPECT_EQ(spoken(Item::cadence), QString("Cadence, 90, rpm"));

    // Off target by 12 W.
    rig.pedalling = std::pair{90, 162};
    ride(4);
    EXPECT_EQ(view().frame()->state.powerNote, PowerNote::gap(QStringLiteral("+12 W")));
    EXPECT_EQ(RidePower::color(view().frame()->state.powerNote), Theme::Color::yellow);

    // Ten seconds before the interval: a bare clock in cyan.
    ride(41);
    EXPECT_TRUE(view().frame()->state.title.is<StripTitle::Changing>());
    EXPECT_EQ(view().frame()->state.timeLeft, QString("0:10"));
    EXPECT_EQ(spoken(Item::segment), QString("Interval in 0:10, 10 seconds left"));
}

TEST_F(StripViewTest, FullStripBlocksSecondBySecond)
{
    start(RideView::strip);
    ride(5);
    StripPowerBlockView& power = *view().powerBlock();
    EXPECT_EQ(power.model().color, Theme::Color::green) << "on target";
    EXPECT_EQ(power.model().figure, QString("150"));
    EXPECT_EQ(power.model().target, QString("/ 150 W"));
    EXPECT_FALSE(view().intervalBlock()->isHidden());
    EXPECT_EQ(view().intervalBlock()->accessibleName(), view().intervalBlock()->model().spoken);
    EXPECT_EQ(view().cadenceBlock()->model().value, 90);
    EXPECT_EQ(power.accessibleName(), power.model().spoken);

    rig.pedalling = std::pair{90, 162};
    ride(4);
    EXPECT_EQ(power.model().color, Theme::Color::yellow);
    ASSERT_TRUE(power.model().note);
    EXPECT_EQ(power.model().note->text, QString("+12 W"));

    // Paused: the secondary time and the paused hint.
    rig.press(HotkeyAction::pause);
    settle();
    const IntervalBlockModel paused = view().intervalBlock()->model();
    EXPECT_EQ(paused.title, QString("Paused"));
    EXPECT_EQ(paused.timeColor, Theme::Color::secondaryText);
    ASSERT_TRUE(paused.hint);
    EXPECT_TRUE(paused.hint->text.contains(QString("to resume"))) << paused.hint->text.toStdString();
    rig.press(HotkeyAction::pause);

    // Ten seconds before the change: cyan, the bare clock.
    ride(41);
    const IntervalBlockModel changing = view().intervalBlock()->model();
    EXPECT_EQ(changing.titleColor, Theme::Color::cyan);
    EXPECT_EQ(changing.timeLeft, QString("0:10"));
}

TEST_F(StripViewTest, TrainerDroppedShowsReconnecting)
{
    start(RideView::strip);
    ride(3);
    rig.sim->dropLink(kSimTrainer);
    rig.sim->setInRange(kSimTrainer, false);
    ride(2);
    EXPECT_EQ(view().frame()->state.powerNote, PowerNote::reconnecting());
    EXPECT_EQ(view().powerBlock()->model().color, Theme::Color::red);
    ASSERT_TRUE(view().powerBlock()->model().note);
    EXPECT_TRUE(view().powerBlock()->model().note->text.contains(QString("Trainer")))
        << view().powerBlock()->model().note->text.toStdString();
    // No power reading: the red bar in the power block, "—" in the mini strip.
    EXPECT_EQ(view().powerBlock()->model().figure, std::nullopt);
    EXPECT_EQ(view().frame()->powerFigure, QString("—"));
    // Still not found a while later: the yellow trainer line, over the paused hint.
    rig.pedalling.reset();
    ride(60);
    ASSERT_TRUE(rig.bluetooth->trainerNotFound());
    const IntervalBlockModel block = view().intervalBlock()->model();
    ASSERT_TRUE(block.hint);
    EXPECT_TRUE(block.hintIsTrainer);
    EXPECT_EQ(block.hint->color, Theme::Color::yellow);
}

TEST_F(StripViewTest, ControlDeniedShowsTheNoticeUntilErgIsOff)
{
    rig.sim->script(kSimTrainer, 0x00, SimReply::refuse(0x05));
    start(RideView::strip);
    ride(4);
    ASSERT_TRUE(rig.bluetooth->controlDenied());
    EXPECT_TRUE(view().notice()->isVisible() || !view().notice()->isHidden());
    EXPECT_TRUE(view().intervalBlock()->isHidden());
    EXPECT_TRUE(view().notice()->model().message.startsWith(QString("Trainer is being controlled")))
        << view().notice()->model().message.toStdString();

    click(view().notice()->rideWithoutErgButton());
    settle();
    EXPECT_FALSE(session().ergOn());
    EXPECT_TRUE(view().notice()->isHidden());
    EXPECT_FALSE(view().intervalBlock()->isHidden()) << "ERG off: the interval block, though control is denied";
    EXPECT_EQ(view().right()->ergText(), QString("ERG off"));
}

TEST_F(StripViewTest, ButtonsActAsTheHotKeysDo)
{
    start(RideView::strip);
    ride(3);
    hover(true);
    EXPECT_EQ(view().hoverProgress(), 1);

    click(button("pause.fill"));
    EXPECT_TRUE(session().recorder().state().isPaused());
    ASSERT_TRUE(button("play.fill"));
    EXPECT_EQ(button("play.fill")->toolTip(), QString("Resume"));
    click(button("play.fill"));
    EXPECT_FALSE(session().recorder().state().isPaused());

    click(button("plus"));
    EXPECT_EQ(session().recorder().intensityPercent(), 101);
    click(button("minus"));
    EXPECT_EQ(session().recorder().intensityPercent(), 100);

    click(button("bolt.fill"));
    EXPECT_FALSE(session().ergOn());
    EXPECT_EQ(view().right()->ergText(), QString("ERG off"));

    click(button("forward.end.fill"));
    EXPECT_EQ(session().recorder().segmentIndex(), 1);

    click(button("arrow.up.to.line"));
    EXPECT_EQ(strip.placement().edge, StripPlacement::Edge::top);
    ASSERT_TRUE(button("arrow.down.to.line"));
    EXPECT_EQ(button("arrow.down.to.line")->accessibleName(), QString("Move to bottom"));

    for (GlassButton* b : controls().buttons()) {
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(b->testAttribute(Qt::WA_AlwaysShowToolTips));
    }
}

TEST_F(StripViewTest, SlidesInFromBeyondTheEdgeAndMovesOnTheStripCurve)
{
    start(RideView::window);
    ride(1);
    // The panel's own motion: under Reduce Motion it would only fade in, and move at once.
    ReduceMotion::shared().setOn(false);
    strip.setView(RideView::strip);
    const QList<QPointF> curve{{0.2, 0.9}, {0.25, 1.0}, {1, 1}};
    const FakeMotion::Animation slide = motion.animations.last();
    EXPECT_EQ(slide.to, QRect(-6, 757, 1452, 124));
    EXPECT_EQ(slide.from, slide.to.translated(0, 40));
    EXPECT_EQ(slide.fromOpacity, 0);
    EXPECT_EQ(slide.opacity, 1.0);
    EXPECT_EQ(slide.seconds, 0.5);
    EXPECT_EQ(slide.curve.toCubicSpline(), curve);

    ReduceMotion::shared().setOn(true);
    hover(true);
    ReduceMotion::shared().setOn(false);
    click(button("arrow.up.to.line"));
    const FakeMotion::Animation move = motion.animations.last();
    EXPECT_EQ(move.to, QRect(-6, -6, 1452, 124));
    EXPECT_EQ(move.seconds, 0.32);
    EXPECT_EQ(move.curve.toCubicSpline(), curve);
}

TEST_F(StripViewTest, EndingAsksFirstAndAViewChangeClosesTheQuestion)
{
    start(RideView::strip);
    ride(2);
    hover(true);
    click(button("stop.fill"));
    EXPECT_TRUE(view().confirmingEnd());
    EXPECT_TRUE(controls().buttons().empty());
    click(controls().cancelButton());
    EXPECT_FALSE(view().confirmingEnd());

    click(button("stop.fill"));
    hover(false);
    EXPECT_TRUE(view().confirmingEnd()) << "leaving keeps an open question";
    EXPECT_EQ(view().hoverProgress(), 1) << "and the controls with it";
    EXPECT_TRUE(controls().endButton()->isVisible());

    strip.setView(RideView::mini);
    settle();
    EXPECT_FALSE(view().confirmingEnd()) << "a view change closes it";

    hover(true);
    click(button("stop.fill"));
    click(controls().endButton());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(rig.outcomes.size(), 0u) << "the owner's end action ends the ride";
}

TEST_F(StripViewTest, RightSideSaysTheKeysAndTheErgState)
{
    start(RideView::strip);
    ride(1);
    EXPECT_EQ(view().right()->hint(), QString::fromUtf8("Ctrl+Alt + Space · ↑↓ · → · E · 1 2 3"));
    EXPECT_EQ(view().right()->ergText(), QString("ERG"));
    EXPECT_TRUE(view().right()->status()->isVisible());
    EXPECT_FALSE(view().right()->controls()->isVisible());
}

TEST_F(StripViewTest, FreeRideSaysErgOff)
{
    start(RideView::strip, Timeline{});
    ride(2);
    EXPECT_TRUE(view().frame()->state.title.is<StripTitle::FreeRide>());
    EXPECT_EQ(view().right()->ergText(), QString("ERG off"));
}

TEST_F(StripViewTest, HoverFadesOverItsTime)
{
    ReduceMotion::shared().setOn(false);
    start(RideView::strip);
    ride(1);
    strip.setHovering(true);
    view().refresh(); // without running the event loop, so no animation step has passed yet
    EXPECT_LT(view().hoverProgress(), 1) << "the controls come in over 0.18 s";
    ASSERT_TRUE(processEventsUntil([&] { return view().hoverProgress() == 1; }, 2000));
    EXPECT_FALSE(view().right()->status()->isVisible());
}

TEST_F(StripViewTest, OneRenderPerRideSecondUnderReduceMotion)
{
    start(RideView::strip);
    strip.panel()->show();
    ride(1);
    ASSERT_TRUE(processEventsUntil([&] { return view().paints() > 0; }));
    for (int pass = 0; pass < 3; ++pass)
        settle();
    const int before = view().paints();
    for (int tick = 0; tick < 10; ++tick)
        ride(1);
    settle();
    EXPECT_EQ(view().paints() - before, 10);
}

// A 500-point screen: the mini strip drops parts until it fits, while the
// width it reports is still that of everything. (With this look everything
// fits on an 800-point screen.)
class NarrowScreen : public StripViewTest {
protected:
    NarrowScreen()
        : StripViewTest(QRect(0, 0, 500, 600))
    {
    }
};

TEST_F(NarrowScreen, MiniShowsTheFirstLevelThatFits)
{
    start(RideView::mini);
    ride(3);
    const MiniStrip& mini = *view().mini();
    ASSERT_EQ(strip.miniLimit(), 476);
    EXPECT_EQ(strip.miniWidth(), mini.widths()[0]);
    EXPECT_GT(mini.widths()[0], 476) << "everything does not fit";
    EXPECT_EQ(mini.level(), MiniLevels::choose(mini.widths(), 476));
    EXPECT_GT(mini.level(), 0);
    EXPECT_LE(mini.widths()[std::size_t(mini.level())], 476);
    // The panel stays at the limit's width, the capsule centred in it.
    EXPECT_EQ(strip.panel()->width(), 476 + 2 * int(PanelSurface::shadowMargin));
    EXPECT_NEAR(mini.capsule().center().x(), mini.width() / 2.0, 1);
}

} // namespace

namespace {

// The mini strip on a fixed frame: a critically low strap battery follows the
// heart rate, and its sentence joins the heart-rate block's.
TEST(MiniStripBattery, CriticalStrapFollowsTheHeartRate)
{
    StripFrame frame;
    frame.placement.compact = true;
    frame.view = RideView::mini;
    frame.reading = {200, 90, 141};
    frame.powerFigure = QStringLiteral("200");
    frame.miniLimit = 1416;
    FixedStripSource source(frame);
    StripView view(source);
    view.resize(1000, 80);
    view.refresh();
    const double without = view.mini()->widths()[0];
    EXPECT_EQ(source.miniWidth, without) << "the natural width is reported";

    frame.strapBattery = BatteryDisplay{9, false, BatteryDisplay::Freshness::live()};
    source.setFrame(frame);
    EXPECT_GT(view.mini()->widths()[0], without);
    EXPECT_TRUE(view.mini()->block(MiniLevels::Item::heartRate)->accessibleName().contains(QStringLiteral("critically low")))
        << view.mini()->block(MiniLevels::Item::heartRate)->accessibleName().toStdString();
}

} // namespace

namespace {

// The mini strip on the real fonts: its width follows the number of
// characters of its figures (power, target, cadence, heart rate, the
// countdown in the title, time left and elapsed), never which digits they
// show, so the capsule holds still second by second.
TEST(MiniStripWidth, FiguresOfOneLengthGiveOneWidth)
{
    ASSERT_TRUE(Fonts::load());
    const auto showing = [](const QString& d) {
        // `d` gives each figure its digits: Inter's 1 is narrow, its 0 wide.
        const auto n = [&](int count) { return QString(d).left(count); };
        StripFrame frame;
        frame.placement.compact = true;
        frame.view = RideView::mini;
        frame.reading = {n(3).toInt(), n(2).toInt(), n(3).toInt()};
        frame.powerFigure = n(3);
        frame.targetWatts = n(3).toInt();
        const QString clock = QStringLiteral("0:%1").arg(n(2));
        frame.state.title = StripTitle::changing(QStringLiteral("Threshold"), clock);
        frame.state.timeLeft = clock;
        frame.state.elapsed = QStringLiteral("%1:%2").arg(n(2), d.right(2));
        frame.miniLimit = 1416;
        return frame;
    };
    FixedStripSource source(showing(QStringLiteral("888")));
    StripView view(source);
    view.resize(1200, 80);
    view.refresh();
    const double width = view.mini()->widths()[0];
    for (const char* digits : {"111", "171", "404", "999", "213", "560"}) {
        SCOPED_TRACE(digits);
        source.setFrame(showing(QString::fromLatin1(digits)));
        EXPECT_EQ(view.mini()->widths()[0], width);
        EXPECT_EQ(source.miniWidth, width);
    }
}

} // namespace
