/*
 * Feeds arbitrary bytes to the battery status parser, which must decode exactly when three or more
 * are present.
 */
#include "ble/Battery.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray value = fuzzBytes(data, size);
    requireExtraBytesIgnored(value, &veltrano::BatteryLevelStatus::parse);
    require(veltrano::BatteryLevelStatus::parse(value).has_value() == (value.size() >= 3));
    return 0;
}
