/*
 * Encodes rides as FIT activity files and checks them from two sides: a one-second ride against
 * fixed bytes, and larger, empty or damaged rides through the official SDK's decoder. Most rides
 * are put together directly from recorder fields, which allows times and watts that riding would
 * not give; one is ridden tick by tick. The decoder runs as a separate node process on a temporary
 * file and answers in JSON, from which small helpers pick messages and fields. A problem in
 * running it is returned as text, and the tests assert that this text is empty before they read
 * the JSON.
 */
#include "files/FITActivity.h"

#include "files/FITWriter.h"
#include "ride/RideRecorder.h"
#include "ride/Stats.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace veltrano;

namespace {

// Four different bytes, so a wrong byte order shows: the file carries them as 78 56 34 12.
constexpr quint32 serial = 0x12345678;

Instant utc(const char* text)
{
    return instantFromDateTime(QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate));
}

// Fills the recorder's fields without a single tick, so the values reach the encoder as given.
// Moving seconds are the number of samples, while elapsed is passed separately and may be larger:
// 110 samples in 125 seconds leave 15 seconds unrecorded.
RideRecorder recorderOf(Instant startDate, qint64 elapsed, std::vector<Sample> samples, std::vector<Lap> laps)
{
    RideRecorder::Fields fields;
    fields.rideID = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    fields.startDate = startDate;
    fields.state = RideState::finished();
    fields.elapsed = elapsed;
    fields.movingSeconds = qint64(samples.size());
    fields.samples = SampleList::from(samples);
    fields.laps = LapList::from(laps);
    return RideRecorder(std::move(fields));
}

// A ride across the start of summer time in Berlin (2024-03-31 01:00 UTC):
// two laps (the second at a higher intensity), a pause from 60 to 69, a
// sample beyond the field ranges, a second without heart rate, and a paused
// tail from 120 to 124.
RideRecorder sampleRide()
{
    std::vector<Sample> samples;
    for (qint64 t = 0; t < 120; ++t) {
        // Leaves out the ten seconds from 60 to 69, so 110 samples remain and the encoder has to
        // find the pause from the jump between 59 and 70.
        if (t >= 60 && t < 70)
            continue;
        Sample s{t, int(200 + t % 7), 90, 140};
        if (t == 5)
            s.hr.reset();
        // 70000 W does not fit 16 bits, and 255 is the invalid value of an 8-bit field. The file
        // is expected to carry 65534 and 254.
        if (t == 100) {
            s.power = 70000;
            s.hr = 255;
        }
        samples.push_back(s);
    }
    // The clocks change 60 seconds into the ride, and it ends at 01:01:05 UTC, after the change.
    return recorderOf(utc("2024-03-31T00:59:00Z"), 125, samples, {Lap{0, 0, 200}, Lap{1, 90, 210}});
}

// Returns the decoder's JSON. On a problem it sets failure and returns an empty object; on success
// failure stays untouched, so pass an empty string and check it before using the result. The
// temporary folder removes itself on each way out.
QJsonObject decodeWithOfficialSdk(const QByteArray& file, QString* failure)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        *failure = QStringLiteral("node is not installed (scripts/install-deps installs it)");
        return {};
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ride.fit"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
        *failure = QStringLiteral("cannot write ") + path;
        return {};
    }
    // Flushes the bytes to disk before the other process reads the file.
    out.close();
    QProcess process;
    process.start(node, {QStringLiteral(VELTRANO_FIT_DECODER), path, QStringLiteral(VELTRANO_FITSDK_DIR)});
    // Also false when node could not be started. The limit is two minutes.
    if (!process.waitForFinished(120000)) {
        *failure = QStringLiteral("the decoder did not finish");
        return {};
    }
    const QByteArray output = process.readAllStandardOutput();
    // A crash and a non-zero exit both count as failure, and both output streams go into the
    // message because either may hold the reason.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *failure = QStringLiteral("the decoder failed (%1): %2 %3")
                       .arg(process.exitCode())
                       .arg(QString::fromUtf8(output), QString::fromUtf8(process.readAllStandardError()));
        return {};
    }
    return QJsonDocument::fromJson(output).object();
}

// A kind that the file does not contain gives an empty array, so tests can compare its size with
// zero.
QJsonArray messages(const QJsonObject& decoded, const char* kind)
{
    return decoded[QStringLiteral("messages")][QLatin1String(kind)].toArray();
}

// A missing field fails the test but does not stop it, and the call returns -1. Fields that may be
// absent are therefore checked with contains instead.
qint64 field(const QJsonValue& message, const char* name)
{
    const QJsonValue value = message[QLatin1String(name)];
    EXPECT_TRUE(value.isDouble()) << name << " missing";
    return value.toInteger(-1);
}

// A missing field gives an empty string, which matches none of the expected names.
QString text(const QJsonValue& message, const char* name) { return message[QLatin1String(name)].toString(); }

// The summary fields as the file carries them (clamped to the field widths).
void expectSummary(const QJsonValue& message, const SampleSummary& s)
{
    // The largest value of each width means invalid, so real values stop one below it: 65534 and
    // 254. Both lambdas dereference the optional, so the summary must have power, heart rate and
    // cadence.
    const auto u16 = [](std::optional<int> v) { return std::min(*v, 65534); };
    const auto u8 = [](std::optional<int> v) { return std::min(*v, 254); };
    EXPECT_EQ(field(message, "avgPower"), u16(s.avgPower));
    EXPECT_EQ(field(message, "maxPower"), u16(s.maxPower));
    EXPECT_EQ(field(message, "avgHeartRate"), u8(s.avgHeartRate));
    EXPECT_EQ(field(message, "maxHeartRate"), u8(s.maxHeartRate));
    EXPECT_EQ(field(message, "avgCadence"), u8(s.avgCadence));
    EXPECT_EQ(field(message, "maxCadence"), u8(s.maxCadence));
    EXPECT_EQ(field(message, "normalizedPower"), u16(s.normalizedPower));
    // Compared without a clamp, unlike the fields above.
    EXPECT_EQ(field(message, "totalWork"), s.workJ);
}

} // namespace

// Fractions are cut off, not rounded: 1.999 seconds after the epoch is 1. Instants before the
// epoch give 0 and those beyond 32 bits give the largest value, so neither wraps around.
TEST(FITActivity, TimestampCountsWholeSecondsFromTheFitEpoch)
{
    EXPECT_EQ(FIT::timestamp(FIT::epoch), 0u);
    EXPECT_EQ(FIT::timestamp(FIT::epoch - 1), 0u);
    EXPECT_EQ(FIT::timestamp(utc("1970-01-01T00:00:00Z")), 0u);
    EXPECT_EQ(FIT::timestamp(FIT::epoch + 1.999), 1u);
    EXPECT_EQ(FIT::timestamp(utc("2024-01-01T00:00:00Z")), 1073001600u);
    EXPECT_EQ(FIT::timestamp(FIT::epoch + 1e12), 0xFFFFFFFFu);
}

// Fixes the bytes of the smallest ride with a sample. The file_id definition takes 21 bytes, 6
// plus 3 for each of 5 fields, and its data 14. The last four data bytes, 80 b4 f4 3f, are
// 0x3FF4B480 or 1073001600, the timestamp of 2024-01-01 with the low byte first.
TEST(FITActivity, GoldenStartAndEnd)
{
    const RideRecorder ride = recorderOf(utc("2024-01-01T00:00:00Z"), 1, {Sample{0, 250, 90, 140}}, {Lap{0, 0, 250}});
    const QByteArray file = FIT::encodeActivity(ride, serial, QTimeZone::utc());
    const QByteArray header = file.left(14);
    EXPECT_EQ(header.left(4), QByteArray::fromHex("0e205408")) << "size, protocol 2.0, profile 21.32";
    // The size in the header counts the data alone, without the 14 header bytes and the 2 bytes of
    // the file CRC.
    EXPECT_EQ(header.mid(4, 4), FITWriter::le(quint32(file.size() - 16), 4));
    EXPECT_EQ(header.mid(8, 4), QByteArray(".FIT"));
    // The header has a CRC of its own over its first 12 bytes, stored in the last two.
    EXPECT_EQ(header.mid(12, 2), FITWriter::le(FIT::crc16(header.left(12)), 2));
    // file_id first: definition, then type activity, manufacturer 255, product 1, serial, time created.
    EXPECT_EQ(file.mid(14, 21 + 14).toHex(' '),
              QByteArray::fromHex("40 00 00 0000 05  00 01 00  01 02 84  02 02 84  03 04 8c  04 04 86"
                                  "00  04  ff00  0100  78563412  80b4f43f").toHex(' '));
    // The activity message closes the data, followed by the file CRC.
    EXPECT_EQ(quint8(file.at(file.size() - 2 - 18)), 0x06);
    // The CRC is stored low byte first. For that reason the CRC over the whole file, its own two
    // bytes included, comes out as 0 in the next check.
    EXPECT_EQ(FIT::crc16(file.left(file.size() - 2)), quint16(quint8(file.at(file.size() - 2)) | quint8(file.back()) << 8));
    EXPECT_EQ(FIT::crc16(file), 0);
}

// Compares each kind of message with the recorder's own data, so a wrong scale, offset or field
// number shows as a wrong value in the decoder's output.
TEST(FITActivity, OfficialDecoderReadsTheRide)
{
    const RideRecorder ride = sampleRide();
    const QByteArray file = FIT::encodeActivity(ride, serial, QTimeZone("Europe/Berlin"));
    QString failure;
    const QJsonObject decoded = decodeWithOfficialSdk(file, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(decoded[QStringLiteral("integrity")].toBool());
    ASSERT_TRUE(decoded[QStringLiteral("errors")].toArray().isEmpty());

    const qint64 start = FIT::timestamp(ride.startDate());
    // The end follows the elapsed 125 seconds, not the last sample at 119.
    const qint64 end = start + 125;

    const QJsonArray fileIds = messages(decoded, "fileIdMesgs");
    ASSERT_EQ(fileIds.size(), 1);
    EXPECT_EQ(text(fileIds[0], "type"), QStringLiteral("activity"));
    EXPECT_EQ(text(fileIds[0], "manufacturer"), QStringLiteral("development"));
    EXPECT_EQ(field(fileIds[0], "product"), 1);
    EXPECT_EQ(field(fileIds[0], "serialNumber"), serial);
    EXPECT_EQ(field(fileIds[0], "timeCreated"), start);
    const QJsonArray devices = messages(decoded, "deviceInfoMesgs");
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(field(devices[0], "serialNumber"), serial);
    EXPECT_EQ(field(devices[0], "softwareVersion"), 100);

    // One record per sample, at start + t, clamped to the field widths.
    const QJsonArray records = messages(decoded, "recordMesgs");
    // Stops here on a wrong count, because the loop uses one index for both lists. After the pause
    // index and time differ: index 60 is the sample at 70.
    ASSERT_EQ(records.size(), qsizetype(ride.samples().size()));
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Sample& sample = ride.samples()[std::size_t(i)];
        EXPECT_EQ(field(records[i], "timestamp"), start + sample.t);
        EXPECT_EQ(field(records[i], "power"), std::min(*sample.power, 65534));
        EXPECT_EQ(field(records[i], "cadence"), 90);
        if (sample.hr)
            EXPECT_EQ(field(records[i], "heartRate"), std::min(*sample.hr, 254));
        else
            EXPECT_FALSE(records[i].toObject().contains(QStringLiteral("heartRate"))) << "invalid value";
    }

    // Timer start, stop and start around the pause, stop at the end.
    const QJsonArray events = messages(decoded, "eventMesgs");
    // The stop comes one second after the last sample before the gap, 59 + 1, and the start at the
    // first sample after it. The paused tail adds no pair of its own: the last stop is simply at
    // the end.
    const std::pair<qint64, const char*> expectedEvents[] = {
        {start, "start"}, {start + 60, "stopAll"}, {start + 70, "start"}, {end, "stopAll"}};
    ASSERT_EQ(events.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text(events[i], "event"), QStringLiteral("timer"));
        EXPECT_EQ(text(events[i], "eventType"), QLatin1String(expectedEvents[i].second));
        EXPECT_EQ(field(events[i], "timestamp"), expectedEvents[i].first);
    }

    // Laps span wall-clock time; their timer time counts recorded seconds only.
    const auto entries = Stats::lapSamples(ride);
    const QJsonArray laps = messages(decoded, "lapMesgs");
    ASSERT_EQ(laps.size(), 2);
    // Lap 0 spans 90 seconds less the 10 of the pause. Lap 1 spans 35, but its samples end at 119,
    // which leaves 30.
    const qint64 lapBounds[][3] = {{0, 90, 80}, {90, 125, 30}}; // startT, endT, recorded seconds
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(field(laps[i], "messageIndex"), i);
        EXPECT_EQ(field(laps[i], "startTime"), start + lapBounds[i][0]);
        EXPECT_EQ(field(laps[i], "timestamp"), start + lapBounds[i][1]);
        // The decoder output has these times in milliseconds: 90000 and 35000 here, 80000 and
        // 30000 of timer time below.
        EXPECT_EQ(field(laps[i], "totalElapsedTime"), (lapBounds[i][1] - lapBounds[i][0]) * 1000);
        EXPECT_EQ(field(laps[i], "totalTimerTime"), lapBounds[i][2] * 1000);
        EXPECT_EQ(text(laps[i], "sport"), QStringLiteral("cycling"));
        EXPECT_EQ(text(laps[i], "subSport"), QStringLiteral("indoorCycling"));
        expectSummary(laps[i], SampleSummary(entries[std::size_t(i)].samples));
    }

    const QJsonArray sessions = messages(decoded, "sessionMesgs");
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(field(sessions[0], "startTime"), start);
    EXPECT_EQ(field(sessions[0], "timestamp"), end);
    EXPECT_EQ(field(sessions[0], "totalElapsedTime"), 125000);
    EXPECT_EQ(field(sessions[0], "totalTimerTime"), 110000) << "the pause is not timer time";
    EXPECT_EQ(field(sessions[0], "numLaps"), 2);
    EXPECT_EQ(field(sessions[0], "firstLapIndex"), 0);
    // Taken over all samples, so the clamped 70000 W and 255 bpm show up in the maxima of the
    // session as well as in those of lap 1.
    expectSummary(sessions[0], SampleSummary(ride.samples()));

    // Summer time began during the ride: the offset at its end is two hours.
    const QJsonArray activities = messages(decoded, "activityMesgs");
    ASSERT_EQ(activities.size(), 1);
    EXPECT_EQ(field(activities[0], "timestamp"), end);
    EXPECT_EQ(field(activities[0], "totalTimerTime"), 110000);
    EXPECT_EQ(field(activities[0], "numSessions"), 1);
    // An offset taken at the start of the ride would give one hour, 3600, instead.
    EXPECT_EQ(field(activities[0], "localTimestamp"), end + 7200);
}

// A value that cannot be computed is left out of the decoded message, whereas times and work are
// present as 0.
TEST(FITActivity, RideWithoutSamplesOrWithEmptyLapsStaysValid)
{
    // No samples: no record and no record definition; a lap without samples
    // has no timer time, no averages and no work.
    const RideRecorder empty = recorderOf(FIT::epoch - 10, 30, {}, {Lap{0, 0, std::nullopt}, Lap{1, 10, std::nullopt}});
    const QByteArray file = FIT::encodeActivity(empty, 1, QTimeZone::utc());
    // These five bytes would open the definition of the record message: local number 3, global
    // number 20.
    EXPECT_EQ(file.indexOf(QByteArray::fromHex("43 00 00 14 00")), -1);
    QString failure;
    const QJsonObject decoded = decodeWithOfficialSdk(file, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_TRUE(messages(decoded, "recordMesgs").isEmpty());
    const QJsonArray laps = messages(decoded, "lapMesgs");
    ASSERT_EQ(laps.size(), 2);
    EXPECT_EQ(field(laps[0], "startTime"), 0) << "a start before the FIT epoch is 0";
    EXPECT_EQ(field(laps[0], "totalTimerTime"), 0);
    EXPECT_EQ(field(laps[0], "totalWork"), 0);
    EXPECT_FALSE(laps[0].toObject().contains(QStringLiteral("avgPower")));
    EXPECT_FALSE(laps[0].toObject().contains(QStringLiteral("normalizedPower")));
    // Just the start and the stop of the whole ride; without samples there is no gap to report.
    EXPECT_EQ(messages(decoded, "eventMesgs").size(), 2);
    // The end is counted from the start already raised to 0, so it is 0 + 30. The real instant
    // would be 20 seconds after the epoch.
    EXPECT_EQ(field(messages(decoded, "activityMesgs")[0], "localTimestamp"), 30);
}

// Samples at 0 to 99 follow each other without a jump, so no pause events appear between start and
// stop. The lap without an index and the samples without cadence or heart rate must encode too.
TEST(FITActivity, UnbrokenRideHasOnlyTheOuterTimerEvents)
{
    std::vector<Sample> samples;
    for (qint64 t = 0; t < 100; ++t)
        samples.push_back(Sample{t, 150, std::nullopt, std::nullopt});
    const RideRecorder ride = recorderOf(utc("2024-06-01T10:00:00Z"), 100, samples, {Lap{std::nullopt, 0, std::nullopt}});
    QString failure;
    const QJsonObject decoded = decodeWithOfficialSdk(FIT::encodeActivity(ride, 7, QTimeZone::utc()), &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(messages(decoded, "eventMesgs").size(), 2);
    EXPECT_EQ(messages(decoded, "recordMesgs").size(), 100);
    EXPECT_FALSE(messages(decoded, "recordMesgs")[0].toObject().contains(QStringLiteral("cadence")));
}

TEST(FITActivity, RideFromTheRecorderDecodes)
{
    // Ridden through the recorder: a manual pause, a higher intensity, a timer
    // that fell behind (a gap) and a segment change, then ended by the rider.
    const Timeline timeline{{Segment::make(QStringLiteral("Warm up"), 60, 150, 170, std::nullopt, std::nullopt,
                                           std::nullopt, false, false, std::nullopt, false, false),
                             Segment::make(QStringLiteral("Work"), 300, 240, 260, std::nullopt, std::nullopt,
                                           std::nullopt, true, false, std::nullopt, false, false)}};
    const Instant startDate = utc("2024-07-01T08:00:00Z");
    RideRecorder ride = RideRecorder(QStringLiteral("r1"), startDate, timeline).start();
    const SensorReading reading{220, 90, 145};
    qint64 second = 1;
    // Ticks once for each second up to and including last. The counter lives outside the lambda,
    // so the next call goes on where this one stopped. The extra 0.2 keeps each tick clear of the
    // boundary between two seconds.
    const auto rideUntil = [&](qint64 last) {
        for (; second <= last; ++second)
            ride = std::move(ride).tick(reading, startDate + double(second) + 0.2);
    };
    // Tick n records the second n - 1, so these 40 ticks give the samples 0 to 39.
    rideUntil(40);
    ride = ride.togglePause();
    // The clock goes on while the ride is paused: ticks 41 to 50 record nothing.
    rideUntil(50);
    ride = ride.togglePause().adjustIntensity(1);
    rideUntil(80);
    // Ticks 81 to 89 never come. The samples jump from 79 to 89, which must read like a pause.
    second = 90; // the timer fell behind
    rideUntil(130);
    ride = ride.end();
    // The second lap is read by index below.
    ASSERT_EQ(ride.laps().size(), 2u);

    QString failure;
    const QJsonObject decoded = decodeWithOfficialSdk(FIT::encodeActivity(ride, 99, QTimeZone::utc()), &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const qint64 start = FIT::timestamp(startDate);
    const qint64 end = start + ride.elapsed();
    // One record for each moving second; neither the pause nor the gap is filled with records.
    EXPECT_EQ(messages(decoded, "recordMesgs").size(), ride.movingSeconds());
    QList<std::pair<qint64, QString>> events;
    for (const QJsonValue& event : messages(decoded, "eventMesgs"))
        events.append({field(event, "timestamp") - start, text(event, "eventType")});
    // The pause stops the timer at 40 and starts it at 50. The gap stops it at 80, one after the
    // last sample, and starts it at 89.
    const QList<std::pair<qint64, QString>> expected = {
        {0, QStringLiteral("start")}, {40, QStringLiteral("stopAll")}, {50, QStringLiteral("start")},
        {80, QStringLiteral("stopAll")}, {89, QStringLiteral("start")}, {ride.elapsed(), QStringLiteral("stopAll")}};
    EXPECT_EQ(events, expected);
    const QJsonArray laps = messages(decoded, "lapMesgs");
    ASSERT_EQ(laps.size(), 2);
    EXPECT_EQ(field(laps[1], "startTime"), start + ride.laps()[1].startT);
    EXPECT_EQ(field(laps[1], "timestamp"), end);
    // The seconds of the pause and the gap belong to neither lap, and no recorded second is
    // counted in both.
    EXPECT_EQ(field(laps[0], "totalTimerTime") + field(laps[1], "totalTimerTime"), ride.movingSeconds() * 1000);
    const QJsonValue session = messages(decoded, "sessionMesgs")[0];
    EXPECT_EQ(field(session, "totalElapsedTime"), ride.elapsed() * 1000);
    EXPECT_EQ(field(session, "totalTimerTime"), ride.movingSeconds() * 1000);
    // The reading is the same on each tick, so paused or missed seconds counted as 0 W would pull
    // this below 220.
    EXPECT_EQ(field(session, "avgPower"), 220);
    EXPECT_EQ(field(messages(decoded, "activityMesgs")[0], "localTimestamp"), end);
}

// Reaches the limits of 64-bit times and int watts, where plain subtraction or addition in the
// encoder would overflow.
TEST(FITActivity, DamagedTimesAndWattsSaturateIntoTheirFields)
{
    // A checkpoint read back may hold any 64-bit time and any int watts; the
    // file stays valid and the gaps, times and spans saturate instead of wrapping.
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 invalid = -1; // a time at the end of the 32-bit range is the field's invalid value
    const Instant startDate = utc("2024-01-01T00:00:00Z");
    const qint64 start = FIT::timestamp(startDate);
    struct Case {
        const char* what;
        std::vector<Sample> samples;
        std::vector<Lap> laps;
        QList<std::pair<qint64, QString>> events; // offsets from start
        qint64 firstLapSpan; // total_elapsed_time in milliseconds
    };
    // In the first case the least time lands on the start of the ride and the most on the invalid
    // value, so the restart has no readable time. The lap from the least time to 10 is too long
    // for 32 bits of milliseconds. In the second case the times are ordinary, 0 and 1, so there is
    // no gap and the lap lasts 10000 ms.
    const Case cases[] = {
        {"from the least time to the most",
         {Sample{least, 200, 90, 140}, Sample{most, 210, 90, 140}},
         {Lap{0, least, 200}},
         {{0, QStringLiteral("start")}, {0, QStringLiteral("stopAll")}, {invalid, QStringLiteral("start")},
          {10, QStringLiteral("stopAll")}},
         invalid},
        {"the most and least watts",
         {Sample{0, std::numeric_limits<int>::max(), 90, 140}, Sample{1, std::numeric_limits<int>::min(), 90, 140}},
         {Lap{0, 0, 200}},
         {{0, QStringLiteral("start")}, {10, QStringLiteral("stopAll")}},
         10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RideRecorder ride = recorderOf(startDate, 10, c.samples, c.laps);
        QString failure;
        const QJsonObject decoded = decodeWithOfficialSdk(FIT::encodeActivity(ride, serial, QTimeZone::utc()), &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        // Unlike field(), accepts a missing value and turns it into -1, which the cases expect for
        // invalid times. The start is subtracted from timestamps alone; a span stays in
        // milliseconds.
        const auto offset = [&](const QJsonValue& message, const char* name) {
            const QJsonValue value = message[QLatin1String(name)];
            return value.isDouble() ? value.toInteger() - (QLatin1String(name) == QLatin1String("timestamp") ? start : 0)
                                    : invalid;
        };
        QList<std::pair<qint64, QString>> events;
        for (const QJsonValue& event : messages(decoded, "eventMesgs"))
            events.append({offset(event, "timestamp"), text(event, "eventType")});
        EXPECT_EQ(events, c.events);
        // A sample with an unusable time or wattage still gets its record.
        EXPECT_EQ(messages(decoded, "recordMesgs").size(), qsizetype(c.samples.size()));
        const QJsonArray laps = messages(decoded, "lapMesgs");
        ASSERT_EQ(laps.size(), 1);
        EXPECT_EQ(offset(laps[0], "totalElapsedTime"), c.firstLapSpan);
    }
}
