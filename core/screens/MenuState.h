#pragma once

// The main menu as rules: its menus and items in order, each item's title and
// shortcut, and from the facts of the moment (a ride running, the place, signed
// in, paused, ERG, the ride view, the strip's edge, on top) whether an item is
// enabled, checked and what it reads. The menu applies these on every change of
// a fact, so a disabled item's shortcut never fires; the commands check again
// through `acts` before they do anything. Pure.

#include "ride/Hotkeys.h"
#include "ride/RideView.h"
#include "screens/StripPlacement.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace veltrano {

enum class Menu { application, file, edit, ride, view, window };

inline constexpr std::array<Menu, 6> kMenus{Menu::application, Menu::file, Menu::edit,
                                            Menu::ride,        Menu::view, Menu::window};

enum class MenuItem {
    // Application menu
    about,
    settings,
    hide,
    quit,
    // File
    newRide,
    // Edit (there is no Redo)
    undo,
    cut,
    copy,
    paste,
    selectAll,
    // Ride
    pause,
    skip,
    intensityUp,
    intensityDown,
    ergToggle,
    endRide,
    devices,
    // View
    viewWindow,
    viewStrip,
    viewMini,
    stripEdge,
    windowOnTop,
    // Window
    showWindow,
    minimize,
};

// What the menu's items depend on.
struct MenuFacts {
    // A ride session runs.
    bool riding = false;
    // The main window's place (the screen it shows).
    Place place = Place::loading;
    // A session token is present.
    bool signedIn = false;
    // The running ride's recorder is paused, for either reason.
    bool paused = false;
    // The running ride wants ERG.
    bool ergOn = true;
    RideView view = RideView::window;
    StripPlacement::Edge edge = StripPlacement::Edge::bottom;
    bool windowOnTop = false;
    // The running ride has no targets.
    bool freeRide = false;
    // A trainer is connected that cannot hold a target (no fitness-machine
    // service).
    bool ergUnavailable = false;

    bool operator==(const MenuFacts&) const = default;
};

struct MenuItemState {
    bool enabled = true;
    bool checked = false;
    QString title;

    bool operator==(const MenuItemState&) const = default;
};

namespace MenuState {

// The menu's title: "Veltrano" for the application menu (a name, never
// translated), the others looked up.
QString title(Menu menu);
// The title as the menu bar shows it, with its mnemonic ("&File": Alt+F opens
// the menu). The menus choose their letters in turn, each the first letter of
// its title that no menu before it took, in the order File, Edit, View,
// Window, Ride and the application menu last, so that the letters riders know
// from other programs stay where they are in any language ("Ve&ltrano" in
// English). A title with no letter left has none; an "&" in a title shows as
// itself.
QString barTitle(Menu menu);
// The same for any titles, choosing in the order of `order` (indexes into
// `titles`).
QStringList withMnemonics(const QStringList& titles, const std::vector<int>& order);

// The items of a menu top to bottom; none marks a separator.
std::vector<std::optional<MenuItem>> entries(Menu menu);

// The shortcut in Qt's portable key text ("Ctrl+Shift+E"); empty for none. The
// ride items have none: during a ride their global hot keys do that work.
QString shortcut(MenuItem item);
// The items that carry a check mark: the three views, the strip edge, on top.
bool checkable(MenuItem item);

// The ride action of the five ride items (pause, skip, intensity up and down,
// ERG), which the menu carries out exactly as the hot keys do.
std::optional<HotkeyAction> rideAction(MenuItem item);
// The ride view of the three view items.
std::optional<RideView> rideView(MenuItem item);

// The item as it shows now: "Pause" reads "Resume" while the running ride is
// paused, "ERG off" reads "ERG on" while it runs with ERG off. The ride's
// items are enabled exactly when the ride window's buttons for them are: Skip
// interval and ERG not in a free ride, ERG not with a trainer that cannot
// hold a target.
MenuItemState state(MenuItem item, const MenuFacts& facts);

// Whether choosing the item does anything now. Devices stays enabled but only
// opens from Today and the workout browser; every other item acts exactly when
// it is enabled.
bool acts(MenuItem item, const MenuFacts& facts);

// A new ride may be chosen: no ride runs, and the screen is Today, the workout
// browser or Devices, or a ride summary while signed in.
bool canPickRide(const MenuFacts& facts);

} // namespace MenuState

} // namespace veltrano
