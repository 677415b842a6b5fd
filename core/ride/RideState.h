#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace veltrano {

// Why a ride is paused. Stored as its raw value: "auto" or "manual".
// (`auto` is a C++ keyword, so the automatic case is spelled out.)
enum class PauseReason { automatic, manual };

QString rawValue(PauseReason reason);
std::optional<PauseReason> pauseReasonFromRawValue(const QString& raw);

// The state of a ride: ready (created, not started), riding, paused with a
// reason, or finished. Equality includes the pause reason.
class RideState {
public:
    enum class Kind { ready, riding, paused, finished };

    static RideState ready() { return RideState(Kind::ready); }
    static RideState riding() { return RideState(Kind::riding); }
    static RideState paused(PauseReason reason) { return RideState(Kind::paused, reason); }
    static RideState finished() { return RideState(Kind::finished); }

    Kind kind() const { return m_kind; }
    // The reason of a paused state; absent in every other state.
    std::optional<PauseReason> pauseReason() const
    {
        return m_kind == Kind::paused ? std::optional<PauseReason>(m_reason) : std::nullopt;
    }

    bool isReady() const { return m_kind == Kind::ready; }
    bool isRiding() const { return m_kind == Kind::riding; }
    bool isFinished() const { return m_kind == Kind::finished; }
    bool isPaused() const { return m_kind == Kind::paused; }
    bool isPaused(PauseReason reason) const { return m_kind == Kind::paused && m_reason == reason; }
    // Riding or paused with either reason.
    bool isActive() const { return m_kind == Kind::riding || m_kind == Kind::paused; }

    bool operator==(const RideState&) const = default;

    // {"ready":{}}, {"riding":{}}, {"paused":{"_0":"auto"}}, {"finished":{}}
    QJsonObject toJson() const;
    // Throws json::DecodeError (see JsonCodec.h) when the value is not one of the four cases.
    static RideState fromJson(const QJsonValue& value, const QString& path);

private:
    explicit RideState(Kind kind, PauseReason reason = PauseReason::manual) : m_kind(kind), m_reason(reason) {}

    Kind m_kind;
    PauseReason m_reason; // meaningful only when paused; kept at `manual` otherwise
};

} // namespace veltrano
