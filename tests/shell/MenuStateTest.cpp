/*
 * Checks the menu bar as a function of MenuFacts: the title, check mark and enabled flag that
 * state gives for an item, and through acts whether choosing it has an effect. No menu is built; a
 * test fills in the facts, often starting from ride(), runs through places, views or items, and
 * compares the answers with a rule written out beside them. Enabled and acting agree for most
 * items, but devices is enabled at places where it does nothing. Some checks count with the
 * numeric values of MenuItem, so reordering that enumeration can break them.
 */
#include "screens/MenuState.h"

#include <QKeySequence>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

using namespace veltrano;
using Edge = StripPlacement::Edge;

namespace {

// The order matters: the test of the ride window's buttons pairs these items by index with its six
// flags. devices is in the Ride menu too but is left out, as it follows rules of its own.
constexpr MenuItem kRideItems[] = {MenuItem::pause,     MenuItem::skip,    MenuItem::intensityUp,
                                   MenuItem::intensityDown, MenuItem::ergToggle, MenuItem::endRide};
// stripEdge and windowOnTop share the View menu but choose no view, so they are not listed.
constexpr MenuItem kViewItems[] = {MenuItem::viewWindow, MenuItem::viewStrip, MenuItem::viewMini};

std::string name(Place place)
{
    return rawValue(place).toStdString();
}

// Flattens the menus in the order of the bar. An empty entry is a separator and is dropped; an
// item listed twice would stay in twice, which the test for duplicates relies on.
std::vector<MenuItem> allItems()
{
    std::vector<MenuItem> items;
    for (const Menu menu : kMenus)
        for (const std::optional<MenuItem>& entry : MenuState::entries(menu))
            if (entry)
                items.push_back(*entry);
    return items;
}

// Every combination of the facts that steer the menu.
std::vector<MenuFacts> everyFacts()
{
    // MenuFacts is filled by position below, so a member added or moved in it shifts the values.
    // One flag supplies three members, two as it is and one inverted, which gives two settings of
    // these three instead of eight.
    std::vector<MenuFacts> all;
    for (const Place place : kAllPlaces)
        for (const bool riding : {false, true})
            for (const bool signedIn : {false, true})
                for (const bool flags : {false, true})
                    for (const RideView view : kAllRideViews)
                        for (const Edge edge : {Edge::top, Edge::bottom})
                            all.push_back({riding, place, signedIn, flags, !flags, view, edge, flags});
    return all;
}

// The running ride the tests start from. Members not set here keep their defaults, which read as
// not paused and with ERG on: the titles are then "Pause" and "ERG off".
MenuFacts ride(RideView view = RideView::window)
{
    MenuFacts facts;
    facts.riding = true;
    facts.place = Place::riding;
    facts.signedIn = true;
    facts.view = view;
    return facts;
}

TEST(MenuState, EveryMenuTitleHasItsOwnMnemonic)
{
    QStringList bar;
    for (const Menu menu : kMenus)
        bar << MenuState::barTitle(menu);
    // Veltrano has to choose after the others: V is taken by View and e by Edit, so it gets its l.
    EXPECT_EQ(bar, (QStringList{"Ve&ltrano", "&File", "&Edit", "&Ride", "&View", "&Window"}));

    struct Case {
        QStringList titles;
        // Indices into titles, in the order in which they pick their letters; the result keeps the
        // order of titles.
        std::vector<int> order;
        QStringList shown;
    };
    // In the third row "rd" picks first and takes the r. "R&D" then passes over its R and the sign
    // and marks the D; its own "&" is doubled so that it shows as text, which together makes
    // "R&&&D".
    const Case cases[] = {
        // The later in the order takes the next free letter.
        {{"View", "Veltrano"}, {1, 0}, {"V&iew", "&Veltrano"}},
        // Case does not matter; signs are passed over; "&" shows as itself.
        {{"Tour & Ride", "tea"}, {1, 0}, {"T&our && Ride", "&tea"}},
        {{"R&D", "rd"}, {1, 0}, {"R&&&D", "&rd"}},
        // Nothing left: no mnemonic.
        {{"ab", "ba", "a"}, {0, 1, 2}, {"&ab", "&ba", "a"}},
        {{"Fichier", "Édition"}, {0, 1}, {"&Fichier", "&Édition"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuState::withMnemonics(c.titles, c.order), c.shown) << c.titles.join(QLatin1Char('|')).toStdString();
}

TEST(MenuState, MenusHoldEveryItemOnceInTheirOrder)
{
    QStringList titles;
    for (const Menu menu : kMenus)
        titles << MenuState::title(menu);
    EXPECT_EQ(titles, (QStringList{"Veltrano", "File", "Edit", "Ride", "View", "Window"}));

    const std::vector<MenuItem> items = allItems();
    // The set drops duplicates, so equal sizes mean that no item is listed twice.
    EXPECT_EQ(std::set<MenuItem>(items.begin(), items.end()).size(), items.size());
    // With no duplicates, this count means that none is missing either. It holds only as long as
    // minimize is the last value of the enumeration and the values run from 0 without gaps.
    EXPECT_EQ(items.size(), size_t(MenuItem::minimize) + 1);

    QStringList ride;
    // Separators are written as a dash so that their positions are checked too. The titles are
    // read with default facts, which gives the changing ones the form they have without a ride.
    for (const std::optional<MenuItem>& entry : MenuState::entries(Menu::ride))
        ride << (entry ? MenuState::state(*entry, {}).title : QStringLiteral("-"));
    EXPECT_EQ(ride, (QStringList{"Pause", "Skip interval", "Intensity up", "Intensity down", "ERG off", "-",
                                 "End ride", "-", "Devices…"}));
    QStringList view;
    for (const std::optional<MenuItem>& entry : MenuState::entries(Menu::view))
        view << (entry ? MenuState::state(*entry, {}).title : QStringLiteral("-"));
    EXPECT_EQ(view, (QStringList{"Ride Window", "Full-Width Strip", "Mini Strip", "-", "Strip at Top of Screen",
                                 "Keep Ride Window on Top"}));
    EXPECT_EQ(MenuState::state(MenuItem::showWindow, {}).title, QStringLiteral("Veltrano"));
    EXPECT_EQ(MenuState::state(MenuItem::settings, {}).title, QStringLiteral("Settings…"));
}

TEST(MenuState, ShortcutsUseCtrlAndTheRideItemsHaveNone)
{
    const std::map<MenuItem, QString> expected{
        {MenuItem::settings, "Ctrl+,"},       {MenuItem::hide, "Ctrl+H"},       {MenuItem::quit, "Ctrl+Q"},
        {MenuItem::newRide, "Ctrl+N"},        {MenuItem::undo, "Ctrl+Z"},       {MenuItem::cut, "Ctrl+X"},
        {MenuItem::copy, "Ctrl+C"},           {MenuItem::paste, "Ctrl+V"},      {MenuItem::selectAll, "Ctrl+A"},
        {MenuItem::endRide, "Ctrl+Shift+E"},  {MenuItem::viewWindow, "Ctrl+1"}, {MenuItem::viewStrip, "Ctrl+2"},
        {MenuItem::viewMini, "Ctrl+3"},       {MenuItem::showWindow, "Ctrl+0"}, {MenuItem::minimize, "Ctrl+M"},
    };
    // Runs over all items, not just the listed ones: an item missing from the map must have no
    // shortcut, so one newly given to pause would fail here until it is entered. A null and an
    // empty QString compare equal, so either counts as none.
    for (const MenuItem item : allItems()) {
        const auto found = expected.find(item);
        EXPECT_EQ(MenuState::shortcut(item), found == expected.end() ? QString() : found->second) << int(item);
    }
    // Each is one key combination in the form the menu reads it in.
    for (const auto& [item, text] : expected) {
        // A comma also separates the combinations of a key sequence, so "Ctrl+," in particular has
        // to be read as one combination. Getting the same text back shows that it is spelled the
        // way Qt writes it.
        const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
        EXPECT_EQ(sequence.count(), 1) << text.toStdString();
        EXPECT_EQ(sequence.toString(QKeySequence::PortableText), text);
    }
}

TEST(MenuState, RideItemsCarryTheirHotKeyActionAndViews)
{
    EXPECT_EQ(MenuState::rideAction(MenuItem::pause), HotkeyAction::pause);
    EXPECT_EQ(MenuState::rideAction(MenuItem::skip), HotkeyAction::skip);
    EXPECT_EQ(MenuState::rideAction(MenuItem::intensityUp), HotkeyAction::intensityUp);
    EXPECT_EQ(MenuState::rideAction(MenuItem::intensityDown), HotkeyAction::intensityDown);
    EXPECT_EQ(MenuState::rideAction(MenuItem::ergToggle), HotkeyAction::ergToggle);
    EXPECT_EQ(MenuState::rideAction(MenuItem::endRide), std::nullopt);
    EXPECT_EQ(MenuState::rideAction(MenuItem::viewStrip), std::nullopt);
    // Ties the numeric values together: the view items have to follow viewWindow in the order of
    // the views' numbers, counted from 1, so an item one after viewWindow must give view number 2.
    // The optional is dereferenced unchecked, so kViewItems may hold only items that have a view.
    for (const MenuItem item : kViewItems)
        EXPECT_EQ(number(*MenuState::rideView(item)), int(item) - int(MenuItem::viewWindow) + 1);
    EXPECT_EQ(MenuState::rideView(MenuItem::stripEdge), std::nullopt);
    std::set<MenuItem> checkable;
    for (const MenuItem item : allItems())
        if (MenuState::checkable(item))
            checkable.insert(item);
    EXPECT_EQ(checkable, (std::set<MenuItem>{MenuItem::viewWindow, MenuItem::viewStrip, MenuItem::viewMini,
                                             MenuItem::stripEdge, MenuItem::windowOnTop}));
}

TEST(MenuState, WithoutARideOnlyDevicesIsEnabledInTheRideMenuAndActsOnTodayAndTheBrowser)
{
    for (const Place place : kAllPlaces) {
        MenuFacts facts;
        facts.place = place;
        facts.signedIn = true;
        facts.paused = true; // left over from a finished ride: ignored
        facts.ergOn = false;
        for (const MenuItem item : kRideItems) {
            EXPECT_FALSE(MenuState::state(item, facts).enabled) << name(place) << int(item);
            EXPECT_FALSE(MenuState::acts(item, facts)) << name(place) << int(item);
        }
        for (const MenuItem item : kViewItems) {
            // Compares all three members at once: without a ride no view is checked, not even the
            // current one, and the title stays the same.
            EXPECT_EQ(MenuState::state(item, facts), (MenuItemState{false, false, MenuState::state(item, {}).title}));
            EXPECT_FALSE(MenuState::acts(item, facts));
        }
        EXPECT_EQ(MenuState::state(MenuItem::pause, facts).title, QStringLiteral("Pause"));
        EXPECT_EQ(MenuState::state(MenuItem::ergToggle, facts).title, QStringLiteral("ERG off"));
        // Enabled at every place but effective at two. Elsewhere the item can be chosen and
        // nothing happens, so enabled cannot be used to tell whether the command will run.
        EXPECT_TRUE(MenuState::state(MenuItem::devices, facts).enabled) << name(place);
        EXPECT_EQ(MenuState::acts(MenuItem::devices, facts), place == Place::today || place == Place::chooseRide)
            << name(place);
    }
}

TEST(MenuState, RideItemsFollowTheRunningRide)
{
    MenuFacts facts = ride();
    for (const MenuItem item : kRideItems) {
        EXPECT_TRUE(MenuState::state(item, facts).enabled) << int(item);
        EXPECT_TRUE(MenuState::acts(item, facts)) << int(item);
    }
    EXPECT_EQ(MenuState::state(MenuItem::pause, facts).title, QStringLiteral("Pause"));
    EXPECT_EQ(MenuState::state(MenuItem::ergToggle, facts).title, QStringLiteral("ERG off"));

    // The titles name what choosing the item will do, not the present state: a paused ride offers
    // "Resume", and with ERG switched off the item reads "ERG on". The change shows in the title
    // alone; neither item gets a check mark.
    facts.paused = true;
    facts.ergOn = false;
    EXPECT_EQ(MenuState::state(MenuItem::pause, facts), (MenuItemState{true, false, "Resume"}));
    EXPECT_EQ(MenuState::state(MenuItem::ergToggle, facts), (MenuItemState{true, false, "ERG on"}));
    EXPECT_EQ(MenuState::state(MenuItem::skip, facts).title, QStringLiteral("Skip interval"));
    // The Devices command does nothing from the ride screen.
    EXPECT_FALSE(MenuState::acts(MenuItem::devices, facts));
}

TEST(MenuState, TheRideItemsAreEnabledExactlyWhenTheRideWindowsButtonsAre)
{
    // Only free reaches the facts, as freeRide. planned and builtIn lead to the same facts and so
    // must have equal rows.
    enum class Kind { planned, builtIn, free };
    struct Case {
        Kind kind;
        bool ergUnavailable;
        // pause, skip, intensity up, intensity down, ERG, end ride
        std::array<bool, 6> enabled;
    };
    // Two causes add up: a free ride disables skip and ERG, and an unavailable ERG disables that
    // item alone. With both, the row is the same as for the free ride by itself. Pause, the
    // intensity items and end ride stay enabled throughout.
    const Case cases[] = {
        {Kind::planned, false, {true, true, true, true, true, true}},
        {Kind::builtIn, false, {true, true, true, true, true, true}},
        {Kind::free, false, {true, false, true, true, false, true}},
        // A connected trainer without the fitness-machine service.
        {Kind::planned, true, {true, true, true, true, false, true}},
        {Kind::builtIn, true, {true, true, true, true, false, true}},
        {Kind::free, true, {true, false, true, true, false, true}},
    };
    for (const Case& c : cases) {
        // Both settings are held against the same row, so ergOn may change the title but not what
        // is enabled.
        for (const bool ergOn : {true, false}) {
            MenuFacts facts = ride();
            facts.freeRide = c.kind == Kind::free;
            facts.ergUnavailable = c.ergUnavailable;
            facts.ergOn = ergOn;
            // Item and flag are matched by index. The array holds six flags, so an item added to
            // kRideItems needs a flag here too, or the loop reads past the end.
            for (std::size_t i = 0; i < std::size(kRideItems); ++i) {
                EXPECT_EQ(MenuState::state(kRideItems[i], facts).enabled, c.enabled[i])
                    << "kind " << int(c.kind) << " unavailable " << c.ergUnavailable << " item " << int(kRideItems[i]);
                EXPECT_EQ(MenuState::acts(kRideItems[i], facts), c.enabled[i]);
            }
            // A disabled ERG item still reads what the toggle would do, as the button's help text does.
            EXPECT_EQ(MenuState::state(MenuItem::ergToggle, facts).title, ergOn ? "ERG off" : "ERG on");
        }
    }
}

TEST(MenuState, TheChosenViewCarriesTheCheckMarkDuringARide)
{
    for (const RideView view : kAllRideViews) {
        for (const MenuItem item : kViewItems) {
            const MenuItemState s = MenuState::state(item, ride(view));
            EXPECT_TRUE(s.enabled);
            // The optional equals the view only if it holds that very view, so the mark sits on
            // the matching item and on no other.
            EXPECT_EQ(s.checked, MenuState::rideView(item) == view) << rawValue(view).toStdString() << int(item);
        }
    }
}

TEST(MenuState, StripEdgeIsCheckedAtTheTopAndEnabledOnlyForARideOutsideTheWindow)
{
    struct Case {
        bool riding;
        RideView view;
        bool enabled;
    };
    const Case cases[] = {
        {false, RideView::window, false}, {false, RideView::strip, false}, {true, RideView::window, false},
        {true, RideView::strip, true},    {true, RideView::mini, true},
    };
    for (const Case& c : cases) {
        for (const Edge edge : {Edge::top, Edge::bottom}) {
            // Without a ride the view is set on otherwise default facts, which shows that a view
            // left at a strip does not enable the item by itself.
            MenuFacts facts = c.riding ? ride(c.view) : MenuFacts{};
            facts.view = c.view;
            facts.edge = edge;
            const MenuItemState s = MenuState::state(MenuItem::stripEdge, facts);
            EXPECT_EQ(s.enabled, c.enabled) << c.riding << rawValue(c.view).toStdString();
            // The mark follows the edge even while the item is disabled, so it shows the setting
            // in the window view and without a ride too.
            EXPECT_EQ(s.checked, edge == Edge::top);
        }
    }
}

TEST(MenuState, NewRideOpensFromTheRideChoiceScreensAndTheSignedInSummary)
{
    for (const Place place : kAllPlaces) {
        for (const bool signedIn : {false, true}) {
            MenuFacts facts;
            facts.place = place;
            facts.signedIn = signedIn;
            // Signing in counts only at done; the other three places offer a new ride either way.
            // canPickRide, the enabled flag and acts all have to give this same answer.
            const bool pick = place == Place::today || place == Place::chooseRide || place == Place::devices ||
                              (place == Place::done && signedIn);
            EXPECT_EQ(MenuState::canPickRide(facts), pick) << name(place) << signedIn;
            EXPECT_EQ(MenuState::state(MenuItem::newRide, facts).enabled, pick) << name(place) << signedIn;
            EXPECT_EQ(MenuState::acts(MenuItem::newRide, facts), pick) << name(place) << signedIn;
            // A running ride overrules the place: even today, which has just allowed a new ride,
            // refuses it now.
            facts.riding = true;
            EXPECT_FALSE(MenuState::canPickRide(facts)) << name(place) << signedIn;
            EXPECT_FALSE(MenuState::state(MenuItem::newRide, facts).enabled) << name(place) << signedIn;
        }
    }
}

TEST(MenuState, SettingsOpensSignedInFromTheRideChoiceSummaryAndResumeScreensWhenNoRideRuns)
{
    for (const Place place : kAllPlaces) {
        for (const bool riding : {false, true}) {
            for (const bool signedIn : {false, true}) {
                MenuFacts facts;
                facts.place = place;
                facts.riding = riding;
                facts.signedIn = signedIn;
                // Stricter than newRide in one way and wider in another: being signed in is
                // required at all of these places, but resume is among them. Signed in at resume,
                // Settings opens while a new ride cannot be picked.
                const bool open = !riding && signedIn &&
                                  (place == Place::today || place == Place::chooseRide || place == Place::devices ||
                                   place == Place::done || place == Place::resume);
                EXPECT_EQ(MenuState::state(MenuItem::settings, facts).enabled, open)
                    << name(place) << riding << signedIn;
                EXPECT_EQ(MenuState::acts(MenuItem::settings, facts), open) << name(place) << riding << signedIn;
            }
        }
    }
}

TEST(MenuState, TheWindowComesBackExceptForARideShownInAStrip)
{
    for (const Place place : kAllPlaces) {
        for (const RideView view : kAllRideViews) {
            MenuFacts facts;
            facts.place = place;
            // The ride is tied to its place here, so at the other places a view left at a strip
            // must not disable the item.
            facts.riding = place == Place::riding;
            facts.view = view;
            const bool back = !(place == Place::riding && view != RideView::window);
            EXPECT_EQ(MenuState::state(MenuItem::showWindow, facts).enabled, back)
                << name(place) << rawValue(view).toStdString();
            EXPECT_EQ(MenuState::acts(MenuItem::showWindow, facts), back);
        }
    }
}

TEST(MenuState, PlatformItemsAndOnTopAreAlwaysEnabled)
{
    for (const MenuFacts& facts : everyFacts()) {
        for (const MenuItem item : {MenuItem::about, MenuItem::hide, MenuItem::quit, MenuItem::undo, MenuItem::cut,
                                    MenuItem::copy, MenuItem::paste, MenuItem::selectAll, MenuItem::minimize,
                                    MenuItem::windowOnTop}) {
            const MenuItemState s = MenuState::state(item, facts);
            EXPECT_TRUE(s.enabled) << int(item);
            // The mark repeats the setting whatever the other facts are, with or without a ride;
            // the remaining items of this list never carry one.
            EXPECT_EQ(s.checked, item == MenuItem::windowOnTop && facts.windowOnTop) << int(item);
        }
        // Only the two live titles ever change.
        for (const MenuItem item : allItems()) {
            if (item != MenuItem::pause && item != MenuItem::ergToggle) {
                // Default facts serve as the reference, so a title that begins to depend on the
                // facts fails here until its item is added to the exceptions.
                EXPECT_EQ(MenuState::state(item, facts).title, MenuState::state(item, {}).title) << int(item);
            }
        }
    }
}

} // namespace
