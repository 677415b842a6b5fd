#pragma once

// The program's screen views, one factory per screen (see ScreenFactories.h).
// This is the one place where the views of the screens are joined to the root
// view; a screen not yet built keeps its placeholder.

#include "shell/ScreenFactories.h"

namespace veltrano {

class Clock;
class FileReveal;
class Motion;

// `clock`, `reveal` and `motion` outlive every view made; `motion` plays the
// screens' springs.
ScreenFactories appScreenFactories(const Clock& clock, FileReveal& reveal, Motion& motion);

} // namespace veltrano
