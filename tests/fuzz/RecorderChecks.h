#pragma once

// What the file targets do with a decoded recorder: every operation and derived
// value of the recorder, its statistics and the files made from it, each of
// which has to stay defined whatever the values read; and the changed recorder
// has to write back and read back the same.

#include "FuzzSupport.h"
#include "ble/TrainerControl.h"
#include "files/FITActivity.h"
#include "ride/FinishedRide.h"
#include "ride/RideRecorder.h"
#include "ride/RideTrace.h"
#include "ride/Stats.h"
#include "workout/PlanEstimate.h"
#include "workout/ProfileBar.h"
#include "workout/RideFormat.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <optional>

namespace veltrano::fuzz {

// Whether a date can be turned into a calendar date. Dates far outside any
// real ride stay out of the calendar and FIT checks until instant conversions
// are total (a known fault, mended on its own).
inline void requireRoundTrip(const RideRecorder& recorder)
{
    const auto fromBytes = RideRecorder::restore(recorder.checkpointData());
    require(fromBytes.ok() && fromBytes.value() == recorder);
    const auto fromObject = RideRecorder::restore(QJsonDocument(recorder.toJson()).toJson(QJsonDocument::Compact));
    require(fromObject.ok() && fromObject.value() == recorder);
}

inline void touchDerivedValues(const RideRecorder& r, std::optional<qint64> ftp)
{
    (void)r.currentSegment();
    (void)r.nextSegment();
    (void)r.isFreeRide();
    (void)r.targetWatts();
    (void)r.secondsLeftInSegment();
    (void)r.secondsToGo();
    (void)r.upcomingChange();
    for (qint64 last : {qint64(0), qint64(1), qint64(30), qint64(1) << 40})
        (void)r.averagePower(last), (void)r.averageHeartRate(last);
    (void)r.status();
    (void)r.isCadenceLow(ftp);
    (void)r.nextTickDate(r.startDate());
    (void)r.nextTickDate(r.endDate() + 2.5);
    (void)r.isDiscardable();
    (void)RideFormat::clock(r.elapsed());
    (void)RideFormat::clock(r.secondsToGo().value_or(0));
    (void)RideFormat::intensity(r.intensityPercent());
    if (const auto watts = r.targetWatts())
        (void)RideFormat::signedWatts(*watts);
    const int index = int(std::clamp<qint64>(r.segmentIndex(), -1, 1 << 20));
    (void)RideFormat::workRep(r.timeline(), index);
    (void)RideFormat::recoveryProgress(r.timeline(), index);
}

inline void touchStatistics(const RideRecorder& r, std::optional<qint64> ftp)
{
    const RideStats stats(r);
    require(RideStats::fromJson(stats.toJson(), QStringLiteral("$")) == stats);
    (void)stats.summary.kilojoules();
    (void)Stats::lapSamples(r);
    (void)ProfileBar::ridden(r);
    (void)ProfileBar::planned(r.timeline().segments);
    (void)PlanEstimate::make(r.timeline().segments, ftp);
    const qint64 total = RideTrace::totalSeconds(r);
    const auto points = RideTrace::points(r);
    (void)RideTrace::line(points, [](const TracePoint& p) { return p.power; }, total, 640);
    (void)RideTrace::nearest(points, double(total) / 2, RideTrace::scrubTolerance(total));
    (void)RideTrace::starts(r.timeline());
}

// The files a finished ride becomes: its FIT file and its short record, which
// has to write back and read back the same.
inline void touchFinishing(const RideRecorder& r, std::optional<qint64> ftp)
{
    (void)FIT::encodeActivity(r, 1, QTimeZone::utc());
    const auto finished = FinishedRide::make(r, QStringLiteral("Ride"), std::nullopt, ftp, QStringLiteral("u1"),
                                             QTimeZone::utc());
    if (finished) {
        const auto back = FinishedRide::decode(finished->toJsonBytes());
        require(back.ok() && back.value() == *finished);
    }
}

// Runs the recorder through its operations as a ride would; `choice` picks the
// readings and the order, so the fuzzer can steer them.
inline void exerciseRecorder(RideRecorder r, std::optional<qint64> ftp, quint8 choice)
{
    touchDerivedValues(r, ftp);
    touchStatistics(r, ftp);
    touchFinishing(r, ftp);
    // The trainer's target as the ride resumes, and again once it has moved on.
    TrainerController controller = TrainerController().update(r, 90, true).controller;

    const SensorReading readings[] = {{200, 90, 140}, {0, 0, std::nullopt}, {std::nullopt, 85, 150}, {350, 0, 170}};
    const SensorReading& reading = readings[choice % 4];
    r = std::move(r).start();
    for (int i = 0; i < 4; ++i)
        r = std::move(r).tick(reading);
    r = std::move(r).tick(readings[(choice / 4) % 4], r.nextTickDate(r.endDate()));
    r = std::move(r).tick(reading, r.startDate() + double(r.elapsed()) + 90.5);
    if (choice & 0x10)
        r = std::move(r).togglePause();
    r = std::move(r).tick(readings[1]);
    if (choice & 0x20)
        r = std::move(r).skipSegment();
    r = std::move(r).adjustIntensity((choice & 0x40) ? 3 : -200);
    r = std::move(r).tick(reading);
    (void)controller.update(r, 90, true);
    touchDerivedValues(r, ftp);
    requireRoundTrip(r);
    if (choice & 0x80)
        r = std::move(r).togglePause();
    r = std::move(r).end();
    touchDerivedValues(r, ftp);
    touchStatistics(r, ftp);
    touchFinishing(r, ftp);
    requireRoundTrip(r);
}

} // namespace veltrano::fuzz
