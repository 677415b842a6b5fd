#pragma once

// How a floating panel (the strip, the mini strip) shows on the desktop. Over a
// compositing manager its glass is see-through and it casts its own shadow into
// the window's margin. Without one the X server shows an alpha channel as it
// stands, so a see-through pixel comes out black: the window is cut to the
// panel's outline and the panel is painted opaque, with no shadow.

namespace veltrano {

struct PanelSurface {
    // The window is cut to the panel's outline.
    bool cutToShape = false;
    bool shadow = true;
    // The opacity of the glass (grey 0.13).
    double glassOpacity = 0.94;

    static PanelSurface of(bool compositing)
    {
        return compositing ? PanelSurface{false, true, 0.94} : PanelSurface{true, false, 1.0};
    }

    bool operator==(const PanelSurface&) const = default;
};

} // namespace veltrano
