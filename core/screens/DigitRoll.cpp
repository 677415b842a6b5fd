#include "screens/DigitRoll.h"

#include <algorithm>
#include <cmath>

namespace veltrano::DigitRoll {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A text as what comes before its first digit, the run from its first to its
// last digit, and what follows.
struct Parts {
    QStringView head;
    QStringView number;
    QStringView tail;
};

Parts split(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && !isDigit(text[first]))
        ++first;
    if (first == text.size())
        return {QStringView(text), {}, {}};
    qsizetype last = text.size() - 1;
    while (!isDigit(text[last]))
        --last;
    const QStringView all(text);
    return {all.first(first), all.mid(first, last - first + 1), all.mid(last + 1)};
}

// `from` and `to` aligned at their right ends.
void alignRight(QList<Cell>& cells, QStringView from, QStringView to, Move move)
{
    const qsizetype n = std::max(from.size(), to.size());
    for (qsizetype i = 0; i < n; ++i) {
        Cell cell;
        const qsizetype f = i - (n - from.size());
        const qsizetype t = i - (n - to.size());
        if (f >= 0)
            cell.from = from[f];
        if (t >= 0)
            cell.to = to[t];
        cell.move = cell.from == cell.to ? Move::stays : move;
        cells.append(cell);
    }
}

double clamped(double value) { return std::clamp(value, 0.0, 1.0); }

} // namespace

QList<Cell> cells(const QString& from, const QString& to, bool countsDown)
{
    const Move move = countsDown ? Move::down : Move::up;
    QList<Cell> out;
    const Parts a = split(from);
    const Parts b = split(to);
    if (a.head == b.head && a.tail == b.tail) {
        alignRight(out, a.head, b.head, move);
        alignRight(out, a.number, b.number, move);
        alignRight(out, a.tail, b.tail, move);
    } else {
        alignRight(out, QStringView(from), QStringView(to), move);
    }
    return out;
}

Place leaving(Move move, double progress)
{
    if (move == Move::stays)
        return {};
    const double way = move == Move::up ? -1 : 1;
    return {way * progress, 1 - clamped(progress)};
}

Place arriving(Move move, double progress)
{
    if (move == Move::stays)
        return {};
    const double way = move == Move::up ? -1 : 1;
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
    return rise > 0 && std::abs(1 - progress) * rise < 0.5;
}

} // namespace veltrano::DigitRoll
