#pragma once

#include "workout/Timeline.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace veltrano {

class RideRecorder;

// One bar of a workout or ride profile chart: as wide as a segment's seconds,
// as high as its watts.
struct ProfileBar {
    std::optional<qint64> seconds; // absent for an open segment
    std::optional<qint64> watts;   // absent when there is no watt figure

    bool operator==(const ProfileBar&) const = default;

    // One bar per segment: its seconds and its watt target.
    static std::vector<ProfileBar> planned(const std::vector<Segment>& segments);
    // One bar per segment of the recorder's timeline, reached or not: its planned
    // seconds and the average power ridden on it, or its target without one.
    static std::vector<ProfileBar> ridden(const RideRecorder& recorder);

    QJsonObject toJson() const;
    static ProfileBar fromJson(const QJsonValue& value, const QString& path);
};

} // namespace veltrano
