/*
 * Checks that a decoded heart rate fits an unsigned 16-bit number; input that gives no rate
 * passes.
 */
#include "ble/FTMS.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray value = fuzzBytes(data, size);
    requireExtraBytesIgnored(value, &veltrano::HeartRateMeasurement::parse);
    const auto rate = veltrano::HeartRateMeasurement::parse(value);
    require(!rate || (*rate >= 0 && *rate <= 0xFFFF));
    return 0;
}
