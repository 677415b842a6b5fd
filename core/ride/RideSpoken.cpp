/*
 * Turns ride values into sentences to be heard instead of read. Each function collects its phrases
 * in the order they are spoken and joins them at the end; a state that makes the rest meaningless,
 * such as a pause or a missing strap, returns its own short sentence first. Optional values that
 * are absent drop their phrase.
 */
#include "ride/RideSpoken.h"

#include "base/Text.h"
#include "ride/RideText.h"
#include "workout/RideFormat.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace veltrano {

namespace RideSpoken {

namespace {

QString joined(const QStringList& phrases)
{
    return phrases.join(QStringLiteral(", "));
}

// The plural lookup takes an int, so a larger count is held at the int maximum instead of
// wrapping.
int count(qint64 n)
{
    return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

} // namespace

QString duration(qint64 seconds)
{
    const qint64 total = std::max<qint64>(seconds, 0);
    const qint64 hours = total >= 3600 ? total / 3600 : 0;
    const qint64 minutes = (total - hours * 3600) / 60;
    // The remainder of the total works with or without hours, as an hour is a whole number of
    // minutes. 3725 seconds gives 1 hour, 2 minutes and 5 seconds.
    const qint64 rest = total % 60;
    QStringList units;
    if (hours > 0)
        units << countText("%n hour(s)", count(hours));
    if (minutes > 0)
        units << countText("%n minute(s)", count(minutes));
    // Nothing at all still says its smallest unit.
    if (rest > 0 || units.isEmpty())
        units << countText("%n second(s)", count(rest));
    const QString spoken = joined(units);
    // The phrase is empty only if the one unit's looked-up text is empty; the clock form then
    // stands in, so there is still something to speak.
    return spoken.isEmpty() ? RideFormat::clock(seconds) : spoken;
}

QString place(const StripState& state, const RideRecorder& recorder, const RideKeys& keys)
{
    if (state.title.is<StripTitle::Paused>())
        return joined({text("Paused"), RideText::pausedHint(state, recorder.state(), keys)});

    // The middle dot is a visual separator; a comma takes its place like that between phrases.
    QStringList phrases{RideText::title(state.title).replace(QStringLiteral(" · "), QStringLiteral(", "))};
    if (const auto left = recorder.secondsLeftInSegment())
        phrases << text("%1 left", duration(*left));
    // A next step with watts is worded in full for the ear; other steps use the text that is
    // displayed.
    const auto* work = state.next ? state.next->as<RideNext::Next>() : nullptr;
    if (work && work->watts)
        phrases << text("next target %1 watts", *work->watts);
    else if (const auto next = RideText::next(state.next))
        phrases << *next;
    if (state.intensity)
        phrases << text("Intensity %1", *state.intensity);
    return joined(phrases);
}

QString cadence(std::optional<qint64> cadence, const std::optional<RpmRange>& range, std::optional<qint64> average,
                bool low)
{
    // Without a reading, the range, average and warning are dropped too.
    if (!cadence)
        return joined({text("Cadence"), text("No reading")});
    QStringList phrases{text("Cadence, %1 r p m", *cadence)};
    if (range) {
        phrases << (range->contains(*cadence) ? text("inside the %1 to %2 target", range->low, range->high)
                                              : text("outside the %1 to %2 target", range->low, range->high));
    }
    if (average)
        phrases << text("average %1 so far", *average);
    if (low)
        phrases << text("Cadence low");
    return joined(phrases);
}

QString heartRate(std::optional<qint64> heartRate, std::optional<HRZone> zone, std::optional<qint64> average,
                  bool strapConnected, const std::optional<BatteryDisplay>& battery)
{
    // Takes precedence over all else, even a battery warning passed in.
    if (!strapConnected)
        return joined({text("Heart rate"), text("No strap connected")});
    QStringList phrases;
    if (heartRate)
        phrases << text("Heart rate, %1 beats per minute", *heartRate);
    else
        phrases << text("Heart rate") << text("No reading");
    // Only the number is spoken: "Z2" becomes "zone 2". Zone and average are still given when the
    // reading is missing.
    if (zone)
        phrases << text("zone %1", rawValue(*zone).remove(QLatin1Char('Z')));
    if (average)
        phrases << text("average %1 so far", *average);
    // No threshold is applied here; the caller passes a battery only when it should be reported as
    // critically low.
    if (battery)
        phrases << text("Strap battery %1 percent, critically low.", battery->percent);
    return joined(phrases);
}

} // namespace RideSpoken

} // namespace veltrano
