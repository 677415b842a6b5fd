/*
 * Converts a lap to and from JSON, with the segment index and target optional and the start time
 * not, so that a free ride's lap can be read back without the first two.
 */
#include "ride/Lap.h"

#include "base/JsonCodec.h"

namespace veltrano {

QJsonObject Lap::toJson() const
{
    json::Writer w;
    w.setOptional(QStringLiteral("segmentIndex"), segmentIndex)
        .set(QStringLiteral("startT"), startT)
        .setOptional(QStringLiteral("targetWatts"), targetWatts);
    return w.object();
}

Lap Lap::fromJson(const QJsonValue& value, const QString& path)
{
    const json::Reader r(value, path);
    Lap lap;
    lap.segmentIndex = r.optionalInteger(QStringLiteral("segmentIndex"));
    lap.startT = r.integer(QStringLiteral("startT"));
    lap.targetWatts = r.optionalInteger(QStringLiteral("targetWatts"));
    return lap;
}

} // namespace veltrano
