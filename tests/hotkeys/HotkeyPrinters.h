#pragma once

// Hot-key actions by name in failure messages.

#include "ride/Hotkeys.h"

#include <ostream>

namespace veltrano {
inline void PrintTo(HotkeyAction action, std::ostream* os)
{
    *os << rawValue(action).toStdString();
}
} // namespace veltrano
