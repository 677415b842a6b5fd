#pragma once

// Which registrar takes the ride keys: on a Wayland desktop, where X key grabs
// only catch keys while an X program is in front, the desktop portal's global
// shortcuts (unavailable where the portal has none); elsewhere X key grabs
// (unavailable without an X display).

#include "platform/HotkeyRegistrar.h"

#include <QProcessEnvironment>

#include <memory>

namespace veltrano {

enum class HotkeyBackend { x11, portal };

// A Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland") gets
// the portal, whether or not XWayland gives it an X display too.
HotkeyBackend hotkeyBackend(const QProcessEnvironment& environment);

std::unique_ptr<HotkeyRegistrar>
makeHotkeyRegistrar(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace veltrano
