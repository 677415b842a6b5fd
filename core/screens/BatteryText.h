#pragma once

// The words about battery levels: reading ages, the lines under a device's level,
// and the sentences a screen reader says for a battery mark.

#include "ble/Battery.h"
#include "screens/Theme.h"

#include <QString>

#include <optional>

namespace veltrano::BatteryText {

// "1 minute ago", "5 minutes ago", "1 hour ago", "3 days ago".
QString spokenAgo(const BatteryAge& age);
// "battery 57 percent", "battery 15 percent, low", "last battery 40 percent,
// 1 minute ago", ...
QString spoken(const BatteryDisplay::Spoken& spoken);
// "5 min ago", "2 h ago", "1 d ago": no singular forms.
QString ago(const BatteryAge& age);
// "Battery read 2 h ago", "Last read 1 min ago": under a device tile's level.
QString detail(const BatteryDisplay::Detail& detail);
// The same in lower case at the start, inside a settings row's subtitle.
QString subtitle(const BatteryDisplay::Detail& detail);
// The ride displays' sentence for a critically low battery: "Strap battery 5
// percent, critically low.", "Power meter battery …" or "Trainer battery …".
QString stripSpoken(BatterySlot slot, bool powerMeter, int percent);

} // namespace veltrano::BatteryText

namespace veltrano::BatteryLook {

// The colours of a battery mark's parts for a reading's tone: the glyph, the
// level and the word "Low" (none while charging, when the word never shows).
struct ToneColors {
    Theme::Color glyph;
    Theme::Color level;
    std::optional<Theme::Color> lowWord;
    bool operator==(const ToneColors&) const = default;
};

ToneColors colors(BatteryDisplay::Tone tone);

} // namespace veltrano::BatteryLook
