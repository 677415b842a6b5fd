/*
 * Pins the limits used to judge a rider's live numbers: scaled ERG targets, the tolerance around
 * them, low cadence, and the heart rate and power zones. The cases sit on or just beside each
 * limit, so they show which side a limit belongs to. Missing readings, targets and thresholds are
 * passed as empty optionals, and what they lead to differs from function to function.
 */
#include "workout/Zones.h"

#include <gtest/gtest.h>

using namespace veltrano;

TEST(Erg, ScaledTargetsAndTolerance)
{
    // Scaling rounds to whole watts with halves going up: 105 % of 250 is 262.5, so 263, and 50 %
    // of 201 is 100.5, so 101. The catalogue's rounding to even fives does not apply here.
    const std::tuple<std::optional<qint64>, qint64, std::optional<qint64>> targets[] = {
        {250, 100, 250}, {250, 105, 263}, {250, 50, 125}, {201, 50, 101}, {std::nullopt, 120, std::nullopt},
    };
    for (const auto& [watts, percent, scaled] : targets)
        EXPECT_EQ(Erg::target(watts, percent), scaled);

    // The tolerance is 5 % of the target but at least 5 W: 80 W would give 4 and is raised to 5.
    const std::pair<qint64, double> tolerances[] = {{80, 5}, {100, 5}, {200, 10}, {300, 15}};
    for (const auto& [target, tolerance] : tolerances)
        EXPECT_DOUBLE_EQ(Erg::tolerance(target), tolerance);
    EXPECT_TRUE(Erg::intensityRange.contains(50) && Erg::intensityRange.contains(150));
    EXPECT_FALSE(Erg::intensityRange.contains(49) || Erg::intensityRange.contains(151));
}

TEST(Erg, PowerStatusAtTheToleranceBounds)
{
    // The exact difference is compared with the tolerance, and only the reported gap is rounded.
    // So 210.4 against 200 is off, although its gap reads 10, the same as the tolerance. A missing
    // average counts as 0 W, while a missing target gives no status to judge.
    const std::tuple<std::optional<double>, std::optional<qint64>, ErgStatus> cases[] = {
        {210, 200, ErgStatus::onTarget()},
        {190, 200, ErgStatus::onTarget()},
        {210.4, 200, ErgStatus::off(10)},
        {189.9, 200, ErgStatus::off(-10)},
        {220, 200, ErgStatus::off(20)},
        {std::nullopt, 200, ErgStatus::off(-200)},
        {200, std::nullopt, ErgStatus::noTarget()},
        {std::nullopt, std::nullopt, ErgStatus::noTarget()},
        {85, 80, ErgStatus::onTarget()},
        {85.5, 80, ErgStatus::off(6)},
        {74.5, 80, ErgStatus::off(-6)}, // halves away from zero
    };
    for (const auto& [avg, target, status] : cases)
        EXPECT_EQ(Erg::status(avg, target), status) << avg.value_or(-1) << " vs " << target.value_or(-1);
    EXPECT_EQ(ErgStatus::off(-10).gapW(), -10);
    EXPECT_FALSE(ErgStatus::off(-10).gapBPM());
    // Equality includes the unit, so 3 W off never equals 3 bpm off.
    EXPECT_NE(ErgStatus::off(3), ErgStatus::offHeartRate(3));
}

TEST(Erg, HeartRateStatus)
{
    // Unlike power, heart rate is rounded before it is compared with the range 140 to 150: 150.4
    // becomes 150 and passes, 150.5 becomes 151 and is 1 over. The gap is measured from the nearer
    // bound, and a missing reading gives noTarget instead of counting as zero.
    const std::pair<std::optional<double>, ErgStatus> cases[] = {
        {150.4, ErgStatus::onTarget()},        {150.5, ErgStatus::offHeartRate(1)},
        {139.5, ErgStatus::onTarget()},        {139.4, ErgStatus::offHeartRate(-1)},
        {120, ErgStatus::offHeartRate(-20)},   {std::nullopt, ErgStatus::noTarget()},
    };
    for (const auto& [heartRate, status] : cases)
        EXPECT_EQ(Erg::status(heartRate, 140, 150), status) << heartRate.value_or(-1);
    EXPECT_EQ(ErgStatus::offHeartRate(-1).gapBPM(), -1);
}

TEST(Erg, LowCadence)
{
    // The two segments differ in label and cue; the cue with a cadence range is what turns the
    // warning off.
    const Segment guided = Segment::make("Spin", 60, 200, 200, {}, {}, QString("100-110 rpm"), true, false, {}, false, false);
    const Segment plain = Segment::make("Work", 60, 200, 200, {}, {}, {}, true, false, {}, false, false);
    using O = std::optional<qint64>;
    // Low means under 75 rpm while the target is at least 90 % of FTP: 225 of 250 qualifies, 224
    // does not. A missing value or an FTP of zero gives no warning, but a missing segment does not
    // prevent one.
    const std::tuple<O, O, O, const Segment*, bool> cases[] = {
        {74, 225, 250, &plain, true},
        {75, 225, 250, &plain, false},
        {60, 224, 250, &plain, false},
        {60, 225, 250, &guided, false},
        {60, 225, 250, nullptr, true},
        {60, 225, 0, nullptr, false},
        {std::nullopt, 225, 250, nullptr, false},
        {60, std::nullopt, 250, nullptr, false},
        {60, 225, std::nullopt, nullptr, false},
    };
    for (const auto& [cadence, target, ftp, segment, low] : cases)
        EXPECT_EQ(Erg::isCadenceLow(cadence, target, ftp, segment), low)
            << cadence.value_or(-1) << " " << target.value_or(-1) << " " << ftp.value_or(-1);
}

TEST(HRZones, Boundaries)
{
    const auto zones = HRZones::make(160);
    ASSERT_TRUE(zones);
    // X lies between Z2 and Z3, and Y between Z3 and Z4. The end zones are open, so 0 bpm is still
    // Z1 and 200 bpm is Z5.
    const std::pair<qint64, HRZone> cases[] = {
        {115, HRZone::z1}, {130, HRZone::z2}, {144, HRZone::x}, {152, HRZone::z3}, {160, HRZone::y},
        {164, HRZone::z4}, {168, HRZone::z5}, {200, HRZone::z5}, {0, HRZone::z1},
    };
    for (const auto& [bpm, zone] : cases)
        EXPECT_EQ(zones->zone(bpm), zone) << bpm;
    for (std::optional<qint64> lthr : {std::optional<qint64>(0), std::optional<qint64>(-1), std::optional<qint64>()})
        EXPECT_FALSE(HRZones::make(lthr));

    EXPECT_EQ(hrZoneFromRawValue("X"), HRZone::x);
    EXPECT_FALSE(hrZoneFromRawValue("z1"));
    QStringList raw;
    for (HRZone zone : kAllHRZones)
        raw << rawValue(zone);
    EXPECT_EQ(raw, QStringList({"Z1", "Z2", "X", "Z3", "Y", "Z4", "Z5"}));
}

TEST(PowerZone, Boundaries)
{
    using O = std::optional<qint64>;
    // Neighbouring watts show the changes: 189 of 250 is 75.6 % and green, 190 is 76 % and yellow;
    // 264 is 105.6 % and orange, 265 is 106 % and red. Without watts or a positive FTP there is no
    // zone.
    const std::tuple<O, O, std::optional<PowerZone>> cases[] = {
        {189, 250, PowerZone::green},  {190, 250, PowerZone::yellow}, {225, 250, PowerZone::orange},
        {264, 250, PowerZone::orange}, {265, 250, PowerZone::red},    {std::nullopt, 250, std::nullopt},
        {200, 0, std::nullopt},        {200, -250, std::nullopt},     {200, std::nullopt, std::nullopt},
    };
    for (const auto& [watts, ftp, zone] : cases)
        EXPECT_EQ(powerZoneOf(watts, ftp), zone) << watts.value_or(-1) << " at " << ftp.value_or(-1);
    EXPECT_EQ(rawValue(PowerZone::orange), "orange");
    EXPECT_EQ(powerZoneFromRawValue("red"), PowerZone::red);
    EXPECT_FALSE(powerZoneFromRawValue("Red"));
}
