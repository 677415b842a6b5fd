/*
 * Checks the ride window and the strip blocks at rest: which controls show at which width, what a
 * click sends, what a screen reader is told and which pixels the chart paints. A fixed frame goes
 * into a FixedRideDisplaySource, the view renders it, and the tests read back widgets, models,
 * images or the calls the source recorded. Renders are deferred, so a changed frame or a moved
 * pointer needs a pass of the event loop before its effect is read. The fixture switches the
 * shared Reduce Motion on and installs translations in the application, then clears both after
 * each test.
 */
#include "base/Text.h"
#include "platform/ReduceMotion.h"
#include "screens/charts/RideChartView.h"
#include "screens/ride/IntervalBlock.h"
#include "screens/ride/RideBlocks.h"
#include "screens/ride/RideControls.h"
#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RidePaint.h"
#include "screens/ride/RideSamples.h"
#include "screens/ride/RideWindowView.h"
#include "screens/ride/StripBlocks.h"
#include "screens/ride/ViewSwitcher.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/ViewMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTranslator>

using namespace veltrano;

namespace {

using Call = FixedRideDisplaySource::Call;
using Action = FixedRideDisplaySource::Action;

// A frame taken 700 s into the planned ride, laid out for the given width. 700 s is 11 min 40 s,
// the time the accessibility test expects in the chart's spoken name.
RideFrame planned(double width)
{
    return RideSamples::frame(RideSamples::ridden(RideSamples::plannedTimeline(), 700), width);
}

// The window inside a larger top-level, so the pointer can leave it.
struct Harness {
    // The view sits at the host's top left in the frame's width; the host is 40 wider and 600
    // high. At 400 wide this leaves x 400 to 439, and the space under the view, where the pointer
    // is outside it.
    explicit Harness(RideFrame frame)
        : source(frame)
    {
        view = new RideWindowView(source, &host);
        host.resize(int(frame.width) + 40, 600);
        view->setGeometry(0, 0, int(frame.width), view->sizeHint().height());
        host.show();
        QApplication::processEvents();
        // The pointer starts outside the window.
        QTest::mouseMove(&host, QPoint(10, 10));
        QApplication::processEvents();
        // The first move lands on the view, near its top left; this one leaves it. For a 400 wide
        // frame the host is 440 wide, so the pointer comes to rest at x 435 and the test begins
        // with nothing hovered.
        QTest::mouseMove(&host, QPoint(host.width() - 5, host.height() - 5));
        QApplication::processEvents();
    }
    // Must stay declared before the host: members are destroyed in reverse order, so the host
    // deletes its child view while the source that view was built on still exists.
    FixedRideDisplaySource source;
    QWidget host;
    RideWindowView* view = nullptr;
};

// Asks Qt's accessibility interface, as a screen reader does, and not the widget's own property,
// so a name derived from a button's text counts too. Without an interface the answer is empty and
// a comparison fails instead of crashing. Qt owns the interface; it is not deleted here.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Without an interface this is a default state, in which no flag is set: checked and disabled both
// read as false.
QAccessible::State accessibleState(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->state() : QAccessible::State();
}

class RideWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fonts::load();
        // This is state of the whole process, not of one window. TearDown sets it to false,
        // whatever it was before, so a test that needs motion has to say so itself.
        ReduceMotion::shared().setOn(true);
        installTranslation(*QCoreApplication::instance(), {}, VELTRANO_TEST_CATALOGUES);
    }
    void TearDown() override
    {
        ReduceMotion::shared().setOn(false);
        // The translators are found as children of the application. findChildren returns a list of
        // its own, so deleting them does not disturb the loop.
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

} // namespace

// 519 and 520 are the two sides of the compact limit. Below it the inline controls and the
// footnote both go, which is why one flag serves for both.
TEST_F(RideWindowTest, WidthGivesClassControlsFootnoteAndHeight)
{
    struct Case {
        int width;
        RideWindowLayout layout;
        int height;
        bool inlineControls;
    };
    const Case cases[] = {
        {519, RideWindowLayout::compact, 231, false},
        {520, RideWindowLayout::regular, 364, true},
        {760, RideWindowLayout::large, 473, true},
    };
    for (const Case& c : cases) {
        Harness h(planned(c.width));
        EXPECT_EQ(h.view->model().m.layout, c.layout) << c.width;
        EXPECT_EQ(h.view->height(), c.height) << c.width;
        EXPECT_EQ(h.view->inlineControls()->isVisible(), c.inlineControls) << c.width;
        EXPECT_EQ(h.view->footnote()->isVisible(), c.inlineControls) << c.width;
        // Holds for the compact case as well: the harness has left the pointer outside, and no
        // confirmation is open to keep the capsule up.
        EXPECT_FALSE(h.view->overlay()->isVisible()) << c.width << h.view->overlayShown() << h.view->frame().hovering << h.view->frame().windowHovering;
    }
}

// The frame says 400, which would be compact, but the view has been neither resized nor shown. Its
// layout and height are those of the 520 case above until it has a measured width.
TEST_F(RideWindowTest, RendersAs520BeforeItIsMeasured)
{
    FixedRideDisplaySource source(planned(400));
    RideWindowView view(source);
    EXPECT_EQ(view.model().m.layout, RideWindowLayout::regular);
    EXPECT_EQ(view.sizeHint().height(), 364);
}

TEST_F(RideWindowTest, PointerShowsTheCompactControlsAndAConfirmationKeepsThem)
{
    Harness h(planned(400));
    QTest::mouseMove(&h.host, QPoint(200, 100));
    QApplication::processEvents();
    EXPECT_TRUE(h.view->overlayShown());
    EXPECT_TRUE(h.view->overlay()->isVisible());

    // Outside in both directions: the view is 400 wide and 231 high in the compact layout, and the
    // host reaches to 440 by 600.
    QTest::mouseMove(&h.host, QPoint(420, 500));
    QApplication::processEvents();
    EXPECT_FALSE(h.view->overlayShown());
    EXPECT_FALSE(h.view->overlay()->isVisible());

    // In again, press End ride: the confirmation alone fills the capsule and stays after the pointer leaves.
    QTest::mouseMove(&h.host, QPoint(200, 100));
    QApplication::processEvents();
    RideControls* controls = h.view->overlayControls();
    // click() presses the button without a mouse event, so the pointer stays where the last move
    // put it and hovering is not disturbed.
    controls->roundEndButton()->click();
    EXPECT_TRUE(h.view->confirmingEnd());
    EXPECT_FALSE(controls->pauseButton()->isVisible());
    EXPECT_TRUE(controls->confirmEndButton()->isVisible());
    EXPECT_TRUE(controls->cancelEndButton()->hasFocus());
    // The same move that hid the capsule before. Now only the open confirmation holds it up.
    QTest::mouseMove(&h.host, QPoint(420, 500));
    QApplication::processEvents();
    EXPECT_TRUE(h.view->overlay()->isVisible());

    // A change of view drops the confirmation, and the capsule goes.
    h.source.changeView(RideView::strip);
    QApplication::processEvents();
    // The pointer is still outside, so once the confirmation is dropped nothing is left to keep
    // the capsule visible.
    EXPECT_FALSE(h.view->confirmingEnd());
    EXPECT_FALSE(h.view->overlay()->isVisible());
}

TEST_F(RideWindowTest, EndRideNeedsTheConfirmation)
{
    Harness h(planned(520));
    RideControls* controls = h.view->inlineControls();
    controls->wideEndButton()->click();
    EXPECT_TRUE(controls->confirmEndButton()->isVisible());
    EXPECT_TRUE(controls->pauseButton()->isVisible()); // wide: the four controls stay
    // The Cancel that shows takes the focus, not the one of the hidden capsule.
    EXPECT_EQ(QApplication::focusWidget(), controls->cancelEndButton());
    // Asking is the view's own affair: until End is pressed, the source hears nothing.
    EXPECT_TRUE(h.source.calls().empty());
    controls->cancelEndButton()->click();
    EXPECT_FALSE(h.view->confirmingEnd());
    EXPECT_TRUE(controls->wideEndButton()->isVisible());
    controls->wideEndButton()->click();
    controls->confirmEndButton()->click();
    // One call in all, though End ride was pressed twice: the round that ended in Cancel left no
    // trace.
    EXPECT_EQ(h.source.calls(), (std::vector<Call>{{Action::endRide, std::nullopt, std::nullopt}}));
    // A click leaves the keyboard where it was: the buttons take the focus by Tab only.
    EXPECT_EQ(controls->confirmEndButton()->focusPolicy(), Qt::TabFocus);
}

// Each click must reach the source as one recorded call, in the order of the clicks. The recording
// source does not answer with a changed frame, so what the view shows afterwards reveals whether
// it waits for the source.
TEST_F(RideWindowTest, ButtonsActThroughTheSource)
{
    Harness h(planned(520));
    RideControls* controls = h.view->inlineControls();
    controls->pauseButton()->click();
    controls->skipButton()->click();
    controls->intensityUp()->click();
    controls->intensityDown()->click();
    controls->ergButton()->click();
    h.view->pinButton()->click();
    h.view->viewSwitcher()->button(RideView::mini)->click();
    // A call carries its action, then a hotkey action for perform, then a view for setView. The
    // parts an action does not use stay empty, and the comparison covers them too.
    const std::vector<Call> expected{
        {Action::perform, HotkeyAction::pause, std::nullopt},
        {Action::perform, HotkeyAction::skip, std::nullopt},
        {Action::perform, HotkeyAction::intensityUp, std::nullopt},
        {Action::perform, HotkeyAction::intensityDown, std::nullopt},
        {Action::perform, HotkeyAction::ergToggle, std::nullopt},
        {Action::toggleWindowOnTop, std::nullopt, std::nullopt},
        {Action::setView, std::nullopt, RideView::mini},
    };
    EXPECT_EQ(h.source.calls(), expected);
    // The switch and the pin follow the source, not their clicks.
    EXPECT_TRUE(h.view->viewSwitcher()->button(RideView::window)->isChecked());
    EXPECT_FALSE(h.view->viewSwitcher()->button(RideView::mini)->isChecked());
    EXPECT_FALSE(h.view->pinButton()->isChecked());
}

TEST_F(RideWindowTest, AccessibleNamesAndStates)
{
    RideFrame frame = planned(520);
    frame.onTop = true;
    Harness h(frame);
    EXPECT_TRUE(accessibleName(h.view->chartBlock()).startsWith("Workout chart. Work 1 of 5, 11 minutes, 40 seconds"))
        << accessibleName(h.view->chartBlock()).toStdString();
    EXPECT_TRUE(accessibleName(h.view->powerBlock()).startsWith("Power, "));
    EXPECT_TRUE(accessibleName(h.view->cadenceReadout()).startsWith("Cadence, "));
    EXPECT_TRUE(accessibleName(h.view->heartReadout()).startsWith("Heart rate, "));
    EXPECT_EQ(accessibleName(h.view->placeBlock()), h.view->placeBlock()->model().spoken);

    RideControls* controls = h.view->inlineControls();
    EXPECT_EQ(accessibleName(controls->pauseButton()), "Pause");
    EXPECT_EQ(controls->pauseButton()->toolTip(), "Pause");
    // With ERG on, the name is plain "ERG" with the checked state, while the tooltip reads "ERG
    // off". In the free ride below, the name itself becomes "ERG off" and the button is disabled.
    EXPECT_EQ(accessibleName(controls->ergButton()), "ERG");
    EXPECT_TRUE(accessibleState(controls->ergButton()).checked);
    EXPECT_EQ(controls->ergButton()->toolTip(), "ERG off");
    EXPECT_EQ(accessibleName(controls->intensityValue()), "Intensity 100 %");
    EXPECT_TRUE(accessibleState(h.view->pinButton()).checked);
    EXPECT_EQ(accessibleName(h.view->pinButton()), "Keep Ride Window on Top");
    EXPECT_EQ(accessibleName(h.view->viewSwitcher()->button(RideView::strip)), "View: Full-Width Strip, 2 of 3");
    EXPECT_TRUE(accessibleState(h.view->viewSwitcher()->button(RideView::window)).checked);

    // A free ride: ERG off, disabled.
    Harness free(RideSamples::frame(RideSamples::ridden(Timeline{}, 120), 520));
    QAbstractButton* erg = free.view->inlineControls()->ergButton();
    EXPECT_EQ(accessibleName(erg), "ERG off");
    EXPECT_FALSE(erg->isEnabled());
    EXPECT_TRUE(accessibleState(erg).disabled);
}

// The name and the tooltip are checked apart, since either can be missing without the other. The
// confirmation's buttons and the capsule's End ride are included although neither the confirmation
// nor the capsule has been called up.
TEST_F(RideWindowTest, EveryControlHasItsHelpAndAccessibleName)
{
    Harness h(planned(520));
    RideControls* controls = h.view->inlineControls();
    RideControls* capsule = h.view->overlayControls();
    struct Case {
        QWidget* control;
        QString name;
        QString help;
    };
    // An empty help is an expectation as well: the intensity figure, the wide End ride, End and
    // Cancel must have no tooltip, while the capsule's round End ride must have one.
    const Case cases[] = {
        {controls->pauseButton(), "Pause", "Pause"},
        {controls->skipButton(), "Skip interval", "Skip interval"},
        {controls->intensityDown(), "Intensity down", "Intensity down"},
        {controls->intensityValue(), "Intensity 100 %", ""},
        {controls->intensityUp(), "Intensity up", "Intensity up"},
        {controls->ergButton(), "ERG", "ERG off"},
        {controls->wideEndButton(), "End ride", ""},
        {controls->confirmEndButton(), "End", ""},
        {controls->cancelEndButton(), "Cancel", ""},
        {capsule->roundEndButton(), "End ride", "End ride"},
        {h.view->pinButton(), "Keep Ride Window on Top", "Keep Ride Window on Top"},
        {h.view->viewSwitcher()->button(RideView::window), "View: Ride Window, 1 of 3", "Ride Window"},
        {h.view->viewSwitcher()->button(RideView::strip), "View: Full-Width Strip, 2 of 3", "Full-Width Strip"},
        {h.view->viewSwitcher()->button(RideView::mini), "View: Mini Strip, 3 of 3", "Mini Strip"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(accessibleName(c.control), c.name);
        EXPECT_EQ(c.control->toolTip(), c.help) << c.name.toStdString();
    }
}

TEST_F(RideWindowTest, TheCompactCapsuleLeavesTheNoticesButtonsWithinReach)
{
    RideFrame frame = planned(400);
    frame.controlDenied = true;
    Harness h(frame);
    QTest::mouseMove(&h.host, QPoint(200, 100));
    QApplication::processEvents();
    ASSERT_TRUE(h.view->overlay()->isVisible());
    ASSERT_TRUE(h.view->notice()->isVisible());
    // The pointer finds each button of the notice, not the capsule over it.
    for (QAbstractButton* button : {h.view->notice()->retryButton(), h.view->notice()->rideWithoutErgButton()}) {
        // childAt takes a point in the host's coordinates and answers with the topmost visible
        // child there. If the capsule took the pointer at this point, it or one of its children
        // would come back instead of the button.
        const QPoint centre = button->mapTo(&h.host, button->rect().center());
        EXPECT_EQ(h.host.childAt(centre), button) << button->text().toStdString();
    }
    // The capsule's row lies inside the window, under the notice.
    const QRect row(h.view->overlayControls()->mapTo(h.view, QPoint(0, 0)), h.view->overlayControls()->size());
    EXPECT_TRUE(h.view->rect().contains(row));
    EXPECT_GE(row.top(), h.view->notice()->geometry().bottom());
}

TEST_F(RideWindowTest, ControlNoticeTakesTheChartsPlace)
{
    RideFrame frame = planned(520);
    frame.controlDenied = true;
    // Markup in the name shows whether the notice takes it as text: the spoken name below must
    // still contain the tags.
    frame.trainerName = "<b>T</b>";
    Harness h(frame);
    EXPECT_TRUE(h.view->notice()->isVisible());
    EXPECT_FALSE(h.view->chartBlock()->isVisible());
    EXPECT_EQ(h.view->notice()->height(), 106);
    EXPECT_TRUE(accessibleName(h.view->notice()).startsWith("<b>T</b> is being controlled"));
    h.view->notice()->rideWithoutErgButton()->click();
    h.view->notice()->retryButton()->click();
    EXPECT_EQ(h.source.calls(), (std::vector<Call>{{Action::rideWithoutErg, std::nullopt, std::nullopt},
                                                   {Action::retryControl, std::nullopt, std::nullopt}}));
    // controlDenied stays true in this frame. Turning ERG off is enough to remove the notice and
    // bring the chart back.
    frame.ergOn = false;
    h.source.setFrame(frame);
    QApplication::processEvents();
    EXPECT_FALSE(h.view->notice()->isVisible());
    EXPECT_TRUE(h.view->chartBlock()->isVisible());
}

TEST_F(RideWindowTest, OutsideTextsShowLiterally)
{
    RideFrame frame = planned(520);
    frame.title = "<b>T</b>";
    frame.trainerConnected = false;
    frame.trainerNotFound = true;
    Harness h(frame);
    EXPECT_EQ(accessibleName(h.view->titleLabel()), "<b>T</b>");
    EXPECT_TRUE(accessibleName(h.view->footnote()).startsWith("Not finding your trainer?"));
}

// Five new frames within one pass of the event loop must end in a single changed signal. The
// harness has already run the loop, and the counter is connected after it, so earlier signals do
// not count.
TEST_F(RideWindowTest, ChangesRenderOncePerPass)
{
    Harness h(planned(520));
    int renders = 0;
    QObject::connect(&h.source, &RideDisplaySource::changed, [&] { ++renders; });
    RideFrame frame = planned(520);
    for (int i = 0; i < 5; ++i)
        h.source.setFrame(frame);
    // Still zero: setFrame only schedules the signal. A test that reads the view right after
    // setFrame would see the old frame.
    EXPECT_EQ(renders, 0);
    QApplication::processEvents();
    EXPECT_EQ(renders, 1);
}

TEST_F(RideWindowTest, StripBlocksShowTheirModels)
{
    RideFrame frame = planned(520);
    // The strap and the reading are taken away together, so the block has nothing to beat to: no
    // pulse, and a spoken name that says why.
    frame.strapConnected = false;
    frame.reading.heartRate = std::nullopt;
    HeartBlockView heart(viewMotion());
    heart.setModel(frame.heartBlock());
    EXPECT_FALSE(heart.pulsing());
    EXPECT_EQ(accessibleName(&heart), "Heart rate, No reading, bpm, No strap");
    frame.strapConnected = true;
    frame.reading.heartRate = 120;
    heart.setModel(frame.heartBlock());
    EXPECT_TRUE(heart.pulsing());
    ReduceMotion::shared().setOn(true);
    // This is what stops the pulse. The shared setting has been on since SetUp, also while the
    // pulse was expected above, so the block follows the frame's own flag through its model.
    frame.reduceMotion = true;
    heart.setModel(frame.heartBlock());
    EXPECT_FALSE(heart.pulsing());

    IntervalBlockView interval;
    interval.setModel(frame.intervalBlock());
    EXPECT_EQ(accessibleName(&interval), frame.intervalBlock().spoken);
}

TEST_F(RideWindowTest, PointerOverTheMainWindowShowsTheCompactControlsToo)
{
    RideFrame frame = planned(400);
    frame.windowHovering = true;
    FixedRideDisplaySource source(frame);
    RideWindowView view(source);
    view.resize(400, view.sizeHint().height());
    // Pressed before the view is first shown, so the confirmation has to survive the showing and
    // the first render.
    view.overlayControls()->roundEndButton()->click();
    // Must come before show(): the view then counts as visible and is laid out and rendered, but
    // no window appears on the screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QApplication::processEvents();
    EXPECT_TRUE(view.confirmingEnd());
    EXPECT_TRUE(view.overlayControls()->confirmEndButton()->isVisible());
    EXPECT_TRUE(view.overlayShown());
    EXPECT_TRUE(view.overlay()->isVisible());
    const QImage image = view.grab().toImage();
    // The capsule's glass over the chart's bottom, left of the controls.
    const QRect capsule = view.overlay()->geometry();
    EXPECT_NE(image.pixelColor(capsule.left() + 17, capsule.center().y()), QColor(Qt::black));
}

TEST_F(RideWindowTest, ViewSwitcherSizes)
{
    ViewSwitcher switcher(22);
    EXPECT_EQ(switcher.sizeHint(), QSize(86, 22));
    EXPECT_EQ(switcher.button(RideView::strip)->height(), 18);
    EXPECT_EQ(switcher.button(RideView::strip)->toolTip(), "Full-Width Strip");
}

TEST_F(RideWindowTest, ChartPaintsTheTracesOverTheBars)
{
    // With no pad, 100 s fill 200 pixels, so second s lies at x = 2s. The end dot is off, so that
    // only the trace and its halo are there to be measured.
    RideChart chart;
    chart.totalSeconds = 100;
    chart.pad = 0;
    chart.lineWidth = 3;
    chart.endDot = false;
    for (int s = 0; s < 100; ++s)
        chart.points.push_back(TracePoint{double(s), std::nullopt, std::nullopt, 102, std::nullopt});
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        // The block ends the painter before any pixel is read. The other chart tests do the same.
        QPainter painter(&image);
        paintRideChart(painter, QRectF(0, 0, 200, 100), chart);
    }
    // 102 rpm is the top of the cadence lane: 0.40 of the height from the bottom.
    const QColor line = image.pixelColor(100, 60);
    EXPECT_GT(line.blue(), 200) << line.name().toStdString();
    EXPECT_GT(line.green(), 150) << line.name().toStdString();
    // Above the line's halo nothing is painted.
    EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::black));

    // 50 s of 100 lies at x 100. The image is filled with black again, or the first painting would
    // show through, and the line is read at y 10, far above the trace at y 60.
    chart.scrub = 50;
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        paintRideChart(painter, QRectF(0, 0, 200, 100), chart);
    }
    // The scrub line, 1 wide and centred on x 100, is half on each of pixels 99 and 100.
    const QColor scrub = image.pixelColor(100, 10);
    // Half cover of a white line on black would give about 128. Equal red and blue show that the
    // line has no tint of its own.
    EXPECT_GT(scrub.red(), 100);
    EXPECT_EQ(scrub.red(), scrub.blue());
}

// The order this holds to is cadence halo, cadence trace, heart halo, heart trace. With all halos
// painted first, row 60 would be as bright as row 59 and the last check would fail.
TEST_F(RideWindowTest, EachLanesHaloLiesUnderItsOwnTraceAndOverTheLaneBefore)
{
    // Cadence at the top of its lane (y 60), heart rate at the bottom of its
    // own (y 62): the two traces run side by side, the heart's halo over the
    // cadence trace's lower half.
    RideChart chart;
    chart.totalSeconds = 100;
    chart.pad = 0;
    // At width 2 the cadence trace around y 60 fills rows 59 and 60, and the heart trace around y
    // 62 fills rows 61 and 62, so neither row read below belongs to the heart trace itself.
    chart.lineWidth = 2;
    chart.endDot = false;
    chart.showHeartRate = true;
    for (int s = 0; s < 100; ++s)
        chart.points.push_back(TracePoint{double(s), std::nullopt, std::nullopt, 102, 40});
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        paintRideChart(painter, QRectF(0, 0, 200, 100), chart);
    }
    const QColor cadence = Look::color(Theme::Color::cadenceLine);
    // Row 59 is the cadence trace alone; row 60 lies under the heart's halo too.
    const QColor alone = image.pixelColor(100, 59);
    const QColor covered = image.pixelColor(100, 60);
    EXPECT_GT(alone.lightness(), cadence.lightness() * 0.6) << alone.name().toStdString();
    EXPECT_LT(covered.lightness(), alone.lightness() * 0.75) << covered.name().toStdString();
}

TEST_F(RideWindowTest, TracesHaveRoundEnds)
{
    RideChart chart;
    chart.totalSeconds = 100;
    chart.pad = 0;
    chart.lineWidth = 10;
    chart.endDot = false;
    // Seconds 20 to 80 put the ends at x 40 and x 160, well inside the image, so that the caps are
    // not cut off by its edge.
    for (int s = 20; s <= 80; ++s)
        chart.points.push_back(TracePoint{double(s), std::nullopt, std::nullopt, 102, std::nullopt});
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        paintRideChart(painter, QRectF(0, 0, 200, 100), chart);
    }
    // The trace ends at (160, 60): straight on, its cap in the trace's colour;
    // at the corners where a square cap would still be, no more than the edge
    // of the halo's round end.
    const QColor cadence = Look::color(Theme::Color::cadenceLine);
    // A round cap has radius 5. Pixel (163, 60) has its centre about 3.5 from the end, inside the
    // cap; (164, 64) and (35, 55) have theirs about 6.4 from their ends, outside it, yet within
    // the 5 by 5 corner a square cap would fill.
    EXPECT_GT(image.pixelColor(163, 60).lightness(), cadence.lightness() * 0.8);
    EXPECT_LT(image.pixelColor(164, 64).lightness(), 10);
    EXPECT_LT(image.pixelColor(35, 55).lightness(), 10);
}

TEST_F(RideWindowTest, KeptChartImageFollowsTheChartAndThePixelRatio)
{
    RideChart chart;
    chart.totalSeconds = 100;
    chart.pad = 0;
    chart.lineWidth = 3;
    chart.endDot = false;
    for (int s = 0; s < 100; ++s)
        chart.points.push_back(TracePoint{double(s), std::nullopt, std::nullopt, 102, std::nullopt});
    const auto paint = [](const RideChart& shown, qreal ratio) {
        // At ratio 2 the image has 400 by 200 pixels but is still painted in 200 by 100 units. The
        // ratio has to be set before the painter begins, since the painter takes its scale from
        // it.
        QImage image((QSizeF(200, 100) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        QPainter painter(&image);
        paintRideChart(painter, QRectF(0, 0, 200, 100), shown);
        return image;
    };
    const QColor cadence = Look::color(Theme::Color::cadenceLine);
    // The result is dropped on purpose of the next step: this painting leaves an image behind that
    // must not be used again for the slower chart.
    paint(chart, 1);
    // A slower cadence a second later: the trace moves down, none of it left at the top.
    RideChart slower = chart;
    for (TracePoint& point : slower.points)
        point.cadence = 60;
    const QImage moved = paint(slower, 1);
    EXPECT_LT(moved.pixelColor(100, 60).lightness(), 10);
    // At twice the density the image is drawn at that density, as sharp as
    // the chart painted directly.
    const QImage kept = paint(chart, 2);
    // The yardstick is painted from the chart's layout for the same size, at the same density and
    // on the same black.
    QImage direct(kept.size(), QImage::Format_ARGB32_Premultiplied);
    direct.setDevicePixelRatio(2);
    direct.fill(Qt::black);
    {
        QPainter painter(&direct);
        paintRideChart(painter, QRectF(0, 0, 200, 100), chart.layout(QSizeF(200, 100)));
    }
    // The largest difference in any one colour channel over all pixels. pixel() counts real
    // pixels, not units, so the loops run to 400 and 200.
    int worst = 0;
    for (int y = 0; y < kept.height(); ++y) {
        for (int x = 0; x < kept.width(); ++x) {
            const QRgb a = kept.pixel(x, y), b = direct.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    EXPECT_LE(worst, 2);
    // Pixel (200, 120) at ratio 2 is the point (100, 60), on the trace. Without this check two
    // blank images would pass as equal.
    EXPECT_GT(kept.pixelColor(200, 120).lightness(), cadence.lightness() * 0.6);
}

namespace {

// The first column, from the left, of `area` where anything is painted on black.
int firstInk(const QImage& image, const QRect& area)
{
    // Columns outside, rows inside: the first hit is the leftmost one, whatever its height. The
    // comparison is exact, so even the faintest smoothed edge counts as ink.
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (image.pixelColor(x, y) != QColor(Qt::black))
                return x;
        }
    }
    // Also the answer for an empty area, so a caller has to rule out -1 before comparing two
    // results.
    return -1;
}

} // namespace

TEST_F(RideWindowTest, TheTimeToGoKeepsItsPlaceAsItCounts)
{
    // "1:11" is narrower than "1:00" in Inter's own figures; right-aligned,
    // the clock's first digit would move every time the others change.
    ChartBlockModel model = planned(520).chartBlock(std::nullopt);
    // An empty chart leaves the texts under it as the only thing to measure.
    model.chart = RideChart{};
    ChartBlockView view;
    view.resize(400, int(model.height));
    // The right half of the 400 wide block, 13 rows starting 3 under the chart, so a text at the
    // left end of the same row stays out of the search.
    const QRect row(200, int(model.chartHeight) + 3, 200, 13);
    std::vector<int> starts;
    for (const char* toGo : {"1:11 to go", "1:00 to go", "1:48 to go"}) {
        model.end = ColoredText{toGo, Theme::Color::tertiaryText};
        view.setModel(model);
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        // DrawChildren alone leaves out the window background, so the black fill stays and
        // whatever differs from it was painted by the block.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        starts.push_back(firstInk(image, row));
    }
    // Rules out -1, where nothing was painted, and column 200, where the text could have begun
    // further left. Without it three failed searches would compare as equal.
    EXPECT_GT(starts[0], 200);
    EXPECT_EQ(starts[1], starts[0]);
    EXPECT_EQ(starts[2], starts[0]);
}

TEST_F(RideWindowTest, TheIntervalFooterKeepsTheNextStepWholeAndGivesWayElsewhere)
{
    IntervalBlockModel model = planned(520).intervalBlock();
    model.elapsed = "1:02:03 elapsed";
    model.intensityTag = "Intensity 95 %";
    model.hint = ColoredText{"Then cool down 10:00 at 120 W", Theme::Color::secondaryText};
    model.hintIsTrainer = false;
    IntervalBlockView view;
    view.setModel(model);
    // The full widths of both texts, measured in the footer's font, are the yardstick: a footer
    // width equal to its text's means uncut, a smaller one means cut.
    const double hint = RidePaint::width(RidePaint::font(11, QFont::Medium), model.hint->text, true);
    const double elapsed = RidePaint::width(RidePaint::font(11, QFont::Medium), model.elapsed, true);

    view.resize(600, 70);
    IntervalFooter::Layout footer = view.footer();
    EXPECT_DOUBLE_EQ(footer.hintWidth, hint);
    EXPECT_DOUBLE_EQ(footer.elapsedWidth, elapsed);
    EXPECT_TRUE(footer.tagLeft);

    // Short of room: the tag goes and the elapsed text is cut, the next step stays whole.
    view.resize(int(hint) + 60, 70);
    // The layout is a copy for one size and one model, so it is fetched again after each change.
    // Beside the whole next step only 60 pixels are left for the elapsed text and the gaps.
    footer = view.footer();
    EXPECT_DOUBLE_EQ(footer.hintWidth, hint);
    EXPECT_FALSE(footer.tagLeft);
    EXPECT_LT(footer.elapsedWidth, elapsed);
    EXPECT_GT(footer.elapsedWidth, 0);

    // The trainer line claims nothing: the elapsed text stays whole and the line is cut.
    model.hint = ColoredText{"Not finding your trainer? Quit Zwift or the Wahoo app; trainers talk to one app at a time.",
                             Theme::Color::yellow};
    // This flag turns the priority round. The view keeps the narrow width from the step before, so
    // the same room now goes to the elapsed text first.
    model.hintIsTrainer = true;
    view.setModel(model);
    footer = view.footer();
    EXPECT_DOUBLE_EQ(footer.elapsedWidth, elapsed);
    EXPECT_LT(footer.hintWidth, 200);
}
