#pragma once

// What a panel's cut corners show without a compositor: a plain white window
// of the test's below the panel, and whether each corner of the panel's frame
// shows it on the screen the X server has.

#include "TestHelpers.h"
#include "XDisplay.h"

#include <QImage>
#include <QPalette>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

namespace veltrano::test {

// `window` painted white all over.
inline void paintWhite(QWidget& window)
{
    window.setWindowTitle(QStringLiteral("below"));
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);
}

inline bool whiteAt(const QImage& screen, const QPoint& p) { return (screen.pixel(p) & 0xffffff) == 0xffffff; }

inline std::vector<QPoint> corners(const QRect& frame)
{
    return {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()};
}

// Waits, running `step` between looks, until the panel at `frame` is painted
// (its middle neither white nor black) and each of its corners shows the
// white window below; `screen` is the last look. Whether they did.
inline bool cornersShowWhite(const XDisplay& x11, const QRect& frame, const std::function<void()>& step,
                             QImage& screen)
{
    return processEventsUntil([&] {
        step();
        screen = x11.screen();
        if (whiteAt(screen, frame.center()) || (screen.pixel(frame.center()) & 0xffffff) == 0)
            return false;
        for (const QPoint& corner : corners(frame))
            if (!whiteAt(screen, corner))
                return false;
        return true;
    });
}

} // namespace veltrano::test
