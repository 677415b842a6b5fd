#include "platform/WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QWidget>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>

namespace veltrano {

xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

bool pointerButtonHeld()
{
    if (xcb_connection_t* connection = x11Connection()) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        if (auto* reply = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr)) {
            const bool held = reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3);
            std::free(reply);
            return held;
        }
    }
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

namespace {

// Counts the configure notices of every window, as the connection sees them.
class ConfigureNotices final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY)
            ++counts[reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window];
        return false;
    }
    QHash<xcb_window_t, quint64> counts;
};

} // namespace

std::optional<quint64> configureNotices(const QWidget& window)
{
    if (!x11Connection() || !window.isWindow() || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    // Installed for the life of the program from the first question on; the
    // window is created, and its notices counted, long before any answer
    // matters.
    static ConfigureNotices* notices = [] {
        auto* filter = new ConfigureNotices;
        QCoreApplication::instance()->installNativeEventFilter(filter);
        return filter;
    }();
    return notices->counts.value(xcb_window_t(window.winId()));
}

std::optional<QSize> windowSystemSize(const QWidget& window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window.isWindow() || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const auto id = xcb_window_t(window.winId());
    auto* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!reply)
        return std::nullopt;
    const double ratio = window.devicePixelRatioF();
    const QSize size(int(std::lround(reply->width / ratio)), int(std::lround(reply->height / ratio)));
    std::free(reply);
    return size;
}

} // namespace veltrano
