/*
 * Builds the short texts and counters a ride display shows. The text functions depend on nothing
 * but their argument. The two counters number the work efforts through Timeline::efforts(), whose
 * indexes start at 0, and add 1 to give what a rider reads.
 */
#include "workout/RideFormat.h"

#include <algorithm>

namespace veltrano::RideFormat {

QString minus()
{
    return QString(QChar(0x2212));
}

QString clock(qint64 seconds)
{
    const qint64 t = std::max<qint64>(0, seconds);
    // 3599 gives "59:59" and 3600 gives "1:00:00". Testing the unclamped value is enough, since a
    // negative one also takes this branch and prints the clamped 0.
    if (seconds < 3600)
        return QString::asprintf("%lld:%02lld", static_cast<long long>(t / 60), static_cast<long long>(t % 60));
    return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(t / 3600),
                             static_cast<long long>(t % 3600 / 60), static_cast<long long>(t % 60));
}

QString signedNumber(qint64 n)
{
    if (n < 0) {
        // The magnitude of the smallest value does not fit; its digits do.
        QString digits = QString::number(n);
        // Drops the ASCII hyphen that QString::number puts first.
        return minus() + digits.mid(1);
    }
    return QLatin1Char('+') + QString::number(n);
}

QString signedWatts(qint64 n)
{
    return signedNumber(n) + QStringLiteral(" W");
}

QString signedBPM(qint64 n)
{
    return signedNumber(n) + QStringLiteral(" bpm");
}

std::optional<QString> intensity(qint64 percent)
{
    if (percent == 100)
        return std::nullopt;
    return QString::number(percent) + QStringLiteral(" %");
}

namespace {
// The largest effort index among the first `end` entries, skipping segments that are not work;
// none if there is no work among them.
std::optional<int> highest(const std::vector<std::optional<int>>& efforts, size_t end)
{
    std::optional<int> out;
    for (size_t i = 0; i < end && i < efforts.size(); ++i) {
        if (efforts[i] && (!out || *efforts[i] > *out))
            out = efforts[i];
    }
    return out;
}
} // namespace

std::optional<WorkRep> workRep(const Timeline& timeline, int segmentIndex)
{
    if (segmentIndex < 0 || size_t(segmentIndex) >= timeline.segments.size())
        return std::nullopt;
    const auto efforts = timeline.efforts();
    const auto current = efforts[size_t(segmentIndex)];
    if (!current)
        return std::nullopt;
    // The dereference holds because the current segment has an effort itself, so the maximum
    // exists.
    return WorkRep{*current + 1, *highest(efforts, efforts.size()) + 1};
}

std::optional<RecoveryProgress> recoveryProgress(const Timeline& timeline, int segmentIndex)
{
    if (segmentIndex < 0 || size_t(segmentIndex) >= timeline.segments.size()
        || !timeline.segments[size_t(segmentIndex)].isRecovery())
        return std::nullopt;
    const auto efforts = timeline.efforts();
    const auto all = highest(efforts, efforts.size());
    if (!all)
        return std::nullopt;
    const auto before = highest(efforts, size_t(segmentIndex));
    // With five efforts and a recovery after the second, the highest index before it is 1, giving
    // 2 of 5. A recovery ahead of the first effort gives 0.
    return RecoveryProgress{before ? *before + 1 : 0, *all + 1};
}

} // namespace veltrano::RideFormat
