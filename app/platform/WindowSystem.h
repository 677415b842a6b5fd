#pragma once

// What the window system itself knows, beyond what Qt has been told so far. On
// X11 the server is asked; elsewhere Qt's own idea answers, or nothing.

#include <QSize>

#include <optional>

class QWidget;

namespace veltrano {

// Whether a pointer button is held, wherever the pointer is: a drag the window
// manager holds counts too (the rider resizing a window by its frame, whose
// events never reach the program).
bool pointerButtonHeld();

// The size a top-level window has on the server now, in Qt's units: ahead of
// the reports still on their way to the program. None where it cannot be asked.
std::optional<QSize> windowSystemSize(const QWidget& window);

} // namespace veltrano
