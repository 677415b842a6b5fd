// Instants as date-times: defined for every value, so that a leftover ride whose
// stored start date is out of range still finishes.

#include "base/Instant.h"
#include "base/JsonCodec.h"
#include "base/LocalCalendar.h"
#include "files/FITActivity.h"
#include "ride/Checkpoint.h"
#include "ride/FinishedRide.h"
#include "workout/PlanWindow.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTimeZone>

#include <cfloat>
#include <cmath>
#include <limits>

namespace veltrano {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr qint64 kMaxMs = std::numeric_limits<qint64>::max();
constexpr qint64 kMinMs = std::numeric_limits<qint64>::min();

TEST(Instant, EveryValueGivesADateTime)
{
    struct Case {
        Instant instant;
        std::optional<qint64> msSince1970; // nothing: an invalid date-time
    };
    const Case cases[] = {
        {725760000.0, 1704067200000},
        {725760000.0004, 1704067200000},
        {725760000.0006, 1704067200001},
        {-kReferenceToUnix, 0},
        {-kReferenceToUnix - 0.25, -250},
        {73333333333333300.0, kMaxMs}, // read from a damaged checkpoint
        {9.3e15, kMaxMs},
        {-73333333333333300.0, kMinMs},
        {1e308, kMaxMs},
        {DBL_MAX, kMaxMs},
        {-DBL_MAX, kMinMs},
        {kNaN, std::nullopt},
        {kInf, std::nullopt},
        {-kInf, std::nullopt},
    };
    for (const Case& c : cases) {
        const QDateTime d = dateTimeFromInstant(c.instant);
        EXPECT_EQ(d.isValid(), c.msSince1970.has_value()) << c.instant;
        if (c.msSince1970 && d.isValid()) {
            EXPECT_EQ(d.toMSecsSinceEpoch(), *c.msSince1970) << c.instant;
            EXPECT_EQ(d.timeSpec(), Qt::UTC);
        }
    }
}

// A ride of 90 seconds at 200 W, then the same ride with its start date set to
// `start` the way a damaged checkpoint brings it back.
RideRecorder leftoverRide(Instant start)
{
    RideRecorder ride = RideRecorder(QStringLiteral("r1"), 725760000, Timeline{}).start();
    for (int i = 0; i < 90; ++i)
        ride = std::move(ride).tick(SensorReading{200, 90, 140});
    if (!std::isfinite(start)) { // JSON holds no such number: the recorder's own form
        RideRecorder::Fields f{ride.rideID(),         start,          ride.timeline(),  ride.state(),
                               ride.elapsed(),        ride.movingSeconds(), ride.segmentIndex(), ride.segmentElapsed(),
                               ride.intensityPercent(), ride.samples(), ride.laps(),    ride.zeroStreak()};
        return RideRecorder(std::move(f));
    }
    const RideCheckpoint saved{ride, 725760100, QStringLiteral("Ride"), std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt};
    QJsonObject checkpoint = saved.toJson();
    QJsonObject recorder = checkpoint[QStringLiteral("recorder")].toObject();
    recorder[QStringLiteral("startDate")] = start;
    checkpoint[QStringLiteral("recorder")] = recorder;
    const auto decoded = RideCheckpoint::decode(QJsonDocument(checkpoint).toJson(QJsonDocument::Compact));
    if (!decoded.ok()) {
        ADD_FAILURE() << decoded.error().toStdString();
        return ride;
    }
    return decoded->recorder;
}

TEST(Instant, ALeftoverRideStartingOutOfRangeIsFinishedAndWritten)
{
    const QTimeZone zone("Europe/Berlin");
    for (const Instant start : {73333333333333300.0, -73333333333333300.0, 1e308, -1e308, kNaN, kInf, -kInf}) {
        const RideRecorder ride = leftoverRide(start);
        if (std::isfinite(start)) {
            EXPECT_EQ(ride.startDate(), start);
        }

        // The FIT file: its local time stamp takes the zone's offset at the end.
        const QByteArray fit = FIT::encodeActivity(ride, 1, zone);
        EXPECT_FALSE(fit.isEmpty()) << start;
        EXPECT_EQ(fit, FIT::encodeActivity(ride, 1, zone)) << start;

        // The finished ride's day comes from the plan window of its start.
        const auto finished = FinishedRide::make(ride, QStringLiteral("Ride"), std::nullopt, 250, QStringLiteral("u1"), zone);
        ASSERT_TRUE(finished.has_value()) << start;
        EXPECT_EQ(finished->day, PlanWindow::around(start, zone).today);
        EXPECT_FALSE(json::compact(finished->toJson()).isEmpty());

        // The calendar's other conversions of the same instant.
        LocalCalendar::overrideTimeZone(zone);
        LocalCalendar::dayText(start);
        LocalCalendar::offsetFromUtc(start);
        LocalCalendar::startOfDay(start);
        LocalCalendar::addingDays(start, 1);
        LocalCalendar::overrideTimeZone(std::nullopt);
    }
}

} // namespace
} // namespace veltrano
