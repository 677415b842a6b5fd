/*
 * Checks what RideSummary derives from a finished ride: headline, extra tag, stat tiles, visible
 * rows, width class and intervals label. The tests start from a blank outcome or fresh stats, set
 * just the fields that matter and compare the result with literal text, symbols and colours. A
 * change of wording or icon therefore fails here just as a change of rule does.
 */
#include "SummaryFixtures.h"
#include "screens/RideSummary.h"
#include "screens/Symbols.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

// Stands for a job the service has answered; only the match varies, and nullopt means the ride
// matched no planned workout.
UploadJobState uploaded(std::optional<QString> matched)
{
    return UploadJobState::uploaded(UploadResult{"a1", std::move(matched), false});
}


} // namespace

TEST(RideSummary, HeadlineByDiscardAndSaveError)
{
    const std::tuple<bool, std::optional<QString>, const char*, const char*, Theme::Color> cases[] = {
        {true, std::nullopt, "Ride not saved", "xmark.circle.fill", Theme::Color::tertiaryText},
        {false, std::nullopt, "Ride saved", "checkmark.circle.fill", Theme::Color::green},
        {false, "Disk full", "Couldn't save the ride", "exclamationmark.triangle.fill", Theme::Color::yellow},
    };
    for (const auto& [discarded, saveError, text, symbol, color] : cases) {
        // A fresh outcome per row keeps one row's flags from leaking into the next.
        RideOutcome outcome = fixtures::blankOutcome();
        outcome.discarded = discarded;
        outcome.saveError = saveError;
        const RideDoneHeadline h = RideSummary::headline(outcome);
        EXPECT_EQ(RideSummary::headlineText(h), text);
        EXPECT_EQ(RideSummary::headlineIcon(h), (CardIcon{symbol, color}));
        // The comparison above only proves that the names agree; this proves that Symbols has a
        // glyph code for the name.
        EXPECT_TRUE(Symbols::codepoint(QString::fromUtf8(symbol))) << symbol;
    }
}

TEST(RideSummary, ExtraTagUntilAnAnswerMatchesThePlan)
{
    // Columns are the extra mark, discarded, the upload job and the expected tag. Once uploaded,
    // the match decides in place of the mark; before that the mark stands, and discarding hides
    // the tag.
    const std::tuple<bool, bool, std::optional<UploadJobState>, bool> cases[] = {
        {true, false, std::nullopt, true},                    // marked extra, no job
        {true, false, UploadJobState::waiting(false), true},  // still waiting
        {true, false, uploaded("w1"), false},                 // matched: the tag goes
        {false, false, uploaded(std::nullopt), true},         // unmatched shows it even when not marked
        {false, false, UploadJobState::needsSignIn(), false}, // planned, not yet answered
        {true, true, std::nullopt, false},                    // never on a discarded ride
    };
    for (const auto& [extra, discarded, job, shows] : cases) {
        RideOutcome outcome = fixtures::blankOutcome();
        outcome.extra = extra;
        outcome.discarded = discarded;
        EXPECT_EQ(RideSummary::showsExtraTag(outcome, job), shows) << extra << discarded;
    }
}

TEST(RideSummary, TilesInOrderWithDashForMissingValues)
{
    RideStats stats;
    // 3723 s is 1 h, 2 min and 3 s, hence 1:02:03 below.
    stats.movingSeconds = 3723;
    stats.summary.avgPower = 201;
    stats.summary.normalizedPower = 1234;
    stats.summary.avgCadence = 88;
    stats.summary.workJ = 1499;
    const std::vector<RideSummary::Tile> expected{
        {"Time", "1:02:03", ""},          {"Avg power", "201", "W"},  {"Normalized", "1234", "W"},
        {"Avg heart rate", std::nullopt, "bpm"}, {"Avg cadence", "88", "rpm"}, {"Work", "1", "kJ"},
    };
    const auto tiles = RideSummary::tiles(stats);
    EXPECT_EQ(tiles, expected);
    // The tile itself keeps nullopt; the dash appears only when the shown value is asked for.
    EXPECT_EQ(tiles[3].shownValue(), QString::fromUtf8("—"));

    // Work rounds to the nearest kJ: 1499 J gave 1 above, and 1500 J gives 2.
    stats.summary.workJ = 1500;
    EXPECT_EQ(RideSummary::tiles(stats)[5].value, "2");
}

TEST(RideSummary, RowsOfADiscardedAndAKeptRide)
{
    RideOutcome outcome = fixtures::blankOutcome();
    outcome.discarded = true;
    // Fields left out of the initialiser keep their defaults, so equality also covers the rows
    // that are not named.
    EXPECT_EQ(RideSummary::rows(outcome, {}), (RideSummary::Rows{.sentence = true}));

    outcome.discarded = false;
    outcome.saveError = QStringLiteral("Disk full"); // still tiles and card
    EXPECT_EQ(RideSummary::rows(outcome, {}), (RideSummary::Rows{.tiles = true, .uploadCard = true}));
    // One trace point or one timeline segment is enough for the chart; neither needs the other.
    EXPECT_TRUE(RideSummary::rows(outcome, {TracePoint{}}).chart);
    outcome.timeline.segments.push_back(Segment{});
    EXPECT_TRUE(RideSummary::rows(outcome, {}).chart);
}

TEST(RideSummary, WideFromSixHundredAndBeforeTheFirstWidth)
{
    // The limit is inclusive and the width is not rounded first: 599.9 is still narrow.
    EXPECT_TRUE(RideSummary::wide(std::nullopt));
    EXPECT_FALSE(RideSummary::wide(599));
    EXPECT_FALSE(RideSummary::wide(599.9));
    EXPECT_TRUE(RideSummary::wide(600));
}

TEST(RideSummary, IntervalsLabel)
{
    // Green needs as many intervals on target as there are in total, which 0 of 0 meets too.
    const std::tuple<qint64, qint64, const char*, const char*, Theme::Color> cases[] = {
        {3, 3, "3 of 3 on target", "target", Theme::Color::green},
        {2, 3, "2 of 3 on target", "scope", Theme::Color::yellow},
        {0, 0, "0 of 0 on target", "target", Theme::Color::green},
    };
    for (const auto& [on, total, text, symbol, color] : cases)
        EXPECT_EQ(RideSummary::intervalsLabel(on, total), (RideSummary::IntervalsLabel{text, {symbol, color}}));
}
