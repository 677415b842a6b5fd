#pragma once

// A recorded ride as a FIT activity file: file_id, device_info, a timer start,
// one record per recorded second with timer stop and start events around the
// gaps that pauses leave, one lap per lap of the recorder, a final timer stop,
// one session and one activity. Pure: it neither reads the clock nor touches
// the disk.

#include "base/Instant.h"

#include <QByteArray>
#include <QTimeZone>
#include <QtGlobal>

namespace veltrano {

class RideRecorder;

namespace FIT {

// 1989-12-31T00:00:00Z, the FIT time origin (631065600 s after the Unix epoch).
inline constexpr Instant epoch = instantFromUnix(631065600.0);
inline constexpr quint16 manufacturerDevelopment = 255;
inline constexpr quint16 product = 1;
// Profile 21.32.
inline constexpr quint16 profileVersion = 2132;

// Whole seconds from the FIT epoch to the date, rounded down; 0 before the
// epoch, at most 4294967295.
quint32 timestamp(Instant date);

// The ride as the bytes of a FIT file. `serial` is the device serial number;
// `timeZone` gives only the activity's local time stamp, with its offset from
// UTC at the end of the ride.
QByteArray encodeActivity(const RideRecorder& recorder, quint32 serial, const QTimeZone& timeZone);

} // namespace FIT

} // namespace veltrano
