#pragma once

// Which characters of a changing number roll, and how: each character of the
// old text leaves from where it stood, each of the new one arrives where it
// will stand, both moving the same way, and a character that stands at the
// same place in both texts stays. So every frame shows the old characters at
// their places, characters on their way, or the new ones at theirs, never a
// figure that is neither (the old digits at the new figure's places, say).
// A figure counting up rolls upward, one counting down rolls downward, whatever
// the values do.

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

namespace veltrano::DigitRoll {

enum class Move { stays, up, down };

// One character of a roll, at its left edge `at`: an old one leaving, a new
// one arriving, or one that stays.
struct Glyph {
    QChar c;
    double at = 0;
    Move move = Move::stays;
    bool leaves = false;
    bool operator==(const Glyph&) const = default;
};

// The glyphs of a roll from `from` to `to`, given the left edge of each of
// their characters where the figure draws them at rest (`fromAt` where the old
// text stood, `toAt` where the new one stands): the old text's, staying or
// leaving, in its order, then the new text's arriving ones.
QList<Glyph> glyphs(const QString& from, const QList<double>& fromAt, const QString& to, const QList<double>& toAt,
                    bool countsDown);

// Where what follows a figure whose width changes starts at `progress` of its
// roll: on the way from the old text's end `from` to the new one's `to`,
// never past it.
double end(double from, double to, double progress);

// Where a rolling character is drawn at `progress` of the roll (0 to 1, a
// little past 1 where the spring overshoots): its vertical offset in heights
// of the figure's line box (negative is up) and its opacity.
struct Place {
    double offset = 0;
    double opacity = 1;
    bool operator==(const Place&) const = default;
};
Place leaving(Move move, double progress);
Place arriving(Move move, double progress);

// The box of a figure's line: from its font's ascent above the baseline to its
// descent below. A rolling figure is drawn inside it only, so its characters
// come in and go out through its top and bottom edges and never cross the
// labels and notes above and below the figure; a character travels the box's
// whole height, so at either end of its way it is wholly outside.
struct LineBox {
    double top = 0;
    double bottom = 0;
    double height() const { return bottom - top; }
    bool operator==(const LineBox&) const = default;
};
LineBox lineBox(double baseline, double ascent, double descent);
// Where a rolling figure draws: its line box, and no more of it than `row`
// where a layout stacks the figure's neighbours closer than its line box
// reaches (a row smaller than the font's line, say, with its capitals centred).
LineBox drawn(const LineBox& line, const std::optional<LineBox>& row);
// How far below its resting place a character at `place` is drawn, in the
// units `box` is measured in (negative is up).
double shift(const Place& place, const LineBox& box);

// Whether a roll last shown at progress `shown` needs a new frame at
// `progress`: once its characters have moved half a pixel or more, `rise`
// being the height of the figure's line box in pixels. The spring's long tail moves less
// than that from one animation step to the next, and shows nothing new.
// Frames are also at least a thirtieth of a second apart, `sinceShownMs`
// being the animation time since the last frame (whole milliseconds, so 33
// will do): a roll needs no more than 30 frames a second to look smooth.
inline constexpr double frameMs = 1000.0 / 30;
bool frameDue(double shown, double progress, double rise, double sinceShownMs);
// Whether a roll at `progress` is as good as at rest: within half a pixel of
// its end (the spring's overshoot stays below that), so it can stop there.
bool settled(double progress, double rise);

} // namespace veltrano::DigitRoll
