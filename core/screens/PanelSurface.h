#pragma once

// How a floating panel (the strip, the mini strip) shows on the desktop. Over a
// compositing manager its window is translucent: the glass is see-through and
// the panel casts its own shadow into a margin round it. Without one the X
// server shows an alpha channel as it stands, and what lies outside a window's
// shape shows through as the window manager has it (i3 leaves it black): the
// window is then the panel's rectangle and nothing more, cut to the panel's
// rounded outline and painted opaque, with no shadow.

namespace veltrano {

struct PanelSurface {
    // The window's margin round the panel on every side, in which its shadow
    // falls, over a compositor.
    static constexpr double shadowMargin = 18;

    // The window is cut to the panel's outline.
    bool cutToShape = false;
    bool shadow = true;
    // The opacity of the glass (grey 0.13).
    double glassOpacity = 0.94;
    // The window's margin round the panel on every side.
    double margin = shadowMargin;

    static PanelSurface of(bool compositing)
    {
        return compositing ? PanelSurface{false, true, 0.94, shadowMargin} : PanelSurface{true, false, 1.0, 0};
    }

    bool operator==(const PanelSurface&) const = default;
};

} // namespace veltrano
