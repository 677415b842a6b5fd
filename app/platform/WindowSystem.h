#pragma once

// What the window system itself knows, beyond what Qt has been told so far. On
// X11 the server is asked; elsewhere Qt's own idea answers, or nothing.

#include "screens/VisibleFrame.h"

#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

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

// The size a top-level window has on the server now, in Qt's units: ahead of
// the reports still on their way to the program. None where it cannot be asked.
std::optional<QSize> windowSystemSize(const QWidget& window);

// What the window manager and the dock windows keep of the screens, in the X
// server's pixels: whether a work area is published (_NET_WORKAREA), and where
// none is, the struts of the dock windows shown. None off X. Where none is
// published, `strutWindows` (when given) gets every window that carries a
// strut, shown or hidden.
std::optional<Reservations> desktopReservations(std::vector<uint32_t>* strutWindows = nullptr);

// Asks the window manager to keep a top-level window above the others, or no
// longer (its _NET_WM_STATE_ABOVE), without making the window anew: through the
// root window while the window manager has the window, else in the window's own
// state, which the window manager reads when it takes the window in. Nothing
// where the window manager's state already is as asked. False where it cannot
// be asked this way (off X11, a window not made yet): nothing was done.
bool keepAbove(const QWidget& window, bool above);

// Whether a compositing manager runs: one owns _NET_WM_CM_S<screen>. Off X
// (Wayland, offscreen) windows are always composited.
bool compositing();

} // namespace veltrano
