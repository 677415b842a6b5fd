#pragma once

// The Bluetooth manager's link states and device kinds in the terms of the
// device widgets' rules.

#include "bluetooth/Bluetooth.h"
#include "screens/DeviceStatus.h"

namespace veltrano {

constexpr DeviceStatus::Link shownLink(LinkState state)
{
    switch (state) {
    case LinkState::connecting:
        return DeviceStatus::Link::connecting;
    case LinkState::connected:
        return DeviceStatus::Link::connected;
    case LinkState::none:
        break;
    }
    return DeviceStatus::Link::none;
}

constexpr DeviceStatus::Kind shownKind(DeviceKind kind)
{
    return kind == DeviceKind::heartRate ? DeviceStatus::Kind::heartRate : DeviceStatus::Kind::trainer;
}

} // namespace veltrano
