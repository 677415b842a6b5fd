/*
 * Maps each hot-key action to its name, id, key and view, and tracks which keys are held. One
 * table indexed by the enum's value answers the lookups, while the reverse lookups go through
 * kHotkeyActions. Key presses work on copies, so a caller must keep the returned state for the
 * next event.
 */
#include "ride/Hotkeys.h"

#include "base/Text.h"

namespace veltrano {

namespace {

struct Row {
    const char* raw;
    const char* symbol; // UTF-8
    quint32 keysym;
    std::optional<RideView> view;
};

// Indexed by position.
constexpr std::array<Row, 8> kRows = {{
    {"pause", "Space", 0x0020, std::nullopt},         // XK_space
    {"intensityUp", "\u2191", 0xff52, std::nullopt},   // XK_Up
    {"intensityDown", "\u2193", 0xff54, std::nullopt}, // XK_Down
    {"skip", "\u2192", 0xff53, std::nullopt},          // XK_Right
    {"ergToggle", "E", 0x0065, std::nullopt},          // XK_e
    {"viewWindow", "1", 0x0031, RideView::window},     // XK_1
    {"viewStrip", "2", 0x0032, RideView::strip},       // XK_2
    {"viewMini", "3", 0x0033, RideView::mini},         // XK_3
}};

const Row& row(HotkeyAction action)
{
    // There is no bounds check. A new action needs its row at the same position as in the enum and
    // in kHotkeyActions.
    return kRows[static_cast<std::size_t>(action)];
}

} // namespace

QString rawValue(HotkeyAction action)
{
    return QString::fromLatin1(row(action).raw);
}

std::optional<HotkeyAction> hotkeyActionFromRawValue(const QString& raw)
{
    for (HotkeyAction action : kHotkeyActions) {
        if (raw == QLatin1String(row(action).raw))
            return action;
    }
    return std::nullopt;
}

quint32 hotkeyID(HotkeyAction action)
{
    return static_cast<quint32>(action) + 1;
}

std::optional<HotkeyAction> hotkeyActionFromID(quint32 id)
{
    // The test for 0 must come first in effect, as id - 1 would wrap round to a huge index. With
    // eight actions, 8 gives viewMini and 9 gives none.
    if (id < 1 || id > kHotkeyActions.size())
        return std::nullopt;
    return kHotkeyActions[id - 1];
}

QString keySymbol(HotkeyAction action)
{
    // The arrows lie outside Latin-1, hence UTF-8 here, unlike the raw names.
    return QString::fromUtf8(row(action).symbol);
}

quint32 keysym(HotkeyAction action)
{
    return row(action).keysym;
}

std::optional<RideView> view(HotkeyAction action)
{
    return row(action).view;
}

QString symbols(HotkeyModifiers modifiers)
{
    return modifiers == HotkeyModifiers::controlOption ? text("Ctrl+Alt+") : text("Ctrl+Alt+Super+");
}

std::optional<HotkeyModifiers> choose(bool primaryRegistered, bool fallbackRegistered)
{
    if (primaryRegistered)
        return HotkeyModifiers::controlOption;
    if (fallbackRegistered)
        return HotkeyModifiers::controlOptionCommand;
    return std::nullopt;
}

HotkeyPresses::Step HotkeyPresses::press(quint32 key) const
{
    Step step{*this, false};
    // The insertion reports false for a key already in the set, which is how a repeat is told from
    // a new press.
    step.acts = step.presses.m_down.insert(key).second;
    return step;
}

HotkeyPresses HotkeyPresses::release(quint32 key) const
{
    HotkeyPresses next = *this;
    // Releasing a key that is not down changes nothing.
    next.m_down.erase(key);
    return next;
}

} // namespace veltrano
