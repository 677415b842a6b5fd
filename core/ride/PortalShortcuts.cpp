/*
 * Describes the ride actions for the desktop's shortcuts portal. Ids reuse the raw names from
 * Hotkeys in both directions, so renaming one there also changes the id the desktop remembers.
 */
#include "ride/PortalShortcuts.h"

#include "base/Text.h"

namespace veltrano::PortalShortcuts {

QString id(HotkeyAction action)
{
    return rawValue(action);
}

std::optional<HotkeyAction> action(const QString& id)
{
    return hotkeyActionFromRawValue(id);
}

QString description(HotkeyAction action)
{
    switch (action) {
    case HotkeyAction::pause: return text("Pause or resume the ride");
    case HotkeyAction::intensityUp: return text("Intensity up");
    case HotkeyAction::intensityDown: return text("Intensity down");
    case HotkeyAction::skip: return text("Skip interval");
    case HotkeyAction::ergToggle: return text("ERG on or off");
    case HotkeyAction::viewWindow: return text("Show the ride window");
    case HotkeyAction::viewStrip: return text("Show the full-width strip");
    case HotkeyAction::viewMini: return text("Show the mini strip");
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new action is not handled.
    return {};
}

QString preferredTrigger(HotkeyAction action)
{
    // xkb's names of the keys of keysym(action).
    const char* key = "";
    // These names must agree with the key codes in the Hotkeys table: "Up" stands beside 0xff52
    // there. Change both together.
    switch (action) {
    case HotkeyAction::pause: key = "space"; break;
    case HotkeyAction::intensityUp: key = "Up"; break;
    case HotkeyAction::intensityDown: key = "Down"; break;
    case HotkeyAction::skip: key = "Right"; break;
    case HotkeyAction::ergToggle: key = "e"; break;
    case HotkeyAction::viewWindow: key = "1"; break;
    case HotkeyAction::viewStrip: key = "2"; break;
    case HotkeyAction::viewMini: key = "3"; break;
    }
    return QStringLiteral("CTRL+ALT+") + QLatin1String(key);
}

} // namespace veltrano::PortalShortcuts
