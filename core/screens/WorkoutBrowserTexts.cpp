/*
 * Builds the strings of the workout browser from a finished WorkoutPick or a catalog workout and
 * keeps no state. Wording goes through text(), while figures and unit signs are appended as they
 * are. An absent optional either selects another sentence or leaves its part out, so callers pass
 * what they have without testing it first. stats() draws on seconds() and intensity() for its
 * values, and the two device lines look at the name first and the link second.
 */
#include "screens/WorkoutBrowserTexts.h"

#include "base/Text.h"
#include "screens/Formats.h"
#include "workout/RideFormat.h"

namespace veltrano::WorkoutBrowserText {

QString lengthName(std::optional<qint64> maxMinutes)
{
    if (!maxMinutes)
        return text("Any length");
    return text("Up to %1 min", *maxMinutes);
}

QString filterCount(qint64 shown, qint64 total) { return text("%1 of %2 workouts", shown, total); }

QString plannedDetail(const WorkoutPick& pick)
{
    if (!pick.minutes)
        return text("Bike");
    return text("%1 min", *pick.minutes);
}

QString builtInDetail(const CatalogWorkout& workout)
{
    return text("%1 min", workout.minutes()) + Formats::separator() + Formats::lookedUp(workout.summary);
}

QString estimatedTss(qint64 tss) { return text("est. TSS %1", tss); }

QString planNote(const std::optional<WorkoutPick::Day>& day)
{
    if (!day)
        return text("Not on your plan. It saves as an extra ride and does not count toward the plan.");
    if (day->isToday)
        return text("Today's ride from your Corvanta plan. It counts toward the plan.");
    return text("%1's ride from your Corvanta plan. It counts toward the plan.", day->longName);
}

QString ftp(qint64 watts) { return text("FTP %1 W", watts); }

qint64 seconds(const WorkoutPick& pick)
{
    // The estimate wins even when the planned minutes differ: 3300 s beside 60 planned minutes
    // gives 3300, while 60 minutes alone give 3600.
    if (pick.estimate)
        return pick.estimate->seconds;
    if (pick.minutes)
        return *pick.minutes * 60;
    return 0;
}

QString intensity(double factor) { return QString::asprintf("%.2f", factor); }

std::vector<Stat> stats(const WorkoutPick& pick)
{
    std::vector<Stat> out;
    // These are the two sources seconds() reads, so its fallback of 0 never becomes a Duration
    // entry.
    if (pick.estimate || pick.minutes)
        out.push_back(Stat{text("Duration"), RideFormat::clock(seconds(pick)), std::nullopt});
    if (pick.tss)
        out.push_back(Stat{text("Est. TSS"), QString::number(*pick.tss), std::nullopt});
    if (pick.estimate) {
        // The units are shown as they stand.
        out.push_back(Stat{text("Est. work"), QString::number(pick.estimate->kilojoules), QStringLiteral("kJ")});
        out.push_back(Stat{text("Intensity"), intensity(pick.estimate->intensityFactor), QStringLiteral("IF")});
    }
    return out;
}

QString trainerLine(const std::optional<QString>& name, Link link, bool ergUnavailable)
{
    if (!name)
        return text("No trainer yet");
    switch (link) {
    case Link::none:
        return *name;
    case Link::connecting:
        return *name + Formats::separator() + text("Connecting…");
    case Link::connected:
        break;
    }
    // Reached only when connected, so ergUnavailable has no effect in the other link states.
    return *name + Formats::separator() + (ergUnavailable ? text("ERG unavailable") : text("ERG ready"));
}

QString strapLine(const std::optional<QString>& name, Link link, std::optional<int> batteryPercent)
{
    if (!name)
        return text("No strap");
    if (link == Link::connecting)
        return *name + Formats::separator() + text("Connecting…");
    // The battery figure is shown for Link::none as well as for connected; only connecting hides
    // it.
    if (batteryPercent)
        return *name + Formats::separator() + QString::number(*batteryPercent) + QStringLiteral(" %");
    return *name;
}

} // namespace veltrano::WorkoutBrowserText
