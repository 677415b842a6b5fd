/*
 * Checks how the interval footer divides its width between the clock, the elapsed text, a tag and
 * a hint. Each case gives a total width and the natural widths, and compares the whole resulting
 * layout.
 */
#include "ride/IntervalFooter.h"

#include <gtest/gtest.h>

using namespace veltrano;
using IntervalFooter::Layout;
using IntervalFooter::Widths;

TEST(IntervalFooter, TheHintHoldsItsWidthWhileTheTagAndThenTheElapsedTextGiveWay)
{
    // Clock 10, elapsed 60, tag 70, hint 120: the elapsed text starts at 14.
    const Widths holding{10, 60, 70, 120, true};
    struct Case {
        const char* what;
        double width;
        Widths widths;
        Layout layout;
    };
    // Positions follow from gaps of 4 and 8: elapsed starts at 10 + 4 = 14, the tag at 14 + 60 + 8
    // = 82. A holding hint sits at the right: at width 180 it starts at 60, leaving 60 - 8 - 14 =
    // 38 for elapsed. Otherwise it follows the tag, at 82 + 70 + 8 = 160, and gets 220 - 160 = 60.
    const Case cases[] = {
        {"room for all", 400, holding, {14, 60, 82, 280, 120}},
        {"the tag goes first", 220, holding, {14, 60, std::nullopt, 100, 120}},
        {"then the elapsed text is cut", 180, holding, {14, 38, std::nullopt, 60, 120}},
        {"the hint is cut last, the clock stays", 100, holding, {14, 0, std::nullopt, 18, 82}},
        {"no width at all", 0, holding, {14, 0, std::nullopt, 0, 0}},
        {"the trainer line takes what is left", 220, {10, 60, 70, 120, false}, {14, 60, 82, 160, 60}},
        {"a tag that does not fit goes, the trainer line is cut", 150, {10, 60, 70, 120, false},
         {14, 60, std::nullopt, 82, 68}},
        {"no hint: the tag goes when it does not fit", 100, {10, 60, 70, std::nullopt, false},
         {14, 60, std::nullopt, 100, 0}},
        {"no tag", 220, {10, 60, std::nullopt, 120, true}, {14, 60, std::nullopt, 100, 120}},
    };
    for (const Case& c : cases) {
        const Layout got = IntervalFooter::layout(c.width, c.widths);
        EXPECT_EQ(got, c.layout) << c.what << ": elapsed " << got.elapsedWidth << ", tag "
                                 << got.tagLeft.value_or(-1) << ", hint " << got.hintLeft << " + " << got.hintWidth;
    }
}
