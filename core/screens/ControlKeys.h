#pragma once

// Who takes a plain key, the control the keyboard is on or the screen, as on a
// Linux desktop: Return, Enter and Space press the focused button (Space on a
// button presses it, as everywhere); a screen's own Return (its main button,
// starting the chosen ride) acts from its list, from a text field or when no
// control has the keyboard, and its own Space (the preview) from its list or
// from nothing, since a text field types the space. Escape is the screen's
// wherever the keyboard is; a field that has its own Escape (the browser's
// search) claims it itself. Pure.

#include <QtCore/qnamespace.h>

#include <optional>

namespace veltrano::ControlKeys {

// The kind of control that has the keyboard.
enum class Focused { nothing, list, textField, button };

// The keys that a control and its screen may both want. Enter (the keypad's)
// counts as Return.
enum class PlainKey { returnKey, space, escape };

enum class Owner { control, screen };

// The plain key a key press is, if any: Return or Enter with no modifier but
// the keypad's, Space or Escape with none.
std::optional<PlainKey> plainKey(int key, Qt::KeyboardModifiers modifiers);

Owner owner(PlainKey key, Focused focused);

} // namespace veltrano::ControlKeys
