#pragma once

// The battery mark of the ride displays: no word, 11 points, and a sentence that
// names the device and calls the level critically low, since the ride displays
// show it only then.

#include "screens/battery/BatteryMark.h"

namespace veltrano {

class StripBatteryMark : public BatteryMark {
    Q_OBJECT
public:
    StripBatteryMark(const BatteryDisplay& display, BatterySlot slot, bool powerMeter, QWidget* parent = nullptr);

    void setDisplay(const BatteryDisplay& display, BatterySlot slot, bool powerMeter);
};

} // namespace veltrano
