// Writes the seed corpus of the file and document fuzz targets with the
// program's own writers: seed_writer <folder> makes <folder>/<target>/<name>.
// Every seed is read back first, so a writer that stops matching its reader
// fails the build here rather than starving a fuzzer.

#include "../ride/DamagedCheckpoints.h"
#include "FuzzSupport.h"
#include "ServiceDocuments.h"
#include "ble/Battery.h"
#include "files/UploadQueue.h"
#include "ride/Checkpoint.h"
#include "ride/FinishedRide.h"
#include "service/ServiceDecoder.h"
#include "workout/WorkoutCatalog.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <cstdio>
#include <limits>

using namespace veltrano;

namespace {

// Instants count seconds from 2001-01-01 UTC: 8400 days of 86400 seconds give this value. Fixed,
// so each run writes the same times.
constexpr Instant kStart = 725760000; // 2024-01-01T00:00:00Z

// Set once in main before any seed is written; write() puts it in front of every path.
QString gRoot;

// Replaces a file of the same name. A failure ends the program with status 1, so callers have
// nothing to check.
void write(const char* target, const char* name, const QByteArray& bytes)
{
    const QString folder = gRoot + QLatin1Char('/') + QLatin1String(target);
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    // The folder has to come first, since opening a file for writing does not create its parents;
    // the || keeps that order and stops at the first failure.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Sets a power range only when both ends are given. With either one missing the step has no target
// at all, and the caller adds a target of another kind.
WorkoutStep timed(const char* type, double seconds, std::optional<double> low, std::optional<double> high)
{
    WorkoutStep step;
    step.stepType = QLatin1String(type);
    step.durationType = QStringLiteral("time");
    step.durationValue = seconds;
    if (low && high) {
        step.targetType = QStringLiteral("power");
        step.targetValueLow = low;
        step.targetValueHigh = high;
    }
    return step;
}

// One workout that takes in the different step shapes: a nested repeat, targets given as ranges,
// as resolved values or as text, and lengths in time, distance or left open. Its timed and
// estimated parts add up to 12 + 3 × (20 + 10) + 15 + 10 + 12.5 = 139.5 seconds; the 150 below is
// a figure of its own, not that sum.
WorkoutDetail serviceWorkout()
{
    WorkoutStep work = timed("interval", 20, 105, 115);
    work.notes = QStringLiteral("Stay seated, 90 – 100 rpm");
    WorkoutStep easy = timed("recovery", 10, 50, 60);
    WorkoutStep heart = timed("active", 15, std::nullopt, std::nullopt);
    heart.target = ResolvedTarget{QStringLiteral("heart_rate"), 130, 145};
    WorkoutStep cadence = timed("active", 10, std::nullopt, std::nullopt);
    cadence.targetType = QStringLiteral("cadence");
    cadence.displayTarget = QStringLiteral("95 rpm");
    WorkoutStep repeat;
    repeat.stepType = QStringLiteral("repeat");
    repeat.durationType = QStringLiteral("open");
    repeat.repeatCount = 3;
    // The steps are copied here, so anything set on work or easy after this line would not reach
    // the repeat.
    repeat.steps = std::vector<WorkoutStep>{work, easy};
    WorkoutStep distance;
    distance.stepType = QStringLiteral("cooldown");
    distance.durationType = QStringLiteral("distance");
    distance.durationValue = 2000;
    distance.estimatedSeconds = 12.5;
    distance.zone = QStringLiteral("z1");
    WorkoutStep open;
    open.stepType = QStringLiteral("free spin");
    open.durationType = QStringLiteral("open");
    WorkoutStep absolute = timed("warmup", 12, std::nullopt, std::nullopt);
    absolute.target = ResolvedTarget{QStringLiteral("power"), 120.5, 160};
    // The last list is present but empty, so workoutDocument writes its key with [] where a
    // missing list would leave the key out.
    return WorkoutDetail{QStringLiteral("w-42"), QStringLiteral("Threshold ladder"), QStringLiteral("bike"),
                         QStringLiteral("intervals"), QStringLiteral("Three short efforts."), 150,
                         std::vector<WorkoutStep>{absolute, repeat, heart, cadence, distance, open},
                         std::vector<WorkoutStep>{}};
}

// Rides the given number of ticks with readings computed from the tick number alone, so the same
// arguments give the same recorder. Watts stay within 180 to 299, cadence within 80 to 94 and
// heart rate within 120 to 159. Tick 5, for example, has 180 + 185 % 120 = 245 watts and a cadence
// of 85, and loses its heart rate to the check below.
RideRecorder ridden(const Timeline& timeline, int seconds, bool pauses)
{
    RideRecorder r = RideRecorder(QStringLiteral("ride-7f3a"), kStart, timeline).start();
    for (int i = 0; i < seconds; ++i) {
        SensorReading reading{180 + (i * 37) % 120, 80 + i % 15, 120 + i % 40};
        if (i % 17 == 5)
            reading.heartRate = std::nullopt;
        // Ticks 30 to 34 stand for a rider who has stopped pedalling, with the heart still
        // beating.
        if (pauses && i >= 30 && i < 35)
            reading = SensorReading{0, 0, 110};
        // Each operation consumes the recorder and hands back the next one, so the result has to
        // be assigned before r is used again.
        r = std::move(r).tick(reading);
        // Reached only by rides of more than 40 ticks, so the 20-tick seed keeps its starting
        // intensity.
        if (i == 40)
            r = std::move(r).adjustIntensity(2);
        // Needs more than 50 ticks as well as pauses: the 75-tick ride skips a segment, the
        // 45-tick one ends too soon.
        if (pauses && i == 50)
            r = std::move(r).skipSegment();
    }
    return r;
}

// Compares a decoded value with the one that was written. ok() is tested first, so value() is read
// only from a success; a failure or a difference aborts the run through require(). The returned
// reference is to the argument and lives no longer than it does.
template <typename T>
const T& checked(const Result<T, QString>& decoded, const T& written)
{
    require(decoded.ok() && decoded.value() == written);
    return written;
}

// Covers the states a checkpoint can be saved in (riding, paused, ended, not yet started) and then
// values at the limits of their types. The two timelines are shared with timelines(), so both
// targets start from the same plans.
void checkpoints(const Timeline& workout, const Timeline& catalog)
{
    RideCheckpoint riding{ridden(workout, 45, true), kStart + 46, QStringLiteral("Threshold ladder"),
                          QStringLiteral("w-42"), 250, QStringLiteral("u1"), std::nullopt, 172};
    write("fuzz_checkpoint", "riding.json", riding.toJsonBytes());
    checked(RideCheckpoint::decode(riding.toJsonBytes()), riding);

    // A copy of the riding seed that differs only in the recorder's state and the save time, whose
    // quarter second has to survive the JSON.
    RideCheckpoint paused = riding;
    paused.recorder = std::move(paused.recorder).togglePause();
    paused.savedAt = kStart + 47.25;
    write("fuzz_checkpoint", "paused.json", paused.toJsonBytes());
    checked(RideCheckpoint::decode(paused.toJsonBytes()), paused);

    // Fills exactly the optional values that the riding seed leaves empty and the other way round,
    // so between them each one is written both present and missing.
    RideCheckpoint extra{ridden(catalog, 20, false).end(), kStart + 21, QStringLiteral("Sweet spot"), std::nullopt,
                         std::nullopt, std::nullopt, QStringLiteral("sweet-spot"), std::nullopt};
    write("fuzz_checkpoint", "finished-extra.json", extra.toJsonBytes());
    checked(RideCheckpoint::decode(extra.toJsonBytes()), extra);

    // What a damaged file may hold: times at both ends of their range, one
    // right after the other, and watts at both ends of an int, at an FTP at the
    // end of its range.
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    // The distance from least to most is 2^64 - 1, which no qint64 can hold, so a plain
    // subtraction of these neighbouring times would overflow.
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    // The fields are filled directly because no number of ticks could bring a recorder to these
    // values.
    RideRecorder::Fields times;
    times.rideID = QStringLiteral("ride-times");
    times.startDate = kStart;
    times.timeline = workout;
    times.state = RideState::riding();
    times.elapsed = most;
    times.movingSeconds = 2;
    times.segmentElapsed = least;
    times.samples = SampleList::from(std::vector<Sample>{Sample{least, 200, 90, 140}, Sample{most, 210, 91, 141}});
    times.laps = LapList::from(std::vector<Lap>{Lap{0, least, 250}, Lap{1, most, std::nullopt}});
    // The fields are moved into the recorder, so times is not to be read after this.
    RideCheckpoint damagedTimes{RideRecorder(std::move(times)), kStart + 10, QStringLiteral("Threshold ladder"),
                                QStringLiteral("w-42"), most, QStringLiteral("u1"), std::nullopt, std::nullopt};
    write("fuzz_checkpoint", "damaged-times.json", damagedTimes.toJsonBytes());
    checked(RideCheckpoint::decode(damagedTimes.toJsonBytes()), damagedTimes);

    RideRecorder::Fields watts;
    watts.rideID = QStringLiteral("ride-watts");
    watts.startDate = kStart;
    watts.timeline = catalog;
    watts.state = RideState::paused(PauseReason::manual);
    // One sample a second from 0 to 60: 30 at the largest int, then 31 at the smallest. The first
    // 30 already add up to about 64 billion watts, and all 61 come to -2147483678, which is 30
    // below the smallest int, so sums need a wider type. Cadence switches between the two ends on
    // every sample.
    std::vector<Sample> extremes;
    for (qint64 t = 0; t < 61; ++t) {
        const int power = t < 30 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
        extremes.push_back(Sample{t, power, t % 2 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max(),
                                  std::numeric_limits<int>::max()});
    }
    watts.samples = SampleList::from(extremes);
    watts.laps = LapList::from(std::vector<Lap>{Lap{0, 0, most}});
    // Both counts match the 61 samples, which leaves the readings, the lap, the FTP and the last
    // optional as the extreme values here.
    watts.elapsed = 61;
    watts.movingSeconds = 61;
    RideCheckpoint extremeWatts{RideRecorder(std::move(watts)), kStart + 61, QStringLiteral("Sweet spot"), std::nullopt,
                                least, QStringLiteral("u1"), QStringLiteral("sweet-spot"), most};
    write("fuzz_checkpoint", "extreme-watts.json", extremeWatts.toJsonBytes());
    checked(RideCheckpoint::decode(extremeWatts.toJsonBytes()), extremeWatts);

    // These bytes are fixed text rather than the output of a writer, so there is no checkpoint to
    // compare with and it is enough that they decode.
    require(RideCheckpoint::decode(test::segmentsPastTheRange).ok());
    write("fuzz_checkpoint", "segments-past-the-range.json", test::segmentsPastTheRange);

    // No start() and no tick: an empty timeline saved at the very instant the ride begins.
    RideCheckpoint free{RideRecorder(QStringLiteral("ride-0"), kStart, Timeline{}), kStart, QStringLiteral("Free ride"),
                        std::nullopt, std::nullopt, QStringLiteral("u2"), std::nullopt, std::nullopt};
    write("fuzz_checkpoint", "free-ready.json", free.toJsonBytes());
    checked(RideCheckpoint::decode(free.toJsonBytes()), free);
}

void timelines(const Timeline& workout, const Timeline& catalog)
{
    // Timeline::fromJson reads a parsed value, so json::decode parses the bytes first and gives
    // the kind of result checked() takes.
    const auto decode = [](const QByteArray& bytes) {
        return json::decode(bytes, [](const QJsonValue& root) { return Timeline::fromJson(root); });
    };
    const std::pair<const char*, Timeline> cases[] = {
        {"workout.json", workout}, {"catalog.json", catalog}, {"free.json", Timeline{}}};
    for (const auto& [name, timeline] : cases) {
        const QByteArray bytes = json::compact(timeline.toJson());
        write("fuzz_timeline", name, bytes);
        checked(decode(bytes), timeline);
    }
}

// Writes an ended ride with a plan and one without. The first runs for 75 ticks, long enough for
// both the intensity change and the skipped segment in ridden().
void lastRides(const Timeline& workout)
{
    const RideRecorder done = ridden(workout, 75, true).end();
    const auto ride = FinishedRide::make(done, QStringLiteral("Threshold ladder"), QStringLiteral("w-42"), 250,
                                         QStringLiteral("u1"), QTimeZone::utc());
    // make() may return nothing, so this has to hold before ride is dereferenced below.
    require(ride.has_value());
    write("fuzz_last_ride", "workout.json", ride->toJsonBytes());
    checked(FinishedRide::decode(ride->toJsonBytes()), *ride);

    // The free ride leaves out the workout, the FTP and the user, so the record is also written
    // without them.
    const auto free = FinishedRide::make(ridden(Timeline{}, 64, false).end(), QStringLiteral("Free ride"),
                                         std::nullopt, std::nullopt, std::nullopt, QTimeZone::utc());
    require(free.has_value());
    write("fuzz_last_ride", "free.json", free->toJsonBytes());
    checked(FinishedRide::decode(free->toJsonBytes()), *free);
}

// Builds a single queue whose entries each end differently, so one seed holds many states.
// enqueue() and record() return the changed queue, and each call starts from the one before.
void uploads()
{
    const QString u1 = QStringLiteral("u1");
    UploadQueue q;
    const char* ids[] = {"r1", "r2", "r3", "r4", "r5", "r6"};
    // For "r1" the path becomes "u1/r1.fit". id[1] is the digit, so only r6 is queued with the
    // last flag set.
    for (const char* id : ids)
        q = q.enqueue(QLatin1String(id), u1 + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".fit"), u1, u1,
                      kStart, id[1] == '6');
    // Belongs to a second user and gets no record() call, so it stays as it was queued.
    q = q.enqueue(QStringLiteral("r7"), QStringLiteral("u2/r7.fit"), QStringLiteral("u2"), std::nullopt, kStart, false);
    // An attempt with no HTTP status at all, as opposed to the refusals and the server error
    // recorded below.
    q = q.record(QStringLiteral("r1"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, kStart + 1);
    q = q.record(QStringLiteral("r2"), 401, std::nullopt, std::nullopt, std::nullopt, kStart + 2);
    q = q.record(QStringLiteral("r3"), 403, UploadQueue::attestationRequired, std::nullopt, std::nullopt, kStart + 3);
    q = q.record(QStringLiteral("r4"), 422, QStringLiteral("invalid_file"), std::nullopt,
                 QStringLiteral("The file could not be read."), kStart + 4);
    // The one attempt that succeeds, and so the one that carries an upload result.
    q = q.record(QStringLiteral("r5"), 201, std::nullopt,
                 UploadResult{QStringLiteral("act-9"), QStringLiteral("w-42"), true}, std::nullopt, kStart + 5.5);
    q = q.record(QStringLiteral("r6"), 503, std::nullopt, std::nullopt, std::nullopt, kStart + 6);
    write("fuzz_upload_queue", "states.json", q.toJson());
    checked(UploadQueue::fromJson(q.toJson()), q);
    write("fuzz_upload_queue", "empty.json", UploadQueue().toJson());
}

// Records and names are paired by index: a new record needs a name at the same place and a higher
// loop bound.
void batteries()
{
    const BatteryRecord records[] = {{QStringLiteral("C4:7A:11:02:9E:30"), 57, kStart + 3600.5, false},
                                     {QStringLiteral("/org/bluez/hci0/dev_C4_7A"), 5, kStart, true}};
    const char* names[] = {"mid.json", "dismissed.json"};
    for (int i = 0; i < 2; ++i) {
        write("fuzz_battery_record", names[i], records[i].toJson());
        checked(BatteryRecord::fromJson(records[i].toJson()), records[i]);
    }
}

// One target reads several kinds of document, so all of them go into one folder. Each is built by
// ServiceDocuments.h and read back by the program's own decoder, which ties the key names on both
// sides together.
void serviceDocuments()
{
    const char* target = "fuzz_service_documents";
    const WorkoutDetail workout = serviceWorkout();
    write(target, "workout.json", fuzz::workoutDocument(workout));
    checked(service::decodeDocument<WorkoutDetail>(fuzz::workoutDocument(workout)), workout);

    // The two sessions differ in form: the first has a date with time and offset and all its
    // optional values, the second a bare date and none of them.
    const PlanCalendar plan{QStringLiteral("2024-01-01"), QStringLiteral("2024-01-07"),
                            {PlannedSession{QStringLiteral("s1"), QStringLiteral("Threshold ladder"), QStringLiteral("bike"),
                                            QStringLiteral("intervals"), QStringLiteral("2024-01-01T06:00:00+01:00"),
                                            QStringLiteral("planned"), 60, 75},
                             PlannedSession{QStringLiteral("s2"), QStringLiteral("Easy run"), QStringLiteral("run"),
                                            std::nullopt, QStringLiteral("2024-01-02"), QStringLiteral("completed"),
                                            std::nullopt, std::nullopt}}};
    write(target, "plan.json", fuzz::planDocument(plan));
    checked(service::decodeDocument<PlanCalendar>(fuzz::planDocument(plan)), plan);

    const Thresholds thresholds{std::nullopt, 245, 168, std::nullopt};
    write(target, "thresholds.json", fuzz::thresholdsDocument(thresholds));
    checked(service::decodeDocument<Thresholds>(fuzz::thresholdsDocument(thresholds)), thresholds);

    const AuthToken token{QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1MSJ9.c2ln")};
    write(target, "token.json", fuzz::tokenDocument(token));
    checked(service::decodeDocument<AuthToken>(fuzz::tokenDocument(token)), token);

    const AccountProfile profile{QStringLiteral("u1"), QStringLiteral("rider@example.com"), QStringLiteral("Rider")};
    write(target, "profile.json", fuzz::profileDocument(profile));
    checked(service::decodeDocument<AccountProfile>(fuzz::profileDocument(profile)), profile);

    const APIResponse::ErrorBody error{UploadQueue::attestationRequired, QStringLiteral("Accept the terms first.")};
    write(target, "error.json", fuzz::errorDocument(error));
    // An error body is read through the response that carries it, not through decodeDocument. The
    // status and error code are the ones recorded for r3 in uploads().
    require(APIResponse{403, fuzz::errorDocument(error)}.errorBody() == error);
}

} // namespace

// Returns 2 for a wrong argument count; a failed write exits with 1 and a failed check aborts, so
// 0 means every step passed. The writers do not depend on each other, only on gRoot being set.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_writer <folder>\n");
        return 2;
    }
    gRoot = QString::fromLocal8Bit(argv[1]);
    // Both timelines are made with 250, the same FTP that is stored with the rides on this
    // workout.
    const Timeline workout = Timeline::fromWorkout(serviceWorkout(), 250);
    // Taken by value, so it stays valid whatever becomes of the list that all() returns. The
    // catalog must not be empty.
    const auto catalogWorkout = WorkoutCatalog::all().front();
    const Timeline catalog = catalogWorkout.timeline(250);
    checkpoints(workout, catalog);
    timelines(workout, catalog);
    lastRides(workout);
    uploads();
    batteries();
    serviceDocuments();
    return 0;
}
