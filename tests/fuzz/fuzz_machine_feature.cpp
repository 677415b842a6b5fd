/*
 * The feature value must decode exactly when it has at least eight bytes, whatever they hold.
 */
#include "ble/FTMS.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray value = fuzzBytes(data, size);
    requireExtraBytesIgnored(value, &veltrano::FitnessMachineFeature::parse);
    require(veltrano::FitnessMachineFeature::parse(value).has_value() == (value.size() >= 8));
    return 0;
}
