// Start-up: from starting `veltrano` to its first painted frame (a temporary
// home, no token, VELTRANO_EXIT_AFTER_FIRST_FRAME=1), against a bare Qt program
// that shows a 760 x 720 widget and leaves after its first paint, both started
// the same way in the same run. Goal: the median within 1.3 times the bare one.
//
//   bench_startup            the benchmarks (Google Benchmark's options apply)
//   bench_startup --bare     the bare program itself

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

QString self;
QString veltrano;

// Leaves the loop after the widget's first paint.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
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

// Runs `program` to its end in a fresh home; the time it took, in seconds.
double timedRun(const QString& program, const QStringList& arguments, bool& failed)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(name), home.path());
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELTRANO_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        failed = true;
    return double(timer.nsecsElapsed()) / 1e9;
}

void run(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    bool failed = false;
    for (auto _ : state)
        state.SetIterationTime(timedRun(program, arguments, failed));
    if (failed)
        state.SkipWithError("the program did not start and leave cleanly");
}

void BM_VeltranoToFirstFrame(benchmark::State& state) { run(state, veltrano, {}); }
void BM_BareWidgetToFirstFrame(benchmark::State& state) { run(state, self, {QStringLiteral("--bare")}); }

// Five runs of three starts each: the median of the runs is the figure to compare.
BENCHMARK(BM_BareWidgetToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_VeltranoToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--bare") == 0)
            return bare(argc, argv);
    QCoreApplication app(argc, argv);
    self = QCoreApplication::applicationFilePath();
    // The program sits beside the benchmarks in the build: <build>/app/veltrano.
    veltrano = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../app/veltrano")).absoluteFilePath();
    if (!QFileInfo(veltrano).isExecutable()) {
        std::fprintf(stderr, "bench_startup: %s is missing; build the program first\n", qPrintable(veltrano));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
