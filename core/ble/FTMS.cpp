/*
 * Turns raw characteristic values into readings, sorts advertised devices by their services and
 * decides when to scan. The parsers walk a value from front to back with a ByteReader, whose
 * cursor moves only past bytes that exist. Optional fields have no fixed offsets, so each flagged
 * field ahead of a wanted one must be read or skipped in wire order, or everything after it would
 * be decoded from the wrong bytes. A failed read gives up the whole value. No state is kept
 * between calls, so cadence takes both of its measurements from the caller.
 */
#include "ble/FTMS.h"

#include <algorithm>

namespace veltrano {

QString GATT::uuidText(uint16_t number)
{
    // Zero padding and upper case give one fixed spelling, which classify depends on when it
    // compares texts.
    return QString::asprintf("%04X", unsigned(number));
}

// ---- ByteReader

std::optional<uint32_t> ByteReader::uint(int count)
{
    // Comparing count with what remains avoids adding it to index, which could overflow. Four
    // bytes is the most the 32-bit result can hold.
    if (count < 0 || count > 4 || index < 0 || count > bytes.size() - index)
        return std::nullopt;
    uint32_t value = 0;
    // The first byte is the lowest: D2 04 gives 0x04D2, or 1234. The uint8_t cast keeps bytes from
    // 0x80 up from being sign-extended over the others.
    for (int i = 0; i < count; ++i)
        value |= uint32_t(uint8_t(bytes[index + i])) << (8 * i);
    index += count;
    return value;
}

bool ByteReader::skip(int count)
{
    // Unlike uint, there is no upper limit of four, since nothing is assembled; the power parser
    // skips six bytes at once.
    if (count < 0 || index < 0 || count > bytes.size() - index)
        return false;
    index += count;
    return true;
}

std::optional<int> ByteReader::int16()
{
    const auto raw = uint(2);
    if (!raw)
        return std::nullopt;
    // Narrowing to 16 bits before the signed cast restores the sign: FF FF is read as 65535 and
    // becomes -1.
    return int(int16_t(uint16_t(*raw)));
}

// ---- capabilities

std::optional<FitnessMachineFeature> FitnessMachineFeature::parse(const QByteArray& value)
{
    ByteReader reader(value);
    if (!reader.skip(4)) // the Fitness Machine Features word is not used
        return std::nullopt;
    // Together with the skipped word, this makes eight bytes the shortest accepted value.
    const auto targetSettings = reader.uint(4);
    if (!targetSettings)
        return std::nullopt;
    return FitnessMachineFeature{*targetSettings};
}

int SupportedPowerRange::clamp(int watts) const
{
    // parse rejects a maximum below the minimum, so the result lies within both bounds. For a
    // range of 50 to 800, 900 becomes 800 and 20 becomes 50.
    return std::min(std::max(watts, minW), maxW);
}

std::optional<SupportedPowerRange> SupportedPowerRange::parse(const QByteArray& value)
{
    ByteReader reader(value);
    const auto minimum = reader.int16();
    const auto maximum = reader.int16();
    if (!minimum || !maximum || *maximum < *minimum)
        return std::nullopt;
    return SupportedPowerRange{*minimum, *maximum};
}

// ---- measurements

std::optional<IndoorBikeData> IndoorBikeData::parse(const QByteArray& value)
{
    ByteReader reader(value);
    const auto flagsWord = reader.uint(2);
    if (!flagsWord)
        return std::nullopt;
    const uint32_t flags = *flagsWord;
    const auto has = [flags](int bit) { return (flags & (1u << bit)) != 0; };

    // All fields start absent, so a caller can tell a field that was not sent from a reading of
    // zero.
    IndoorBikeData data;
    // Bit 0 is "more data": the instantaneous speed is present when it is clear.
    if (!has(0)) {
        const auto raw = reader.uint(2);
        if (!raw)
            return std::nullopt;
        // Sent in hundredths of a km/h: 2550 is 25.5.
        data.speedKmh = *raw / 100.0;
    }
    if (has(1)) {
        const auto raw = reader.uint(2);
        if (!raw)
            return std::nullopt;
        data.averageSpeedKmh = *raw / 100.0;
    }
    if (has(2)) {
        const auto raw = reader.uint(2);
        if (!raw)
            return std::nullopt;
        // Sent in half revolutions per minute: 181 is 90.5.
        data.cadenceRPM = *raw * 0.5;
    }
    if (has(3)) {
        const auto raw = reader.uint(2);
        if (!raw)
            return std::nullopt;
        data.averageCadenceRPM = *raw * 0.5;
    }
    if (has(4)) {
        // Distance is the one three-byte field here; its largest value, 16777215, fits an int.
        const auto raw = reader.uint(3);
        if (!raw)
            return std::nullopt;
        data.distanceM = int(*raw);
    }
    if (has(5)) {
        const auto raw = reader.int16();
        if (!raw)
            return std::nullopt;
        data.resistanceLevel = *raw;
    }
    if (has(6)) {
        const auto raw = reader.int16();
        if (!raw)
            return std::nullopt;
        data.powerW = *raw;
    }
    if (has(7)) {
        const auto raw = reader.int16();
        if (!raw)
            return std::nullopt;
        data.averagePowerW = *raw;
    }
    if (has(8)) {
        // One flag covers five bytes: the two-byte total and the three skipped after it.
        const auto total = reader.uint(2);
        // Energy per hour (16 bits) and per minute (8 bits) are not used.
        if (!total || !reader.skip(3))
            return std::nullopt;
        // 0xFFFF marks a total the trainer does not provide. It stays absent, but its bytes are
        // already consumed, so later fields still line up.
        if (*total != 0xFFFF)
            data.totalEnergyKcal = int(*total);
    }
    if (has(9)) {
        const auto raw = reader.uint(1);
        if (!raw)
            return std::nullopt;
        data.heartRate = int(*raw);
    }
    if (has(10)) {
        const auto raw = reader.uint(1);
        if (!raw)
            return std::nullopt;
        // Sent in tenths: 57 is 5.7.
        data.met = *raw / 10.0;
    }
    if (has(11)) {
        const auto raw = reader.uint(2);
        if (!raw)
            return std::nullopt;
        data.elapsedSeconds = int(*raw);
    }
    if (has(12)) {
        const auto raw = reader.uint(2);
        if (!raw)
            return std::nullopt;
        data.remainingSeconds = int(*raw);
    }
    return data;
}

std::optional<CyclingPowerMeasurement> CyclingPowerMeasurement::parse(const QByteArray& value)
{
    ByteReader reader(value);
    // Flags and power are present in every measurement, so both are read before any flag is
    // tested.
    const auto flagsWord = reader.uint(2);
    const auto power = reader.int16();
    if (!flagsWord || !power)
        return std::nullopt;
    const uint32_t flags = *flagsWord;
    const auto has = [flags](int bit) { return (flags & (1u << bit)) != 0; };

    // Pedal power balance, accumulated torque, wheel revolution data.
    if (has(0) && !reader.skip(1))
        return std::nullopt;
    // Bits 1 and 3 only qualify the balance and torque fields and add no bytes, so they need no
    // skip.
    if (has(2) && !reader.skip(2))
        return std::nullopt;
    if (has(4) && !reader.skip(6))
        return std::nullopt;

    CyclingPowerMeasurement measurement{*power, std::nullopt};
    // Nothing after the crank data is used, so the remaining flags are not examined.
    if (has(5)) {
        const auto cumulative = reader.uint(2);
        const auto eventTime = reader.uint(2);
        if (!cumulative || !eventTime)
            return std::nullopt;
        measurement.crank = CrankRevolutions{uint16_t(*cumulative), uint16_t(*eventTime)};
    }
    return measurement;
}

std::optional<double> CrankRevolutions::cadence(const CrankRevolutions& from, const CrankRevolutions& to)
{
    if (to.lastEventTime == from.lastEventTime)
        return std::nullopt;
    // The cast takes the difference modulo 65536, which absorbs a wrap: from 65534 to 3 is 5
    // revolutions.
    const int64_t revolutions = uint16_t(to.cumulative - from.cumulative);
    const int64_t ticks = uint16_t(to.lastEventTime - from.lastEventTime); // never 0 here
    // 61440 is 60 seconds of 1024 ticks: 3 revolutions in 2048 ticks give 90. The 64-bit type is
    // needed because a large difference times 61440 exceeds a signed 32-bit number.
    return double(revolutions * 61440) / double(ticks);
}

std::optional<int> HeartRateMeasurement::parse(const QByteArray& value)
{
    ByteReader reader(value);
    const auto flags = reader.uint(1);
    if (!flags)
        return std::nullopt;
    // Bit 0 of the flags selects a 16-bit rate: 00 48 gives 72, and 01 2C 01 gives 300.
    const auto rate = reader.uint((*flags & 0x01) ? 2 : 1);
    if (!rate)
        return std::nullopt;
    return int(*rate);
}

// ---- classification and scanning

QString rawValue(SensorClass sensorClass)
{
    switch (sensorClass) {
    case SensorClass::trainer:
        return QStringLiteral("trainer");
    case SensorClass::heartRate:
        return QStringLiteral("heartRate");
    }
    return {};
}

std::optional<SensorClass> classify(const QSet<QString>& services, bool seenAsTrainer)
{
    // Services may arrive in lower case, while uuidText gives upper case.
    QSet<QString> upper;
    for (const QString& service : services)
        upper.insert(service.toUpper());
    // seenAsTrainer decides alone, so a known trainer that advertises just its heart-rate service
    // is not taken for a strap.
    if (seenAsTrainer || upper.contains(GATT::uuidText(GATT::fitnessMachineService))
        || upper.contains(GATT::uuidText(GATT::cyclingPowerService)))
        return SensorClass::trainer;
    if (upper.contains(GATT::uuidText(GATT::heartRateService)))
        return SensorClass::heartRate;
    return std::nullopt;
}

bool ScanPolicy::shouldScan(bool browsing, bool trainerRemembered, bool trainerConnected, bool strapRemembered,
                            bool strapConnected)
{
    if (browsing || !trainerRemembered || !trainerConnected)
        return true;
    // The trainer is connected by now, so only a remembered strap that is still missing keeps the
    // scan going.
    return strapRemembered && !strapConnected;
}

} // namespace veltrano
