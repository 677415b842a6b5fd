/*
 * A decoded range must have its minimum no higher than its maximum, so that clamping ordinary and
 * far-out watts alike lands inside it.
 */
#include "ble/FTMS.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray value = fuzzBytes(data, size);
    requireExtraBytesIgnored(value, &veltrano::SupportedPowerRange::parse);
    if (const auto range = veltrano::SupportedPowerRange::parse(value)) {
        require(range->maxW >= range->minW);
        for (int watts : {-100000, -1, 0, 250, 100000}) {
            const int clamped = range->clamp(watts);
            require(clamped >= range->minW && clamped <= range->maxW);
        }
    }
    return 0;
}
