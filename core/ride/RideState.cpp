/*
 * Turns a ride state into JSON and back, as an object keyed by its case name. The paused case
 * alone carries a payload: the pause reason under "_0", written and read with the raw value
 * functions here.
 */
#include "ride/RideState.h"

#include "base/JsonCodec.h"

namespace veltrano {

QString rawValue(PauseReason reason)
{
    return reason == PauseReason::automatic ? QStringLiteral("auto") : QStringLiteral("manual");
}

std::optional<PauseReason> pauseReasonFromRawValue(const QString& raw)
{
    if (raw == QLatin1String("auto"))
        return PauseReason::automatic;
    if (raw == QLatin1String("manual"))
        return PauseReason::manual;
    return std::nullopt;
}

QJsonObject RideState::toJson() const
{
    switch (m_kind) {
    case Kind::ready: return json::caseObject(QStringLiteral("ready"));
    case Kind::riding: return json::caseObject(QStringLiteral("riding"));
    case Kind::paused: return json::caseObject(QStringLiteral("paused"), {{QStringLiteral("_0"), rawValue(m_reason)}});
    case Kind::finished: return json::caseObject(QStringLiteral("finished"));
    }
    return {};
}

RideState RideState::fromJson(const QJsonValue& value, const QString& path)
{
    const json::Case state = json::readCase(value, {QStringLiteral("ready"), QStringLiteral("riding"), QStringLiteral("paused"), QStringLiteral("finished")}, path);
    if (state.name == QLatin1String("ready"))
        return ready();
    if (state.name == QLatin1String("riding"))
        return riding();
    if (state.name == QLatin1String("finished"))
        return finished();
    // Paused is what remains after the three tests above, so a new case needs its own test before
    // this line.
    const QString raw = json::rawValue(state.payload.required(QStringLiteral("_0")), {QStringLiteral("auto"), QStringLiteral("manual")},
                                       state.payload.childPath(QStringLiteral("_0")));
    // Both texts allowed above are known to pauseReasonFromRawValue. A reason added to one list
    // and not the other would dereference an empty optional here.
    return paused(*pauseReasonFromRawValue(raw));
}

} // namespace veltrano
