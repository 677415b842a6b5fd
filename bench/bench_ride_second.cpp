// One second of a running ride on the main thread: the sensors' reading, the
// recorder's tick and its store (compared with the one it replaces), the trainer
// controller and the strip state every display reads. Measured as the values
// alone and through the ride session's tick on the Bluetooth manager over
// simulated devices.
//
// Goal: under 20 us per second at hour 4; the checkpoint written every tenth
// second is measured on its own (bench_recorder).

#include "BenchApplication.h"
#include "ble/SensorReadings.h"
#include "ble/TrainerControl.h"
#include "bluetooth/Bluetooth.h"
#include "platform/FakeHotkeyRegistrar.h"
#include "platform/FakePowerEvents.h"
#include "platform/ManualClock.h"
#include "platform/Preferences.h"
#include "platform/SimCentral.h"
#include "ride/RideSession.h"
#include "ride/RideStore.h"
#include "ride/StripState.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace veltrano;

namespace {

constexpr Instant kStart = 725760000;
const QString kTrainer = QStringLiteral("AA:00:00:00:00:01");
const QString kStrap = QStringLiteral("AA:00:00:00:00:02");

// Five hours of 5-minute segments: still riding at hour 4 plus one more hour of ticks.
Timeline fiveHourWorkout()
{
    Timeline timeline;
    for (int i = 0; i < 60; ++i) {
        Segment s;
        s.label = QStringLiteral("Interval %1/30").arg(i / 2 + 1);
        s.seconds = 300;
        s.lowW = 180 + (i % 4) * 20;
        s.highW = 200 + (i % 4) * 20;
        s.targetWatts = 190 + (i % 4) * 20;
        s.isWork = i % 2 == 1;
        if (i % 2 == 0)
            s.recovery = true;
        timeline.segments.push_back(s);
    }
    return timeline;
}

// Indoor Bike Data with speed, cadence and power, as the trainer sends it.
QByteArray bikeData(int cadenceRPM, int watts)
{
    const char bytes[] = {0x44, 0x00, 0x00, 0x00, char(cadenceRPM * 2), 0x00, char(watts & 0xFF), char(watts >> 8)};
    return QByteArray(bytes, sizeof bytes);
}

SensorReading readingAt(qint64 second)
{
    return SensorReading{int(180 + second % 60), int(85 + second % 10), int(130 + second % 30)};
}

// A ride recorded for `seconds` seconds, as a checkpoint would bring it back.
RideRecorder rideOf(qint64 seconds)
{
    RideRecorder r = RideRecorder(QStringLiteral("3f0c9a5e-4b1d-4f7e-9a51-2c8d7e6b1a40"), kStart, fiveHourWorkout()).start();
    for (qint64 s = 0; s < seconds; ++s)
        r = std::move(r).tick(readingAt(s), kStart + double(s) + 1.05);
    return r;
}

// The values alone: each second the trainer's and the strap's measurements
// arrive, and the ride's second runs as the session runs it. Every 3,000
// seconds the ride goes back to its starting point.
void secondFrom(benchmark::State& state, qint64 recordedSeconds)
{
    const RideRecorder base = rideOf(recordedSeconds);
    RideRecorder ride = base;
    TrainerController controller = TrainerController().connected();
    SensorReadings readings;
    qint64 n = 0;
    for (auto _ : state) {
        const qint64 second = recordedSeconds + n;
        const Instant now = kStart + double(second) + 1.02;
        const SensorReading measured = readingAt(second);
        IndoorBikeData data;
        data.powerW = measured.power;
        data.cadenceRPM = double(*measured.cadence);
        readings.bikeData(data, now - 0.3);
        readings.heartRate(*measured.heartRate, now - 0.5);

        const SensorReading reading = readings.reading(true, true, now);
        RideRecorder next = ride.tick(reading, now);
        if (!(next == ride))
            ride = std::move(next);
        TrainerController::Tick commands = controller.update(ride, reading.cadence, true);
        controller = std::move(commands.controller);
        benchmark::DoNotOptimize(commands.commands);
        benchmark::DoNotOptimize(StripState::make(ride, true, 250, false));

        if (++n == 3000) {
            n = 0;
            ride = base;
        }
    }
    if (!ride.state().isRiding())
        state.SkipWithError("the ride did not stay riding");
    state.counters["samples"] = double(recordedSeconds);
}

// The session's tick on the Bluetooth manager over a simulated trainer and
// strap, resumed at `recordedSeconds`, with a read of the strip state after each
// second. Each iteration is one second that writes no checkpoint; the seconds
// that do are ticked outside the measured time.
void sessionSecondFrom(benchmark::State& state, qint64 recordedSeconds)
{
    bench::application();
    QTemporaryDir dir;
    SettingsPreferences prefs(dir.path() + QStringLiteral("/prefs.ini"));
    prefs.setValue(Bluetooth::trainerKey, QStringList{kTrainer, QStringLiteral("Trainer")});
    prefs.setValue(Bluetooth::strapKey, QStringList{kStrap, QStringLiteral("Strap")});
    ManualClock clock(kStart + double(recordedSeconds) + 0.5);
    ManualScheduler scheduler(clock);
    SimCentral* sim = nullptr;
    Bluetooth bluetooth(prefs, clock, scheduler, [&sim] {
        auto central = std::make_unique<SimCentral>();
        sim = central.get();
        central->addDevice(SimDevice::trainer(kTrainer, QStringLiteral("Trainer")));
        central->addDevice(SimDevice::heartRateStrap(kStrap, QStringLiteral("Strap")));
        return central;
    });
    sim->settle();
    if (!bluetooth.ergReady()) {
        state.SkipWithError("the simulated trainer is not ready");
        return;
    }
    RideStore store(dir.path());
    FakePowerEvents power;
    FakeHotkeyRegistrar keys;
    RideSession session(rideOf(recordedSeconds), QStringLiteral("Intervals"), std::nullopt, 250,
                        QStringLiteral("rider-1"), std::nullopt, HRZones::make(170),
                        RideSession::Services{bluetooth, clock, scheduler, store, prefs, power, keys});
    session.begin();

    // One second: the trainer's and the strap's measurements arrive, then the tick.
    const auto second = [&](bool measured) {
        const qint64 next = session.recorder().elapsed() + 1;
        const SensorReading values = readingAt(next);
        sim->push(kTrainer, bleUuid(0x2AD2), bikeData(*values.cadence, *values.power));
        const char heartRate[] = {0x00, char(*values.heartRate)};
        sim->push(kStrap, bleUuid(0x2A37), QByteArray(heartRate, sizeof heartRate));
        sim->settle();
        const auto begun = std::chrono::steady_clock::now();
        scheduler.advance(*scheduler.nextDue());
        benchmark::DoNotOptimize(session.strip());
        const auto took = std::chrono::steady_clock::now() - begun;
        sim->settle(); // the trainer's answers to what was sent
        if (measured)
            state.SetIterationTime(std::chrono::duration<double>(took).count());
    };
    for (auto _ : state) {
        if ((session.recorder().elapsed() + 1) % 10 == 0)
            second(false);
        second(true);
    }
    if (!session.recorder().state().isRiding() || session.recorder().elapsed() < recordedSeconds + 100)
        state.SkipWithError("the ride did not go on");
    state.counters["samples"] = double(recordedSeconds);
    session.teardown();
}

} // namespace

static void SecondAtMinute1(benchmark::State& state)
{
    secondFrom(state, 60);
}
BENCHMARK(SecondAtMinute1);

static void SecondAtHour4(benchmark::State& state)
{
    secondFrom(state, 4 * 3600);
}
BENCHMARK(SecondAtHour4);

// Fixed iterations: the seconds after hour 4 stay inside the workout, and the
// checkpoints ticked between them (about 10 ms each) keep the run short.
static void SessionSecondAtMinute1(benchmark::State& state)
{
    sessionSecondFrom(state, 60);
}
BENCHMARK(SessionSecondAtMinute1)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

static void SessionSecondAtHour4(benchmark::State& state)
{
    sessionSecondFrom(state, 4 * 3600);
}
BENCHMARK(SessionSecondAtHour4)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
