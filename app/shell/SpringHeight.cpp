#include "shell/SpringHeight.h"

#include "platform/Motion.h"
#include "shell/Look.h"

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
    stop();
    const int to = natural(m_widget);
    if (to == from)
        return;
    m_widget->setFixedHeight(from);
    auto* run = new QObject(this);
    m_run = run;
    // Guarded: a Motion may end a run after its owner went.
    QPointer<QObject> live(run);
    m_motion.run(
        run, springSeconds(), Look::springCurve(),
        [this, live, from, to](double progress) {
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
    m_widget->setMinimumHeight(0);
    m_widget->setMaximumHeight(QWIDGETSIZE_MAX);
}

void springFadeIn(QWidget* widget, Motion& motion)
{
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    QPointer<QGraphicsOpacityEffect> guard(effect);
    QPointer<QWidget> faded(widget);
    QPointer<QObject> run(new QObject(widget));
    motion.run(
        run, springSeconds(), Look::springCurve(),
        [guard](double progress) {
            if (guard)
                guard->setOpacity(std::clamp(progress, 0.0, 1.0));
        },
        [faded, guard, run] {
            if (faded && guard && faded->graphicsEffect() == guard)
                faded->setGraphicsEffect(nullptr);
            if (run)
                run->deleteLater();
        });
}

} // namespace veltrano
