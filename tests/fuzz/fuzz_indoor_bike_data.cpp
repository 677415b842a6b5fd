/*
 * Bounds what bike data decodes to: power as a signed 16-bit number, cadence in half steps, so at
 * most 65535 / 2 = 32767.5.
 */
#include "ble/FTMS.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray value = fuzzBytes(data, size);
    requireExtraBytesIgnored(value, &veltrano::IndoorBikeData::parse);
    if (const auto bike = veltrano::IndoorBikeData::parse(value)) {
        require(!bike->powerW || (*bike->powerW >= -32768 && *bike->powerW <= 32767));
        require(!bike->cadenceRPM || (*bike->cadenceRPM >= 0 && *bike->cadenceRPM <= 32767.5));
    }
    return 0;
}
