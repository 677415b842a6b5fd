#pragma once

namespace veltrano {

// How a running ride is shown: in the main window, as the full-width strip or as
// the mini strip, in this order.
enum class RideView { window, strip, mini };

} // namespace veltrano
