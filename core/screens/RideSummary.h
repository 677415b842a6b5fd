#pragma once

// The rules behind the ride summary: its headline, the line under it with the
// "Extra ride" tag, the six statistic tiles, which rows show, when the layout
// is wide, and the interval result of the tiles' neighbour. The views only
// draw what these return.

#include "files/UploadQueue.h"
#include "ride/RideOutcome.h"
#include "ride/RideTrace.h"
#include "ride/Stats.h"
#include "screens/RideCards.h"
#include "screens/StatTexts.h"

#include <QString>

#include <optional>
#include <vector>

namespace veltrano::RideSummary {

// The summary lays its rows out wide from this width on, margins included.
inline constexpr double wideWidth = 600;

// A discarded ride reads "Ride not saved", a failed save "Couldn't save the
// ride", any other "Ride saved".
RideDoneHeadline headline(const RideOutcome& outcome);
QString headlineText(RideDoneHeadline headline);
CardIcon headlineIcon(RideDoneHeadline headline);

// The ride's title and long day, "Sweet Spot · Friday, Mar 7".
QString subtitle(const RideOutcome& outcome);
// The "Extra ride" tag shows on a kept ride that no upload answer has matched
// to the plan: marked extra and not yet answered, or answered without a match.
bool showsExtraTag(const RideOutcome& outcome, const std::optional<UploadJobState>& job);

// The summary's statistic tiles are those of the Today screen's finished-ride card.
using Tile = StatTexts::Tile;
using StatTexts::tiles;

// What the content row holds. A discarded ride shows only its sentence.
struct Rows {
    bool sentence = false;
    bool tiles = false;
    bool chart = false;
    bool uploadCard = false;
    bool operator==(const Rows&) const = default;
};
Rows rows(const RideOutcome& outcome, const std::vector<TracePoint>& points);
QString discardedSentence();

// Wide from 600 on; wide too before the first width is known.
bool wide(std::optional<double> width);

// "2 of 3 on target": the target in green when every interval was on target
// (also none of none), else the scope in yellow.
struct IntervalsLabel {
    QString text;
    CardIcon icon;
    bool operator==(const IntervalsLabel&) const = default;
};
IntervalsLabel intervalsLabel(qint64 onTarget, qint64 total);

} // namespace veltrano::RideSummary
