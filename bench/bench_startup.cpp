// Start-up, against a bare Qt program that shows a 760 x 720 widget and leaves
// after its first paint; every program is started the same way in the same run
// (a fresh temporary home, the platform of QT_QPA_PLATFORM, offscreen when unset)
// and timed from its start to its end, as the goals below are set; the
// counter reported_ms is the time to the line each program writes at the
// moment timed, before it leaves (a bare Qt program takes some 40 ms to
// leave after its first frame on Xvfb).
//
// - First frame: `veltrano` with VELTRANO_EXIT_AFTER_FIRST_FRAME=1 leaves after
//   the window's first paint (the loading screen). Goal: within 1.3 times the
//   bare program.
// - First usable screen: `veltrano` with VELTRANO_EXIT_WHEN_USABLE=<screen>
//   leaves once that screen is usable, which means all of: it is the root
//   view's screen, the window's keyboard focus is on it or inside it, the app
//   model is not busy (for Today: the plan has come in and its cards show), and
//   the window has since finished a paint that shows it at least as much as the
//   screen it replaces: the screen itself, or a frame of the transition from
//   half way along it (the live screen lies under the transition's frames and
//   takes the pointer and keys from its start). It fails when another screen
//   becomes usable first. Goal: within 2.5 times the bare program, with
//   animations and with Reduce Motion (VELTRANO_REDUCE_MOTION=1).
// - Settled: the same with VELTRANO_EXIT_WHEN_SETTLED=<screen>, which waits
//   for the transition to be over as well (with animations; under Reduce
//   Motion there is none). No goal: it shows what the transition adds.
//   * welcome: no token in the keyring.
//   * today: a kept sign-in, the demo rider's token in the keyring and the
//     stand-in coaching service (in this process, on 127.0.0.1) answering the
//     token refresh, the profile and the plan.
//   These runs share one private D-Bus session with an unlocked GNOME keyring
//   that the benchmark starts (all runs see it, the bare one too), and use the
//   simulated Bluetooth radio (VELTRANO_BLUETOOTH=sim), so that the machine's
//   own session, keyring and radio play no part.
//
//   bench_startup            the benchmarks (Google Benchmark's options apply)
//   bench_startup --bare     the bare program itself

#include <benchmark/benchmark.h>

#include "platform/KeychainTokenStore.h"
#ifdef VELTRANO_BENCH_STANDIN
#include "StandInService.h"
#endif

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

using veltrano::KeychainTokenStore;

QString self;
QString program;

// Says so and leaves the loop after the widget's first paint.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, [] {
                std::fputs("bare: first frame\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        return false;
    }
};

int bare(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(760, 720);
    FirstPaint first;
    window.installEventFilter(&first);
    window.show();
    return app.exec();
}

// A private D-Bus session with an unlocked GNOME keyring, for as long as it lives.
class KeyringSession {
public:
    KeyringSession()
    {
        if (!m_home.isValid() || QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
            return;
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_bus.waitForReadyRead(5000))
            return;
        const QString address = QString::fromUtf8(m_bus.readLine()).trimmed();
        if (address.isEmpty())
            return;
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            env.insert(QString::fromLatin1(name), m_home.path());
        m_keyring.setProcessEnvironment(env);
        m_keyring.setStandardOutputFile(QProcess::nullDevice());
        m_keyring.setStandardErrorFile(QProcess::nullDevice());
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                         QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(5000))
            return;
        // The password on its standard input, written out before the channel closes.
        m_keyring.write("bench-password");
        m_keyring.waitForBytesWritten(5000);
        m_keyring.closeWriteChannel();
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QDeadlineTimer deadline(10000);
        while (bus.isConnected() && !deadline.hasExpired()) {
            if (bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))) {
                m_ready = true;
                return;
            }
            QThread::msleep(20);
        }
    }
    ~KeyringSession()
    {
        for (QProcess* process : {&m_keyring, &m_bus}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }

    bool ready() const { return m_ready; }

    // Puts the token in (or, with none, takes it out); whether that worked.
    bool keep(const std::optional<QString>& token)
    {
        if (!m_ready)
            return false;
        KeychainTokenStore store;
        if (!token) {
            QCoro::waitFor(store.remove());
            return !QCoro::waitFor(store.load()).has_value();
        }
        return QCoro::waitFor(store.save(*token)) && QCoro::waitFor(store.load()) == token;
    }

private:
    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
    bool m_ready = false;
};

std::unique_ptr<KeyringSession> keyring;
#ifdef VELTRANO_BENCH_STANDIN
std::unique_ptr<veltrano::test::StandInService> service;
#endif

struct Timing {
    double toEnd = 0;    // seconds from the start to the program's end
    double toReport = 0; // and to the line it writes at the moment timed
};

// Runs `program` to its end in a fresh home with `extra` set and times it.
// `failure` says why when it wrote no line or did not end cleanly.
Timing timedRun(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra,
                QString& failure)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(name), home.path());
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& name : extra.keys())
        env.insert(name, extra.value(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const QDeadlineTimer deadline(20000);
    qint64 reported = -1;
    while (reported < 0 && !deadline.hasExpired()) {
        if (process.canReadLine())
            reported = timer.nsecsElapsed();
        else if (!process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
    }
    if (reported < 0) {
        failure = process.state() == QProcess::NotRunning ? QStringLiteral("left without saying it got there")
                                                          : QStringLiteral("did not get there within 20 s");
        process.kill();
        process.waitForFinished();
    } else if (!process.waitForFinished(20000)) {
        failure = QStringLiteral("did not leave within 20 s");
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        failure = QStringLiteral("ended with %1 %2")
                      .arg(process.exitStatus() == QProcess::NormalExit ? QStringLiteral("code")
                                                                       : QStringLiteral("signal"))
                      .arg(process.exitCode());
    }
    return {double(timer.nsecsElapsed()) / 1e9, double(std::max<qint64>(reported, 0)) / 1e9};
}

void run(benchmark::State& state, const QString& program, const QStringList& arguments,
         const QProcessEnvironment& extra = {})
{
    double reported = 0;
    for (auto _ : state) {
        QString failure;
        const Timing timing = timedRun(program, arguments, extra, failure);
        state.SetIterationTime(timing.toEnd);
        reported += timing.toReport;
        if (!failure.isEmpty()) {
            static std::string message;
            message = ("the program did not start and leave cleanly: " + failure).toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
    }
    state.counters["reported_ms"] = benchmark::Counter(reported * 1000, benchmark::Counter::kAvgIterations);
}

QProcessEnvironment environment(std::initializer_list<std::pair<const char*, QString>> values)
{
    QProcessEnvironment env;
    for (const auto& [name, value] : values)
        env.insert(QString::fromLatin1(name), value);
    return env;
}

void BM_BareWidgetToFirstFrame(benchmark::State& state) { run(state, self, {QStringLiteral("--bare")}); }

void BM_VeltranoToFirstFrame(benchmark::State& state)
{
    run(state, program, {}, environment({{"VELTRANO_EXIT_AFTER_FIRST_FRAME", QStringLiteral("1")}}));
}

// Runs to the named screen's moment (the VELTRANO_EXIT_WHEN_... variable
// `until`); state.range(0): 1 with Reduce Motion.
void toWelcome(benchmark::State& state, const char* until)
{
    if (!keyring->keep(std::nullopt)) {
        state.SkipWithError("no private keyring (dbus-daemon and gnome-keyring-daemon are needed)");
        return;
    }
    run(state, program, {},
        environment({{until, QStringLiteral("welcome")},
                     {"VELTRANO_BLUETOOTH", QStringLiteral("sim")},
                     {"VELTRANO_REDUCE_MOTION", state.range(0) ? QStringLiteral("1") : QStringLiteral("0")}}));
}

void toToday(benchmark::State& state, [[maybe_unused]] const char* until)
{
#ifdef VELTRANO_BENCH_STANDIN
    if (!keyring->keep(veltrano::test::StandInService::makeToken(QStringLiteral("demo-rider")))) {
        state.SkipWithError("no private keyring (dbus-daemon and gnome-keyring-daemon are needed)");
        return;
    }
    run(state, program, {},
        environment({{until, QStringLiteral("today")},
                     {"VELTRANO_BLUETOOTH", QStringLiteral("sim")},
                     {"ZORV_API_BASE", service->base().toString()},
                     {"VELTRANO_REDUCE_MOTION", state.range(0) ? QStringLiteral("1") : QStringLiteral("0")}}));
#else
    state.SkipWithError("built without the stand-in coaching service (cpp-httplib is missing)");
#endif
}

void BM_VeltranoToUsableWelcome(benchmark::State& state) { toWelcome(state, "VELTRANO_EXIT_WHEN_USABLE"); }
void BM_VeltranoToUsableToday(benchmark::State& state) { toToday(state, "VELTRANO_EXIT_WHEN_USABLE"); }
void BM_VeltranoToSettledWelcome(benchmark::State& state) { toWelcome(state, "VELTRANO_EXIT_WHEN_SETTLED"); }
void BM_VeltranoToSettledToday(benchmark::State& state) { toToday(state, "VELTRANO_EXIT_WHEN_SETTLED"); }

// Five runs of three starts each: the median of the runs is the figure to compare.
BENCHMARK(BM_BareWidgetToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_VeltranoToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_VeltranoToUsableWelcome)
    ->ArgName("reduceMotion")->Arg(0)->Arg(1)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_VeltranoToUsableToday)
    ->ArgName("reduceMotion")->Arg(0)->Arg(1)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_VeltranoToSettledWelcome)
    ->ArgName("reduceMotion")->Arg(0)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_VeltranoToSettledToday)
    ->ArgName("reduceMotion")->Arg(0)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--bare") == 0)
            return bare(argc, argv);
    QCoreApplication app(argc, argv);
    self = QCoreApplication::applicationFilePath();
    // The program sits beside the benchmarks in the build: <build>/app/veltrano.
    program = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../app/veltrano")).absoluteFilePath();
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "bench_startup: %s is missing; build the program first\n", qPrintable(program));
        return 1;
    }
    keyring = std::make_unique<KeyringSession>();
#ifdef VELTRANO_BENCH_STANDIN
    service = std::make_unique<veltrano::test::StandInService>();
    service->useDemoRider();
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#ifdef VELTRANO_BENCH_STANDIN
    service.reset();
#endif
    keyring.reset();
    return 0;
}
