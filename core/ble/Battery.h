#pragma once

// Battery levels of the trainer and the heart-rate strap: the Battery service's
// parsers, level tiers, the record kept between launches, the per-slot tracker
// and the display every screen draws its battery mark from.

#include "base/Instant.h"
#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace veltrano {

namespace BatteryLevel {
// Percent 0 to 100; nothing for an empty value or a level above 100.
std::optional<int> parse(const QByteArray& value);
} // namespace BatteryLevel

struct BatteryLevelStatus {
    bool charging = false;

    static std::optional<BatteryLevelStatus> parse(const QByteArray& value);

    bool operator==(const BatteryLevelStatus&) const = default;
};

enum class BatteryTier { full, mid, low, critical };

namespace BatteryTiers {
inline constexpr int midAtMost = 50;
inline constexpr int lowAtMost = 20;
inline constexpr int criticalAtMost = 10;
} // namespace BatteryTiers

BatteryTier batteryTier(int percent);

enum class BatterySlot { trainer, strap };

inline constexpr std::array<BatterySlot, 2> allBatterySlots{BatterySlot::trainer, BatterySlot::strap};
QString rawValue(BatterySlot slot); // "trainer", "strap"

// The last level read from a device, kept in the preferences as JSON.
struct BatteryRecord {
    QString deviceID;
    int percent = 0; // 0 to 100
    Instant readAt = 0;
    bool nudgeDismissed = false;

    QByteArray toJson() const;
    // Every key is required; a percent outside 0 to 100 fails too.
    static Result<BatteryRecord, QString> fromJson(const QByteArray& bytes);

    bool operator==(const BatteryRecord&) const = default;
};

// How long ago a level was read, in the coarsest whole unit.
struct BatteryAge {
    enum class Unit { minutes, hours, days };

    int count = 1;
    Unit unit = Unit::minutes;

    BatteryAge() = default;
    BatteryAge(int count, Unit unit) : count(count), unit(unit) {}
    explicit BatteryAge(double seconds);

    bool operator==(const BatteryAge&) const = default;
};

struct BatteryDisplay {
    class Freshness {
    public:
        enum class Kind { stale, lastKnown, live };

        static Freshness stale(BatteryAge age) { return {Kind::stale, age}; }
        static Freshness lastKnown(BatteryAge age) { return {Kind::lastKnown, age}; }
        static Freshness live() { return {Kind::live, std::nullopt}; }

        Kind kind() const { return m_kind; }
        const std::optional<BatteryAge>& age() const { return m_age; } // absent when live

        bool operator==(const Freshness&) const = default;

    private:
        Freshness(Kind kind, std::optional<BatteryAge> age) : m_kind(kind), m_age(age) {}

        Kind m_kind;
        std::optional<BatteryAge> m_age;
    };

    enum class Tone { quiet, warning, danger, charging };

    struct Detail {
        enum class Kind { batteryRead, lastRead };

        Kind kind;
        BatteryAge age;

        bool operator==(const Detail&) const = default;
    };

    // What a screen reader says about the battery.
    struct Spoken {
        enum class Kind { level, low, criticallyLow, charging, readAgo, lastKnown };

        Kind kind;
        int percent;
        std::optional<BatteryAge> age; // for readAgo and lastKnown

        bool operator==(const Spoken&) const = default;
    };

    int percent = 0;
    bool charging = false;
    Freshness freshness = Freshness::live();

    BatteryTier tier() const { return batteryTier(percent); }
    QString text() const; // "57%"
    QString glyph() const; // symbol name
    Tone tone() const;
    bool showsLowWord() const;
    bool isCritical() const;
    std::optional<Detail> detail() const;
    Spoken spoken() const;

    bool operator==(const BatteryDisplay&) const = default;
};

// The battery state of one slot's device. An immutable value in the owner's
// hands: the owner applies an operation to a copy and stores it back.
class BatteryTracker {
public:
    enum class Delivery { notify, poll };

    static constexpr double staleAfter = 1800;      // 30 minutes
    static constexpr double pollEvery = 900;        // 15 minutes
    static constexpr double forgetAfter = 1209600;  // 14 days

    BatteryTracker() = default;
    // At launch: the saved record is kept only for the same device and when at
    // most 14 days old.
    BatteryTracker(const std::optional<QString>& deviceID, const std::optional<BatteryRecord>& saved, Instant now);

    const std::optional<QString>& deviceID() const { return m_deviceID; }
    const std::optional<BatteryRecord>& record() const { return m_record; }
    bool charging() const { return m_charging; }
    const std::optional<Delivery>& delivery() const { return m_delivery; }

    void remember(const QString& deviceID);
    void found(bool notifies, Instant now);
    void read(int percent, Instant now);
    void setCharging(bool charging);
    void disconnected();
    bool pollDue(Instant now) const;
    void pollRequested(Instant now);
    void dismissNudge();

    std::optional<BatteryDisplay> display(bool connected, Instant now) const;
    bool nudges(bool connected, Instant now) const;

    bool operator==(const BatteryTracker&) const = default;

private:
    std::optional<QString> m_deviceID;
    std::optional<BatteryRecord> m_record;
    bool m_charging = false;
    std::optional<Delivery> m_delivery;
    std::optional<Instant> m_requestedAt;
    bool m_readThisConnection = false;
};

namespace BatteryNudge {
// Which slot's low-battery nudge to show: none while riding, the trainer first.
std::optional<BatterySlot> slot(const BatteryTracker& trainer, bool trainerConnected, const BatteryTracker& strap,
                                bool strapConnected, bool riding, Instant now);
} // namespace BatteryNudge

} // namespace veltrano
