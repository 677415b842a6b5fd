/*
 * Animates a widget's fixed height and its opacity through a Motion that calls back with progress.
 * A plain QObject stands for each animation under way: HeightSpring keeps its own in a member,
 * while a fade hangs its own under the widget by name, so a new start can find and delete the old
 * one. The callbacks hold guarded pointers and do nothing once that object is gone. The opacity
 * lives in the widget's graphics effect, where the next fade reads its starting value.
 */
#include "shell/SpringHeight.h"

#include "platform/Motion.h"
#include "shell/Look.h"
#include "shell/RootView.h"
#include "screens/Presence.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace veltrano {

namespace {

double springSeconds() { return Look::springDurationMs() / 1000.0; }

} // namespace

HeightSpring::HeightSpring(QWidget* widget, Motion& motion)
    : QObject(widget)
    , m_widget(widget)
    , m_motion(motion)
{
}

// Measured at the present width, so the widget needs its final width first. The minimum hint is
// the floor: a hint of 20 with a minimum of 32 gives 32.
int HeightSpring::natural(const QWidget* widget)
{
    const int h = widget->hasHeightForWidth() ? widget->heightForWidth(widget->width()) : widget->sizeHint().height();
    return std::max(h, widget->minimumSizeHint().height());
}

void HeightSpring::stop()
{
    delete std::exchange(m_run, nullptr);
    release();
}

void HeightSpring::start(int from)
{
    // Comes before the early return, so that equal heights still leave the height free.
    stop();
    const int to = natural(m_widget);
    if (to == from)
        return;
    m_widget->setProperty(RootView::restingHeightProperty, to);
    m_widget->setFixedHeight(from);
    auto* run = new QObject(this);
    m_run = run;
    // Guarded: a Motion may end a run after its owner went.
    QPointer<QObject> live(run);
    m_motion.run(
        run, springSeconds(), Look::springCurve(),
        [this, live, from, to](double progress) {
            // A progress above 1 passes the target: from 40 to 0 at 1.1 gives -4, which is held at
            // 0.
            if (live)
                m_widget->setFixedHeight(std::max(0, int(std::lround(from + (to - from) * progress))));
        },
        [this, live, run] {
            if (!live || m_run != run)
                return;
            m_run = nullptr;
            run->deleteLater();
            release();
        });
}

void HeightSpring::release()
{
    m_widget->setProperty(RootView::restingHeightProperty, QVariant());
    // setFixedHeight() set both limits, so both are undone; limits set elsewhere on the widget are
    // lost too.
    m_widget->setMinimumHeight(0);
    m_widget->setMaximumHeight(QWIDGETSIZE_MAX);
}

void springFadeIn(QWidget* widget, Motion& motion, std::function<void(double)> step, std::function<void()> done)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    // springFade() starts from the effect's opacity; without an effect it would start at 1 and
    // have nothing to fade in.
    effect->setOpacity(0);
    springFade(widget, 1, motion, std::move(step), std::move(done));
}

namespace {

// The run of a widget's fade under way: a child of the widget, so that the
// fade stops when the widget goes.
const char kFadeRun[] = "veltrano-spring-fade";

QObject* fadeRun(const QWidget* widget)
{
    return widget->findChild<QObject*>(QLatin1String(kFadeRun), Qt::FindDirectChildrenOnly);
}

} // namespace

double springOpacity(const QWidget* widget)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void stopSpringFade(QWidget* widget)
{
    delete fadeRun(widget);
    // A graphics effect of another kind stays on the widget.
    if (qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect()))
        widget->setGraphicsEffect(nullptr);
}

void springFade(QWidget* widget, double to, Motion& motion, std::function<void(double)> step,
                std::function<void()> done)
{
    // Deleting the run leaves the effect as it stands, so a fade in cut off at 0.4 and turned back
    // to 0 starts from 0.4.
    delete fadeRun(widget);
    to = std::clamp(to, 0.0, 1.0);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    const double from = effect ? effect->opacity() : 1.0;
    const double seconds = Presence::fadeSeconds(from, to, springSeconds());
    // Fully shown: no effect, which would only cost each paint a pass.
    const auto settle = [widget, to] {
        auto* shown = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        if (to >= 1 && shown)
            widget->setGraphicsEffect(nullptr);
        else if (shown)
            shown->setOpacity(to);
    };
    // Less than a millisecond: not worth an animation.
    if (seconds < 0.001) {
        // A new effect has Qt's default opacity of 0.7 until settle() gives it the target.
        if (to < 1 && !effect)
            widget->setGraphicsEffect(new QGraphicsOpacityEffect(widget));
        settle();
        if (step)
            step(to);
        if (done)
            done();
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(from);
        widget->setGraphicsEffect(effect);
    }
    auto* run = new QObject(widget);
    run->setObjectName(QLatin1String(kFadeRun));
    QPointer<QGraphicsOpacityEffect> guard(effect);
    QPointer<QObject> live(run);
    motion.run(
        run, seconds, Look::springCurve(),
        [guard, live, from, to, step](double progress) {
            if (!live || !guard)
                return;
            const double opacity = std::clamp(from + (to - from) * progress, 0.0, 1.0);
            guard->setOpacity(opacity);
            if (step)
                step(opacity);
        },
        [live, settle, done] {
            // A Motion may end a run after the fade was replaced or its
            // widget went.
            if (!live)
                return;
            // Not deleted here: its animation is still finishing.
            live->setObjectName(QString());
            // With its name cleared the run is no longer found, so a fade started from `done` does
            // not delete it mid-call.
            live->deleteLater();
            // Before `done`, so that it cannot overwrite what a fade started there sets.
            settle();
            if (done)
                done();
        });
}

} // namespace veltrano
