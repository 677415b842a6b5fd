// Goals: saving and loading an "uploads.json" of 500 jobs under 10 ms each;
// writing the FIT file of a 4-hour ride under 2 ms.

#include "files/FITActivity.h"
#include "files/FITWriter.h"
#include "ride/RideRecorder.h"
#include "ride/RideStore.h"
#include "files/UploadQueue.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace veltrano;

namespace {

UploadQueue queueOf(int count)
{
    UploadQueue queue;
    for (int i = 0; i < count; ++i) {
        // The counter fills the last four digits with leading zeros, so each id is distinct and
        // keeps the 36-character UUID length for counts up to 10000.
        const QString id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728%1").arg(i, 4, 10, QLatin1Char('0'));
        // Enqueue and record hand back the resulting queue, so it must be assigned each time. Of
        // 500 jobs, the 250 with an even index also get an upload result recorded.
        queue = queue.enqueue(id, QStringLiteral("user_1234/") + id + QStringLiteral(".fit"), QStringLiteral("user_1234"),
                              QStringLiteral("user_1234"), 725760000 + i, i % 3 == 0);
        if (i % 2 == 0)
            queue = queue.record(id, 201, std::nullopt,
                                 UploadResult{QStringLiteral("act-%1").arg(i), QStringLiteral("w-%1").arg(i), true},
                                 std::nullopt, 725760000 + i);
    }
    return queue;
}

} // namespace

static void SaveQueue500(benchmark::State& state)
{
    // Declared before the store so that the folder outlives it; QTemporaryDir removes the folder
    // and its files at the end.
    QTemporaryDir folder;
    const RideStore store(folder.path());
    const UploadQueue queue = queueOf(500);
    for (auto _ : state) {
        if (!store.saveQueue(queue).ok())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(SaveQueue500)->Unit(benchmark::kMillisecond);

static void LoadQueue500(benchmark::State& state)
{
    QTemporaryDir folder;
    const RideStore store(folder.path());
    // Saved once before the timing starts. An error reported here, ahead of the loop, makes the
    // loop run no passes.
    if (!store.saveQueue(queueOf(500)).ok())
        state.SkipWithError("save failed");
    for (auto _ : state) {
        const UploadQueue queue = store.loadQueue();
        if (queue.jobs.size() != 500)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(queue);
    }
}
BENCHMARK(LoadQueue500)->Unit(benchmark::kMillisecond);

static void WriteRecords4Hours(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh writer for each pass, because file() is called on it as an rvalue at the end.
        // The time thus covers adding all 14,400 records and finishing the file.
        FITWriter writer;
        for (quint32 t = 0; t < 4 * 3600; ++t)
            writer.write(3, 20,
                         {{253, FITValue::uint32(1000000000 + t)}, {7, FITValue::uint16(quint16(200 + t % 50))},
                          {4, FITValue::uint8(90)}, {3, FITValue::uint8(140)}});
        benchmark::DoNotOptimize(std::move(writer).file(2132));
    }
}
BENCHMARK(WriteRecords4Hours)->Unit(benchmark::kMillisecond);

static void EncodeQueue500(benchmark::State& state)
{
    // Encoding alone, without the disk: set against SaveQueue500, which saves a queue of the same
    // content, it shows how much of a save goes into the JSON.
    const UploadQueue queue = queueOf(500);
    for (auto _ : state)
        benchmark::DoNotOptimize(queue.toJson());
}
BENCHMARK(EncodeQueue500)->Unit(benchmark::kMillisecond);

static void EncodeActivity4Hours(benchmark::State& state)
{
    // Four hours of riding with a short pause every ten minutes and a lap each.
    RideRecorder::Fields fields;
    fields.rideID = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    fields.startDate = 725760000;
    fields.state = RideState::finished();
    qint64 t = 0;
    for (int lap = 0; lap < 24; ++lap) {
        fields.laps.push_back(Lap{lap, t, 200});
        for (int second = 0; second < 600; ++second, ++t)
            fields.samples.push_back(Sample{t, 180 + int(t % 60), 85 + int(t % 10), 130 + int(t % 20)});
        // The clock moves on 15 seconds without samples, so lap 1 starts at 615. After 24 laps
        // elapsed is 14,760 while the samples, and so the moving seconds, number 14,400.
        t += 15;
    }
    fields.elapsed = t;
    fields.movingSeconds = qint64(fields.samples.size());
    // The fields are moved away here, so the sample count has to be read before this.
    const RideRecorder ride(std::move(fields));
    for (auto _ : state)
        benchmark::DoNotOptimize(FIT::encodeActivity(ride, 12345, QTimeZone::utc()));
}
BENCHMARK(EncodeActivity4Hours)->Unit(benchmark::kMillisecond);
