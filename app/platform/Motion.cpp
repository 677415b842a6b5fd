#include "platform/Motion.h"

#include <QEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace veltrano {

namespace {

// The names of a window's two animations, children of the window, and of an
// owner's run, a child of the owner.
const QString kFrameName = QStringLiteral("veltrano-frame");
const QString kFadeName = QStringLiteral("veltrano-fade");
const QString kRunName = QStringLiteral("veltrano-run");

void stopNamed(QWidget* window, const QString& name)
{
    for (auto* animation : window->findChildren<QAbstractAnimation*>(name, Qt::FindDirectChildrenOnly))
        animation->stop();
}

// Calls `done` once each of the parts started for one request has gone.
class Ends {
public:
    Ends(int parts, std::function<void()> done)
        : m_left(parts)
        , m_done(std::move(done))
    {
    }
    void ended()
    {
        if (--m_left == 0 && m_done)
            std::exchange(m_done, nullptr)();
    }

private:
    int m_left;
    std::function<void()> m_done;
};

// One property of a window. Once stopped or finished it deletes itself at the
// event loop's next turn, and only that deletion counts as its end: an
// animation that goes with its window, stopped or not, ends nothing, since
// whoever waits for it may be going with the window too.
class PartAnimation final : public QPropertyAnimation {
public:
    PartAnimation(QWidget* window, const char* property, std::shared_ptr<Ends> ends)
        : QPropertyAnimation(window, property, window)
        , m_ends(std::move(ends))
    {
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return QPropertyAnimation::event(event);
        const std::shared_ptr<Ends> ends = std::move(m_ends);
        QPropertyAnimation::event(event); // deletes this
        if (ends)
            ends->ended();
        return true;
    }

private:
    std::shared_ptr<Ends> m_ends;
};

// Each property of a window runs as an animation of its own, never in a group:
// Qt stops the whole group of an animation whose property another animation
// takes over, which would stop a fade along with a frame.
void startPart(QWidget* window, const char* property, const QVariant& end, const QString& name, double seconds,
               const QEasingCurve& curve, const std::shared_ptr<Ends>& ends)
{
    stopNamed(window, name);
    auto* animation = new PartAnimation(window, property, ends);
    animation->setObjectName(name);
    animation->setDuration(std::max(0, int(std::lround(seconds * 1000))));
    animation->setEasingCurve(curve);
    animation->setEndValue(end);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

QEasingCurve cubicCurve(QPointF first, QPointF second)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

void QtMotion::stop(QWidget* window)
{
    stopNamed(window, kFrameName);
    stopNamed(window, kFadeName);
}

void QtMotion::animate(QWidget* window, const QRect& frame, std::optional<double> opacity, double seconds,
                       const QEasingCurve& curve, std::function<void()> done)
{
    const auto ends = std::make_shared<Ends>(opacity ? 2 : 1, std::move(done));
    startPart(window, "geometry", frame, kFrameName, seconds, curve, ends);
    if (opacity)
        startPart(window, "windowOpacity", *opacity, kFadeName, seconds, curve, ends);
}

void QtMotion::fade(QWidget* window, double opacity, double seconds, const QEasingCurve& curve,
                    std::function<void()> done)
{
    startPart(window, "windowOpacity", opacity, kFadeName, seconds, curve, std::make_shared<Ends>(1, std::move(done)));
}

void QtMotion::run(QObject* owner, double seconds, const QEasingCurve& curve, std::function<void(double)> step,
                   std::function<void()> done)
{
    // One run per owner: the run under way stops where it is, and neither its
    // steps nor its end reach the owner any more.
    for (auto* running : owner->findChildren<QVariantAnimation*>(kRunName, Qt::FindDirectChildrenOnly)) {
        QObject::disconnect(running, nullptr, owner, nullptr);
        running->setObjectName(QString());
        running->stop();
    }
    auto* animation = new QVariantAnimation(owner);
    animation->setObjectName(kRunName);
    animation->setDuration(int(seconds * 1000));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [step](const QVariant& value) { step(value.toDouble()); });
    if (done)
        QObject::connect(animation, &QAbstractAnimation::finished, owner, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QtMotion::runFrames(QObject* owner, double seconds, double framesPerSecond, const QEasingCurve& curve,
                         std::function<void(double)> step, std::function<void()> done)
{
    FrameClock::of(framesPerSecond).run(owner, seconds, curve, std::move(step), std::move(done));
}

// --- frame clock ---

namespace {

bool g_manualFrames = false;

std::vector<FrameClock*>& frameClocks()
{
    // Kept for the whole process: a run may start from anywhere at any time.
    static auto* clocks = new std::vector<FrameClock*>;
    return *clocks;
}

} // namespace

struct FrameClock::Run {
    QPointer<QObject> owner;
    double startMs = 0;
    double seconds = 0;
    QEasingCurve curve;
    std::function<void(double)> step;
    std::function<void()> done;
    QMetaObject::Connection gone;
    bool ended = false;
};

FrameClock& FrameClock::of(double framesPerSecond)
{
    for (FrameClock* clock : frameClocks()) {
        if (clock->m_framesPerSecond == framesPerSecond)
            return *clock;
    }
    frameClocks().push_back(new FrameClock(framesPerSecond));
    return *frameClocks().back();
}

FrameClock::FrameClock(double framesPerSecond)
    : m_framesPerSecond(std::max(1.0, framesPerSecond))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameClock::tick);
}

void FrameClock::run(QObject* owner, double seconds, const QEasingCurve& curve, std::function<void(double)> step,
                     std::function<void()> done)
{
    auto run = std::make_shared<Run>();
    run->owner = owner;
    run->seconds = std::max(0.0, seconds);
    run->curve = curve;
    run->step = std::move(step);
    run->done = std::move(done);
    // An owner that goes takes its run along at once, and with the last run
    // the clock stops.
    run->gone = connect(owner, &QObject::destroyed, this, [this, weak = std::weak_ptr<Run>(run)] {
        if (const auto run = weak.lock())
            end(run);
    });
    startTicking();
    run->startMs = m_frame * frameMs();
    m_runs.push_back(std::move(run));
}

double FrameClock::elapsedMs() const
{
    return g_manualFrames ? m_manualMs : m_offsetMs + m_since.nsecsElapsed() / 1e6;
}

void FrameClock::startTicking()
{
    if (m_ticking)
        return;
    m_ticking = true;
    m_frame = 0;
    m_offsetMs = 0;
    m_manualMs = 0;
    m_since.start();
    scheduleNext();
}

void FrameClock::stopTicking()
{
    m_ticking = false;
    m_timer.stop();
}

void FrameClock::scheduleNext()
{
    // Aimed at the next frame's time rather than repeated at a whole
    // millisecond interval, which would drift off the rate.
    m_nextMs = (m_frame + 1) * frameMs();
    if (!g_manualFrames)
        m_timer.start(std::max(0, int(std::ceil(m_nextMs - elapsedMs()))));
}

void FrameClock::tick()
{
    if (!m_ticking)
        return;
    m_frame = std::max(m_frame + 1, std::round(elapsedMs() / frameMs()));
    const double now = m_frame * frameMs();
    // Runs started or ended by a step take effect from the next tick on.
    const auto runs = m_runs;
    for (const auto& run : runs) {
        if (run->ended)
            continue;
        if (!run->owner) {
            end(run);
            continue;
        }
        const double seconds = (now - run->startMs) / 1000;
        if (seconds < run->seconds) {
            run->step(run->curve.valueForProgress(seconds / run->seconds));
            continue;
        }
        end(run);
        run->step(run->curve.valueForProgress(1));
        if (run->done && run->owner)
            run->done();
    }
    if (m_ticking)
        scheduleNext();
}

void FrameClock::end(const std::shared_ptr<Run>& run)
{
    run->ended = true;
    disconnect(run->gone);
    std::erase(m_runs, run);
    if (m_runs.empty())
        stopTicking();
}

void FrameClock::setManual(bool manual)
{
    if (manual == g_manualFrames)
        return;
    for (FrameClock* clock : frameClocks()) {
        if (!clock->m_ticking)
            continue;
        if (manual) {
            clock->m_manualMs = clock->elapsedMs();
            clock->m_timer.stop();
        } else {
            clock->m_offsetMs = clock->m_manualMs;
            clock->m_since.start();
        }
    }
    g_manualFrames = manual;
    if (!manual) {
        for (FrameClock* clock : frameClocks()) {
            if (clock->m_ticking)
                clock->scheduleNext();
        }
    }
}

bool FrameClock::manual()
{
    return g_manualFrames;
}

void FrameClock::stepAll(qint64 ms)
{
    for (FrameClock* clock : std::vector(frameClocks())) {
        if (!clock->m_ticking)
            continue;
        const double until = clock->m_manualMs + ms;
        while (clock->m_ticking && clock->m_nextMs <= until) {
            clock->m_manualMs = clock->m_nextMs;
            clock->tick();
        }
        if (clock->m_ticking)
            clock->m_manualMs = until;
    }
}

} // namespace veltrano
