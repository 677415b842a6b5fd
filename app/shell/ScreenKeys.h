#pragma once

// The plain keys of a screen and its controls, as on a Linux desktop.
//
// Return, Enter and Space press the control the keyboard is on, before any
// shortcut of its screen sees them: a focused button takes them (Space as its
// own press and release, Return and Enter as a click), so the screen's own
// Return and Space act only from its list, its text fields or nothing. Which
// keys a control takes is ControlKeys' rule. Every control that takes the
// keyboard is attached once, with its focus ring (FocusRingView::attach).
//
// Escape anywhere on a screen does what its Back or Done button does.

#include "screens/ControlKeys.h"

class QAbstractButton;
class QShortcut;
class QWidget;

namespace veltrano::ScreenKeys {

void attachControl(QWidget* control);

// The kind of control `widget` is for the rule; nothing for none.
ControlKeys::Focused kindOf(const QWidget* widget);

// Escape anywhere in `screen` clicks `button` while it is enabled and shown.
QShortcut* escapeClicks(QAbstractButton* button, QWidget* screen);

} // namespace veltrano::ScreenKeys
