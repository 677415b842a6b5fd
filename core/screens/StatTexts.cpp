/*
 * Turns a ride's statistics into display text: tiles pairs figures with captions and units, and
 * intervals reduces two counts to a sentence, a symbol name and a colour. A missing reading
 * travels as an empty optional until shownValue replaces it with a dash, which keeps it distinct
 * from a real 0.
 */
#include "screens/StatTexts.h"

#include "base/Text.h"
#include "workout/RideFormat.h"

namespace veltrano::StatTexts {

namespace {

std::optional<QString> number(const std::optional<int>& value)
{
    return value ? std::optional(QString::number(*value)) : std::nullopt;
}

} // namespace

std::vector<Tile> tiles(const RideStats& stats)
{
    const SampleSummary& s = stats.summary;
    return {
        {text("Time"), RideFormat::clock(stats.movingSeconds), QString()},
        {text("Avg power"), number(s.avgPower), QStringLiteral("W")},
        {text("Normalized"), number(s.normalizedPower), QStringLiteral("W")},
        {text("Avg heart rate"), number(s.avgHeartRate), QStringLiteral("bpm")},
        {text("Avg cadence"), number(s.avgCadence), QStringLiteral("rpm")},
        {text("Work"), QString::number(s.kilojoules()), QStringLiteral("kJ")},
    };
}

QString Tile::shownValue() const { return value.value_or(QStringLiteral("\u2014")); }

QString shownValue(const Tile& tile) { return tile.shownValue(); }

IntervalsLine intervals(const RideStats& stats)
{
    const bool all = stats.intervalsOnTarget == stats.intervalsTotal;
    // Both symbol names are keys of the Symbols table; a name absent there would draw an empty
    // glyph.
    return {text("%1 of %2 on target", stats.intervalsOnTarget, stats.intervalsTotal),
            all ? QStringLiteral("target") : QStringLiteral("scope"),
            all ? Theme::Color::green : Theme::Color::yellow};
}

} // namespace veltrano::StatTexts
