#include "platform/Motion.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWidget>

namespace veltrano {

namespace {

const QString kGroupName = QStringLiteral("veltrano-motion");

} // namespace

QEasingCurve cubicCurve(QPointF first, QPointF second)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

void QtMotion::stop(QWidget* window)
{
    // Each window has at most one running group, a child of the window that
    // deletes itself when it stops.
    for (auto* group : window->findChildren<QParallelAnimationGroup*>(kGroupName, Qt::FindDirectChildrenOnly))
        group->stop();
}

void QtMotion::animate(QWidget* window, const QRect& frame, std::optional<double> opacity, double seconds,
                       const QEasingCurve& curve)
{
    stop(window);
    auto* group = new QParallelAnimationGroup(window);
    group->setObjectName(kGroupName);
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
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace veltrano
