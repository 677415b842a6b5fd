/*
 * Scales a watt target by an intensity percentage, judges measured power, heart rate and cadence
 * against their targets, and sorts heart rate and watts into zones. The functions keep no state.
 * The power form of status asks isOnTarget, which gets its margin from tolerance, so a change to
 * tolerance shifts every power verdict. A missing input yields an empty optional, noTarget or
 * false, except that missing power against a known target counts as zero watts.
 */
#include "workout/Zones.h"

#include "base/Rounding.h"

#include <algorithm>
#include <cmath>

namespace veltrano {

std::optional<qint64> Erg::target(std::optional<qint64> watts, qint64 intensityPercent)
{
    if (!watts)
        return std::nullopt;
    return roundToInteger(double(*watts) * double(intensityPercent) / 100.0);
}

double Erg::tolerance(qint64 target)
{
    // The 5 W floor rules up to a target of 100 W, and 5 % above it: at 250 W the margin is 12.5
    // W, so 237.5 to 262.5 W is on target.
    return std::max(5.0, 0.05 * double(target));
}

bool Erg::isOnTarget(double avgPower, qint64 target)
{
    return std::abs(avgPower - double(target)) <= tolerance(target);
}

ErgStatus Erg::status(std::optional<double> avg3s, std::optional<qint64> target)
{
    if (!target)
        return ErgStatus::noTarget();
    if (!avg3s)
        return ErgStatus::off(-*target);
    if (isOnTarget(*avg3s, *target))
        return ErgStatus::onTarget();
    // The gap is rounded only after the comparison, so a target of 100 W ridden at 105.4 W is off
    // and reports a gap of 5.
    return ErgStatus::off(roundToInteger(*avg3s - double(*target)));
}

ErgStatus Erg::status(std::optional<double> heartRate, qint64 low, qint64 high)
{
    if (!heartRate)
        return ErgStatus::noTarget();
    // Rounding comes first, so with a band of 120 to 140 a rate of 140.4 is on target and 140.5
    // becomes 141, one beat above.
    const qint64 h = roundToInteger(*heartRate);
    if (h >= low && h <= high)
        return ErgStatus::onTarget();
    if (h > high)
        return ErgStatus::offHeartRate(h - high);
    return ErgStatus::offHeartRate(h - low);
}

bool Erg::isCadenceLow(std::optional<qint64> cadence, std::optional<qint64> target, std::optional<qint64> ftp,
                       const Segment* segment)
{
    if (!cadence || !target || !ftp || *ftp <= 0 || (segment && segment->hasCadenceGuidance))
        return false;
    return double(*target) >= cadenceCheckFTPFraction * double(*ftp) && *cadence < cadenceLowRPM;
}

// ---- heart-rate zones

namespace {
// Both tables are indexed by the enum's integer value, so their order must match the declarations
// in the header.
const char* const kHRZoneRaw[] = {"Z1", "Z2", "X", "Z3", "Y", "Z4", "Z5"};
const char* const kPowerZoneRaw[] = {"green", "yellow", "orange", "red"};
} // namespace

QString rawValue(HRZone zone)
{
    return QString::fromLatin1(kHRZoneRaw[int(zone)]);
}

std::optional<HRZone> hrZoneFromRawValue(const QString& text)
{
    for (HRZone zone : kAllHRZones) {
        if (text == QLatin1String(kHRZoneRaw[int(zone)]))
            return zone;
    }
    return std::nullopt;
}

const std::array<HRZones::Entry, 7> HRZones::percent{{
    {HRZone::z1, 72, 81},
    {HRZone::z2, 81, 90},
    {HRZone::x, 90, 95},
    {HRZone::z3, 95, 100},
    {HRZone::y, 100, 102},
    {HRZone::z4, 102, 105},
    {HRZone::z5, 105, 115},
}};

std::optional<HRZones> HRZones::make(std::optional<qint64> lthr)
{
    if (!lthr || *lthr <= 0)
        return std::nullopt;
    return HRZones(*lthr);
}

HRZone HRZones::zone(qint64 bpm) const
{
    const double p = double(bpm) / double(lthr) * 100.0;
    // The entries must ascend, because the first upper bound above p wins and `easy` is not read.
    // Bounds are exclusive: at an LTHR of 160, 144 bpm is 90 % and falls in X, not Z2. Anything
    // below 72 % still gives Z1.
    for (const Entry& entry : percent) {
        if (entry.hard > p)
            return entry.zone;
    }
    return HRZone::z5;
}

// ---- power zones

QString rawValue(PowerZone zone)
{
    return QString::fromLatin1(kPowerZoneRaw[int(zone)]);
}

std::optional<PowerZone> powerZoneFromRawValue(const QString& text)
{
    for (PowerZone zone : kAllPowerZones) {
        if (text == QLatin1String(kPowerZoneRaw[int(zone)]))
            return zone;
    }
    return std::nullopt;
}

std::optional<PowerZone> powerZoneOf(std::optional<qint64> watts, std::optional<qint64> ftp)
{
    if (!watts || !ftp || *ftp <= 0)
        return std::nullopt;
    const double ratio = double(*watts) / double(*ftp);
    if (ratio < 0.76)
        return PowerZone::green;
    if (ratio < 0.90)
        return PowerZone::yellow;
    if (ratio < 1.06)
        return PowerZone::orange;
    return PowerZone::red;
}

} // namespace veltrano
