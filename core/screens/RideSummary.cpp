/*
 * Turns a ride's outcome into the summary's headline, subtitle, tag, rows and interval result.
 * `headline` reduces the outcome to one state, and `headlineText` and `headlineIcon` both take
 * that state, so words and symbol agree when given the same one. Nothing is stored between calls.
 */
#include "screens/RideSummary.h"

#include "base/Text.h"
#include "screens/Formats.h"
#include "workout/RideFormat.h"

namespace veltrano::RideSummary {

RideDoneHeadline headline(const RideOutcome& outcome)
{
    return rideDoneHeadline(outcome.discarded, outcome.saveError.has_value());
}

QString headlineText(RideDoneHeadline headline)
{
    switch (headline) {
    case RideDoneHeadline::notSaved:
        return text("Ride not saved");
    case RideDoneHeadline::saved:
        return text("Ride saved");
    case RideDoneHeadline::saveFailed:
        return text("Couldn't save the ride");
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new state is not handled.
    return {};
}

CardIcon headlineIcon(RideDoneHeadline headline)
{
    switch (headline) {
    case RideDoneHeadline::notSaved:
        return {QStringLiteral("xmark.circle.fill"), Theme::Color::tertiaryText};
    case RideDoneHeadline::saved:
        return {QStringLiteral("checkmark.circle.fill"), Theme::Color::green};
    case RideDoneHeadline::saveFailed:
        return {QStringLiteral("exclamationmark.triangle.fill"), Theme::Color::yellow};
    }
    return {};
}

QString subtitle(const RideOutcome& outcome)
{
    return text("%1 · %2", outcome.title, Formats::longDay(outcome.startDate));
}

bool showsExtraTag(const RideOutcome& outcome, const std::optional<UploadJobState>& job)
{
    // A discarded ride never shows the tag, whatever its credit would be; `planCredit` is not even
    // asked.
    return !outcome.discarded && planCredit(outcome.extra, job) == PlanCredit::extra;
}

Rows rows(const RideOutcome& outcome, const std::vector<TracePoint>& points)
{
    if (outcome.discarded)
        return Rows{.sentence = true};
    // Either source is enough for a chart: a ride without segments still shows its recorded
    // points, and one without points its bars.
    return Rows{.tiles = true,
                .chart = !outcome.timeline.segments.empty() || !points.empty(),
                .uploadCard = true};
}

QString discardedSentence()
{
    return text("Under a minute of riding, so there was nothing to keep.");
}

bool wide(std::optional<double> width)
{
    // An unknown width counts as wide, and so does exactly `wideWidth`.
    return !width || *width >= wideWidth;
}

IntervalsLabel intervalsLabel(qint64 onTarget, qint64 total)
{
    // 0 of 0 would count as all on target; RideDoneChartModel::header avoids that by asking only
    // when there is at least one interval.
    const bool all = onTarget == total;
    return {text("%1 of %2 on target", onTarget, total),
            all ? CardIcon{QStringLiteral("target"), Theme::Color::green}
                : CardIcon{QStringLiteral("scope"), Theme::Color::yellow}};
}

} // namespace veltrano::RideSummary
