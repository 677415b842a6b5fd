/*
 * Turns text widths measured by the caller into positions, using plain arithmetic and no drawing.
 * Statistics get a column count first, then a common scale, then their share of the spare room.
 * For structure rows, durationWidth is worked out once for all rows and its result goes into
 * structureRow for each.
 */
#include "screens/PickLayout.h"

#include <algorithm>
#include <cmath>

namespace veltrano::PickLayout {

namespace {

// The widest statistic of each of `columns` columns.
QList<double> columnWidths(const QList<double>& ideals, int columns)
{
    QList<double> widths(columns, 0.0);
    for (qsizetype i = 0; i < ideals.size(); ++i)
        widths[i % columns] = std::max(widths[i % columns], ideals[i]);
    return widths;
}

double sum(const QList<double>& values)
{
    double total = 0;
    for (const double v : values)
        total += v;
    return total;
}

} // namespace

QList<StatPlace> stats(const QList<double>& ideals, double room, double gap, double minimumScale)
{
    const int n = int(ideals.size());
    if (n == 0)
        return {};
    // All in a row, else two to a row, else one.
    int columns = 1;
    // A single statistic fails both tries and keeps one column.
    for (const int c : {n, 2}) {
        if (c > n || c < 2)
            continue;
        if (sum(columnWidths(ideals, c)) * minimumScale + (c - 1) * gap <= room) {
            columns = c;
            break;
        }
    }
    const QList<double> widths = columnWidths(ideals, columns);
    const double total = sum(widths);
    // Ideals 100, 60 and 80 in a room of 200 with gap 10 leave 180 for 240, so the scale is 0.75
    // and the left edges are 0, 85 and 140. In one column the scale may fall below `minimumScale`,
    // as no narrower arrangement is left.
    const double scale = total > 0 ? std::min(1.0, std::max(0.0, room - (columns - 1) * gap) / total) : 1;
    const double spare = std::max(0.0, room - total * scale - (columns - 1) * gap);
    const double step = columns > 1 ? gap + spare / (columns - 1) : 0;
    QList<double> lefts;
    double x = 0;
    for (const double w : widths) {
        lefts.append(x);
        x += w * scale + step;
    }
    QList<StatPlace> out;
    for (int i = 0; i < n; ++i) {
        const int column = i % columns;
        // A statistic narrower than its column keeps its ideal width as long as the shrunken
        // column holds it.
        out.append({lefts[column], i / columns, std::min(ideals[i], widths[column] * scale)});
    }
    return out;
}

namespace {
constexpr double lead = barWidth + rowSpacing; // the bar and the room after it
} // namespace

double trailing(double target) { return rowSpacing + targetGap + rowSpacing + target; }

double durationWidth(double room, double durations, double rest)
{
    // Keeps the lower bound from exceeding the upper one, which std::clamp requires.
    const double narrowest = std::min(durations, durationColumn);
    return std::clamp(room - lead - rowSpacing - rest, narrowest, durationColumn);
}

RowColumns structureRow(double room, double duration, double labelWord, double target)
{
    const double before = lead + duration + rowSpacing;
    RowColumns out;
    out.targetBelow = before + labelWord + trailing(target) > room;
    out.label = std::max(0.0, room - before - (out.targetBelow ? 0 : trailing(target)));
    return out;
}

} // namespace veltrano::PickLayout
