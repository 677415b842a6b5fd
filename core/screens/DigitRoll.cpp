/*
 * Does the arithmetic of a rolling figure and keeps no state between calls. glyphs() sorts the
 * characters into staying, leaving and arriving; leaving() and arriving() turn a progress into an
 * offset in box heights, which shift() scales by the line box. frameDue() and settled() weigh the
 * same progress in pixels.
 */
#include "screens/DigitRoll.h"

#include <algorithm>
#include <cmath>

namespace veltrano::DigitRoll {

namespace {

double clamped(double value) { return std::clamp(value, 0.0, 1.0); }

} // namespace

QList<Glyph> glyphs(const QString& from, const QList<double>& fromAt, const QString& to, const QList<double>& toAt,
                    bool countsDown)
{
    const Move move = countsDown ? Move::down : Move::up;
    // Closer than this is the same place: a hundredth of a pixel.
    const auto same = [](double a, double b) { return std::abs(a - b) < 0.01; };
    // Matches by place, not by index, so texts of different lengths can share characters. Each
    // list needs one position per character.
    const auto staysAt = [&](qsizetype i, const QString& other, const QList<double>& otherAt, const QString& text,
                             const QList<double>& at) {
        for (qsizetype j = 0; j < other.size(); ++j) {
            if (other[j] == text[i] && same(otherAt[j], at[i]))
                return true;
        }
        return false;
    };
    QList<Glyph> out;
    for (qsizetype i = 0; i < from.size(); ++i) {
        const bool stays = staysAt(i, to, toAt, from, fromAt);
        out.append({from[i], fromAt[i], stays ? Move::stays : move, !stays});
    }
    for (qsizetype i = 0; i < to.size(); ++i) {
        // A staying character was already added from the old text; adding it again would draw it
        // twice.
        if (!staysAt(i, from, fromAt, to, toAt))
            out.append({to[i], toAt[i], move, false});
    }
    return out;
}

double end(double from, double to, double progress)
{
    return from + (to - from) * clamped(progress);
}

Place leaving(Move move, double progress)
{
    if (move == Move::stays)
        return {};
    const double way = move == Move::up ? -1 : 1;
    // The offset follows the overshoot, the opacity does not: up at 1.05 gives -1.05 and 0.
    return {way * progress, 1 - clamped(progress)};
}

Place arriving(Move move, double progress)
{
    if (move == Move::stays)
        return {};
    const double way = move == Move::up ? -1 : 1;
    // Stays one box height behind leaving(): up at 0.25 gives 0.75 here and -0.25 there.
    return {way * (progress - 1), clamped(progress)};
}

LineBox lineBox(double baseline, double ascent, double descent)
{
    return {baseline - ascent, baseline + descent};
}

LineBox drawn(const LineBox& line, const std::optional<LineBox>& row)
{
    if (!row)
        return line;
    const double top = std::max(line.top, row->top);
    // A row wholly outside the line gives a height of 0, never a negative one.
    return {top, std::max(top, std::min(line.bottom, row->bottom))};
}

double shift(const Place& place, const LineBox& box)
{
    return place.offset * box.height();
}

bool frameDue(double shown, double progress, double rise, double sinceShownMs)
{
    return sinceShownMs >= frameMs - 1 && std::abs(progress - shown) * rise >= 0.5;
}

bool settled(double progress, double rise)
{
    // Without the test on `rise`, a height of 0 would count as settled at any progress.
    return rise > 0 && std::abs(1 - progress) * rise < 0.5;
}

} // namespace veltrano::DigitRoll
