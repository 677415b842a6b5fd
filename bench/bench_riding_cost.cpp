// What riding costs the rider's computer: the real ride window, strip and mini
// strip, each shown on its own over a running ride (the ride session on the
// Bluetooth manager over a simulated trainer and strap, time driven by hand),
// with their animations live (rolls and pulses on the shared frame clock, the
// rest on Qt's animation timer) and the event loop running in real time. Each
// iteration is one riding second: the devices' measurements arrive, the ride
// ticks, and the event loop runs until the second is over. Its time is the process's CPU time in that second, so the
// time per iteration is the CPU a riding second takes; `core` gives it as a
// share of one core, `paints` the paint events a second, `painted` the pixels
// they covered (in points), `passes` the windows' repaint passes, each flushed
// to the screen, and `timers` the timer events (animation ticks among them).
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise; under an X server
// (xvfb-run ... with QT_QPA_PLATFORM=xcb) each frame is flushed to it as on
// the desktop.
//
// Goal: under 2 % of a core in every view, with and without Reduce Motion.

#include "bluetooth/Bluetooth.h"
#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/FakeHotkeyRegistrar.h"
#include "platform/FakePowerEvents.h"
#include "platform/ManualClock.h"
#include "platform/Motion.h"
#include "platform/Preferences.h"
#include "platform/QtScreenSource.h"
#include "platform/SimCentral.h"
#include "ride/RideSession.h"
#include "ride/RideStore.h"
#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RideWindowView.h"
#include "screens/strip/StripView.h"
#include "shell/Fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

using namespace veltrano;

namespace {

constexpr Instant kStart = 725760000;
const QString kTrainer = QStringLiteral("AA:00:00:00:00:01");
const QString kStrap = QStringLiteral("AA:00:00:00:00:02");

QApplication& application()
{
    static int argc = 1;
    static char name[] = "veltrano-bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a static QApplication would be torn down after Qt's
    // thread storage at exit.
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        Fonts::load();
        return created;
    }();
    return *app;
}

// The process's CPU time, user and system, in seconds.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Counts the paint events of every widget and the area they cover, the
// windows' repaint passes (each flushed to the screen) and the timer events
// that woke the process.
class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += double(r.width()) * r.height();
        } else if (event->type() == QEvent::UpdateRequest && watched->isWidgetType()) {
            ++passes;
        } else if (event->type() == QEvent::Timer) {
            ++timers;
        }
        return false;
    }
    qint64 paints = 0;
    double area = 0;
    qint64 passes = 0;
    qint64 timers = 0;
};

// Warm up 10 min, sixteen times 3 min of work and 2 min of recovery, cool down.
Timeline intervals()
{
    Timeline timeline;
    const auto add = [&](const char* label, qint64 seconds, qint64 watts, bool work, bool recovery) {
        timeline.segments.push_back(Segment::make(QString::fromLatin1(label), seconds, watts - 10, watts + 10,
                                                  std::nullopt, std::nullopt, std::nullopt, work, false, std::nullopt,
                                                  recovery, false));
    };
    add("Warm up", 600, 150, false, false);
    for (int i = 0; i < 16; ++i) {
        add("Threshold", 180, 280, true, false);
        add("Recover", 120, 140, false, true);
    }
    add("Cool down", 600, 120, false, false);
    return timeline;
}

// The trainer's and the strap's measurements of a second: every figure moves.
SensorReading measuredAt(qint64 second)
{
    return SensorReading{int(200 + (second * 37) % 60), int(84 + (second * 7) % 12), int(128 + (second * 5) % 30)};
}

// Twenty minutes ridden, as a checkpoint would bring the ride back.
RideRecorder twentyMinutes()
{
    RideRecorder r = RideRecorder(QStringLiteral("3f0c9a5e-4b1d-4f7e-9a51-2c8d7e6b1a40"), kStart, intervals()).start();
    for (qint64 s = 0; s < 1200; ++s)
        r = std::move(r).tick(measuredAt(s), kStart + double(s) + 1.05);
    return r;
}

QByteArray bikeData(int cadence, int watts)
{
    const char bytes[] = {0x44, 0x00, 0x00, 0x00, char(cadence * 2), 0x00, char(watts & 0xFF), char(watts >> 8)};
    return QByteArray(bytes, sizeof bytes);
}

// A running ride on simulated devices with the one view shown.
struct Ride {
    explicit Ride(RideView view)
    {
        prefs.setValue(Bluetooth::trainerKey, QStringList{kTrainer, QStringLiteral("Sim Trainer")});
        prefs.setValue(Bluetooth::strapKey, QStringList{kStrap, QStringLiteral("Sim Heart Rate")});
        bluetooth = std::make_unique<Bluetooth>(prefs, clock, scheduler, [this] {
            auto central = std::make_unique<SimCentral>();
            sim = central.get();
            central->addDevice(SimDevice::trainer(kTrainer, QStringLiteral("Sim Trainer")));
            central->addDevice(SimDevice::heartRateStrap(kStrap, QStringLiteral("Sim Heart Rate")));
            return central;
        });
        sim->settle();
        session = std::make_unique<RideSession>(
            twentyMinutes(), QStringLiteral("Threshold Intervals"), std::nullopt, 250, QStringLiteral("rider-1"),
            std::nullopt, HRZones::make(170),
            RideSession::Services{*bluetooth, clock, scheduler, store, prefs, power, keys});
        session->begin();
        strip = std::make_unique<StripController>(prefs, screens, motion);
        if (view == RideView::window) {
            source = new LiveRideDisplaySource(*session, strip.get(), *bluetooth, clock, [] {}, &host);
            auto* ride = new RideWindowView(*source, motion, &host);
            host.resize(600, ride->sizeHint().height());
            ride->resize(host.size());
            host.show();
        } else {
            installStripView(*strip, *bluetooth, clock);
            strip->show(session.get(), [] {});
            strip->setView(view);
        }
    }
    ~Ride()
    {
        strip->close();
        session->teardown();
        QApplication::processEvents();
    }

    // One riding second: the measurements arrive, the ride ticks, and the event
    // loop runs until a real second has passed since it began.
    void second()
    {
        QElapsedTimer real;
        real.start();
        const qint64 next = session->recorder().elapsed() + 1;
        const SensorReading values = measuredAt(next);
        sim->push(kTrainer, bleUuid(0x2AD2), bikeData(*values.cadence, *values.power));
        const char heartRate[] = {0x00, char(*values.heartRate)};
        sim->push(kStrap, bleUuid(0x2A37), QByteArray(heartRate, sizeof heartRate));
        sim->settle();
        while (session->recorder().elapsed() < next) {
            const auto due = scheduler.nextDue();
            if (!due)
                break;
            scheduler.advance(*due);
            sim->settle();
        }
        const qint64 left = 1000 - real.elapsed();
        if (left > 0) {
            QEventLoop loop;
            QTimer::singleShot(int(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

    ManualClock clock{kStart + 1200.5};
    ManualScheduler scheduler{clock};
    QTemporaryDir dir;
    SettingsPreferences prefs{dir.path() + QStringLiteral("/prefs.ini")};
    RideStore store{dir.path()};
    FakePowerEvents power;
    FakeHotkeyRegistrar keys;
    SimCentral* sim = nullptr;
    std::unique_ptr<Bluetooth> bluetooth;
    std::unique_ptr<RideSession> session;
    QtMotion motion;
    QtScreenSource screens;
    std::unique_ptr<StripController> strip;
    QWidget host;
    RideDisplaySource* source = nullptr;
};

void ridingCost(benchmark::State& state, RideView view, bool reduceMotion)
{
    QApplication& app = application();
    QtMotion().setReduceMotion(reduceMotion);
    {
        Ride ride(view);
        // The first seconds lay out, load glyphs and slide the strip in.
        for (int i = 0; i < 3; ++i)
            ride.second();
        PaintCounter counter;
        app.installEventFilter(&counter);
        double cpu = 0;
        qint64 seconds = 0;
        for (auto _ : state) {
            const double before = cpuSeconds();
            ride.second();
            const double took = cpuSeconds() - before;
            state.SetIterationTime(took);
            cpu += took;
            ++seconds;
        }
        app.removeEventFilter(&counter);
        state.counters["core_%"] = 100 * cpu / double(seconds);
        state.counters["paints"] = double(counter.paints) / double(seconds);
        state.counters["painted"] = counter.area / double(seconds);
        state.counters["passes"] = double(counter.passes) / double(seconds);
        state.counters["timers"] = double(counter.timers) / double(seconds);
        if (!ride.session->recorder().state().isRiding())
            state.SkipWithError("the ride did not stay riding");
    }
    QtMotion().setReduceMotion(false);
}

} // namespace

// One riding second per iteration, timed by the CPU it took.
#define RIDING_COST(name, view, reduce)                                                                    \
    BENCHMARK_CAPTURE(ridingCost, name, view, reduce)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond)

RIDING_COST(Window, RideView::window, false);
RIDING_COST(WindowReduceMotion, RideView::window, true);
RIDING_COST(Strip, RideView::strip, false);
RIDING_COST(StripReduceMotion, RideView::strip, true);
RIDING_COST(Mini, RideView::mini, false);
RIDING_COST(MiniReduceMotion, RideView::mini, true);
