// Parts that come and go with a fade, and error messages laid out to wrap.

#include "screens/ErrorText.h"
#include "screens/Presence.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltrano;
using Presence::Move;
using Presence::Phase;

// The table holds all twelve combinations of three phases, wanted and animated, so a new phase
// needs four more rows. A step pairs the phase to keep with the move to play: a present part no
// longer wanted becomes leaving with a fade, or absent at once without one.
TEST(Presence, EveryPhaseAndChangeGivesItsStep)
{
    struct Case {
        Phase phase;
        bool wanted;
        bool animated;
        Presence::Step step;
    };
    const Case cases[] = {
        {Phase::absent, true, true, {Phase::present, Move::fadeIn}},
        {Phase::absent, true, false, {Phase::present, Move::show}},
        {Phase::absent, false, true, {Phase::absent, Move::none}},
        {Phase::absent, false, false, {Phase::absent, Move::none}},
        {Phase::present, true, true, {Phase::present, Move::none}},
        {Phase::present, true, false, {Phase::present, Move::none}},
        {Phase::present, false, true, {Phase::leaving, Move::fadeOut}},
        {Phase::present, false, false, {Phase::absent, Move::remove}},
        // Wanted again while leaving: turns round, or is whole at once.
        {Phase::leaving, true, true, {Phase::present, Move::fadeIn}},
        {Phase::leaving, true, false, {Phase::present, Move::show}},
        // A leaving part keeps fading, unless the change may not move: then it
        // goes at once instead of staying half-transparent.
        {Phase::leaving, false, true, {Phase::leaving, Move::none}},
        {Phase::leaving, false, false, {Phase::absent, Move::remove}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Presence::next(c.phase, c.wanted, c.animated), c.step)
            << int(c.phase) << " wanted " << c.wanted << " animated " << c.animated;
}

// The third move is remove in both cases: a part still leaving from an earlier swap goes at once,
// so quick swaps don't pile up fading parts.
TEST(Presence, ASwapCrossFadesOnlyWhenItMayMoveAndKeepsOnePartLeaving)
{
    EXPECT_EQ(Presence::swap(true), (Presence::Swap{Move::fadeIn, Move::fadeOut, Move::remove}));
    EXPECT_EQ(Presence::swap(false), (Presence::Swap{Move::show, Move::remove, Move::remove}));
}

// The time is the distance between the two opacities times the whole fade, so a fade that turns
// round halfway keeps its speed: from 0.25 to 1 is 0.75 of 0.5 s, which gives 0.375 s.
TEST(Presence, AFadeTakesItsShareOfTheWholeFade)
{
    struct Case {
        double from;
        double to;
        double seconds;
    };
    const Case cases[] = {
        {0, 1, 0.5}, {1, 0, 0.5}, {0.25, 1, 0.375}, {0.6, 0, 0.3}, {0.5, 0.5, 0},
        // Beyond the ends (a spring's overshoot) and nonsense count as the ends.
        {-0.2, 1.3, 0.5}, {NAN, 1, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Presence::fadeSeconds(c.from, c.to, 0.5), c.seconds) << c.from << " to " << c.to;
    // A negative whole fade gives 0, never a negative duration.
    EXPECT_EQ(Presence::fadeSeconds(0, 1, -1), 0);
}

// A zero-width space goes in after 24 units without a space, and the count starts again after each
// break and each space. Ordinary text must come back unchanged.
TEST(ErrorText, OnlyRunsTooLongForAWordGetBreakChances)
{
    const QString zw(QChar(0x200B));
    const QString run24(24, QLatin1Char('a'));
    // It takes two QChars, so after 23 letters the 24th unit is its first half. The break has to
    // wait until after the second, or the pair would be torn into two invalid halves.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x9A\xB2"); // a surrogate pair
    struct Case {
        const char* what;
        QString message;
        QString shown;
    };
    const Case cases[] = {
        {"words", QStringLiteral("Please accept the updated terms at example.org before you ride."),
         QStringLiteral("Please accept the updated terms at example.org before you ride.")},
        {"empty", QString(), QString()},
        {"a run of the longest length", run24, run24},
        {"one more", run24 + QLatin1Char('b'), run24 + zw + QLatin1Char('b')},
        {"a run after a word, counted from the space", QStringLiteral("see ") + run24 + QStringLiteral("bc d"),
         QStringLiteral("see ") + run24 + zw + QStringLiteral("bc d")},
        {"a run three times over", run24 + run24 + run24, run24 + zw + run24 + zw + run24},
        {"never inside a surrogate pair", QString(23, QLatin1Char('a')) + emoji + QLatin1Char('b'),
         QString(23, QLatin1Char('a')) + emoji + zw + QLatin1Char('b')},
        {"never before a combining mark", run24 + QChar(0x0301) + QLatin1Char('b'),
         run24 + QChar(0x0301) + zw + QLatin1Char('b')},
    };
    // The shown text is compared whole, so a break that is missing, extra or one place off fails.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorText::wrappable(c.message), c.shown) << c.what;
}
