/*
 * Decides what the mini strip shows at each drop level and words its spoken sentences. A caller
 * builds the levels, measures them and passes the widths to choose, which returns the level to
 * show. The spoken texts are lists of parts joined by commas, with absent parts left out or read
 * as "No reading".
 */
#include "ride/MiniLevels.h"

#include "base/Text.h"
#include "ride/RideSpoken.h"
#include "ride/RideText.h"
#include "screens/BatteryText.h"

#include <QStringList>

namespace veltrano::MiniLevels {

Level level(int drop, const Flags& flags)
{
    Level out;
    out.items.push_back(Item::power);
    if (drop <= 1)
        out.items.push_back(Item::cadence);
    if (drop <= 2)
        out.items.push_back(Item::heartRate);
    out.items.push_back(Item::rule);
    // Without the segment its second rule goes too, so a single rule remains between the metrics
    // and the elapsed time. A pause or a countdown keeps the block at levels 4 and 5.
    if (drop < 4 || flags.paused || flags.timeLeft) {
        out.items.push_back(Item::segment);
        out.items.push_back(Item::rule);
    }
    out.items.push_back(Item::elapsed);
    // The controls take the place of the ERG tag, which otherwise shows at level 0 only.
    if (flags.controls)
        out.items.push_back(Item::controls);
    else if (drop < 1)
        out.items.push_back(Item::ergTag);
    // At level 4 a running countdown keeps its block but loses the title; a paused ride keeps the
    // title.
    out.segmentTitle = drop < 4 || flags.paused;
    out.nextTarget = drop <= 3;
    out.rideButtons = drop < 5;
    out.trailingPadding = flags.controls ? 10 : 16;
    return out;
}

int choose(const std::array<double, levels>& widths, std::optional<double> offered)
{
    if (!offered)
        return 0;
    // Widths of 400, 360, 300, 260, 220 and 200 with 310 offered give level 2. An exact fit
    // counts.
    for (int drop = 0; drop < levels; ++drop) {
        if (widths[std::size_t(drop)] <= *offered)
            return drop;
    }
    return levels - 1;
}

QString spokenSegment(const StripState& state, std::optional<qint64> secondsLeft)
{
    QStringList parts{RideText::title(state.title).replace(QStringLiteral(" · "), QStringLiteral(", "))};
    if (secondsLeft)
        parts << text("%1 left", RideSpoken::duration(*secondsLeft));
    // Only a next step of this kind that has a watt target is spoken.
    const auto* work = state.next ? state.next->as<RideNext::Next>() : nullptr;
    if (work && work->watts)
        parts << text("next target %1 watts", *work->watts);
    return parts.join(QStringLiteral(", "));
}

QString spokenElapsed(qint64 seconds)
{
    return text("Elapsed, %1", RideSpoken::duration(seconds));
}

QString spokenPower(const QString& figure, std::optional<qint64> targetWatts,
                    const std::optional<BatteryDisplay>& criticalBattery, bool powerMeter)
{
    // The dash is the figure's sign for no reading, so it is replaced by words.
    QStringList parts{text("Power"), figure == QStringLiteral("—") ? text("No reading") : figure};
    if (targetWatts)
        parts << text("/ %1 W", *targetWatts);
    if (criticalBattery)
        parts << BatteryText::stripSpoken(BatterySlot::trainer, powerMeter, criticalBattery->percent);
    return parts.join(QStringLiteral(", "));
}

QString spokenMetric(const QString& label, std::optional<qint64> value, const QString& unit)
{
    return QStringList{label, value ? QString::number(*value) : text("No reading"), unit}.join(QStringLiteral(", "));
}

QString spokenHeartRate(std::optional<qint64> heartRate, const std::optional<BatteryDisplay>& criticalBattery)
{
    QString out = spokenMetric(text("Heart rate"), heartRate, QStringLiteral("bpm"));
    if (criticalBattery)
        out += QStringLiteral(", ") + BatteryText::stripSpoken(BatterySlot::strap, false, criticalBattery->percent);
    return out;
}

} // namespace veltrano::MiniLevels
