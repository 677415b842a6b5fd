#pragma once

#include <QDateTime>

namespace veltrano {

// A point in time as seconds since 2001-01-01T00:00:00Z, with fraction.
// Every date the program stores or compares is of this form.
using Instant = double;

// Seconds between 1970-01-01 and 2001-01-01.
inline constexpr double kReferenceToUnix = 978307200.0;

inline constexpr Instant instantFromUnix(double unixSeconds) { return unixSeconds - kReferenceToUnix; }
inline constexpr double unixFromInstant(Instant instant) { return instant + kReferenceToUnix; }

Instant instantFromDateTime(const QDateTime& dateTime);
// In UTC. Defined for every value: one that is not a number or infinite gives an
// invalid date-time, one past what milliseconds since 1970 hold in 64 bits gives
// the nearest end of that range.
QDateTime dateTimeFromInstant(Instant instant);
Instant currentInstant();

} // namespace veltrano
