#pragma once

// The ride's hot keys as the ride displays word them: the one-line summary under
// the ride window's controls and the strip's shorter one in its corner, each
// fitted to the room it is shown in. Pure; the texts are looked up, and the
// views measure them in their own fonts.

#include "ride/Hotkeys.h"

#include <QString>

#include <functional>
#include <map>

namespace veltrano {

// What the displays read of the ride's hot keys.
struct RideKeys {
    // False where the desktop cannot grab keys at all (no X display): no key
    // will ever be bound, so no hint offers one.
    bool available = true;
    // The handler is installed: between registering the keys and giving them up.
    bool registered = false;
    // The modifier set each action's key is bound with; unbound actions are absent.
    std::map<HotkeyAction, HotkeyModifiers> bindings;
    // Where the desktop chose the keys itself (its global-shortcuts portal), its
    // own description of each bound action's trigger ("Ctrl+Alt+Space"), shown
    // as it stands in place of the modifier set and key. Empty elsewhere.
    std::map<HotkeyAction, QString> triggers = {};

    // What the hints may count on: once registered, the bindings; before that,
    // every action on Ctrl+Alt, as if registering will succeed in full; nothing
    // where keys are unavailable.
    std::map<HotkeyAction, HotkeyModifiers> expected() const;

    bool operator==(const RideKeys&) const = default;
};

namespace RideKeyHints {

// The width of a text in the font the hint is painted in.
using TextWidth = std::function<double(const QString&)>;

// The items, in this order, each only when its key is bound: pause, intensity
// (the up key stands for the pair), skip, ERG, and the views (only when the
// three view keys are bound alike). Keys bound with one modifier set share it,
// written once before them without its own trailing "+": "Ctrl+Alt + Space
// pause · ↑↓ intensity ±1 %"; where the keys are bound with two sets each set
// leads its own group, the group of the first item first; a set that only one
// key uses is written in front of it ("Ctrl+Alt+Super+Space pause"). A key the
// desktop described itself is shown as the desktop words it, on its own.
// "Ride keys unavailable" when nothing is bound.

// The ride window's footnote with the actions' words:
// "Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip · E ERG · 1 2 3 view".
QString line(const RideKeys& keys);
// The same in at most `width`: items are left out from the end (the views, then
// ERG, then skip, then intensity) until the rest fits; the first item always
// stays, so the line never starts cut.
QString line(const RideKeys& keys, double width, const TextWidth& textWidth);

// The strip's corner, the keys alone: "Ctrl+Alt + Space · ↑↓ · → · E · 1 2 3".
QString strip(const RideKeys& keys);
// The same in at most `width`, fitted as the line is.
QString strip(const RideKeys& keys, double width, const TextWidth& textWidth);

} // namespace RideKeyHints

} // namespace veltrano
