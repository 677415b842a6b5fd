#include "platform/WindowSystem.h"

#include <QGuiApplication>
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
