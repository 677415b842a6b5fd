/*
 * Asks the X server for the live button state when running on xcb, and falls back to Qt's record
 * on other platforms or when the query gives no reply.
 */
#include "platform/PointerButtons.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace veltrano {

bool pointerButtonHeld()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_connection_t* connection = native->connection();
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
            if (auto* reply = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr)) {
                // The mask also carries modifier keys and the wheel's buttons, so only buttons 1
                // to 3 are tested.
                const bool held = reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3);
                std::free(reply);
                return held;
            }
        }
    }
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

} // namespace veltrano
