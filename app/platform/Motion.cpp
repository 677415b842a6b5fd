#include "platform/Motion.h"

#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>

namespace veltrano {

namespace {

const QString kFrameName = QStringLiteral("veltrano-motion");
const QString kFadeName = QStringLiteral("veltrano-fade");

void stopNamed(QWidget* window, const QString& name)
{
    for (auto* animation : window->findChildren<QAbstractAnimation*>(name, Qt::FindDirectChildrenOnly))
        animation->stop();
}

// `done` once `animation` goes: it deletes itself when it stops or finishes.
void whenGone(QAbstractAnimation* animation, std::function<void()> done)
{
    if (!done)
        return;
    QObject::connect(animation, &QObject::destroyed, [done = std::move(done)] { done(); });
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
    // Each window has at most one running frame animation and one fade, children
    // of the window that delete themselves when they stop.
    stopNamed(window, kFrameName);
    stopNamed(window, kFadeName);
}

void QtMotion::animate(QWidget* window, const QRect& frame, std::optional<double> opacity, double seconds,
                       const QEasingCurve& curve, std::function<void()> done)
{
    stop(window);
    auto* group = new QParallelAnimationGroup(window);
    group->setObjectName(kFrameName);
    const int ms = int(seconds * 1000);
    auto* move = new QPropertyAnimation(window, "geometry", group);
    move->setDuration(ms);
    move->setEasingCurve(curve);
    move->setEndValue(frame);
    group->addAnimation(move);
    if (opacity) {
        auto* fade = new QPropertyAnimation(window, "windowOpacity", group);
        fade->setDuration(ms);
        fade->setEasingCurve(curve);
        fade->setEndValue(*opacity);
        group->addAnimation(fade);
    }
    whenGone(group, std::move(done));
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void QtMotion::fade(QWidget* window, double opacity, double seconds, const QEasingCurve& curve,
                    std::function<void()> done)
{
    stopNamed(window, kFadeName);
    auto* fade = new QPropertyAnimation(window, "windowOpacity", window);
    fade->setObjectName(kFadeName);
    fade->setDuration(int(seconds * 1000));
    fade->setEasingCurve(curve);
    fade->setEndValue(opacity);
    whenGone(fade, std::move(done));
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void QtMotion::run(QObject* owner, double seconds, const QEasingCurve& curve, std::function<void(double)> step,
                   std::function<void()> done)
{
    auto* animation = new QVariantAnimation(owner);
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

} // namespace veltrano
