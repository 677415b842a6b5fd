#pragma once

// Animations that end at once: each is recorded with where the window started,
// and the window takes its end values straight away.

#include "platform/Motion.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace veltrano {

class FakeMotion final : public Motion {
public:
    struct Animation {
        QPointer<QWidget> window;
        QRect from;
        QRect to;
        double fromOpacity = 1;
        std::optional<double> opacity;
        double seconds = 0;
        QEasingCurve curve;
    };

    void animate(QWidget* window, const QRect& frame, std::optional<double> opacity, double seconds,
                 const QEasingCurve& curve) override
    {
        animations.append({window, window->geometry(), frame, window->windowOpacity(), opacity, seconds, curve});
        window->setGeometry(frame);
        if (opacity)
            window->setWindowOpacity(*opacity);
    }
    void stop(QWidget*) override { ++stops; }

    QList<Animation> animations;
    int stops = 0;
};

} // namespace veltrano
