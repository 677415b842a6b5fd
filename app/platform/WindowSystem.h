#pragma once

// What the window system itself knows, beyond what Qt has been told so far. On
// X11 the server is asked; elsewhere Qt's own idea answers, or nothing.

#include "screens/VisibleFrame.h"

#include <QColor>
#include <QPoint>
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

// Where a top-level window's client area is on the server now, in Qt's units:
// where the window manager has put it, whatever Qt has heard of. None off X11.
std::optional<QPoint> windowSystemPlace(const QWidget& window);

// Asks for a top-level window's client area at `place` (Qt's units), its size
// left as it is, without telling Qt: a move of an unmapped window the server
// carries out; a shown window's, the window manager, as the window's gravity
// (static, Qt's) reads it. False off X11.
bool placeWindow(const QWidget& window, const QPoint& place);

// Has the X server fill what a change of size uncovers of a top-level window,
// until the program paints it, with `color`: without it, the frame's own
// background shows there (white under most window managers). False off X11.
bool fillUncovered(const QWidget& window, const QColor& color);

// Asks the window manager to bring a shown top-level window to the front
// without activating it (_NET_RESTACK_WINDOW): a window manager that keeps the
// windows of an application that is not the active one from raising
// themselves (kwin, metacity) heeds it, as from a pager. False off X11.
bool raiseWindow(const QWidget& window);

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

// Asks the window manager to give a top-level window's client area the frame
// `geometry` (in Qt's units), without telling Qt: Qt hears of it once it is
// carried out (until then Qt's idea stays the server's), and writes no size
// hints of its own with the request (a window manager answers those too). The
// position is the client area's, as the window's gravity (static, Qt's) has
// it. Only what differs from `from` (the frame the window has, or the one
// asked for last while the window manager may still carry it out) is asked
// for, so that a change of the rider's on its way at the same time keeps what
// the program does not change. Gives the request's mark, its number: an event
// carries the (low 16 bits of the) number of the program's last request the
// server had read when the event was made, so an event at or after the mark
// was made once the server had read the request. None off X11.
std::optional<uint32_t> askWindowFrame(const QWidget& window, const QRect& geometry, const QRect& from);

// Asks the window manager for the window's frame extents (_NET_REQUEST_FRAME
// _EXTENTS), which it answers by setting the window's _NET_FRAME_EXTENTS
// (`frameExtentsAtom`) once it has read every request before: a round trip to
// the window manager. Not every window manager answers it for a window it has
// taken in. Gives the mark to compare the answer's event with; none off X11.
std::optional<uint32_t> askFrameExtents(const QWidget& window);
uint32_t frameExtentsAtom();

// Whether a compositing manager runs: one owns _NET_WM_CM_S<screen>. Off X
// (Wayland, offscreen) windows are always composited.
bool compositing();

} // namespace veltrano
