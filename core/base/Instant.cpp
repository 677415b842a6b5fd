#include "base/Instant.h"

#include <cmath>
#include <limits>

namespace veltrano {

Instant instantFromDateTime(const QDateTime& dateTime)
{
    return instantFromUnix(double(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime dateTimeFromInstant(Instant instant)
{
    if (!std::isfinite(instant))
        return {};
    // 2^63 ms lies just past the largest qint64; -2^63 is the smallest.
    constexpr double limit = 9223372036854775808.0;
    const double ms = std::round(unixFromInstant(instant) * 1000.0); // may be infinite, never NaN
    qint64 whole = 0;
    if (ms >= limit)
        whole = std::numeric_limits<qint64>::max();
    else if (ms < -limit)
        whole = std::numeric_limits<qint64>::min();
    else
        whole = qint64(ms);
    return QDateTime::fromMSecsSinceEpoch(whole, Qt::UTC);
}

Instant currentInstant()
{
    return instantFromDateTime(QDateTime::currentDateTimeUtc());
}

} // namespace veltrano
