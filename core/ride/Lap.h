#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace veltrano {

// The start of the stretch of a ride spent on one segment. The samples from
// startT up to the next lap's startT belong to it.
struct Lap {
    std::optional<qint64> segmentIndex; // absent when the lap belongs to no segment (a free ride)
    qint64 startT = 0;
    // The segment's watt target scaled by the intensity in force when the lap
    // began; later intensity changes leave it alone.
    std::optional<qint64> targetWatts;

    bool operator==(const Lap&) const = default;

    QJsonObject toJson() const;
    static Lap fromJson(const QJsonValue& value, const QString& path);
};

} // namespace veltrano
