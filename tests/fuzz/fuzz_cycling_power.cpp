/*
 * Parses a value and its first half as power measurements, and bounds the cadence when both carry
 * crank data.
 */
#include "ble/FTMS.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray value = fuzzBytes(data, size);
    requireExtraBytesIgnored(value, &veltrano::CyclingPowerMeasurement::parse);
    const auto first = veltrano::CyclingPowerMeasurement::parse(value.left(value.size() / 2));
    const auto second = veltrano::CyclingPowerMeasurement::parse(value);
    if (first && second && first->crank && second->crank) {
        const auto cadence = veltrano::CrankRevolutions::cadence(*first->crank, *second->crank);
        // The ceiling is 65535 revolutions within one tick of 1/1024 s: 65535 * 60 * 1024 per
        // minute.
        require(!cadence || (*cadence >= 0 && *cadence <= 65535.0 * 61440.0));
    }
    return 0;
}
