/*
 * Settles a key press in two steps: plainKey() reduces the key and its modifiers to a plain key or
 * nothing, and owner() then gives it to the focused control or to the screen.
 */
#include "screens/ControlKeys.h"

namespace veltrano::ControlKeys {

std::optional<PlainKey> plainKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool none = modifiers == Qt::NoModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The keypad's Enter carries KeypadModifier, so that flag is masked out first; Shift or
        // Ctrl still makes the press not plain.
        if ((modifiers & ~Qt::KeypadModifier) == Qt::NoModifier)
            return PlainKey::returnKey;
        return std::nullopt;
    case Qt::Key_Space:
        return none ? std::optional(PlainKey::space) : std::nullopt;
    case Qt::Key_Escape:
        return none ? std::optional(PlainKey::escape) : std::nullopt;
    default:
        return std::nullopt;
    }
}

Owner owner(PlainKey key, Focused focused)
{
    switch (key) {
    case PlainKey::escape:
        return Owner::screen;
    case PlainKey::returnKey:
        return focused == Focused::button ? Owner::control : Owner::screen;
    case PlainKey::space:
        return focused == Focused::button || focused == Focused::textField ? Owner::control : Owner::screen;
    }
    return Owner::screen;
}

} // namespace veltrano::ControlKeys
