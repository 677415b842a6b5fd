#pragma once

#include "ride/Lap.h"
#include "ride/RideRecorder.h"
#include "ride/Sample.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace veltrano {

// The figures of a ride: averages, maxima, normalized power and work.
namespace Stats {

// Length in seconds of the rolling window of normalized power.
inline constexpr int npWindowSeconds = 30;

// The mean rounded to the nearest integer, halves away from zero; absent for no values.
std::optional<int> mean(const std::vector<int>& values);
// Normalized power of one watt value per second; absent under 30 values.
std::optional<int> normalizedPower(const std::vector<int>& watts);

struct LapSamples {
    Lap lap;
    std::vector<Sample> samples;
    bool operator==(const LapSamples&) const = default;
};
// The samples of each lap, in lap order: those with startT(i) <= t < startT(i + 1).
std::vector<LapSamples> lapSamples(const RideRecorder& recorder);

} // namespace Stats

// Averages, maxima, normalized power and work over a list of samples.
struct SampleSummary {
    qint64 seconds = 0;
    std::optional<int> avgPower;
    std::optional<int> maxPower;
    std::optional<int> normalizedPower;
    std::optional<int> avgHeartRate;
    std::optional<int> maxHeartRate;
    std::optional<int> avgCadence;
    std::optional<int> maxCadence;
    qint64 workJ = 0;

    SampleSummary() = default;
    explicit SampleSummary(const std::vector<Sample>& samples);
    explicit SampleSummary(const SampleList& samples);
    // The samples from index `from` up to (not including) `to`.
    SampleSummary(const SampleList& samples, std::size_t from, std::size_t to);

    // Work in kilojoules, rounded halves away from zero.
    qint64 kilojoules() const;

    bool operator==(const SampleSummary&) const = default;

    QJsonObject toJson() const;
    static SampleSummary fromJson(const QJsonValue& value, const QString& path);
};

// Statistics of a ride, with the efforts ridden on target.
struct RideStats {
    SampleSummary summary;
    qint64 movingSeconds = 0;
    qint64 elapsedSeconds = 0;
    qint64 intervalsOnTarget = 0;
    qint64 intervalsTotal = 0;

    RideStats() = default;
    explicit RideStats(const RideRecorder& recorder);

    bool operator==(const RideStats&) const = default;

    QJsonObject toJson() const;
    static RideStats fromJson(const QJsonValue& value, const QString& path);
};

// The headline of the ride summary.
enum class RideDoneHeadline { notSaved, saved, saveFailed };
RideDoneHeadline rideDoneHeadline(bool discarded, bool saveFailed);

} // namespace veltrano
