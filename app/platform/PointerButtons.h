#pragma once

// Whether a pointer button is held, wherever the pointer is. On X11 the server
// is asked, so that a drag the window manager holds counts too (the rider
// resizing a window by its frame, whose events never reach the program);
// elsewhere Qt's own idea of the buttons answers.

namespace veltrano {

bool pointerButtonHeld();

} // namespace veltrano
