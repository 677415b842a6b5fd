/*
 * Checks how battery readings turn into words and colours. Most tests pass hand-built ages,
 * sentences and details straight to BatteryText, which pins the wording alone. Others start from a
 * BatteryDisplay, so that its own choice of sentence, tone and low word is covered together with
 * what BatteryText or BatteryLook makes of it. The tests share only the type aliases, which keep
 * the table rows short.
 */
#include "screens/BatteryText.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

using Unit = BatteryAge::Unit;
using Spoken = BatteryDisplay::Spoken;
using Detail = BatteryDisplay::Detail;
using F = BatteryDisplay::Freshness;

// Each unit is tried with 1 and with a larger number, because the spoken form switches between
// singular and plural there. The short form keeps one unit text for both, as in 1 h and 2 h.
TEST(BatteryText, AgesInWordsAndInShortForm)
{
    struct Case {
        BatteryAge age;
        const char* spoken;
        const char* shortForm;
    };
    const Case cases[] = {
        {{1, Unit::minutes}, "1 minute ago", "1 min ago"},   {{5, Unit::minutes}, "5 minutes ago", "5 min ago"},
        {{1, Unit::hours}, "1 hour ago", "1 h ago"},         {{2, Unit::hours}, "2 hours ago", "2 h ago"},
        {{1, Unit::days}, "1 day ago", "1 d ago"},           {{13, Unit::days}, "13 days ago", "13 d ago"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BatteryText::spokenAgo(c.age), QString::fromUtf8(c.spoken));
        EXPECT_EQ(BatteryText::ago(c.age), QString::fromUtf8(c.shortForm));
    }
}

TEST(BatteryText, SpokenSentencesOfEveryKind)
{
    const BatteryAge twoHours(2, Unit::hours);
    const BatteryAge oneMinute(1, Unit::minutes);
    struct Case {
        Spoken spoken;
        const char* text;
    };
    // The wording follows the kind and not the percentage: 8 percent is critically low in one row
    // and charging in the next. The last two kinds need an age, and the first four pass none.
    const Case cases[] = {
        {{Spoken::Kind::level, 21, std::nullopt}, "battery 21 percent"},
        {{Spoken::Kind::low, 15, std::nullopt}, "battery 15 percent, low"},
        {{Spoken::Kind::criticallyLow, 8, std::nullopt}, "battery 8 percent, critically low"},
        {{Spoken::Kind::charging, 8, std::nullopt}, "battery 8 percent, charging"},
        {{Spoken::Kind::readAgo, 60, twoHours}, "battery 60 percent, read 2 hours ago"},
        {{Spoken::Kind::lastKnown, 40, oneMinute}, "last battery 40 percent, 1 minute ago"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BatteryText::spoken(c.spoken), QString::fromUtf8(c.text));

    // The displays of the examples read as their sentences.
    EXPECT_EQ(BatteryText::spoken(BatteryDisplay{60, false, F::stale(twoHours)}.spoken()),
              QStringLiteral("battery 60 percent, read 2 hours ago"));
    // Charging wins over the level: 8 percent would otherwise be critically low. The reading is
    // live, so no age follows.
    EXPECT_EQ(BatteryText::spoken(BatteryDisplay{8, true, F::live()}.spoken()),
              QStringLiteral("battery 8 percent, charging"));
}

// Tile and row differ only in the first letter. The row form starts in lower case because it
// continues a subtitle after other parts.
TEST(BatteryText, DetailLinesForTilesAndSettingsRows)
{
    struct Case {
        Detail detail;
        const char* tile;
        const char* row;
    };
    const Case cases[] = {
        {{Detail::Kind::batteryRead, {2, Unit::hours}}, "Battery read 2 h ago", "battery read 2 h ago"},
        {{Detail::Kind::lastRead, {1, Unit::minutes}}, "Last read 1 min ago", "last read 1 min ago"},
        {{Detail::Kind::lastRead, {3, Unit::days}}, "Last read 3 d ago", "last read 3 d ago"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BatteryText::detail(c.detail), QString::fromUtf8(c.tile));
        EXPECT_EQ(BatteryText::subtitle(c.detail), QString::fromUtf8(c.row));
    }
}

// The flag renames only the trainer slot, from Trainer to Power meter; the strap sentence is the
// same for both values. Unlike the spoken sentences above, these start with a capital and end with
// a full stop, so they can be read out alone.
TEST(BatteryText, StripSentencesNameTheDevice)
{
    EXPECT_EQ(BatteryText::stripSpoken(BatterySlot::strap, false, 5),
              QStringLiteral("Strap battery 5 percent, critically low."));
    EXPECT_EQ(BatteryText::stripSpoken(BatterySlot::strap, true, 5),
              QStringLiteral("Strap battery 5 percent, critically low."));
    EXPECT_EQ(BatteryText::stripSpoken(BatterySlot::trainer, true, 9),
              QStringLiteral("Power meter battery 9 percent, critically low."));
    EXPECT_EQ(BatteryText::stripSpoken(BatterySlot::trainer, false, 10),
              QStringLiteral("Trainer battery 10 percent, critically low."));
}

TEST(BatteryText, ToneColoursFollowLevelChargingAndFreshness)
{
    using C = Theme::Color;
    using Colors = BatteryLook::ToneColors;
    const Colors quiet{C::secondaryText, C::secondaryText, C::secondaryText};
    const Colors warning{C::orange, C::orange, C::orange};
    const Colors danger{C::danger, C::danger, C::danger};
    // Charging is the one set whose parts differ, and its last colour is absent, not merely
    // secondaryText.
    const Colors charging{C::green, C::secondaryText, std::nullopt};
    const BatteryAge age(2, Unit::hours);
    // The order here must match the order of the expected array in the loop, since one index reads
    // both.
    const F freshnesses[] = {F::live(), F::stale(age), F::lastKnown(age)};
    struct Case {
        int percent;
        bool charging;
        Colors live, stale, lastKnown;
        bool lowWord;
    };
    // The rows sit on the edges: 10 is still danger, 20 is still a warning and 21 is quiet. Danger
    // keeps its colour as a reading ages, while a warning turns quiet once it is no longer live.
    // Charging replaces the level's colours at 8 and at 100 alike.
    const Case cases[] = {
        {15, false, warning, quiet, quiet, true},
        {20, false, warning, quiet, quiet, true},
        {8, false, danger, danger, danger, true},
        {10, false, danger, danger, danger, true},
        {0, false, danger, danger, danger, true},
        {8, true, charging, charging, charging, false},
        {21, false, quiet, quiet, quiet, false},
        {100, true, charging, charging, charging, false},
    };
    for (const Case& c : cases) {
        const Colors expected[] = {c.live, c.stale, c.lastKnown};
        for (int i = 0; i < 3; ++i) {
            const BatteryDisplay display{c.percent, c.charging, freshnesses[i]};
            EXPECT_EQ(BatteryLook::colors(display.tone()), expected[i]) << c.percent << " charging " << c.charging
                                                                         << " freshness " << i;
            // The low word is checked for each freshness and does not follow the colour: at 15
            // percent a stale reading is quiet and still shows the word. Charging removes it.
            EXPECT_EQ(display.showsLowWord(), c.lowWord) << c.percent;
        }
    }
}

} // namespace
