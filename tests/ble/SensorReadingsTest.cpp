#include "BlePrinters.h"
#include "ble/SensorReadings.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

constexpr Instant kT = 800000000;

IndoorBikeData bike(std::optional<int> power, std::optional<double> cadence)
{
    IndoorBikeData data;
    data.powerW = power;
    data.cadenceRPM = cadence;
    return data;
}

CyclingPowerMeasurement crankPower(int power, uint16_t revolutions, uint16_t eventTime)
{
    return {power, CrankRevolutions{revolutions, eventTime}};
}

} // namespace

TEST(SensorReadings, ConnectionAndCadenceSourceDecideAbsentOrZero)
{
    SensorReadings readings;
    // Connected trainer, nothing yet: power 0, no cadence source so no cadence.
    EXPECT_EQ(readings.reading(true, false, kT), (SensorReading{0, std::nullopt, std::nullopt}));

    readings.bikeData(bike(210, 90.5), kT);
    readings.heartRate(140, kT);
    EXPECT_EQ(readings.reading(true, true, kT), (SensorReading{210, 91, 140}));
    EXPECT_EQ(readings.reading(false, false, kT), SensorReading{});

    // Dropped trainer, connected again: power 0, cadence absent until a source appears.
    readings.trainerDropped();
    EXPECT_EQ(readings.reading(true, true, kT), (SensorReading{0, std::nullopt, 140}));
    readings.strapDropped();
    EXPECT_EQ(readings.reading(true, true, kT).heartRate, std::nullopt);
}

TEST(SensorReadings, StalenessBoundsAreInclusive)
{
    SensorReadings readings;
    readings.bikeData(bike(250, 80), kT);
    readings.heartRate(150, kT);

    EXPECT_EQ(readings.reading(true, true, kT + 3.0), (SensorReading{250, 80, 150}));
    EXPECT_EQ(readings.reading(true, true, kT + 3.1), (SensorReading{0, 0, 150}));
    EXPECT_EQ(readings.reading(true, true, kT + 6.0).heartRate, 150);
    EXPECT_EQ(readings.reading(true, true, kT + 6.5).heartRate, std::nullopt); // absent, never 0
    // An arrival after `now` counts as current.
    EXPECT_EQ(readings.reading(true, true, kT - 10), (SensorReading{250, 80, 150}));

    // Bike data without power or cadence leaves both alone.
    readings.bikeData(IndoorBikeData(), kT + 2);
    EXPECT_EQ(readings.powerAt(), kT);
    EXPECT_EQ(readings.cadenceAt(), kT);
}

TEST(SensorReadings, HeartRateOfZeroIsIgnored)
{
    SensorReadings readings;
    readings.heartRate(120, kT);
    readings.heartRate(0, kT + 4);
    readings.heartRate(-3, kT + 4);
    EXPECT_EQ(readings.heartRate(), 120);
    EXPECT_EQ(readings.reading(false, true, kT + 6).heartRate, 120);
    EXPECT_EQ(readings.reading(false, true, kT + 6.5).heartRate, std::nullopt);
}

TEST(SensorReadings, CadenceFromCrankData)
{
    SensorReadings readings;
    readings.cyclingPower(crankPower(180, 100, 1000), kT);
    EXPECT_TRUE(readings.hasCadenceSource());
    EXPECT_EQ(readings.reading(true, false, kT), (SensorReading{180, 0, std::nullopt})); // no cadence yet

    readings.cyclingPower(crankPower(190, 101, 2024), kT + 1); // one revolution in 1 s
    EXPECT_EQ(readings.reading(true, false, kT + 1), (SensorReading{190, 60, std::nullopt}));

    // No new crank event: cadence keeps its time and turns 0 once stale.
    readings.cyclingPower(crankPower(0, 101, 2024), kT + 3);
    EXPECT_EQ(readings.cadenceAt(), kT + 1);
    EXPECT_EQ(readings.reading(true, false, kT + 4).cadence, 60);
    readings.cyclingPower(crankPower(0, 101, 2024), kT + 4.5);
    EXPECT_EQ(readings.reading(true, false, kT + 4.5), (SensorReading{0, 0, std::nullopt}));

    // Rounding halves away from zero: one revolution in 24 s is 2.5 rpm.
    readings.cyclingPower(crankPower(0, 102, 2024 + 24576), kT + 5);
    EXPECT_EQ(readings.cadence(), 3);

    // A measurement without crank data sets power only.
    readings.cyclingPower({220, std::nullopt}, kT + 6);
    EXPECT_EQ(readings.power(), 220);
    EXPECT_EQ(readings.lastCrank(), (CrankRevolutions{102, 2024 + 24576}));
}

TEST(SensorReadings, BikeDataCadenceTakesPrecedenceOverCrankData)
{
    SensorReadings readings;
    readings.cyclingPower(crankPower(150, 10, 1000), kT);
    readings.bikeData(bike(std::nullopt, 85), kT + 1);
    readings.cyclingPower(crankPower(160, 12, 2024), kT + 2);
    EXPECT_EQ(readings.power(), 160);
    EXPECT_EQ(readings.cadence(), 85);
    EXPECT_EQ(readings.lastCrank(), (CrankRevolutions{10, 1000}));

    // Once the trainer is dropped, crank data serves again.
    readings.trainerDropped();
    EXPECT_EQ(readings.lastCrank(), std::nullopt);
    readings.cyclingPower(crankPower(160, 12, 2024), kT + 3);
    readings.cyclingPower(crankPower(160, 13, 3048), kT + 4);
    EXPECT_EQ(readings.cadence(), 60);
}

TEST(SensorReadings, AbsurdCrankCountsGiveNoCadence)
{
    // 65535 revolutions in 1/1024 s is beyond any integer cadence.
    SensorReadings readings;
    readings.cyclingPower(crankPower(100, 0, 0), kT);
    readings.cyclingPower(crankPower(100, 65535, 1), kT + 1);
    EXPECT_EQ(readings.cadence(), std::nullopt);
    EXPECT_EQ(readings.lastCrank(), (CrankRevolutions{65535, 1}));
    EXPECT_EQ(readings.reading(true, false, kT + 1).cadence, 0);
}
