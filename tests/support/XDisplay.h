#pragma once

// A connection to the test's X server, and the questions the X tests ask it:
// atoms, a window's 32-bit properties, its size, its window-manager state,
// focus and stacking. Each X test adds what only it needs.

#include <QImage>
#include <QProcess>
#include <QSize>
#include <QStringList>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace veltrano::test {

// A tool the X tests drive the desktop with (xdotool, i3-msg), run to its end:
// whether it succeeded.
inline bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

// A size the rider gives a window without the mouse: a keyboard resize, a
// window manager's snap.
inline bool resizeWithoutButton(xcb_window_t window, const QSize& size)
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QString::number(window),
                                               QString::number(size.width()), QString::number(size.height())});
}

class XDisplay {
public:
    // `runner` names the script that starts the server, for the message when
    // there is none.
    explicit XDisplay(const char* runner)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            qFatal("No X display: run under %s", runner);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~XDisplay() { xcb_disconnect(m_connection); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char* name) const
    {
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t out = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return out;
    }

    // The 32-bit values of a window's property, the first `most` of them; none
    // when it is not set.
    std::vector<uint32_t> property(xcb_window_t window, const char* name, uint32_t most = 1024) const
    {
        auto* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, most),
            nullptr);
        std::vector<uint32_t> out;
        if (reply && reply->format == 32) {
            const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            out.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return out;
    }

    // The window's size as the X server has it.
    // The minimum and maximum sizes of WM_NORMAL_HINTS.
    std::pair<QSize, QSize> sizeHints(xcb_window_t window) const
    {
        const auto hints = property(window, "WM_NORMAL_HINTS");
        if (hints.size() < 9)
            return {};
        return {QSize(int(hints[5]), int(hints[6])), QSize(int(hints[7]), int(hints[8]))};
    }
    QSize size(xcb_window_t window) const
    {
        auto* reply = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const QSize out = reply ? QSize(reply->width, reply->height) : QSize();
        std::free(reply);
        return out;
    }

    // The property `name` of `window` holds the atom `value`.
    bool has(xcb_window_t window, const char* name, const char* value) const
    {
        const auto values = property(window, name);
        return std::find(values.begin(), values.end(), atom(value)) != values.end();
    }
    bool hasState(xcb_window_t window, const char* state) const { return has(window, "_NET_WM_STATE", state); }

    // The window manager has taken the window in and shows it (WM_STATE Normal).
    bool managed(xcb_window_t window) const
    {
        const auto state = property(window, "WM_STATE");
        return !state.empty() && state[0] == 1;
    }

    bool viewable(xcb_window_t window) const
    {
        auto* reply =
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool out = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return out;
    }

    bool selectionOwned(const char* selection) const
    {
        auto* reply = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, atom(selection)), nullptr);
        const bool out = reply && reply->owner != XCB_NONE;
        std::free(reply);
        return out;
    }

    xcb_window_t inputFocus() const
    {
        auto* reply = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t out = reply ? reply->focus : xcb_window_t(XCB_NONE);
        std::free(reply);
        return out;
    }

    // The partial strut of the first dock window shown (at the top of the tree
    // or in a window manager's frame), as its twelve values.
    std::optional<std::vector<uint32_t>> dockStrut() const
    {
        std::vector<xcb_window_t> windows = children(m_root);
        for (std::size_t i = 0, n = windows.size(); i < n; ++i) {
            const auto inner = children(windows[i]);
            windows.insert(windows.end(), inner.begin(), inner.end());
        }
        for (const xcb_window_t window : windows) {
            const auto strut = property(window, "_NET_WM_STRUT_PARTIAL");
            if (strut.size() == 12 && viewable(window))
                return strut;
        }
        return std::nullopt;
    }

    std::vector<xcb_window_t> children(xcb_window_t window) const
    {
        std::vector<xcb_window_t> out;
        if (auto* reply = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr)) {
            const xcb_window_t* kids = xcb_query_tree_children(reply);
            out.assign(kids, kids + xcb_query_tree_children_length(reply));
            std::free(reply);
        }
        return out;
    }

    xcb_window_t activeWindow() const
    {
        const auto active = property(m_root, "_NET_ACTIVE_WINDOW");
        return active.empty() ? xcb_window_t(XCB_NONE) : active[0];
    }

    // A dock along the bottom of the screen, `height` pixels high, that keeps
    // its height of the screen through its struts (partial and plain).
    xcb_window_t dock(int height) const
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0,
                          int16_t(screen->height_in_pixels - height), screen->width_in_pixels, uint16_t(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                            32, 1, &type);
        const uint32_t strut[12] = {0, 0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0, 0,
                                    uint32_t(screen->width_in_pixels - 1)};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STRUT_PARTIAL"),
                            XCB_ATOM_CARDINAL, 32, 12, strut);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL,
                            32, 4, strut);
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        return window;
    }
    void destroy(xcb_window_t window) const
    {
        xcb_destroy_window(m_connection, window);
        xcb_flush(m_connection);
    }

    // What a window manager's maximise (its button, its key) asks for, and its
    // end.
    void maximise(xcb_window_t window, bool on = true) const
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("_NET_WM_STATE");
        event.data.data32[0] = on ? 1 : 0; // add, remove
        event.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
        event.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        event.data.data32[3] = 2; // from a pager or the like, which every window manager heeds
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }
    // What the screen shows, as the X server has it.
    QImage screen() const
    {
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const int w = s->width_in_pixels;
        const int h = s->height_in_pixels;
        auto* reply = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0, uint16_t(w), uint16_t(h), ~0u),
            nullptr);
        QImage out;
        if (reply && xcb_get_image_data_length(reply) >= w * h * 4)
            out = QImage(xcb_get_image_data(reply), w, h, w * 4, QImage::Format_RGB32).copy();
        std::free(reply);
        return out;
    }

protected:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
};

// The configure notices the X server delivers about a window, heard on a
// connection of the test's own: the server's of each change carried out, and
// the window manager's own (sent events: its answer to a request it does not
// carry out, and to other things). Every request the window manager reads gets
// at least one of them (ICCCM). Sizes in the server's pixels.
class ConfigureNotices {
public:
    struct Notice {
        QSize size;
        bool sent;
    };
    explicit ConfigureNotices(xcb_window_t window)
        : m_window(window)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
        // Once the server has the selection, every notice after is heard.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~ConfigureNotices() { xcb_disconnect(m_connection); }
    ConfigureNotices(const ConfigureNotices&) = delete;
    ConfigureNotices& operator=(const ConfigureNotices&) = delete;

    // Every notice so far, in order.
    const std::vector<Notice>& notices()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
                const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                if (configure->window == m_window)
                    m_notices.push_back({QSize(configure->width, configure->height),
                                         (event->response_type & 0x80) != 0});
            }
            std::free(event);
        }
        return m_notices;
    }
    int count() { return int(notices().size()); }
    void reset()
    {
        notices();
        m_notices.clear();
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window;
    std::vector<Notice> m_notices;
};

} // namespace veltrano::test
