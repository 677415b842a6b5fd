#pragma once

// The ride actions as the desktop's global-shortcuts portal takes them: an id
// that stays the same from run to run (the desktop remembers the keys by it),
// a description the desktop shows the rider when it asks which keys to bind, and
// the combination we would like, in the portal's trigger syntax (modifiers CTRL,
// ALT and LOGO, then an xkb key name, joined by "+").

#include "ride/Hotkeys.h"

#include <QString>

#include <optional>

namespace veltrano::PortalShortcuts {

// The action's case name: "pause", "intensityUp", ...
QString id(HotkeyAction action);
// Exactly the eight ids; any other text gives none.
std::optional<HotkeyAction> action(const QString& id);

// What the key does, in the rider's language: "Pause or resume the ride", ...
QString description(HotkeyAction action);

// The action's key with Ctrl+Alt: "CTRL+ALT+space", "CTRL+ALT+Up", ...
QString preferredTrigger(HotkeyAction action);

} // namespace veltrano::PortalShortcuts
