/*
 * Picks the backend from environment variables alone and builds the matching registrar; only the X
 * one is handed the environment.
 */
#include "platform/HotkeyRegistrarChoice.h"

#include "platform/PortalHotkeyRegistrar.h"
#include "platform/XcbHotkeyRegistrar.h"

namespace veltrano {

HotkeyBackend hotkeyBackend(const QProcessEnvironment& environment)
{
    const QString sessionType = environment.value(QStringLiteral("XDG_SESSION_TYPE"));
    // An empty WAYLAND_DISPLAY counts as unset. Either sign is enough, so `x11` as session type
    // does not outweigh a set display.
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
    return wayland ? HotkeyBackend::portal : HotkeyBackend::x11;
}

std::unique_ptr<HotkeyRegistrar> makeHotkeyRegistrar(const QProcessEnvironment& environment)
{
    switch (hotkeyBackend(environment)) {
    case HotkeyBackend::portal: return std::make_unique<PortalHotkeyRegistrar>();
    case HotkeyBackend::x11: return std::make_unique<XcbHotkeyRegistrar>(environment);
    }
    return nullptr;
}

} // namespace veltrano
