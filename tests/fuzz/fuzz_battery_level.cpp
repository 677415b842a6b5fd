/*
 * Feeds arbitrary bytes to the battery level parser: an accepted level must lie within 0 to 100,
 * whatever bytes follow it.
 */
#include "ble/Battery.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray value = fuzzBytes(data, size);
    requireExtraBytesIgnored(value, &veltrano::BatteryLevel::parse);
    const auto percent = veltrano::BatteryLevel::parse(value);
    require(!percent || (*percent >= 0 && *percent <= 100));
    return 0;
}
