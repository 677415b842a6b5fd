/*
 * Fixes the base mark to 11 points without the word, and words its sentence from the slot, the
 * power-meter flag and the percentage.
 */
#include "screens/battery/StripBatteryMark.h"

#include "screens/BatteryText.h"

namespace veltrano {

StripBatteryMark::StripBatteryMark(const BatteryDisplay& display, BatterySlot slot, bool powerMeter,
                                   QWidget* parent)
    : BatteryMark(display, false, 11, BatteryText::stripSpoken(slot, powerMeter, display.percent), parent)
{
}

void StripBatteryMark::setDisplay(const BatteryDisplay& display, BatterySlot slot, bool powerMeter)
{
    // The base skips an equal reading, but the sentence is set regardless, because the slot or the
    // flag may have changed alone.
    BatteryMark::setDisplay(display);
    setSpoken(BatteryText::stripSpoken(slot, powerMeter, display.percent));
}

} // namespace veltrano
