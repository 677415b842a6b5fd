// Every symbol the account screens and the battery marks draw has a glyph.

#include "ble/Battery.h"
#include "screens/Symbols.h"

#include <gtest/gtest.h>

using namespace veltrano;

TEST(AccountSymbols, EverySymbolOfTheAccountScreensAndBatteryMarksMaps)
{
    const char* const names[] = {
        "chevron.left", "chevron.right", "exclamationmark.circle.fill", "checkmark.circle.fill", "xmark",
        "flame", "wind", "moon", "antenna.radiowaves.left.and.right.slash", "arrow.clockwise.circle.fill",
        "bicycle", "heart.fill", "gauge.with.dots.needle.67percent", "person.fill", "circle.fill",
        "exclamationmark.triangle.fill", "return",
    };
    for (const char* name : names)
        EXPECT_TRUE(Symbols::codepoint(QString::fromLatin1(name))) << name;

    // The battery glyph of every level, charging or not.
    for (int percent = 0; percent <= 100; ++percent)
        for (const bool charging : {false, true}) {
            const BatteryDisplay display{percent, charging, BatteryDisplay::Freshness::live()};
            EXPECT_TRUE(Symbols::codepoint(display.glyph())) << percent << qPrintable(display.glyph());
        }
}
