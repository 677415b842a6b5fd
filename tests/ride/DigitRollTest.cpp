#include "screens/DigitRoll.h"

#include <gtest/gtest.h>

using namespace veltrano;
using DigitRoll::Move;

namespace {

// The cells as two aligned lines ("_" where a text has no character) and one
// mark per cell: "=" stays, "^" rolls up, "v" rolls down.
struct Shown {
    QString from;
    QString to;
    QString moves;
};

Shown show(const QList<DigitRoll::Cell>& cells)
{
    Shown out;
    for (const DigitRoll::Cell& cell : cells) {
        out.from += cell.from.value_or(u'_');
        out.to += cell.to.value_or(u'_');
        out.moves += cell.move == Move::stays ? u'=' : cell.move == Move::up ? u'^' : u'v';
    }
    return out;
}

} // namespace

TEST(DigitRollTest, ChangedCharactersRollTheFiguresWayAndTheOthersStay)
{
    struct Case {
        const char* from;
        const char* to;
        bool countsDown;
        const char* alignedFrom;
        const char* alignedTo;
        const char* moves;
    };
    const Case cases[] = {
        {"185", "186", false, "185", "186", "==^"},
        // The way is the figure's, not the values': a falling power still rolls up.
        {"186", "185", false, "186", "185", "==^"},
        {"4:05", "4:04", true, "4:05", "4:04", "===v"},
        {"4:00", "3:59", true, "4:00", "3:59", "v=vv"},
        // Place values line up: a new leading digit arrives, a lost one leaves.
        {"9", "10", false, "_9", "10", "^^"},
        {"10", "100", false, "_10", "100", "^^="},
        {"100", "99", false, "100", "_99", "^^^"},
        {"1:00:00", "59:59", true, "1:00:00", "__59:59", "vvvv=vv"},
        // Unchanged text around the digits stays where it is.
        {"/ 95 W", "/ 100 W", false, "/ _95 W", "/ 100 W", "==^^^=="},
        {"99 %", "100 %", false, "_99 %", "100 %", "^^^=="},
        // Different surroundings: the texts are aligned whole.
        {"W", "/ 250 W", false, "______W", "/ 250 W", "^^^^^^="},
        {"", "12", false, "__", "12", "^^"},
        {"250", "250", true, "250", "250", "==="},
    };
    for (const Case& c : cases) {
        const Shown shown = show(DigitRoll::cells(QString::fromUtf8(c.from), QString::fromUtf8(c.to), c.countsDown));
        EXPECT_EQ(shown.from, QString::fromUtf8(c.alignedFrom)) << c.from << " > " << c.to;
        EXPECT_EQ(shown.to, QString::fromUtf8(c.alignedTo)) << c.from << " > " << c.to;
        EXPECT_EQ(shown.moves, QString::fromUtf8(c.moves)) << c.from << " > " << c.to;
    }
}

TEST(DigitRollTest, LeavingAndArrivingCharactersMoveTheSameWayAndCrossFade)
{
    using DigitRoll::Place;
    struct Case {
        Move move;
        double progress;
        Place leaving;
        Place arriving;
    };
    const Case cases[] = {
        // Up: the old character rises out, the new one rises in from below.
        {Move::up, 0, {0, 1}, {1, 0}},
        {Move::up, 0.5, {-0.5, 0.5}, {0.5, 0.5}},
        {Move::up, 1, {-1, 0}, {0, 1}},
        // Down: the old one drops out, the new one drops in from above.
        {Move::down, 0, {0, 1}, {-1, 0}},
        {Move::down, 0.25, {0.25, 0.75}, {-0.75, 0.25}},
        {Move::down, 1, {1, 0}, {0, 1}},
        // The spring's overshoot carries the place a little past rest, not the opacity.
        {Move::up, 1.04, {-1.04, 0}, {-0.04, 1}},
        {Move::stays, 0.5, {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        const Place leaving = DigitRoll::leaving(c.move, c.progress);
        const Place arriving = DigitRoll::arriving(c.move, c.progress);
        EXPECT_NEAR(leaving.offset, c.leaving.offset, 1e-9) << c.progress;
        EXPECT_NEAR(leaving.opacity, c.leaving.opacity, 1e-9) << c.progress;
        EXPECT_NEAR(arriving.offset, c.arriving.offset, 1e-9) << c.progress;
        EXPECT_NEAR(arriving.opacity, c.arriving.opacity, 1e-9) << c.progress;
    }
}

TEST(DigitRollTest, ACharacterComesAndGoesThroughTheEdgesOfItsLineBox)
{
    // Fonts' ascents, descents and cap heights at the figures' sizes: a
    // character's ink lies from its cap height above the baseline to the baseline.
    struct Case {
        double ascent;
        double descent;
        double capHeight;
    };
    for (const Case& c : {Case{58.1, 14.5, 43.6}, Case{27.1, 6.8, 20.4}, Case{11.6, 2.9, 8.7}, Case{12, 0, 12}}) {
        SCOPED_TRACE(c.ascent);
        const double baseline = 100;
        const DigitRoll::LineBox box = DigitRoll::lineBox(baseline, c.ascent, c.descent);
        EXPECT_DOUBLE_EQ(box.top, baseline - c.ascent);
        EXPECT_DOUBLE_EQ(box.bottom, baseline + c.descent);
        const auto ink = [&](DigitRoll::Place place) {
            const double y = baseline + DigitRoll::shift(place, box);
            return std::pair(y - c.capHeight, y);
        };
        for (const Move move : {Move::up, Move::down}) {
            SCOPED_TRACE(move == Move::up ? "up" : "down");
            // At rest a character sits on its baseline.
            EXPECT_EQ(ink(DigitRoll::arriving(move, 1)), std::pair(baseline - c.capHeight, baseline));
            // Gone: wholly past the edge it left through; about to come: wholly
            // past the other.
            const auto [goneTop, goneBottom] = ink(DigitRoll::leaving(move, 1));
            const auto [comingTop, comingBottom] = ink(DigitRoll::arriving(move, 0));
            if (move == Move::up) {
                EXPECT_LE(goneBottom, box.top);
                EXPECT_GE(comingTop, box.bottom);
            } else {
                EXPECT_GE(goneTop, box.bottom);
                EXPECT_LE(comingBottom, box.top);
            }
            // Halfway both are partly in the box.
            for (const DigitRoll::Place half : {DigitRoll::leaving(move, 0.5), DigitRoll::arriving(move, 0.5)}) {
                const auto [top, bottom] = ink(half);
                EXPECT_LT(top, box.bottom);
                EXPECT_GT(bottom, box.top);
            }
        }
    }
}

TEST(DigitRollTest, ARollDrawsInNoMoreOfItsLineBoxThanTheRowItsLayoutGives)
{
    using DigitRoll::LineBox;
    struct Case {
        std::optional<LineBox> row;
        LineBox drawn;
    };
    const LineBox line{10, 80};
    for (const Case& c : {Case{std::nullopt, {10, 80}}, // no row given: the whole line box
                          Case{LineBox{14, 73}, {14, 73}}, // the window's rows, narrower than the line
                          Case{LineBox{0, 90}, {10, 80}},  // a roomier row: still the line box
                          Case{LineBox{20, 100}, {20, 80}}, Case{LineBox{90, 95}, {90, 90}}}) {
        EXPECT_EQ(DigitRoll::drawn(line, c.row), c.drawn);
    }
}
