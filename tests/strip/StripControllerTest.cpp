// The strip controller on fake screens and animations that end at once: which
// view a ride shows in, where the panel goes and how it gets there, and what is
// remembered per screen.

#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/FakeMotion.h"
#include "platform/FakeScreenSource.h"
#include "platform/Preferences.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

using Edge = StripPlacement::Edge;

const QString kScreen = QStringLiteral("Built-in");
// The frame most expected numbers follow from: inset by 12 on both sides, its 1440 leave content
// 1416 wide, and two 18 margins make that a panel of 1452.
const QRect kVisible(0, 0, 1440, 875);

// The panel frames on kVisible: the strip's content inset 12 from the visible
// frame, grown by the 18-point shadow margin.
const QRect kBottomStrip(-6, 757, 1452, 124);
// The inset less the margin gives the origin, 12 - 18 = -6, on both axes.
const QRect kTopStrip(-6, -6, 1452, 124);
// 80 high with its margins, so 44 of content. Its content ends at 875 - 12 = 863 as the full
// strip's does, which puts the panel's top at 863 - 44 - 18 = 801.
const QRect kBottomMini(-6, 801, 1452, 80);

// One controller over a preferences file of its own, one fake screen and recorded animations.
// Nothing is shown until a test calls show(), so a test can store values first and have that ride
// start from them.
class StripControllerTest : public ::testing::Test {
protected:
    StripControllerTest()
    {
        screens.set({{kScreen, kVisible}});
        // Keeps each view the controller hands to its presenter, in order, so that tests can tell
        // a repeated call from a single one.
        strip.onPresent = [this](RideView view) { presented.append(view); };
    }
    ~StripControllerTest() override
    {
        // Closed while the members its callback uses still exist. No event loop runs here, so
        // deletions put off with deleteLater() are carried out by hand.
        strip.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Keys end in the screen's name, so these helpers reach only what is remembered for kScreen.
    // Tests about another screen, or none, use `preferences` directly.
    void store(const QString& key, const QVariant& value) { preferences.setValue(key + kScreen, value); }
    std::optional<QVariant> stored(const QString& key) const { return preferences.value(key + kScreen); }
    StripPlacement storedPlacement() const
    {
        // With nothing stored this gives the top edge and compact, a pair no test expects from
        // this helper, so a missing entry fails the comparison instead of passing as a default.
        const auto bytes = stored(QStringLiteral("strip.placement."));
        return bytes ? StripPlacement::decoded(bytes->toByteArray()).value() : StripPlacement{Edge::top, true};
    }
    // Needs at least one recorded animation. The reference points into the list, so ask again
    // after each action rather than keeping it.
    const FakeMotion::Animation& last() const { return motion.animations.last(); }
    bool panelShown() const { return strip.panel() && strip.panel()->isVisible(); }

    // The order of these members matters: the preferences take their path from `dir`, and the
    // controller is built on the preferences, screens and motion above it.
    QTemporaryDir dir;
    SettingsPreferences preferences{dir.filePath(QStringLiteral("preferences.ini"))};
    FakeScreenSource screens;
    FakeMotion motion;
    StripController strip{preferences, screens, motion};
    QList<RideView> presented;
};

TEST_F(StripControllerTest, FirstRideShowsTheWindowThenSlidesTheStripUpFromBelowOnceChosen)
{
    strip.show(nullptr, {});
    EXPECT_EQ(strip.view(), RideView::window);
    ASSERT_TRUE(strip.panel());
    EXPECT_FALSE(strip.panel()->isVisible());
    EXPECT_EQ(strip.panel()->geometry(), kBottomStrip);
    // The widest the mini strip's content may be: 1440 - 2 * 12.
    EXPECT_EQ(strip.miniLimit(), 1416.0);
    EXPECT_EQ(presented, QList{RideView::window});

    strip.setView(RideView::strip);
    EXPECT_EQ(stored(QStringLiteral("ride.view.")), QVariant(QStringLiteral("strip")));
    EXPECT_EQ(storedPlacement(), (StripPlacement{Edge::bottom, false}));
    EXPECT_TRUE(panelShown());
    // Coming into view starts 40 beyond the resting place on the strip's own edge, here y 797 to
    // 757, and fades in over 0.5 seconds. Moves of a panel already shown take 0.32.
    EXPECT_EQ(last().from, kBottomStrip.translated(0, 40));
    EXPECT_EQ(last().to, kBottomStrip);
    EXPECT_EQ(last().fromOpacity, 0.0);
    EXPECT_EQ(last().opacity, 1.0);
    EXPECT_EQ(last().seconds, 0.5);
    EXPECT_EQ(last().curve.type(), QEasingCurve::BezierSpline);
    // Qt lists a spline's two control points and then its end point; the start at (0, 0) is
    // implied.
    EXPECT_EQ(last().curve.toCubicSpline(), (QList<QPointF>{{0.2, 0.9}, {0.25, 1.0}, {1, 1}}));
    EXPECT_EQ(presented, (QList{RideView::window, RideView::strip}));
}

TEST_F(StripControllerTest, MiniStartsFullWidthThenFollowsTheMeasuredWidthCentred)
{
    store(QStringLiteral("ride.view."), QStringLiteral("strip"));
    strip.show(nullptr, {});
    // Counting from here proves that the change of view makes a single animation, not one for the
    // size and another for the place.
    const qsizetype before = motion.animations.size();
    strip.setView(RideView::mini);
    EXPECT_EQ(stored(QStringLiteral("ride.view.")), QVariant(QStringLiteral("mini")));
    EXPECT_EQ(storedPlacement(), (StripPlacement{Edge::bottom, true}));
    ASSERT_EQ(motion.animations.size(), before + 1);
    EXPECT_EQ(last().to, QRect(-6, 801, 1452, 80));
    EXPECT_EQ(last().seconds, 0.32);
    // The panel is visible already, so it moves without a fade.
    EXPECT_FALSE(last().opacity);
    EXPECT_TRUE(panelShown());

    strip.show(nullptr, {}); // a new ride forgets the width measured before
    EXPECT_EQ(strip.miniWidth(), std::nullopt);
    EXPECT_EQ(last().to, kBottomMini);

    strip.setMiniWidth(401);
    // The content's middle is at 720: 720 - 200.5 rounds away from zero to 520.
    EXPECT_EQ(last().to, QRect(502, 801, 437, 80));
    const qsizetype measured = motion.animations.size();
    // The same width again must not start another animation.
    strip.setMiniWidth(401);
    EXPECT_EQ(motion.animations.size(), measured);

    strip.setView(RideView::strip);
    EXPECT_EQ(last().to, kBottomStrip);
    const qsizetype inStrip = motion.animations.size();
    // A width measured while the full strip shows is kept but moves nothing, as only the mini
    // strip's frame depends on it.
    strip.setMiniWidth(250);
    EXPECT_EQ(motion.animations.size(), inStrip);
    EXPECT_EQ(strip.miniWidth(), 250.0);
}

TEST_F(StripControllerTest, ChoosingTheCurrentViewAgainOnlyRepeatsTheWindow)
{
    store(QStringLiteral("ride.view."), QStringLiteral("strip"));
    strip.show(nullptr, {});
    QSignalSpy views(&strip, &StripController::viewChanged);
    const qsizetype animations = motion.animations.size();
    // The strip chosen again is neither animated, signalled nor presented: the one entry in
    // `presented` comes from show().
    strip.setView(RideView::strip);
    EXPECT_EQ(motion.animations.size(), animations);
    EXPECT_EQ(views.count(), 0);
    EXPECT_EQ(presented, QList{RideView::strip});

    strip.setView(RideView::window);
    EXPECT_FALSE(strip.panel()->isVisible()); // at once, without an animation
    // With the keys gone, a second choice of the window would show itself by writing them back. It
    // is presented again, yet stores nothing and emits no viewChanged.
    preferences.remove(QStringLiteral("ride.view.") + kScreen);
    preferences.remove(QStringLiteral("strip.placement.") + kScreen);
    strip.setView(RideView::window);
    EXPECT_FALSE(stored(QStringLiteral("ride.view.")));
    EXPECT_FALSE(stored(QStringLiteral("strip.placement.")));
    EXPECT_EQ(presented, (QList{RideView::strip, RideView::window, RideView::window}));
    EXPECT_EQ(views.count(), 1);
}

TEST_F(StripControllerTest, EdgeFlippedInTheWindowViewMovesTheHiddenPanelAndSlidesInFromAbove)
{
    strip.show(nullptr, {});
    // The panel exists in the window view too, only hidden, so the flip is stored and its frame
    // moved at once. The later slide then starts from the right side.
    strip.toggleEdge();
    EXPECT_EQ(storedPlacement(), (StripPlacement{Edge::top, false}));
    EXPECT_EQ(last().to, kTopStrip);
    EXPECT_FALSE(strip.panel()->isVisible());

    strip.setView(RideView::strip);
    EXPECT_EQ(last().from, kTopStrip.translated(0, -40));
    EXPECT_EQ(last().to, kTopStrip);
    EXPECT_EQ(last().seconds, 0.5);

    strip.toggleEdge(); // while shown: moved, not slid
    EXPECT_EQ(last().from, kTopStrip);
    EXPECT_EQ(last().to, kBottomStrip);
    EXPECT_EQ(last().seconds, 0.32);
    EXPECT_EQ(storedPlacement(), (StripPlacement{Edge::bottom, false}));
}

TEST_F(StripControllerTest, NextRideStartsWhereTheLastOneLeftOff)
{
    strip.show(nullptr, {});
    strip.setView(RideView::mini);
    strip.toggleEdge();
    strip.setMiniWidth(500);
    // Hover and the measured width belong to one ride and must not outlast close(), whereas the
    // view and the edge do.
    strip.setHovering(true);
    strip.close();
    EXPECT_FALSE(strip.panel());
    EXPECT_FALSE(strip.hovering());
    EXPECT_EQ(strip.miniWidth(), std::nullopt);
    EXPECT_EQ(strip.view(), RideView::mini);

    presented.clear();
    // Shares only the preferences with the first controller, so what it shows can have come from
    // nowhere else.
    StripController next{preferences, screens, motion}; // or after a restart
    next.onPresent = [this](RideView view) { presented.append(view); };
    for (StripController* controller : {&strip, &next}) {
        controller->show(nullptr, {});
        EXPECT_EQ(controller->view(), RideView::mini);
        EXPECT_EQ(controller->placement(), (StripPlacement{Edge::top, true}));
        EXPECT_TRUE(controller->panel()->isVisible());
        // The top mini frame, 40 above its place at -6. It is 1452 wide again because the 500
        // measured in the last ride is forgotten.
        EXPECT_EQ(last().from, QRect(-6, -46, 1452, 80));
        controller->close();
    }
    EXPECT_EQ(presented, (QList{RideView::mini, RideView::mini}));
}

TEST_F(StripControllerTest, StoredValuesThatDoNotReadGiveTheWindowAtTheBottom)
{
    struct Case {
        std::optional<QVariant> view;
        std::optional<QVariant> placement;
        RideView expectedView;
        StripPlacement expectedPlacement;
    };
    // A placement is read whole or not at all: an unknown edge or a missing compact flag drops the
    // edge as well, and the bottom is used. View names must match exactly, case included. The
    // compact flag expected is true for the mini view alone, whatever was stored.
    const Case cases[] = {
        {std::nullopt, std::nullopt, RideView::window, {Edge::bottom, false}},
        {QStringLiteral("Strip"), QByteArray(R"({"edge":"top","compact":false})"), RideView::window, {Edge::top, false}},
        {QStringLiteral(""), QByteArray(R"({"edge":"left","compact":true})"), RideView::window, {Edge::bottom, false}},
        {QStringLiteral("mini"), QByteArray(R"({"edge":"top"})"), RideView::mini, {Edge::bottom, true}},
        {QStringLiteral("strip"), QByteArray("not json"), RideView::strip, {Edge::bottom, false}},
        // The stored compact flag gives way to the view.
        {QStringLiteral("strip"), QByteArray(R"({"edge":"top","compact":true})"), RideView::strip, {Edge::top, false}},
    };
    for (const Case& c : cases) {
        for (const auto& [key, value] : {std::pair{QStringLiteral("ride.view."), c.view},
                                         std::pair{QStringLiteral("strip.placement."), c.placement}}) {
            // An absent value is removed rather than skipped, or the one stored for the case
            // before would still be read.
            if (value)
                store(key, *value);
            else
                preferences.remove(key + kScreen);
        }
        strip.show(nullptr, {});
        EXPECT_EQ(strip.view(), c.expectedView) << c.view.value_or(QVariant()).toString().toStdString();
        EXPECT_EQ(strip.placement(), c.expectedPlacement) << c.placement.value_or(QVariant()).toString().toStdString();
        EXPECT_EQ(panelShown(), c.expectedView != RideView::window);
        strip.close();
    }
}

TEST_F(StripControllerTest, ScreenChangesReplaceThePanelAndALostScreenGivesWayToThePrimary)
{
    store(QStringLiteral("ride.view."), QStringLiteral("strip"));
    // Index 1 makes the ride start on kScreen although it is listed second. The next change moves
    // the index to the other screen, and the ride must stay where it is.
    screens.set({{QStringLiteral("Side"), QRect(-1920, 0, 1920, 1080)}, {kScreen, kVisible}}, 1);
    strip.show(nullptr, {});
    EXPECT_EQ(strip.panel()->geometry(), kBottomStrip);

    screens.set({{QStringLiteral("Side"), QRect(-1920, 0, 1920, 1080)}, {kScreen, QRect(0, 0, 1440, 800)}}, 0);
    // The lower edge rose by 75, from 875 to 800, and the panel with it: 757 - 75 = 682.
    EXPECT_EQ(last().to, QRect(-6, 682, 1452, 124)); // still the ride's screen, now shorter
    EXPECT_EQ(last().seconds, 0.32);

    screens.set({{QStringLiteral("Side"), QRect(-1920, 0, 1920, 1080)}}, 0);
    // The same sums on the other screen: x is -1920 - 6, the width 1920 + 12, and y 1080 - 12 - 88
    // - 18 = 962.
    EXPECT_EQ(last().to, QRect(-1926, 962, 1932, 124));
    EXPECT_EQ(strip.miniLimit(), 1896.0);
    strip.toggleEdge();
    // From here on choices are remembered under the screen the panel moved to, no longer under the
    // one that was lost.
    EXPECT_EQ(preferences.value(QStringLiteral("strip.placement.Side"))->toByteArray(),
              (StripPlacement{Edge::top, false}).encoded());

    strip.close();
    const qsizetype closed = motion.animations.size();
    screens.set({{kScreen, kVisible}});
    EXPECT_EQ(motion.animations.size(), closed);
}

TEST_F(StripControllerTest, AShowAfterAShowFollowsTheScreensOnce)
{
    store(QStringLiteral("ride.view."), QStringLiteral("strip"));
    strip.show(nullptr, {});
    // No close() between the two. Were the screens followed once per show(), the change below
    // would add two animations instead of one.
    strip.show(nullptr, {});
    const qsizetype shown = motion.animations.size();
    screens.set({{kScreen, QRect(0, 0, 1440, 800)}});
    EXPECT_EQ(motion.animations.size(), shown + 1);
    strip.close();
    screens.set({{kScreen, kVisible}});
    EXPECT_EQ(motion.animations.size(), shown + 1);
}

TEST_F(StripControllerTest, UnderReduceMotionThePanelMovesAtOnceAndOnlyFadesIn)
{
    motion.setReduceMotion(true);
    strip.show(nullptr, {});
    strip.toggleEdge();
    EXPECT_EQ(last().to, kTopStrip);
    // A move takes no time but is still recorded as an animation, so its target can be checked.
    EXPECT_EQ(last().seconds, 0.0);

    strip.setView(RideView::mini);
    // Start and end are the same frame, so only the opacity changes, over the usual 0.5 seconds.
    EXPECT_EQ(last().from, QRect(-6, -6, 1452, 80)) << "no slide";
    EXPECT_EQ(last().to, QRect(-6, -6, 1452, 80));
    EXPECT_EQ(last().fromOpacity, 0.0);
    EXPECT_EQ(last().opacity, 1.0);
    EXPECT_EQ(last().seconds, 0.5);

    strip.setMiniWidth(401);
    EXPECT_EQ(last().to, QRect(502, -6, 437, 80));
    EXPECT_EQ(last().seconds, 0.0);
    strip.setView(RideView::strip);
    EXPECT_EQ(last().to, kTopStrip);
    EXPECT_EQ(last().seconds, 0.0);
}

TEST_F(StripControllerTest, WithoutAnyScreenThePanelStaysHiddenAndTheMainKeysAreUsed)
{
    preferences.setValue(QStringLiteral("ride.view.main"), QStringLiteral("strip"));
    // An empty list with -1 for its index stands for no screen at all; keys then end in "main".
    screens.set({}, -1);
    strip.show(nullptr, {});
    EXPECT_EQ(strip.view(), RideView::strip);
    EXPECT_FALSE(strip.panel()->isVisible());
    EXPECT_TRUE(motion.animations.isEmpty());
    EXPECT_EQ(presented, QList{RideView::strip});
    strip.toggleEdge();
    EXPECT_TRUE(preferences.value(QStringLiteral("strip.placement.main")));

    screens.set({{kScreen, kVisible}}); // a screen turns up: the hidden panel is placed there
    // Nothing is stored for kScreen, whose default would be the bottom: the edge chosen without a
    // screen carries over.
    EXPECT_EQ(last().to, kTopStrip);
}

TEST_F(StripControllerTest, WindowOnTopIsReadOnceFlippedStoredAndTold)
{
    preferences.setValue(StripController::windowOnTopKey(), true);
    // A second controller, built after the value was stored; it knows the value without any
    // show().
    StripController controller{preferences, screens, motion};
    EXPECT_TRUE(controller.windowOnTop());
    QList<bool> told;
    controller.onWindowOnTop = [&](bool onTop) { told.append(onTop); };
    QSignalSpy changed(&controller, &StripController::windowOnTopChanged);
    controller.toggleWindowOnTop();
    controller.toggleWindowOnTop();
    controller.toggleWindowOnTop();
    EXPECT_EQ(told, (QList{false, true, false}));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(preferences.value(StripController::windowOnTopKey())->toBool(), false);
    // Three flips from true end at false, and a controller built afterwards reads the same.
    EXPECT_FALSE(StripController(preferences, screens, motion).windowOnTop());
}

TEST_F(StripControllerTest, HoverFollowsThePanelAndSignalsOnlyRealChanges)
{
    store(QStringLiteral("ride.view."), QStringLiteral("strip"));
    strip.show(nullptr, {});
    // The spies start after show(), so the signals of the first placement are not counted.
    QSignalSpy hovering(&strip, &StripController::hoveringChanged);
    QSignalSpy windowHovering(&strip, &StripController::windowHoveringChanged);
    QSignalSpy placement(&strip, &StripController::placementChanged);
    QSignalSpy miniLimit(&strip, &StripController::miniLimitChanged);

    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    QCoreApplication::sendEvent(strip.panel(), &enter);
    EXPECT_TRUE(strip.hovering());
    // Already true from the enter event, so this call must not signal; the count of 2 is the enter
    // and the leave.
    strip.setHovering(true);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(strip.panel(), &leave);
    EXPECT_FALSE(strip.hovering());
    EXPECT_EQ(hovering.count(), 2);

    strip.setHovering(true);
    strip.setView(RideView::mini); // a view change ends the hover
    EXPECT_FALSE(strip.hovering());

    strip.setWindowHovering(true);
    strip.setWindowHovering(true);
    strip.setWindowHovering(false);
    EXPECT_EQ(windowHovering.count(), 2);

    strip.setView(RideView::strip);
    strip.toggleEdge();
    strip.toggleEdge();
    // Mini and back change the compact flag, and the two flips change the edge: four changes. The
    // limit depends on the screen alone, so it stays silent.
    EXPECT_EQ(placement.count(), 4);
    EXPECT_EQ(miniLimit.count(), 0);
}

} // namespace
