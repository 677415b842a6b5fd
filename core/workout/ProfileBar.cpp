/*
 * Turns a workout's segments into chart bars, from the plan alone or with the power recorded on
 * them, and converts a bar to and from JSON. For a ride, samples are first grouped by the segment
 * their lap belongs to and then averaged group by group. Both ways give one bar per segment in
 * timeline order, so bar i is about segment i in either list.
 */
#include "workout/ProfileBar.h"

#include "base/JsonCodec.h"
#include "ride/RideRecorder.h"
#include "ride/Stats.h"

namespace veltrano {

std::vector<ProfileBar> ProfileBar::planned(const std::vector<Segment>& segments)
{
    std::vector<ProfileBar> bars;
    bars.reserve(segments.size());
    for (const Segment& segment : segments)
        bars.push_back(ProfileBar{segment.seconds, segment.targetWatts});
    return bars;
}

std::vector<ProfileBar> ProfileBar::ridden(const RideRecorder& recorder)
{
    const auto& segments = recorder.timeline().segments;
    std::vector<std::vector<Sample>> perSegment(segments.size());
    for (Stats::LapSamples& lap : Stats::lapSamples(recorder)) {
        // A lap with no segment index, or one outside the timeline, has no bar to go to; indexing
        // with it would run past perSegment.
        if (!lap.lap.segmentIndex || *lap.lap.segmentIndex < 0 || *lap.lap.segmentIndex >= qint64(segments.size()))
            continue;
        // Laps on the same segment are pooled, so one average covers their samples.
        auto& joined = perSegment[size_t(*lap.lap.segmentIndex)];
        joined.insert(joined.end(), lap.samples.begin(), lap.samples.end());
    }
    std::vector<ProfileBar> bars;
    bars.reserve(segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        const SampleSummary summary(perSegment[i]);
        const std::optional<qint64> watts = summary.avgPower ? std::optional<qint64>(*summary.avgPower) : segments[i].targetWatts;
        bars.push_back(ProfileBar{segments[i].seconds, watts});
    }
    return bars;
}

QJsonObject ProfileBar::toJson() const
{
    json::Writer w;
    w.setOptional(QStringLiteral("seconds"), seconds).setOptional(QStringLiteral("watts"), watts);
    return w.object();
}

ProfileBar ProfileBar::fromJson(const QJsonValue& value, const QString& path)
{
    const json::Reader r(value, path);
    return ProfileBar{r.optionalInteger(QStringLiteral("seconds")), r.optionalInteger(QStringLiteral("watts"))};
}

} // namespace veltrano
