/*
 * Checks the rules that decide what the root view shows, by calling RootRoute's functions with
 * plain values and no window. The early tests build a RouteFacts with at() and compare the route,
 * the screen's identity and its fitted height for each place. The later ones pass heights and
 * widths directly, to pin down what the window is told while a state passes and where the screen
 * lies. Most expectations sit in tables, and each row or place is named in its failure message.
 * The tests share no mutable state, so their order does not matter.
 */
#include "screens/RootRoute.h"

#include <gtest/gtest.h>

#include <limits>

using namespace veltrano;
using RootRoute::Placement;
using RootRoute::Route;
using RootRoute::View;

namespace {

// Stands for a screen that wants all the height it can get; a finite height is a real measurement.
constexpr double inf = std::numeric_limits<double>::infinity();

// Names the place in failure messages: the checks run in loops, so the line alone would not tell
// which place failed.
std::string name(Place place)
{
    return rawValue(place).toStdString();
}

// Builds facts that agree with each other: a ride runs exactly when the place is riding. A test
// that wants the two to disagree must change the result afterwards. The ride ID is set for every
// place, so an identity that wrongly included it would show up.
RouteFacts at(Place place, bool blocked = false)
{
    RouteFacts facts;
    facts.place = place;
    facts.bluetoothBlocked = blocked;
    facts.rideRunning = place == Place::riding;
    facts.rideID = QStringLiteral("ride-1");
    return facts;
}

// Only the summary and the resume screen carry the ride ID in their identity, as in "done-ride-1";
// the other places have a fixed string.
TEST(RootRoute, EachScreenHasItsViewAndPlacement)
{
    struct Case {
        Place place;
        Route route;
        QString id;
    };
    const Case cases[] = {
        {Place::done, {View::rideDone, Placement::scrolled}, "done-ride-1"},
        {Place::resume, {View::resume, Placement::scrolled}, "resume-ride-1"},
        {Place::loading, {View::progress, Placement::centred}, "loading"},
        {Place::welcome, {View::welcome, Placement::filled}, "welcome"},
        {Place::signIn, {View::signIn, Placement::scrolled}, "signIn"},
        {Place::settings, {View::settings, Placement::unwrapped}, "settings-top"},
        {Place::today, {View::today, Placement::scrolled}, "today"},
        {Place::chooseRide, {View::workouts, Placement::underTitleBar}, "chooseRide"},
        {Place::devices, {View::devices, Placement::scrolled}, "devices"},
        {Place::riding, {View::rideWindow, Placement::ownHeight}, "riding"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RootRoute::route(at(c.place)), c.route) << name(c.place);
        EXPECT_EQ(RootRoute::screenID(at(c.place)), c.id) << name(c.place);
    }
    // With the place at riding but no ride running, there is no view to show, yet the identity
    // stays "riding".
    RouteFacts noSession = at(Place::riding);
    noSession.rideRunning = false;
    EXPECT_EQ(RootRoute::route(noSession).view, View::nothing);
    EXPECT_EQ(RootRoute::screenID(noSession), QStringLiteral("riding"));
}

TEST(RootRoute, BlockedBluetoothStandsInOnlyForTheScreensThatNeedIt)
{
    for (const Place place : kAllPlaces) {
        // The expected set is written out here instead of being asked of needsBluetooth, so a
        // place that joins or leaves it fails until this line agrees.
        const bool needs = place == Place::today || place == Place::chooseRide || place == Place::devices;
        EXPECT_EQ(RootRoute::needsBluetooth(place), needs) << name(place);
        EXPECT_FALSE(RootRoute::showsBluetoothBlocked(at(place, false))) << name(place);
        EXPECT_EQ(RootRoute::showsBluetoothBlocked(at(place, true)), needs) << name(place);
        if (needs) {
            // The blocked view is scrolled, the workout browser's place included.
            EXPECT_EQ(RootRoute::route(at(place, true)), (Route{View::bluetoothBlocked, Placement::scrolled}));
            EXPECT_EQ(RootRoute::screenID(at(place, true)), QStringLiteral("bluetooth"));
        } else {
            // For the other places the blocked flag must change neither the view nor the identity.
            EXPECT_EQ(RootRoute::route(at(place, true)), RootRoute::route(at(place, false))) << name(place);
            EXPECT_EQ(RootRoute::screenID(at(place, true)), RootRoute::screenID(at(place, false))) << name(place);
        }
    }
}

TEST(RootRoute, IdentityDecidesTheTransitions)
{
    // Moving between the blocked screens keeps the identity: no transition.
    EXPECT_EQ(RootRoute::screenID(at(Place::today, true)), RootRoute::screenID(at(Place::chooseRide, true)));
    EXPECT_EQ(RootRoute::screenID(at(Place::today, true)), RootRoute::screenID(at(Place::devices, true)));
    // The radio becoming ready brings the real screen in.
    EXPECT_NE(RootRoute::screenID(at(Place::today, true)), RootRoute::screenID(at(Place::today, false)));
    // Two summaries of different rides in a row transition.
    RouteFacts other = at(Place::done);
    // Only the ride ID differs, which turns "done-ride-1" into "done-ride-2".
    other.rideID = QStringLiteral("ride-2");
    EXPECT_NE(RootRoute::screenID(at(Place::done)), RootRoute::screenID(other));
    // The summary and the resume screen of one ride differ too.
    EXPECT_NE(RootRoute::screenID(at(Place::done)), RootRoute::screenID(at(Place::resume)));
}

TEST(RootRoute, FittedHeightPerScreen)
{
    // The two measurements differ so that a mix-up shows. A scrolled screen gives 400 + 32 = 432,
    // while the ride window gives 364 as it is; adding the inset there would give 396.
    const std::optional<double> scrolled = 400;
    const std::optional<double> ride = 364;
    const double inset = 32; // a top inset, to show where it is added
    struct Case {
        const char* what;
        RouteFacts facts;
        // Empty means the screen asks for no height, which is different from infinity, the request
        // for all of it.
        std::optional<double> height;
    };
    const Case cases[] = {
        {"welcome asks for everything", at(Place::welcome), inf},
        {"settings asks for everything", at(Place::settings), inf},
        {"loading asks for nothing", at(Place::loading), std::nullopt},
        {"the workout browser sizes itself", at(Place::chooseRide), std::nullopt},
        {"the blocked workout browser fits the blocked view", at(Place::chooseRide, true), 432},
        {"riding: the ride window's own height, no inset", at(Place::riding), 364},
        {"done", at(Place::done), 432},
        {"resume", at(Place::resume), 432},
        {"sign-in", at(Place::signIn), 432},
        {"today", at(Place::today), 432},
        {"today blocked", at(Place::today, true), 432},
        {"devices", at(Place::devices), 432},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RootRoute::fittedHeight(c.facts, scrolled, ride, inset), c.height) << c.what;

    // Before the first measurement there is nothing to report.
    EXPECT_EQ(RootRoute::fittedHeight(at(Place::today), std::nullopt, ride, inset), std::nullopt);
    // This call and the next leave out the measurement the screen needs but pass the other one, so
    // falling back to the wrong height would fail.
    EXPECT_EQ(RootRoute::fittedHeight(at(Place::chooseRide, true), std::nullopt, ride, inset), std::nullopt);
    EXPECT_EQ(RootRoute::fittedHeight(at(Place::riding), scrolled, std::nullopt, inset), std::nullopt);
    // Welcome and settings need no measurement.
    EXPECT_EQ(RootRoute::fittedHeight(at(Place::welcome), std::nullopt, std::nullopt, inset), inf);
    // On Linux the content starts below the desktop's title bar.
    EXPECT_EQ(RootRoute::safeTop, 0);
    // With an inset of 0 the scrolled height comes through unchanged.
    EXPECT_EQ(RootRoute::fittedHeight(at(Place::today), scrolled, ride, RootRoute::safeTop), 400.0);
}

TEST(RootRoute, SummaryTitleShowsOnlyAtTheSummary)
{
    for (const Place place : kAllPlaces) {
        if (place != Place::done) {
            EXPECT_EQ(RootRoute::summaryTitle(place, 0), std::nullopt) << name(place);
        }
    }
    const std::optional<RootRoute::SummaryTitle> title = RootRoute::summaryTitle(Place::done, RootRoute::safeTop);
    // The title is dereferenced below, so an empty result has to stop the test here.
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, QStringLiteral("Ride summary"));
    EXPECT_EQ(title->height, 28);
    EXPECT_EQ(title->leadingPadding, 14);
    // The title's height follows a top inset above 28 but does not drop below 28: 32 gives 32, and
    // 27.5 gives 28.
    EXPECT_EQ(RootRoute::summaryTitle(Place::done, 32)->height, 32);
    EXPECT_EQ(RootRoute::summaryTitle(Place::done, 27.5)->height, 28);
}

} // namespace

// While a state passes, a finite kept height wins over the fitted one, whether higher or lower:
// fitted 487 with 720 kept tells 720. At rest, or with nothing finite kept, the fitted height is
// told. Without a fitted height nothing is told, even if one is kept.
TEST(RootRoute, APassingStateKeepsTheHeightTheWindowHad)
{
    struct Case {
        const char* what;
        std::optional<double> fitted;
        bool passing;
        // May be infinite, as after welcome or settings; such a height cannot be held, so 487 is
        // told instead.
        std::optional<double> kept;
        std::optional<double> told;
    };
    const Case cases[] = {
        {"at rest: its own, lower", 507, false, 580, 507},
        {"at rest: its own, higher", 640, false, 580, 640},
        {"passing, higher than the height kept", 584, true, 580, 580},
        {"passing, lower than the height kept", 487, true, 720, 720},
        {"passing with nothing kept", 487, true, std::nullopt, 487},
        {"passing after a screen without a finite height", 487, true, inf, 487},
        {"not measured yet", std::nullopt, true, 580, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RootRoute::toldHeight(c.fitted, c.passing, c.kept), c.told) << c.what;
}

// The height always comes from the area. A coming width replaces the area's width and the screen
// starts at x = 0, even where it is wider than the area, as with 640 over 520. With no coming
// width, Today keeps its 760 and is centred: (1200 - 760) / 2 = 220. The summary takes the whole
// 900.
TEST(RootRoute, TheScreenLiesAtTheWidthTheWindowIsOnItsWayTo)
{
    struct Case {
        const char* what;
        Place place;
        QSizeF area;
        // The width the window is moving to, or empty when it has none and the area's own width
        // counts.
        std::optional<double> coming;
        QRectF screen;
    };
    const Case cases[] = {
        {"the summary, wider than the ride window it follows", Place::done, {520, 364}, 640, {0, 0, 640, 364}},
        {"the summary, narrower", Place::done, {680, 364}, 560, {0, 0, 560, 364}},
        {"the ride window, from Today's fixed width", Place::riding, {760, 526}, 520, {0, 0, 520, 526}},
        {"Today's fixed width, from the summary's narrow one", Place::today, {560, 599}, 760, {0, 0, 760, 599}},
        {"a window held by the window manager: its own width", Place::today, {1200, 600}, std::nullopt,
         {220, 0, 760, 600}},
        {"a held width the place may take", Place::done, {900, 600}, std::nullopt, {0, 0, 900, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RootRoute::screenArea(c.place, c.area, c.coming), c.screen) << c.what;
}
