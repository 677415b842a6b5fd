#pragma once

// What every ride display shows for the current second: the title line, the
// place in the workout, the time left in the segment, the elapsed time, the
// note beside the power figure, the low-cadence warning, the intensity and the
// next step. Derived from the recorder by one pure function and never stored:
// the ride session builds it afresh on every read.

#include "ride/RideRecorder.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace veltrano {

// The cases of StripTitle.
namespace strip_title {
// The change to the next segment is at most ten seconds away.
struct Changing {
    QString next;  // the next segment's name
    QString clock; // the seconds until the change
    bool operator==(const Changing&) const = default;
};
// The current segment; `rep` of `of` work efforts, both set or both absent.
struct Segment {
    QString name;
    std::optional<int> rep;
    std::optional<int> of;
    bool operator==(const Segment&) const = default;
};
// The current segment is a recovery with `done` of `of` efforts behind the rider.
struct Recovery {
    QString name;
    int done = 0;
    int of = 0;
    bool operator==(const Recovery&) const = default;
};
struct Paused {
    bool operator==(const Paused&) const = default;
};
// No current segment: a free ride, or past the last segment.
struct FreeRide {
    bool operator==(const FreeRide&) const = default;
};
} // namespace strip_title

// The headline of a ride display, or the rider's place in the workout.
class StripTitle {
public:
    using Changing = strip_title::Changing;
    using Segment = strip_title::Segment;
    using Recovery = strip_title::Recovery;
    using Paused = strip_title::Paused;
    using FreeRide = strip_title::FreeRide;
    using Value = std::variant<Changing, Segment, Recovery, Paused, FreeRide>; // in this order

    StripTitle(Value value) : m_value(std::move(value)) {}

    static StripTitle changing(QString next, QString clock) { return Value(Changing{std::move(next), std::move(clock)}); }
    static StripTitle segment(QString name, std::optional<int> rep = std::nullopt, std::optional<int> of = std::nullopt)
    {
        return Value(Segment{std::move(name), rep, of});
    }
    static StripTitle recovery(QString name, int done, int of) { return Value(Recovery{std::move(name), done, of}); }
    static StripTitle paused() { return Value(Paused{}); }
    static StripTitle freeRide() { return Value(FreeRide{}); }

    const Value& value() const { return m_value; }
    template <typename Case>
    bool is() const { return std::holds_alternative<Case>(m_value); }
    template <typename Case>
    const Case* as() const { return std::get_if<Case>(&m_value); }

    bool operator==(const StripTitle&) const = default;

private:
    Value m_value;
};

// The cases of RideNext.
namespace ride_next {
// The next segment by name, with its duration and scaled watt target where it has them.
struct Then {
    QString name;
    std::optional<QString> clock;
    std::optional<qint64> watts;
    bool operator==(const Then&) const = default;
};
// The work that follows the current recovery, without a name.
struct Next {
    std::optional<QString> clock;
    std::optional<qint64> watts;
    bool operator==(const Next&) const = default;
};
} // namespace ride_next

// What comes after the current segment.
class RideNext {
public:
    using Then = ride_next::Then;
    using Next = ride_next::Next;
    using Value = std::variant<Then, Next>;

    RideNext(Value value) : m_value(std::move(value)) {}

    static RideNext then(QString name, std::optional<QString> clock, std::optional<qint64> watts)
    {
        return Value(Then{std::move(name), std::move(clock), watts});
    }
    static RideNext next(std::optional<QString> clock, std::optional<qint64> watts)
    {
        return Value(Next{std::move(clock), watts});
    }

    const Value& value() const { return m_value; }
    template <typename Case>
    bool is() const { return std::holds_alternative<Case>(m_value); }
    template <typename Case>
    const Case* as() const { return std::get_if<Case>(&m_value); }

    bool operator==(const RideNext&) const = default;

private:
    Value m_value;
};

// The note shown with the power figure.
class PowerNote {
public:
    enum class Kind { gap, none, onTarget, paused, reconnecting, targetRefused };

    // Off target: the signed distance with its unit, "+12 W" or "−6 bpm".
    static PowerNote gap(QString text) { return PowerNote(Kind::gap, std::move(text)); }
    static PowerNote none() { return PowerNote(Kind::none); }
    static PowerNote onTarget() { return PowerNote(Kind::onTarget); }
    static PowerNote paused() { return PowerNote(Kind::paused); }
    static PowerNote reconnecting() { return PowerNote(Kind::reconnecting); }
    static PowerNote targetRefused() { return PowerNote(Kind::targetRefused); }

    Kind kind() const { return m_kind; }
    // The text of `gap`; absent for every other case.
    std::optional<QString> gapText() const { return m_kind == Kind::gap ? std::optional(m_gap) : std::nullopt; }

    bool operator==(const PowerNote&) const = default;

private:
    explicit PowerNote(Kind kind, QString gap = {}) : m_kind(kind), m_gap(std::move(gap)) {}
    Kind m_kind;
    QString m_gap; // empty unless `gap`
};

// The state of one ride second as every ride display shows it.
struct StripState {
    StripTitle title;                 // paused, an imminent change, or the place
    StripTitle place;                 // where the rider is, whatever the pause or a change
    std::optional<QString> timeLeft;  // in the current timed segment
    QString elapsed;
    PowerNote powerNote;
    bool cadenceLow = false;
    std::optional<QString> intensity; // absent at 100 %
    std::optional<RideNext> next;     // absent when nothing follows

    // `trainerConnected`: the trainer's link is connected; `ftp`: the rider's FTP
    // at ride start; `targetRefused`: the trainer refused the last target.
    static StripState make(const RideRecorder& ride, bool trainerConnected, std::optional<qint64> ftp,
                           bool targetRefused);

    // The rider's place in the workout.
    static StripTitle placeOf(const RideRecorder& ride);
    static PowerNote noteOf(const RideRecorder& ride, bool trainerConnected, bool targetRefused);
    // The segment after the current one; absent without a current segment and in the last.
    static std::optional<RideNext> nextOf(const RideRecorder& ride);

    bool operator==(const StripState&) const = default;
};

} // namespace veltrano
