#include "platform/Motion.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace veltrano {

namespace {

// The names of a window's two animations, children of the window.
const QString kFrameName = QStringLiteral("veltrano-frame");
const QString kFadeName = QStringLiteral("veltrano-fade");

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
