#include "screens/DigitRoll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace veltrano;
using DigitRoll::Move;

namespace {

// A stand-in for the figures' fonts: digits in cells of 10, the rest narrower.
double advance(QChar c)
{
    if (c.isDigit())
        return 10;
    return c == u'W' || c == u'%' ? 12 : 4;
}

enum class Anchor { left, right, centre };

// The left edge of each character of `text` drawn from `x`.
QList<double> places(const QString& text, double x)
{
    QList<double> at;
    for (const QChar c : text) {
        at.append(x);
        x += advance(c);
    }
    return at;
}

double width(const QString& text)
{
    double w = 0;
    for (const QChar c : text)
        w += advance(c);
    return w;
}

// Where a figure held at `anchor` inside a room from 0 to 100 starts.
double start(const QString& text, Anchor anchor)
{
    switch (anchor) {
    case Anchor::left:
        return 0;
    case Anchor::right:
        return 100 - width(text);
    case Anchor::centre:
        return (100 - width(text)) / 2;
    }
    return 0;
}

QList<DigitRoll::Glyph> glyphs(const QString& from, const QString& to, bool countsDown, Anchor anchor)
{
    return DigitRoll::glyphs(from, places(from, start(from, anchor)), to, places(to, start(to, anchor)), countsDown);
}

QChar mark(Move move) { return move == Move::stays ? u'=' : move == Move::up ? u'^' : u'v'; }

// A character drawn whole where it rests: its text and left edge.
using Whole = std::pair<QChar, double>;

QList<Whole> atRest(const QString& text, Anchor anchor)
{
    QList<Whole> out;
    const QList<double> at = places(text, start(text, anchor));
    for (qsizetype i = 0; i < text.size(); ++i)
        out.append({text[i], at[i]});
    std::sort(out.begin(), out.end());
    return out;
}

// What a frame at `progress` shows: every character drawn at all, each with
// whether it is whole and at rest (not moved, not faded).
struct Frame {
    QList<Whole> whole;
    QList<Whole> drawn;
};

Frame frame(const QList<DigitRoll::Glyph>& glyphs, double progress)
{
    Frame out;
    for (const DigitRoll::Glyph& g : glyphs) {
        const DigitRoll::Place place
            = g.leaves ? DigitRoll::leaving(g.move, progress) : DigitRoll::arriving(g.move, progress);
        if (place.opacity <= 0)
            continue;
        out.drawn.append({g.c, g.at});
        if (place.offset == 0 && place.opacity == 1)
            out.whole.append({g.c, g.at});
    }
    std::sort(out.whole.begin(), out.whole.end());
    std::sort(out.drawn.begin(), out.drawn.end());
    return out;
}

} // namespace

TEST(DigitRollTest, OldCharactersLeaveFromTheirPlacesNewOnesArriveAtTheirsAndSharedOnesStay)
{
    // Each text with one mark per character: "=" stays, "^" rolls up, "v"
    // rolls down (leaving for the old text, arriving for the new).
    struct Case {
        const char* from;
        const char* to;
        bool countsDown;
        Anchor anchor;
        const char* fromMoves;
        const char* toMoves;
    };
    const Case cases[] = {
        {"185", "186", false, Anchor::left, "==^", "==^"},
        // The way is the figure's, not the values': a falling power still rolls up.
        {"186", "185", false, Anchor::left, "==^", "==^"},
        {"4:00", "3:59", true, Anchor::right, "v=vv", "v=vv"},
        // A figure losing or gaining a digit: what moves to another place rolls.
        {"100", "99", false, Anchor::left, "^^^", "^^"},
        {"99", "100", false, Anchor::left, "^^", "^^^"},
        {"9", "10", false, Anchor::left, "^", "^^"},
        {"10", "100", false, Anchor::left, "==", "==^"},
        // Held at its right end, a countdown keeps its colons and the digits beside them.
        {"10:00", "9:59", true, Anchor::right, "vv=vv", "v=vv"},
        {"1:00:00", "59:59", true, Anchor::right, "vvvv=vv", "vv=vv"},
        {"/ 95 W", "/ 100 W", false, Anchor::left, "==^^^^", "==^^^^^"},
        {"95 %", "100 %", false, Anchor::centre, "^^^^", "^^^^^"},
        {"", "12", false, Anchor::left, "", "^^"},
        {"250", "250", true, Anchor::left, "===", "==="},
    };
    for (const Case& c : cases) {
        const QString from = QString::fromUtf8(c.from);
        const QString to = QString::fromUtf8(c.to);
        SCOPED_TRACE(std::string(c.from) + " > " + c.to);
        const QList<DigitRoll::Glyph> all = glyphs(from, to, c.countsDown, c.anchor);
        // The old text's glyphs come first, one for each of its characters.
        QString fromMoves;
        for (qsizetype i = 0; i < from.size(); ++i)
            fromMoves += mark(all[i].move);
        // The new text's: an arriving or staying glyph at each of its places.
        QString ordered;
        const QList<double> toAt = places(to, start(to, c.anchor));
        for (qsizetype i = 0; i < to.size(); ++i) {
            const auto g = std::find_if(all.begin(), all.end(), [&](const DigitRoll::Glyph& g) {
                return !g.leaves && g.c == to[i] && std::abs(g.at - toAt[i]) < 1e-9;
            });
            ordered += g == all.end() ? u'?' : mark(g->move);
        }
        EXPECT_EQ(fromMoves, QString::fromUtf8(c.fromMoves));
        EXPECT_EQ(ordered, QString::fromUtf8(c.toMoves));
    }
}

TEST(DigitRollTest, EveryFrameShowsTheOldFigureCharactersOnTheirWayOrTheNewFigure)
{
    struct Case {
        const char* from;
        const char* to;
        bool countsDown;
        Anchor anchor;
    };
    for (const Case& c : {Case{"100", "99", false, Anchor::left}, Case{"99", "100", false, Anchor::left},
                          Case{"9", "10", false, Anchor::left}, Case{"1:00", "0:59", true, Anchor::right},
                          Case{"100", "99", false, Anchor::right}, Case{"99", "100", false, Anchor::centre},
                          Case{"/ 100 W", "/ 99 W", false, Anchor::left}}) {
        const QString from = QString::fromUtf8(c.from);
        const QString to = QString::fromUtf8(c.to);
        SCOPED_TRACE(std::string(c.from) + " > " + c.to);
        const QList<DigitRoll::Glyph> all = glyphs(from, to, c.countsDown, c.anchor);
        Frame first = frame(all, 0);
        EXPECT_EQ(first.drawn, first.whole) << "nothing on its way yet";
        EXPECT_EQ(first.whole, atRest(from, c.anchor));
        // What follows the figure starts where the old one ended and comes to
        // rest where the new one ends, the spring's overshoot aside.
        const double fromEnd = start(from, c.anchor) + width(from);
        const double toEnd = start(to, c.anchor) + width(to);
        EXPECT_DOUBLE_EQ(DigitRoll::end(fromEnd, toEnd, 0), fromEnd);
        EXPECT_DOUBLE_EQ(DigitRoll::end(fromEnd, toEnd, 1), toEnd);
        EXPECT_DOUBLE_EQ(DigitRoll::end(fromEnd, toEnd, 1.04), toEnd);
        Frame last = frame(all, 1);
        EXPECT_EQ(last.drawn, last.whole);
        EXPECT_EQ(last.whole, atRest(to, c.anchor));
        // In between, only what both figures have at the same place stands whole.
        QList<Whole> shared;
        for (const Whole& w : atRest(from, c.anchor)) {
            if (atRest(to, c.anchor).contains(w))
                shared.append(w);
        }
        for (const double progress : {0.01, 0.25, 0.5, 0.75, 0.99, 1.04}) {
            SCOPED_TRACE(progress);
            for (const Whole& w : frame(all, progress).whole)
                EXPECT_TRUE(shared.contains(w)) << QString(w.first).toStdString() << " at " << w.second;
        }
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
