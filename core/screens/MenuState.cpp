/*
 * Answers what the main menu shows and does, computed afresh from the arguments at each call;
 * nothing is stored, so the functions can be called in any order. Fixed tables give the titles,
 * item order and shortcuts, while the live answers depend on a MenuFacts snapshot. An item passes
 * through rideAction first, then rideView, then a switch for the rest, and this sorting decides
 * which facts count for it. acts builds on state, so what an item shows and what it carries out
 * rest on the same rules, Devices excepted.
 */
#include "screens/MenuState.h"

#include "base/Text.h"
#include "ride/RideActions.h"
#include "screens/MainWindowSizing.h"
#include "screens/SettingsFlow.h"

#include <algorithm>

namespace veltrano::MenuState {

namespace {

QString viewName(RideView view)
{
    switch (view) {
    case RideView::window: return text("Ride Window");
    case RideView::strip: return text("Full-Width Strip");
    case RideView::mini: return text("Mini Strip");
    }
    return {};
}

// The title an item is built with; the live titles start from it.
QString baseTitle(MenuItem item)
{
    // No default case, so a compiler that checks enum switches can point out an item added without
    // a title. The empty string after the switch is for a value outside the enum.
    switch (item) {
    case MenuItem::about: return text("About Veltrano");
    case MenuItem::settings: return text("Settings…");
    case MenuItem::hide: return text("Hide Veltrano");
    case MenuItem::quit: return text("Quit Veltrano");
    case MenuItem::newRide: return text("New Ride");
    case MenuItem::undo: return text("Undo");
    case MenuItem::cut: return text("Cut");
    case MenuItem::copy: return text("Copy");
    case MenuItem::paste: return text("Paste");
    case MenuItem::selectAll: return text("Select All");
    case MenuItem::pause: return text("Pause");
    case MenuItem::skip: return text("Skip interval");
    case MenuItem::intensityUp: return text("Intensity up");
    case MenuItem::intensityDown: return text("Intensity down");
    case MenuItem::ergToggle: return text("ERG off");
    case MenuItem::endRide: return text("End ride");
    case MenuItem::devices: return text("Devices…");
    case MenuItem::viewWindow: return viewName(RideView::window);
    case MenuItem::viewStrip: return viewName(RideView::strip);
    case MenuItem::viewMini: return viewName(RideView::mini);
    case MenuItem::stripEdge: return text("Strip at Top of Screen");
    case MenuItem::windowOnTop: return text("Keep Ride Window on Top");
    case MenuItem::showWindow: return QStringLiteral("Veltrano"); // the window's name
    case MenuItem::minimize: return text("Minimize");
    }
    return {};
}

} // namespace

QString title(Menu menu)
{
    switch (menu) {
    case Menu::application: return QStringLiteral("Veltrano");
    case Menu::file: return text("File");
    case Menu::edit: return text("Edit");
    case Menu::ride: return text("Ride");
    case Menu::view: return text("View");
    case Menu::window: return text("Window");
    }
    return {};
}

// Letters are compared in lower case and shared by all titles in the call, so an earlier index in
// `order` wins a contested letter. An index should occur once at most: a second visit would mark a
// second letter in the same title. A title that `order` leaves out comes back without a mnemonic.
QStringList withMnemonics(const QStringList& titles, const std::vector<int>& order)
{
    QStringList out;
    // Qt reads a single ampersand as the mnemonic mark, so those belonging to a title are doubled
    // before any mark goes in.
    for (const QString& title : titles)
        out << QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
    QString taken;
    for (const int index : order) {
        if (index < 0 || index >= titles.size())
            continue;
        const QString& title = titles[index];
        // The search runs over the untouched title, not over `out`, so the doubled ampersands
        // can't disturb the positions. When no letter is free the loop ends without inserting
        // anything.
        for (qsizetype i = 0; i < title.size(); ++i) {
            const QChar letter = title[i].toLower();
            if (!letter.isLetterOrNumber() || taken.contains(letter))
                continue;
            taken.append(letter);
            // The doubled ampersands before it shift its place.
            const qsizetype at = i + title.left(i).count(QLatin1Char('&'));
            // For "R&D" with r already taken, d stands at 2 in the title and one ampersand
            // precedes it, so the mark goes in at 3 and "R&&D" becomes "R&&&D".
            out[index].insert(at, QLatin1Char('&'));
            break;
        }
    }
    return out;
}

// All the titles are worked out even for one menu, because the letter a menu gets depends on those
// chosen before it.
QString barTitle(Menu menu)
{
    // The order of choosing, not of display. In English the first five take f, e, v, w and r, so
    // the application menu passes over its V and e and gets l.
    static constexpr std::array<Menu, 6> order{Menu::file, Menu::edit, Menu::view,
                                               Menu::window, Menu::ride, Menu::application};
    QStringList titles;
    for (const Menu m : kMenus)
        titles << title(m);
    std::vector<int> indexes;
    // Turns the choosing order into positions in kMenus, the order `titles` is in: 1, 2, 4, 5, 3,
    // 0.
    for (const Menu m : order)
        indexes.push_back(int(std::find(kMenus.begin(), kMenus.end(), m) - kMenus.begin()));
    const QStringList shown = withMnemonics(titles, indexes);
    // Relies on `menu` being in kMenus; for one that is not, find gives the end and the index
    // would lie outside the list. A new menu belongs in both arrays.
    return shown[std::find(kMenus.begin(), kMenus.end(), menu) - kMenus.begin()];
}

// Every item stands in exactly one menu, so a new MenuItem needs a place here besides its title in
// baseTitle.
std::vector<std::optional<MenuItem>> entries(Menu menu)
{
    using I = MenuItem;
    constexpr std::nullopt_t separator = std::nullopt;
    switch (menu) {
    case Menu::application: return {I::about, I::settings, separator, I::hide, I::quit};
    case Menu::file: return {I::newRide};
    case Menu::edit: return {I::undo, separator, I::cut, I::copy, I::paste, I::selectAll};
    case Menu::ride:
        return {I::pause, I::skip, I::intensityUp, I::intensityDown, I::ergToggle, separator,
                I::endRide, separator, I::devices};
    case Menu::view: return {I::viewWindow, I::viewStrip, I::viewMini, separator, I::stripEdge, I::windowOnTop};
    case Menu::window: return {I::showWindow, separator, I::minimize};
    }
    return {};
}

QString shortcut(MenuItem item)
{
    // The views come first because their digit is taken from the view's own number, not from the
    // table below.
    if (const std::optional<RideView> view = rideView(item))
        return QStringLiteral("Ctrl+%1").arg(number(*view));
    switch (item) {
    case MenuItem::settings: return QStringLiteral("Ctrl+,");
    case MenuItem::hide: return QStringLiteral("Ctrl+H");
    case MenuItem::quit: return QStringLiteral("Ctrl+Q");
    case MenuItem::newRide: return QStringLiteral("Ctrl+N");
    case MenuItem::undo: return QStringLiteral("Ctrl+Z");
    case MenuItem::cut: return QStringLiteral("Ctrl+X");
    case MenuItem::copy: return QStringLiteral("Ctrl+C");
    case MenuItem::paste: return QStringLiteral("Ctrl+V");
    case MenuItem::selectAll: return QStringLiteral("Ctrl+A");
    case MenuItem::endRide: return QStringLiteral("Ctrl+Shift+E");
    case MenuItem::showWindow: return QStringLiteral("Ctrl+0");
    case MenuItem::minimize: return QStringLiteral("Ctrl+M");
    default: return {};
    }
}

bool checkable(MenuItem item)
{
    // The optional is tested for holding a view, not for the view's value, so the first view
    // counts like the others.
    return rideView(item) || item == MenuItem::stripEdge || item == MenuItem::windowOnTop;
}

// End ride and Devices sit in the Ride menu too but give none here, so state treats them further
// down, by other rules.
std::optional<HotkeyAction> rideAction(MenuItem item)
{
    switch (item) {
    case MenuItem::pause: return HotkeyAction::pause;
    case MenuItem::skip: return HotkeyAction::skip;
    case MenuItem::intensityUp: return HotkeyAction::intensityUp;
    case MenuItem::intensityDown: return HotkeyAction::intensityDown;
    case MenuItem::ergToggle: return HotkeyAction::ergToggle;
    default: return std::nullopt;
    }
}

std::optional<RideView> rideView(MenuItem item)
{
    switch (item) {
    case MenuItem::viewWindow: return RideView::window;
    case MenuItem::viewStrip: return RideView::strip;
    case MenuItem::viewMini: return RideView::mini;
    default: return std::nullopt;
    }
}

bool canPickRide(const MenuFacts& facts)
{
    // A running ride rules out a new one whatever the place, so this comes before the places are
    // looked at.
    if (facts.riding)
        return false;
    switch (facts.place) {
    case Place::today:
    case Place::chooseRide:
    case Place::devices: return true;
    case Place::done: return facts.signedIn;
    case Place::loading:
    case Place::welcome:
    case Place::signIn:
    case Place::riding:
    case Place::resume:
    case Place::settings: return false;
    }
    return false;
}

MenuItemState state(MenuItem item, const MenuFacts& facts)
{
    // Enabled and unchecked is the starting point. Items that no branch below touches, such as
    // Quit, the Edit items and Devices, stay that way.
    MenuItemState s{true, false, baseTitle(item)};
    if (rideAction(item)) {
        s.enabled = facts.riding;
        if (item == MenuItem::skip)
            s.enabled = facts.riding && RideActions::skipEnabled(facts.freeRide);
        if (item == MenuItem::ergToggle)
            s.enabled = facts.riding && RideActions::ergEnabled(facts.freeRide, facts.ergUnavailable);
        // `paused` and `ergOn` change a title only while a ride runs; without one the items go
        // back to "Pause" and "ERG off" even if those facts still hold old values.
        if (item == MenuItem::pause && facts.riding && facts.paused)
            s.title = text("Resume");
        if (item == MenuItem::ergToggle && facts.riding && !facts.ergOn)
            s.title = text("ERG on");
        return s;
    }
    if (const std::optional<RideView> view = rideView(item)) {
        s.enabled = facts.riding;
        // Without a ride none of the three views is checked, although `facts.view` still names
        // one.
        s.checked = facts.riding && facts.view == *view;
        return s;
    }
    switch (item) {
    case MenuItem::settings:
        s.enabled = !facts.riding && SettingsNavigation::canOpen(facts.place, facts.signedIn);
        break;
    // The window comes back unless the screen is the ride's and the ride shows outside the window.
    case MenuItem::showWindow: s.enabled = MainWindowSizing::reopens(facts.place == Place::riding, facts.view); break;
    case MenuItem::newRide: s.enabled = canPickRide(facts); break;
    case MenuItem::endRide: s.enabled = facts.riding; break;
    case MenuItem::stripEdge:
        // The edge can be changed only while the ride shows outside the window, but the check mark
        // follows the stored edge regardless: with the edge at the top and the ride in the window,
        // the item is disabled and checked.
        s.enabled = facts.riding && facts.view != RideView::window;
        s.checked = facts.edge == StripPlacement::Edge::top;
        break;
    case MenuItem::windowOnTop: s.checked = facts.windowOnTop; break;
    default: break;
    }
    return s;
}

// state leaves Devices enabled everywhere, so its places are tested here. A new item whose enabled
// look differs from what it does needs its own case too.
bool acts(MenuItem item, const MenuFacts& facts)
{
    switch (item) {
    case MenuItem::devices: return facts.place == Place::today || facts.place == Place::chooseRide;
    default: return state(item, facts).enabled;
    }
}

} // namespace veltrano::MenuState
