#pragma once

// The ride's hot keys as the ride displays word them: the one-line summary under
// the ride window's controls. Pure; the texts are looked up.

#include "ride/Hotkeys.h"

#include <QString>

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

// "Ctrl+Alt+Space pause · Ctrl+Alt+↑↓ intensity ±1 % · Ctrl+Alt+→ skip ·
// Ctrl+Alt+E ERG · Ctrl+Alt+1 2 3 view", each item only when its key is bound
// (the view item only when the three view keys share one modifier set), or
// "Ride keys unavailable" when none is.
QString line(const RideKeys& keys);

// The strip's shorter summary: the keys alone after one shared prefix,
// "Ctrl+Alt + Space · ↑↓ · → · E · 1 2 3"; when the keys are bound with two
// different modifier sets each item carries its own ("Ctrl+Alt+Super+Space ·
// Ctrl+Alt+↑↓ · …"); "Ride keys unavailable" when none is bound.
QString strip(const RideKeys& keys);

} // namespace RideKeyHints

} // namespace veltrano
