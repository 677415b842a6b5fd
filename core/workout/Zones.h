#pragma once

// How an effort stands against its target, and the training zones of heart
// rate and power. Rounding here is halves away from zero.

#include "workout/Timeline.h"

#include <QString>

#include <array>
#include <optional>

namespace veltrano {

// How the rider stands against the current watt or heart-rate target.
class ErgStatus {
public:
    enum class Kind { Off, OffHeartRate, NoTarget, OnTarget };

    static ErgStatus off(qint64 gapW) { return ErgStatus(Kind::Off, gapW); }
    static ErgStatus offHeartRate(qint64 gapBPM) { return ErgStatus(Kind::OffHeartRate, gapBPM); }
    static ErgStatus noTarget() { return ErgStatus(Kind::NoTarget, 0); }
    static ErgStatus onTarget() { return ErgStatus(Kind::OnTarget, 0); }

    Kind kind() const { return m_kind; }
    // Average minus target, negative below it (`off` only).
    std::optional<qint64> gapW() const { return m_kind == Kind::Off ? std::optional(m_gap) : std::nullopt; }
    // Above the band positive, below it negative (`offHeartRate` only).
    std::optional<qint64> gapBPM() const
    {
        return m_kind == Kind::OffHeartRate ? std::optional(m_gap) : std::nullopt;
    }

    bool operator==(const ErgStatus&) const = default;

private:
    ErgStatus(Kind kind, qint64 gap) : m_kind(kind), m_gap(gap) {}
    Kind m_kind;
    qint64 m_gap;
};

// The intensity scale, the on-target tolerance, the effort status and the
// low-cadence rule.
struct Erg {
    // An inclusive range of percentages.
    struct PercentRange {
        qint64 lower;
        qint64 upper;
        constexpr bool contains(qint64 percent) const { return percent >= lower && percent <= upper; }
        constexpr qint64 clamp(qint64 percent) const { return percent < lower ? lower : percent > upper ? upper : percent; }
    };

    static constexpr qint64 defaultIntensityPercent = 100;
    static constexpr PercentRange intensityRange{50, 150};
    static constexpr qint64 cadenceLowRPM = 75;
    static constexpr double cadenceCheckFTPFraction = 0.9;

    static std::optional<qint64> target(std::optional<qint64> watts, qint64 intensityPercent);
    static double tolerance(qint64 target);
    static bool isOnTarget(double avgPower, qint64 target);
    static ErgStatus status(std::optional<double> avg3s, std::optional<qint64> target);
    // Against a heart-rate band; the heart rate is rounded before it is compared.
    static ErgStatus status(std::optional<double> heartRate, qint64 low, qint64 high);
    // A high target ridden below 75 rpm, unless the segment guides the cadence.
    static bool isCadenceLow(std::optional<qint64> cadence, std::optional<qint64> target, std::optional<qint64> ftp,
                             const Segment* segment);
};

enum class HRZone { z1, z2, x, z3, y, z4, z5 };

inline constexpr std::array<HRZone, 7> kAllHRZones{HRZone::z1, HRZone::z2, HRZone::x, HRZone::z3,
                                                   HRZone::y,  HRZone::z4, HRZone::z5};
QString rawValue(HRZone zone);
std::optional<HRZone> hrZoneFromRawValue(const QString& text);

// Heart-rate zones as percentages of the lactate threshold heart rate.
struct HRZones {
    struct Entry {
        HRZone zone;
        double easy;
        double hard;
    };
    static const std::array<Entry, 7> percent;

    qint64 lthr = 0; // always above 0

    // None without an LTHR above 0.
    static std::optional<HRZones> make(std::optional<qint64> lthr);
    // The first zone whose upper bound lies above the heart rate; Z5 beyond.
    HRZone zone(qint64 bpm) const;

    bool operator==(const HRZones&) const = default;

private:
    explicit HRZones(qint64 value) : lthr(value) {}
};

enum class PowerZone { green, yellow, orange, red };

inline constexpr std::array<PowerZone, 4> kAllPowerZones{PowerZone::green, PowerZone::yellow, PowerZone::orange,
                                                         PowerZone::red};
// The raw value is also the JSON form.
QString rawValue(PowerZone zone);
std::optional<PowerZone> powerZoneFromRawValue(const QString& text);
// The colour band of `watts` relative to `ftp`; none without both or with an FTP of 0 or below.
std::optional<PowerZone> powerZoneOf(std::optional<qint64> watts, std::optional<qint64> ftp);

} // namespace veltrano
