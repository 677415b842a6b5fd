#pragma once

// Where the detail pane puts its statistics and the parts of a structure row
// in the width it has, so that every caption, value and figure stays whole and
// apart at any width the pane shows at.

#include <QList>

namespace veltrano::PickLayout {

// One statistic's place: its left edge, its row (from 0) and its width.
struct StatPlace {
    double x = 0;
    int row = 0;
    double width = 0;
    bool operator==(const StatPlace&) const = default;
};

// The least room between statistics in a row: their captions, in capitals,
// read as one at less.
inline constexpr double statGap = 10;
inline constexpr double statRowGap = 10; // between rows of statistics

// The statistics of ideal widths `ideals`, in `room`, at least `gap` apart.
// They stand in one row spread over the whole width while they fit in it,
// shrunk down to `minimumScale` if need be; else in rows of two (in columns as
// wide as their widest), else one under the other.
QList<StatPlace> stats(const QList<double>& ideals, double room, double gap, double minimumScale);

// A structure row: its colour bar, the duration column, the label (which
// wraps) and the target figure.
inline constexpr double barWidth = 4;
inline constexpr double rowSpacing = 10;
inline constexpr double durationColumn = 96;
inline constexpr double targetGap = 4; // the least room between the label and the target

// What follows the label in a row whose target stands after it: the gaps and
// the target.
double trailing(double target);

// The duration column of all the structure's rows in `room`: its full width
// while every row's label fits after it on one line with its target (`rest`
// is the widest of label and trailing among the rows), narrowed where they do
// not, but never below the widest duration (`durations`).
double durationWidth(double room, double durations, double rest);

struct RowColumns {
    bool targetBelow = false; // the target stands under the label, not after it
    double label = 0; // the label's width
    bool operator==(const RowColumns&) const = default;
};

// A row after a duration column of `duration` in `room`: the label takes what
// is left beside its target, wrapping as it must; where even its longest word
// (`labelWord`) would not fit beside the target, the target goes under it.
RowColumns structureRow(double room, double duration, double labelWord, double target);

} // namespace veltrano::PickLayout
