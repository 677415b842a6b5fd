/*
 * Talks to the X server over the application's own xcb connection: it reads and sets window
 * positions and states, asks the window manager for changes, and finds the screen edges that docks
 * reserve. Each public function first fetches the connection and gives a fallback answer when
 * there is none, as on another platform. Questions wait for the server's reply; changes are only
 * sent and flushed, so a success result means the request left, not that the window manager
 * granted it. Positions come and go in Qt's units and are converted to server pixels here.
 */
#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace veltrano {

// The connection belongs to Qt, so callers must neither close it nor keep it past the application
// object. Null on any platform but xcb.
xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

namespace {

// The scale between Qt's units and the server's pixels, about the screen's
// origin, which both share.
struct ServerScale {
    double ratio = 1;
    QPoint origin;

    // A window without a native handle or a screen keeps the origin (0, 0), so the scaling is then
    // about the desktop's corner.
    explicit ServerScale(const QWidget& window)
        : ratio(window.devicePixelRatioF())
    {
        const QWindow* handle = window.windowHandle();
        if (handle && handle->screen())
            origin = handle->screen()->geometry().topLeft();
    }
    // Only the distance from the screen's origin is scaled. With ratio 2 and origin (1920, 0), the
    // point (2020, 50) becomes (1920 + 200, 100) = (2120, 100), and fromServer leads back to
    // (2020, 50).
    QPoint toServer(const QPoint& p) const
    {
        return origin + QPoint(int(std::lround((p.x() - origin.x()) * ratio)),
                               int(std::lround((p.y() - origin.y()) * ratio)));
    }
    QPoint fromServer(const QPoint& p) const
    {
        return origin + QPoint(int(std::lround((p.x() - origin.x()) / ratio)),
                               int(std::lround((p.y() - origin.y()) / ratio)));
    }
};

// Checked before winId(), which would otherwise create the native window as a side effect. Child
// widgets are refused too.
bool madeOnX11(const QWidget& window)
{
    return window.isWindow() && window.testAttribute(Qt::WA_WState_Created);
}

} // namespace

// Asks where the window's own corner (0, 0) lies on the root window. This is the client area's
// place, not the frame's, and it holds also when the window manager has put the window inside a
// frame.
std::optional<QPoint> windowSystemPlace(const QWidget& window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !madeOnX11(window))
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto* at = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, xcb_window_t(window.winId()), root, 0, 0), nullptr);
    if (!at)
        return std::nullopt;
    const QPoint place(at->dst_x, at->dst_y);
    std::free(at);
    return ServerScale(window).fromServer(place);
}

bool placeWindow(const QWidget& window, const QPoint& place)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !madeOnX11(window))
        return false;
    const QPoint at = ServerScale(window).toServer(place);
    // Negative coordinates are valid left of or above the desktop's corner; the cast keeps their
    // bits, and the server reads them as signed again.
    const uint32_t values[] = {uint32_t(at.x()), uint32_t(at.y())};
    xcb_configure_window(connection, xcb_window_t(window.winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         values);
    // No reply is waited for here, so without the flush the request could stay in xcb's buffer.
    xcb_flush(connection);
    return true;
}

} // namespace veltrano

namespace veltrano {

namespace {

// Creates the atom when the server does not know it yet (the 0 argument) and gives XCB_ATOM_NONE
// when the request fails. It costs a round trip, which is why callers used repeatedly keep the
// result in a static.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name),
                                        nullptr);
    const xcb_atom_t out = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return out;
}

// A client message about `window` to the window manager (EWMH: sent to the
// root window), flushed; the request's number.
uint32_t askWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
                          std::initializer_list<uint32_t> data)
{
    // Zeroed first, so data words that are not given go out as 0. The message has room for five
    // words; `data` must not hold more.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    const auto cookie =
        xcb_send_event(connection, 0, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return cookie.sequence;
}

// Empty for a null reply, a missing property or another type. The length is in bytes, hence the
// division by 4. The reply stays the caller's to free.
std::vector<uint32_t> cardinals(xcb_get_property_reply_t* reply)
{
    std::vector<uint32_t> out;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_CARDINAL) {
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        out.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    return out;
}

// Sends all the queries before reading the first reply, so the wait is about one round trip
// however many parents there are. A window destroyed in the meantime gives no reply and is
// skipped.
std::vector<xcb_window_t> children(xcb_connection_t* connection, const std::vector<xcb_window_t>& parents)
{
    std::vector<xcb_query_tree_cookie_t> cookies;
    for (xcb_window_t parent : parents)
        cookies.push_back(xcb_query_tree(connection, parent));
    std::vector<xcb_window_t> out;
    for (const auto& cookie : cookies) {
        if (auto* reply = xcb_query_tree_reply(connection, cookie, nullptr)) {
            const xcb_window_t* kids = xcb_query_tree_children(reply);
            out.insert(out.end(), kids, kids + xcb_query_tree_children_length(reply));
            std::free(reply);
        }
    }
    return out;
}

// The screen part of DISPLAY: ":0.1" gives 1, while ":0" or an unset variable gives 0.
int screenNumber()
{
    int screen = 0;
    const QByteArray display = qgetenv("DISPLAY");
    char* host = nullptr;
    int number = 0;
    if (!display.isEmpty() && xcb_parse_display(display.constData(), &host, &number, &screen))
        std::free(host);
    return screen;
}

} // namespace

// Prefers the window manager's published work area: when there is one, only that flag and the
// desktop's size are filled in, and `strutWindows` is left untouched. Otherwise the windows
// themselves are searched for struts.
std::optional<Reservations> desktopReservations(std::vector<uint32_t>* strutWindows)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    Reservations out;
    out.desktop = QSize(screen->width_in_pixels, screen->height_in_pixels);

    const xcb_atom_t workArea = internAtom(connection, "_NET_WORKAREA");
    auto* published = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, workArea, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    // 16 bytes are four 32-bit values, one whole rectangle; anything shorter counts as not
    // published.
    out.workArea = published && published->format == 32 && xcb_get_property_value_length(published) >= 16;
    std::free(published);
    if (out.workArea)
        return out;

    // Dock windows sit at the top of the tree or one level down, where a window
    // manager has put them into a frame of its own.
    const std::vector<xcb_window_t> top = children(connection, {screen->root});
    std::vector<xcb_window_t> windows = children(connection, top);
    windows.insert(windows.end(), top.begin(), top.end());

    const xcb_atom_t partial = internAtom(connection, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t plain = internAtom(connection, "_NET_WM_STRUT");
    struct Asked {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t partial;
        xcb_get_property_cookie_t plain;
    };
    if (strutWindows)
        strutWindows->clear();
    // Three requests per window are sent before any reply is read, which saves a round trip for
    // each. `asked` keeps the order of `windows`, so index i means the same window in both.
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    for (xcb_window_t window : windows) {
        asked.push_back({xcb_get_window_attributes(connection, window),
                         xcb_get_property(connection, 0, window, partial, XCB_ATOM_CARDINAL, 0, 12),
                         xcb_get_property(connection, 0, window, plain, XCB_ATOM_CARDINAL, 0, 4)});
    }
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const Asked& a = asked[i];
        auto* attributes = xcb_get_window_attributes_reply(connection, a.attributes, nullptr);
        auto* partialReply = xcb_get_property_reply(connection, a.partial, nullptr);
        auto* plainReply = xcb_get_property_reply(connection, a.plain, nullptr);
        std::vector<uint32_t> values = cardinals(partialReply);
        // The partial strut has 12 values and is preferred; the plain one, with 4, stands in when
        // it is missing or short.
        if (values.size() < 12)
            values = cardinals(plainReply);
        const auto strut = Strut::fromValues(values, out.desktop);
        // A hidden dock is listed here as well, although its strut is not counted below.
        if (strut && strutWindows)
            strutWindows->push_back(windows[i]);
        // A hidden dock keeps nothing.
        if (strut && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            out.struts.append(*strut);
        std::free(attributes);
        std::free(partialReply);
        std::free(plainReply);
    }
    return out;
}

// Reads the window's current state list first, then changes it in one of two ways, depending on
// whether the window manager already has the window. False only when there is no X11 window to act
// on.
bool keepAbove(const QWidget& window, bool above)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window.isWindow() || !window.testAttribute(Qt::WA_WState_Created))
        return false;
    const auto id = xcb_window_t(window.winId());
    static const xcb_atom_t netWmState = internAtom(connection, "_NET_WM_STATE");
    static const xcb_atom_t aboveState = internAtom(connection, "_NET_WM_STATE_ABOVE");
    static const xcb_atom_t wmState = internAtom(connection, "WM_STATE");
    const auto stateCookie = xcb_get_property(connection, 0, id, netWmState, XCB_ATOM_ATOM, 0, 1024);
    const auto wmCookie = xcb_get_property(connection, 0, id, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 2);
    std::vector<xcb_atom_t> states;
    if (auto* reply = xcb_get_property_reply(connection, stateCookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            states.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    // Normal or iconic: the window manager has the window (ICCCM).
    bool managed = false;
    if (auto* reply = xcb_get_property_reply(connection, wmCookie, nullptr)) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
            const uint32_t state = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
            managed = state == 1 || state == 3;
        }
        std::free(reply);
    }
    const auto at = std::find(states.begin(), states.end(), aboveState);
    // Already as wanted, nothing to send. Past this point, `above` false implies that `at` points
    // to a real entry, which the erase below relies on.
    if ((at != states.end()) == above)
        return true;
    const QWindow* handle = window.windowHandle();
    if (managed && handle && handle->isVisible()) {
        // A mapped window's state is the window manager's to change (EWMH).
        // Add or remove, from an application.
        askWindowManager(connection, id, netWmState, {above ? 1u : 0u, aboveState, 0, 1});
    } else {
        // Withdrawn, or on its way there: the state the window is taken in with.
        if (above)
            states.push_back(aboveState);
        else
            states.erase(at);
        // Replaces the whole list, so the states read earlier must be written back with it, or
        // others such as full screen would be lost.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                            uint32_t(states.size()), states.data());
    }
    xcb_flush(connection);
    return true;
}

// Takes the wanted client area and the one to compare it with, both in Qt's units, and sends only
// the differences. Returns the request's sequence number, or nothing when no request was sent.
std::optional<uint32_t> askWindowFrame(const QWidget& window, const QRect& geometry, const QRect& from)
{
    xcb_connection_t* connection = x11Connection();
    const QWindow* handle = window.windowHandle();
    if (!connection || !handle || !window.isWindow() || !window.testAttribute(Qt::WA_WState_Created) ||
        geometry.isEmpty())
        return std::nullopt;
    // In the server's pixels, as Qt maps them.
    const double ratio = window.devicePixelRatioF();
    const QPoint server = ServerScale(window).toServer(geometry.topLeft());
    int32_t position[] = {server.x(), server.y()};
    // Where the window's gravity is north-west (Qt's after a move of the
    // whole frame), the window manager places the frame there: the client
    // area's place less the frame's left and top.
    const auto id = xcb_window_t(window.winId());
    static const xcb_atom_t extentsAtom = internAtom(connection, "_NET_FRAME_EXTENTS");
    const auto hintsCookie =
        xcb_get_property(connection, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18);
    const auto extentsCookie = xcb_get_property(connection, 0, id, extentsAtom, XCB_ATOM_CARDINAL, 0, 4);
    bool northWest = true;
    if (auto* reply = xcb_get_property_reply(connection, hintsCookie, nullptr)) {
        const auto* hints = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        constexpr uint32_t windowGravity = 1 << 9;
        // The gravity, the last of the 18 words, counts only when its flag is set; otherwise
        // north-west stands, the default.
        if (reply->format == 32 && xcb_get_property_value_length(reply) >= 18 * 4 && (hints[0] & windowGravity))
            northWest = hints[17] == XCB_GRAVITY_NORTH_WEST;
        std::free(reply);
    }
    if (auto* reply = xcb_get_property_reply(connection, extentsCookie, nullptr)) {
        const auto extents = cardinals(reply);
        if (northWest && extents.size() == 4) {
            // The extents come as left, right, top, bottom. A client area at (100, 100) with
            // extents 4, 4, 30, 4 asks for the frame at (96, 70).
            position[0] -= int32_t(extents[0]);
            position[1] -= int32_t(extents[2]);
        }
        std::free(reply);
    }
    // Only what changes: a rider's width given while the request is on its
    // way stands where the program asks for a new height alone (the window
    // manager merges the two).
    const QRect& now = from;
    // The values must follow the order of the mask's bits, lowest first: x, y, width, height. A
    // new field has to be added in its place in that order.
    uint16_t mask = 0;
    std::vector<uint32_t> values;
    if (geometry.topLeft() != now.topLeft()) {
        mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
        values.push_back(uint32_t(position[0]));
        values.push_back(uint32_t(position[1]));
    }
    if (geometry.width() != now.width()) {
        mask |= XCB_CONFIG_WINDOW_WIDTH;
        // The server rejects a size of 0, which rounding could give at a ratio below 1.
        values.push_back(uint32_t(std::max(1L, std::lround(geometry.width() * ratio))));
    }
    if (geometry.height() != now.height()) {
        mask |= XCB_CONFIG_WINDOW_HEIGHT;
        values.push_back(uint32_t(std::max(1L, std::lround(geometry.height() * ratio))));
    }
    if (mask == 0)
        return std::nullopt;
    const auto cookie = xcb_configure_window(connection, id, mask, values.data());
    xcb_flush(connection);
    return cookie.sequence;
}

uint32_t frameExtentsAtom()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return XCB_ATOM_NONE;
    // Looked up only after the connection is known, so an early call without one does not fix
    // XCB_ATOM_NONE for good.
    static const xcb_atom_t atom = internAtom(connection, "_NET_FRAME_EXTENTS");
    return atom;
}

// Asks the window manager to set _NET_FRAME_EXTENTS on the window, which also works before it is
// mapped. The answer arrives later as a property change, not as a reply.
std::optional<uint32_t> askFrameExtents(const QWidget& window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window.isWindow() || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    static const xcb_atom_t request = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    return askWindowManager(connection, xcb_window_t(window.winId()), request, {});
}

// A compositing manager owns a selection named after its screen, "_NET_WM_CM_S0" for screen 0; no
// owner means no compositing. Without X11 the answer is true.
bool compositing()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return true;
    // Asked every second while the strip shows: the atom is looked up once.
    static const xcb_atom_t selection = [connection] {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber());
        return internAtom(connection, name.constData());
    }();
    auto* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

// Sets the background the server itself paints where the window is exposed or grows, before the
// program has drawn there.
bool fillUncovered(const QWidget& window, const QColor& color)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !madeOnX11(window))
        return false;
    const auto id = xcb_window_t(window.winId());
    // A pixel of the window's own visual: true colour, 8 bits a channel, and
    // opaque where the window has an alpha channel.
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!geometry)
        return false;
    const uint8_t depth = geometry->depth;
    std::free(geometry);
    if (depth != 24 && depth != 32)
        return false;
    const QRgb rgb = color.rgb();
    // Red 16, green 32, blue 48 gives 0x00102030 at depth 24 and 0xff102030 at depth 32.
    const uint32_t pixel = (depth == 32 ? 0xff000000u : 0u) | (uint32_t(qRed(rgb)) << 16) |
                           (uint32_t(qGreen(rgb)) << 8) | uint32_t(qBlue(rgb));
    xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXEL, &pixel);
    xcb_flush(connection);
    return true;
}

bool raiseWindow(const QWidget& window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !madeOnX11(window))
        return false;
    static const xcb_atom_t restack = internAtom(connection, "_NET_RESTACK_WINDOW");
    // As a pager asks, which the window managers heed: to the top.
    askWindowManager(connection, xcb_window_t(window.winId()), restack, {2, XCB_NONE, XCB_STACK_MODE_ABOVE});
    return true;
}

} // namespace veltrano
