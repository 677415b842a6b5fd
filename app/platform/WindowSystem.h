#pragma once

// What the window system itself knows, beyond what Qt has been told so far. On
// X11 the server is asked; elsewhere Qt's own idea answers, or nothing.

#include <QSize>
#include <QtGlobal>

#include <optional>

class QWidget;
struct xcb_connection_t;

namespace veltrano {

// Qt's connection to the X server; none off X (the offscreen platform answers
// the X11 interface without a connection).
xcb_connection_t* x11Connection();

// Whether a pointer button is held, wherever the pointer is: a drag the window
// manager holds counts too (the rider resizing a window by its frame, whose
// events never reach the program).
bool pointerButtonHeld();

// How many configure notices about a top-level window have reached the
// program so far: the server's of each change carried out, and the window
// manager's own answer to a request it does not carry out (which Qt drops when
// the size it names is the one Qt last heard of). None where they cannot be
// counted.
std::optional<quint64> configureNotices(const QWidget& window);

// The size a top-level window has on the server now, in Qt's units: ahead of
// the reports still on their way to the program. None where it cannot be asked.
std::optional<QSize> windowSystemSize(const QWidget& window);

} // namespace veltrano
