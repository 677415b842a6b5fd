// "last-ride.json", the record of a finished ride: whatever decodes writes back
// and reads back the same, and what the Today screen asks of it stays defined.
#include "FuzzSupport.h"
#include "ride/FinishedRide.h"

using namespace veltrano;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const auto decoded = FinishedRide::decode(bytes);
    if (!decoded)
        return 0;
    const FinishedRide& ride = decoded.value();

    const QByteArray written = ride.toJsonBytes();
    const auto back = FinishedRide::decode(written);
    require(back.ok() && back.value() == ride);
    require(back.value().toJsonBytes() == written);

    (void)ride.isToday(ride.day, ride.ownerID);
    (void)ride.isToday(ride.day, std::nullopt);
    (void)ride.stats.summary.kilojoules();
    require(RideStats::fromJson(ride.stats.toJson(), QStringLiteral("$")) == ride.stats);
    return 0;
}
