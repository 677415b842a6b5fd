/*
 * Translates a recorded ride into FIT messages and hands them to FITWriter, which does the byte
 * layout. encodeActivity() fixes the start time once, and the other times are ride seconds added
 * to it through at(), so records, laps and session share one time base. Helpers bring values into
 * the width of their field first, because the writer does no range checks and a stored ride may
 * hold extreme numbers. The laps are written before the session, which needs their count.
 */
#include "files/FITActivity.h"

#include "base/Saturating.h"
#include "files/FITWriter.h"
#include "ride/RideRecorder.h"
#include "ride/Stats.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <optional>

namespace veltrano::FIT {

namespace {

// Local message numbers: each message kind has its own, so each definition is written once.
enum Local : quint8 { fileIdLocal, deviceInfoLocal, eventLocal, recordLocal, lapLocal, sessionLocal, activityLocal };
// Global message numbers of the profile.
enum Global : quint16 { fileIdGlobal = 0, lapGlobal = 19, recordGlobal = 20, eventGlobal = 21, deviceInfoGlobal = 23,
                        sessionGlobal = 18, activityGlobal = 34 };

constexpr quint32 uint32Max = 0xFFFFFFFFu;

// Negative values become 0 and values past 32 bits become the maximum, where a plain cast would
// wrap to an unrelated number.
quint32 clamp32(qint64 value) { return quint32(std::clamp<qint64>(value, 0, uint32Max)); }

// start + x, with x kept to the 32-bit range and the sum saturating there too.
quint32 at(quint32 start, qint64 offset) { return clamp32(qint64(start) + std::clamp<qint64>(offset, 0, uint32Max)); }

quint32 milliseconds(qint64 seconds)
{
    if (seconds <= 0)
        return 0;
    // The largest count of seconds that still fits is 4294967, giving 4294967000 ms. From 4294968
    // on the product would pass 32 bits, so the result saturates.
    return seconds >= qint64(uint32Max / 1000) + 1 ? uint32Max : quint32(seconds * 1000);
}

std::optional<quint16> u16(const std::optional<int>& value)
{
    if (!value)
        return std::nullopt;
    // The top is 65534 because 65535 is the invalid value of a uint16 field; a real but huge
    // reading must not turn into "no value". An absent value stays absent, and FITValue writes it
    // as invalid.
    return quint16(std::clamp(*value, 0, 65534));
}

std::optional<quint8> u8(const std::optional<int>& value)
{
    if (!value)
        return std::nullopt;
    // The same rule for one byte: 255 means invalid, so a reading of 300 is written as 254.
    return quint8(std::clamp(*value, 0, 254));
}

quint16 count16(qint64 value) { return quint16(std::clamp<qint64>(value, 0, 65535)); }

enum class EventType : quint8 { start = 0, stop = 1, stopAll = 4 };

void writeEvent(FITWriter& writer, quint32 time, EventType type)
{
    writer.write(eventLocal, eventGlobal,
                 {{253, FITValue::uint32(time)}, {0, FITValue::enum8(0)}, {1, FITValue::enum8(quint8(type))}});
}

void writeHeaderMessages(FITWriter& writer, quint32 start, quint32 serial)
{
    // file_id comes first because FIT readers look there for the kind of file.
    writer.write(fileIdLocal, fileIdGlobal,
                 {{0, FITValue::enum8(4)},
                  {1, FITValue::uint16(manufacturerDevelopment)},
                  {2, FITValue::uint16(product)},
                  {3, FITValue::uint32z(serial)},
                  {4, FITValue::uint32(start)}});
    writer.write(deviceInfoLocal, deviceInfoGlobal,
                 {{253, FITValue::uint32(start)},
                  {0, FITValue::uint8(0)},
                  {2, FITValue::uint16(manufacturerDevelopment)},
                  {3, FITValue::uint32z(serial)},
                  {4, FITValue::uint16(product)},
                  {5, FITValue::uint16(100)}});
    // This opens the timer; encodeActivity() closes it with the stopAll event after the laps.
    writeEvent(writer, start, EventType::start);
}

void writeRecords(FITWriter& writer, const RideRecorder& recorder, quint32 start)
{
    const SampleList& samples = recorder.samples();
    const std::size_t count = samples.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Sample& sample = samples[i];
        // Sensors without a reading still get their field, written as invalid. The field list is
        // thus the same for each sample, the definition is written once, and a record stays at
        // nine bytes: one header byte and 4 + 2 + 1 + 1 of data.
        writer.write(recordLocal, recordGlobal,
                     {{253, FITValue::uint32(at(start, sample.t))},
                      {7, FITValue::uint16(u16(sample.power))},
                      {4, FITValue::uint8(u8(sample.cadence))},
                      {3, FITValue::uint8(u8(sample.hr))}});
        // The last sample has no successor to compare with; the final stop is written by
        // encodeActivity().
        if (i + 1 < count) {
            // Any stored time may be read back: the gap and the second after
            // this sample saturate rather than wrap.
            const qint64 next = samples[i + 1].t;
            // Samples one second apart are continuous riding. Samples at 10 and 15 give a stop at
            // 11, the end of the last recorded second, and a start at 15. Equal or backward times
            // give a difference below 2 and no events.
            if (saturatingSubtract(next, sample.t) >= 2) {
                writeEvent(writer, at(start, saturatingAdd(sample.t, 1)), EventType::stopAll);
                writeEvent(writer, at(start, next), EventType::start);
            }
        }
    }
}

void writeLap(FITWriter& writer, qint64 index, const SampleSummary& s, qint64 startT, qint64 endT, quint32 start)
{
    // Field 7 is the span from the lap's start to its end, pauses included, while field 8 takes
    // the seconds of the sample summary. A lap from 60 to 180 with a summary of 100 seconds gives
    // 120000 and 100000 ms. An end before the start gives 0.
    writer.write(lapLocal, lapGlobal,
                 {{254, FITValue::uint16(count16(index))},
                  {253, FITValue::uint32(at(start, endT))},
                  {0, FITValue::enum8(9)},
                  {1, FITValue::enum8(quint8(EventType::stop))},
                  {2, FITValue::uint32(at(start, startT))},
                  {7, FITValue::uint32(milliseconds(saturatingSubtract(endT, startT)))},
                  {8, FITValue::uint32(milliseconds(s.seconds))},
                  {25, FITValue::enum8(2)},
                  {39, FITValue::enum8(6)},
                  {19, FITValue::uint16(u16(s.avgPower))},
                  {20, FITValue::uint16(u16(s.maxPower))},
                  {15, FITValue::uint8(u8(s.avgHeartRate))},
                  {16, FITValue::uint8(u8(s.maxHeartRate))},
                  {17, FITValue::uint8(u8(s.avgCadence))},
                  {18, FITValue::uint8(u8(s.maxCadence))},
                  {33, FITValue::uint16(u16(s.normalizedPower))},
                  {41, FITValue::uint32(clamp32(s.workJ))}});
}

// One lap message per lap of the recorder, each summing up the samples of the
// lap as Stats::lapSamples groups them; returns how many. In a recorder that is
// not damaged, laps and samples are in time order, so the samples of a lap
// follow one another: their run is found by binary search and summed up where
// it lies.
std::size_t writeLaps(FITWriter& writer, const RideRecorder& recorder, quint32 start)
{
    const LapList& laps = recorder.laps();
    const SampleList& samples = recorder.samples();
    // A lap ends where the next begins, and the last one ends with the ride: starts at 0, 60 and
    // 150 in a ride of 200 seconds end at 60, 150 and 200.
    const auto endOf = [&](std::size_t i) { return i + 1 < laps.size() ? laps[i + 1].startT : recorder.elapsed(); };

    // Equal neighbours count as ordered, so repeated times do not force the slower path.
    const bool lapsOrdered = std::is_sorted(laps.begin(), laps.end(), [](const Lap& a, const Lap& b) { return a.startT < b.startT; });
    const bool samplesOrdered =
        std::is_sorted(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.t < b.t; });
    // Binary search gives meaningful runs only on ordered data, so a disordered ride takes its
    // groups from Stats instead.
    if (!lapsOrdered || !samplesOrdered) {
        const std::vector<Stats::LapSamples> entries = Stats::lapSamples(recorder);
        for (std::size_t i = 0; i < entries.size(); ++i)
            writeLap(writer, qint64(i), SampleSummary(entries[i].samples), entries[i].lap.startT, endOf(i), start);
        return entries.size();
    }

    // The index of the first sample at or after t.
    const auto firstFrom = [&samples](qint64 t) {
        // Samples before low are earlier than t, and those from high on are at or after it. When
        // both meet, that is the answer, or samples.size() if no sample is late enough.
        std::size_t low = 0;
        std::size_t high = samples.size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (samples[middle].t < t)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    for (std::size_t i = 0; i < laps.size(); ++i) {
        // The run is half open, so a sample on a boundary belongs to the later lap. Samples at 0,
        // 1, 2, 5 and 6 with laps starting at 0 and 5 give the index runs 0 to 3 and 3 to 5, each
        // without its end. A lap without samples gets an empty run.
        const std::size_t from = firstFrom(laps[i].startT);
        const std::size_t to = std::max(from, i + 1 < laps.size() ? firstFrom(laps[i + 1].startT) : samples.size());
        writeLap(writer, qint64(i), SampleSummary(samples, from, to), laps[i].startT, endOf(i), start);
    }
    return laps.size();
}

void writeSession(FITWriter& writer, const RideRecorder& recorder, quint32 start, quint32 end, std::size_t laps)
{
    // The session is summed up from the samples themselves, since averages and normalized power
    // cannot be had by adding up laps.
    const SampleSummary s(recorder.samples());
    writer.write(sessionLocal, sessionGlobal,
                 {{254, FITValue::uint16(0)},
                  {253, FITValue::uint32(end)},
                  {0, FITValue::enum8(8)},
                  {1, FITValue::enum8(quint8(EventType::stop))},
                  {2, FITValue::uint32(start)},
                  {5, FITValue::enum8(2)},
                  {6, FITValue::enum8(6)},
                  {7, FITValue::uint32(milliseconds(recorder.elapsed()))},
                  {8, FITValue::uint32(milliseconds(recorder.movingSeconds()))},
                  {25, FITValue::uint16(0)},
                  {26, FITValue::uint16(count16(qint64(laps)))},
                  {20, FITValue::uint16(u16(s.avgPower))},
                  {21, FITValue::uint16(u16(s.maxPower))},
                  {16, FITValue::uint8(u8(s.avgHeartRate))},
                  {17, FITValue::uint8(u8(s.maxHeartRate))},
                  {18, FITValue::uint8(u8(s.avgCadence))},
                  {19, FITValue::uint8(u8(s.maxCadence))},
                  {34, FITValue::uint16(u16(s.normalizedPower))},
                  {48, FITValue::uint32(clamp32(s.workJ))}});
}

} // namespace

quint32 timestamp(Instant date)
{
    const double seconds = std::floor(date - epoch);
    if (!(seconds > 0)) // before the epoch, or not a number
        return 0;
    // The comparison comes before the cast, as converting a double beyond the range is undefined.
    // A date 12.9 seconds after the epoch gives 12.
    return seconds >= double(uint32Max) ? uint32Max : quint32(seconds);
}

QByteArray encodeActivity(const RideRecorder& recorder, quint32 serial, const QTimeZone& timeZone)
{
    const quint32 start = timestamp(recorder.startDate());
    const quint32 end = at(start, recorder.elapsed());
    FITWriter writer;
    // The records take nine bytes a second; the other messages fit in the rest.
    writer.reserve(qsizetype(9 * recorder.samples().size()) + 4096);

    writeHeaderMessages(writer, start, serial);
    writeRecords(writer, recorder, start);

    const std::size_t laps = writeLaps(writer, recorder, start);

    writeEvent(writer, end, EventType::stopAll);
    writeSession(writer, recorder, start, end, laps);

    // The zone is asked about the end of the ride, so a clock change on the way counts with its
    // later offset.
    const Instant endInstant = recorder.startDate() + double(recorder.elapsed());
    const int offset = timeZone.offsetFromUtc(dateTimeFromInstant(endInstant));
    // The offset is in seconds and negative west of UTC, so the local time is summed in 64 bits
    // and then clamped; two hours east adds 7200.
    writer.write(activityLocal, activityGlobal,
                 {{253, FITValue::uint32(end)},
                  {0, FITValue::uint32(milliseconds(recorder.movingSeconds()))},
                  {1, FITValue::uint16(1)},
                  {2, FITValue::enum8(0)},
                  {3, FITValue::enum8(26)},
                  {4, FITValue::enum8(quint8(EventType::stop))},
                  {5, FITValue::uint32(clamp32(qint64(end) + offset))}});

    // The move selects the overload that gives away its buffer, so the records are not copied and
    // the writer must not be used afterwards.
    return std::move(writer).file(profileVersion);
}

} // namespace veltrano::FIT
