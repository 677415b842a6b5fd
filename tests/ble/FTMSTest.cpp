/*
 * Feeds hand-built byte strings to the decoders for bike data, cycling power, heart rate, machine
 * features and power range, and compares the decoded values. The measurement decoders read a flags
 * field first and let it decide which fields follow, so a wrong width or a missed skip would shift
 * what comes after. Values cut short inside an announced field give nullopt instead of a partial
 * result, while surplus bytes at the end are ignored. Sensor classification and the scan decision,
 * which need no bytes, come last.
 */
#include "BlePrinters.h"
#include "TestHelpers.h"
#include "ble/FTMS.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace veltrano;

namespace {

using veltrano::test::bytes;

} // namespace

TEST(ByteReader, ReadsLittleEndianAndStaysPutPastTheEnd)
{
    ByteReader reader(bytes({0x34, 0x12, 0x56, 0xAB}));
    // Reading zero bytes succeeds with 0 and does not move the cursor.
    EXPECT_EQ(reader.uint(0), 0u);
    EXPECT_EQ(reader.uint(3), 0x561234u);
    EXPECT_EQ(reader.index, 3);
    // One byte is left, so reading or skipping two fails. The index must not move on failure, or
    // the last byte, 0xAB, could no longer be read below.
    EXPECT_EQ(reader.uint(2), std::nullopt);
    EXPECT_EQ(reader.index, 3);
    EXPECT_FALSE(reader.skip(2));
    EXPECT_EQ(reader.index, 3);
    EXPECT_EQ(reader.uint(1), 0xABu);
    EXPECT_EQ(reader.uint(1), std::nullopt);

    ByteReader full(bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    // With the top bit set in all four bytes, the value must stay unsigned and not turn into -1.
    EXPECT_EQ(full.uint(4), 0xFFFFFFFFu);
    ByteReader signedWord(bytes({0x38, 0xFF}));
    // Low byte first this is 0xFF38, which as a signed word is 65336 - 65536 = -200.
    EXPECT_EQ(signedWord.int16(), -200);
}

TEST(IndoorBikeData, DecodesTheFieldsItsFlagsAnnounce)
{
    // Speed (bit 0 clear), cadence and power.
    auto data = IndoorBikeData::parse(bytes({0x44, 0x00, 0xD0, 0x07, 180, 0x00, 0x38, 0xFF}));
    ASSERT_TRUE(data);
    IndoorBikeData expected;
    expected.speedKmh = 20.0;
    expected.cadenceRPM = 90.0;
    expected.powerW = -200;
    EXPECT_EQ(*data, expected);

    // More Data set and nothing after the flags: a value with every field absent.
    EXPECT_EQ(IndoorBikeData::parse(bytes({0x01, 0x00})), IndoorBikeData());
    // Bits 13 to 15 carry nothing.
    EXPECT_EQ(IndoorBikeData::parse(bytes({0x01, 0xE0})), IndoorBikeData());
    // Extra bytes are ignored.
    EXPECT_EQ(IndoorBikeData::parse(bytes({0x01, 0x00, 0x99, 0x99})), IndoorBikeData());
}

TEST(IndoorBikeData, ReadsEveryFieldInOrder)
{
    // All thirteen fields, each with a distinct value, so a misplaced cursor shows.
    const QByteArray value = bytes({
        0xFE, 0x1F,             // flags: bits 1-12 set, bit 0 clear
        0x10, 0x27,             // speed 100.00
        0xE8, 0x03,             // average speed 10.00
        0xB5, 0x00,             // cadence 181 * 0.5
        0x64, 0x00,             // average cadence 50
        0x01, 0x02, 0x03,       // distance 0x030201
        0xFB, 0xFF,             // resistance -5
        0xFA, 0x00,             // power 250
        0xC8, 0x00,             // average power 200
        0x2C, 0x01, 0, 0, 0,    // energy 300 kcal, then per hour and per minute
        0x8C,                   // heart rate 140
        0x2D,                   // MET 4.5
        0x10, 0x0E,             // elapsed 3600
        0x3C, 0x00,             // remaining 60
    });
    auto data = IndoorBikeData::parse(value);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->speedKmh, 100.0);
    EXPECT_EQ(data->averageSpeedKmh, 10.0);
    EXPECT_EQ(data->cadenceRPM, 90.5);
    EXPECT_EQ(data->averageCadenceRPM, 50.0);
    EXPECT_EQ(data->distanceM, 0x030201);
    EXPECT_EQ(data->resistanceLevel, -5);
    EXPECT_EQ(data->powerW, 250);
    EXPECT_EQ(data->averagePowerW, 200);
    EXPECT_EQ(data->totalEnergyKcal, 300);
    EXPECT_EQ(data->heartRate, 140);
    // Compared with a tolerance of a few rounding steps, because tenths such as 4.5 = 45 * 0.1 may
    // be computed inexactly.
    EXPECT_DOUBLE_EQ(*data->met, 4.5);
    EXPECT_EQ(data->elapsedSeconds, 3600);
    EXPECT_EQ(data->remainingSeconds, 60);

    // Cutting the value anywhere inside the announced fields gives nothing at all.
    for (qsizetype length = 0; length < value.size(); ++length)
        EXPECT_EQ(IndoorBikeData::parse(value.left(length)), std::nullopt) << "length " << length;
}

TEST(IndoorBikeData, UnknownEnergyIsAbsentAndTheFieldsAfterItStillRead)
{
    // Bit 0 (no speed), bit 8 (energy 0xFFFF plus 3 skipped bytes), bit 9 (heart rate).
    auto data = IndoorBikeData::parse(bytes({0x01, 0x03, 0xFF, 0xFF, 0x11, 0x22, 0x33, 0x48}));
    ASSERT_TRUE(data);
    // 0xFFFF stands for an unknown total, so the field is absent instead of reading 65535 kcal.
    // The cursor still has to pass the three bytes behind it, or the heart rate would come out as
    // 0x11 instead of 0x48.
    EXPECT_EQ(data->totalEnergyKcal, std::nullopt);
    EXPECT_EQ(data->heartRate, 72);
    // The skipped bytes must be there too.
    EXPECT_EQ(IndoorBikeData::parse(bytes({0x01, 0x01, 0x10, 0x00, 0x11, 0x22})), std::nullopt);
}

TEST(CyclingPowerMeasurement, SkipsOptionalFieldsBeforeTheCrankData)
{
    struct Case {
        const char* name;
        QByteArray value;
        std::optional<CyclingPowerMeasurement> expected;
    };
    // Revolutions come first on the wire, then the event time, each low byte first: 02 01 04 03.
    const CrankRevolutions crank{0x0102, 0x0304};
    // Behind flags and power, bit 0 announces one byte of balance, bit 2 two bytes of torque, bit
    // 4 six bytes of wheel data and bit 5 the crank data. With flags 0x35 the parser skips 1 + 2 +
    // 6 = 9 bytes, so the crank data starts at offset 13. A cut inside a skipped field also
    // rejects the value, even though the power was readable.
    const Case cases[] = {
        {"power only", bytes({0x00, 0x00, 0x38, 0xFF}), CyclingPowerMeasurement{-200, std::nullopt}},
        {"balance then crank", bytes({0x21, 0x00, 0xC8, 0x00, 0x32, 0x02, 0x01, 0x04, 0x03}),
         CyclingPowerMeasurement{200, crank}},
        {"balance, torque, wheel, crank",
         bytes({0x35, 0x00, 0xC8, 0x00, 0x32, 0xAA, 0xAA, 1, 2, 3, 4, 5, 6, 0x02, 0x01, 0x04, 0x03}),
         CyclingPowerMeasurement{200, crank}},
        {"bits 1 and 3 carry no field", bytes({0x2A, 0x00, 0xC8, 0x00, 0x02, 0x01, 0x04, 0x03}),
         CyclingPowerMeasurement{200, crank}},
        {"fields after the crank data ignored",
         bytes({0xE0, 0x00, 0xC8, 0x00, 0x02, 0x01, 0x04, 0x03, 9, 9}), CyclingPowerMeasurement{200, crank}},
        {"crank data cut short", bytes({0x20, 0x00, 0xC8, 0x00, 0x02, 0x01}), std::nullopt},
        {"wheel data cut short", bytes({0x10, 0x00, 0xC8, 0x00, 1, 2, 3, 4, 5}), std::nullopt},
        {"no power", bytes({0x00, 0x00, 0xC8}), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CyclingPowerMeasurement::parse(c.value), c.expected) << c.name;
}

TEST(CrankRevolutions, CadenceAcrossWrapArounds)
{
    // Both counters wrap at 65536: the revolutions advance by 2 and the time by 1024 ticks, which
    // is one second, giving 120 rpm.
    EXPECT_EQ(CrankRevolutions::cadence({65535, 65024}, {1, 512}), 120.0);
    EXPECT_EQ(CrankRevolutions::cadence({10, 1000}, {11, 2024}), 60.0);
    // With no time between the two events there is nothing to divide by, so the result is absent
    // whatever the revolutions say.
    EXPECT_EQ(CrankRevolutions::cadence({10, 1000}, {12, 1000}), std::nullopt);
    // The largest product stays exact.
    EXPECT_EQ(CrankRevolutions::cadence({0, 0}, {65535, 1}), 65535.0 * 61440.0);
}

TEST(HeartRateMeasurement, EightAndSixteenBitFormats)
{
    EXPECT_EQ(HeartRateMeasurement::parse(bytes({0x00, 0x48})), 72);
    // Bit 0 of the flags selects the 16-bit form: 0x012C is 300. The same flags with only one byte
    // of rate are rejected below.
    EXPECT_EQ(HeartRateMeasurement::parse(bytes({0x01, 0x2C, 0x01})), 300);
    EXPECT_EQ(HeartRateMeasurement::parse(bytes({0x16, 0x48, 0x00, 0x01})), 72); // other flags and RR ignored
    EXPECT_EQ(HeartRateMeasurement::parse(bytes({0x01, 0x2C})), std::nullopt);
    EXPECT_EQ(HeartRateMeasurement::parse(bytes({0x00})), std::nullopt);
    EXPECT_EQ(HeartRateMeasurement::parse(QByteArray()), std::nullopt);
}

TEST(FitnessMachineFeature, TargetSettingsWord)
{
    // The target settings are the second 32-bit word, so seven bytes are one too few.
    EXPECT_EQ(FitnessMachineFeature::parse(bytes({0, 0, 0, 0, 0x0C, 0, 0})), std::nullopt);
    // The first word is filled with ones so that reading the wrong word would show.
    auto both = FitnessMachineFeature::parse(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0C, 0, 0, 0, 0xEE}));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->targetSettings, 0x0Cu);
    EXPECT_TRUE(both->resistanceTargetSupported());
    EXPECT_TRUE(both->powerTargetSupported());
    // Bit 3 stands for power and bit 2 for resistance. Bit 31 is set as well to show that the word
    // is kept whole and unsigned.
    auto powerOnly = FitnessMachineFeature::parse(bytes({0, 0, 0, 0, 0x08, 0, 0, 0x80}));
    ASSERT_TRUE(powerOnly);
    EXPECT_EQ(powerOnly->targetSettings, 0x80000008u);
    EXPECT_FALSE(powerOnly->resistanceTargetSupported());
    EXPECT_TRUE(powerOnly->powerTargetSupported());
}

TEST(SupportedPowerRange, ParseAndClamp)
{
    EXPECT_EQ(SupportedPowerRange::parse(bytes({0, 0, 0, 0})), (SupportedPowerRange{0, 0}));
    // A minimum above the maximum is rejected, whereas equal bounds, as in the line before, are a
    // valid range.
    EXPECT_EQ(SupportedPowerRange::parse(bytes({100, 0, 50, 0})), std::nullopt);
    // The minimum is signed, -200 here, and the two bytes after the maximum are ignored.
    EXPECT_EQ(SupportedPowerRange::parse(bytes({0x38, 0xFF, 0xDC, 0x05, 1, 0})), (SupportedPowerRange{-200, 1500}));
    EXPECT_EQ(SupportedPowerRange::parse(bytes({0, 0, 0xDC})), std::nullopt);

    const SupportedPowerRange range{0, 1500};
    EXPECT_EQ(range.clamp(2000), 1500);
    EXPECT_EQ(range.clamp(-5), 0);
    EXPECT_EQ(range.clamp(250), 250);
}

TEST(SensorClass, ClassifiesByServices)
{
    using S = QSet<QString>;
    // Matching ignores case, as the lower-case 180d is recognised.
    EXPECT_EQ(classify(S{QStringLiteral("180d")}, false), SensorClass::heartRate);
    // A device offering both services counts as a trainer, so the trainer check has to win over
    // heart rate.
    EXPECT_EQ(classify(S{QStringLiteral("1826"), QStringLiteral("180D")}, false), SensorClass::trainer);
    EXPECT_EQ(classify(S{QStringLiteral("1818")}, false), SensorClass::trainer);
    // The second argument is enough by itself to make a trainer, even without a single service.
    EXPECT_EQ(classify(S{}, true), SensorClass::trainer);
    EXPECT_EQ(classify(S{QStringLiteral("180F"), QStringLiteral("FEE0")}, false), std::nullopt);
    EXPECT_EQ(rawValue(SensorClass::heartRate), QStringLiteral("heartRate"));
    EXPECT_EQ(GATT::uuidText(GATT::indoorBikeData), QStringLiteral("2AD2"));
}

TEST(ScanPolicy, ScansUntilBothDevicesAreConnected)
{
    // With the first argument false and the next two true, the fourth switches scanning on and the
    // fifth switches it off again. Setting the first overrides that, and so does clearing the
    // second and third together.
    EXPECT_FALSE(ScanPolicy::shouldScan(false, true, true, false, false));
    EXPECT_TRUE(ScanPolicy::shouldScan(false, true, true, true, false));
    EXPECT_FALSE(ScanPolicy::shouldScan(false, true, true, true, true));
    EXPECT_TRUE(ScanPolicy::shouldScan(true, true, true, true, true));
    EXPECT_TRUE(ScanPolicy::shouldScan(false, false, false, true, true));
    // Differs from the first case only in the third argument, which is enough to start scanning.
    EXPECT_TRUE(ScanPolicy::shouldScan(false, true, false, false, false));
}
