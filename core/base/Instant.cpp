#include "base/Instant.h"

#include <cmath>

namespace veltrano {

Instant instantFromDateTime(const QDateTime& dateTime)
{
    return instantFromUnix(double(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime dateTimeFromInstant(Instant instant)
{
    const double ms = std::round(unixFromInstant(instant) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
}

Instant currentInstant()
{
    return instantFromDateTime(QDateTime::currentDateTimeUtc());
}

} // namespace veltrano
