#pragma once

// The eight ride actions that work as global hot keys, the two modifier sets a
// key is bound with, and the rule that one press gives one action however long
// the key is held.

#include "ride/RideView.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <set>

namespace veltrano {

// In this order; the position fixes the hot-key id (position + 1) and the key.
enum class HotkeyAction { pause, intensityUp, intensityDown, skip, ergToggle, viewWindow, viewStrip, viewMini };

inline constexpr std::array<HotkeyAction, 8> kHotkeyActions = {
    HotkeyAction::pause,     HotkeyAction::intensityUp, HotkeyAction::intensityDown, HotkeyAction::skip,
    HotkeyAction::ergToggle, HotkeyAction::viewWindow,  HotkeyAction::viewStrip,     HotkeyAction::viewMini,
};

// The case name ("pause", "intensityUp", ...); the Ride menu stores it in its items.
QString rawValue(HotkeyAction action);
// Exactly the eight case names; any other text gives none.
std::optional<HotkeyAction> hotkeyActionFromRawValue(const QString& raw);

// Position + 1: 1 for pause ... 8 for viewMini.
quint32 hotkeyID(HotkeyAction action);
std::optional<HotkeyAction> hotkeyActionFromID(quint32 id);

// The key as the key hints show it: "Space", "↑", "↓", "→", "E", "1", "2", "3".
QString keySymbol(HotkeyAction action);

// The X keysym of the action's key: space, Up, Down, Right, e, 1, 2, 3.
quint32 keysym(HotkeyAction action);

// The ride view of the three view actions; none for the others.
std::optional<RideView> view(HotkeyAction action);

// The modifiers a key is bound with: Ctrl+Alt first, Ctrl+Alt+Super when another
// program holds that.
enum class HotkeyModifiers { controlOption, controlOptionCommand };

// The prefix of a key hint: "Ctrl+Alt+" or "Ctrl+Alt+Super+".
QString symbols(HotkeyModifiers modifiers);

// Ctrl+Alt when that was bound, else Ctrl+Alt+Super when that was, else none.
std::optional<HotkeyModifiers> choose(bool primaryRegistered, bool fallbackRegistered);

// Which keys are down, so that a held key acts once: a press of a key that is
// already down (the keyboard repeating it) does nothing until its release. Keys
// are the keyboard's key codes. A value: each step returns the changed copy.
class HotkeyPresses {
public:
    struct Step;

    // The state after a press, and whether the press is a new one that acts.
    Step press(quint32 key) const;
    HotkeyPresses release(quint32 key) const;

    bool isDown(quint32 key) const { return m_down.count(key) != 0; }

    bool operator==(const HotkeyPresses&) const = default;

private:
    std::set<quint32> m_down;
};

struct HotkeyPresses::Step {
    HotkeyPresses presses;
    bool acts = false;
};

} // namespace veltrano
