#pragma once

// The focus ring as a rider sees it: the Tab stops of a window, reached by
// real Tab presses, and whether a ring stands painted around the one that has
// the keyboard (the window's own pixels round the control, with the control
// focused and with the keyboard nowhere, the difference in the ring's colour).

#include "shell/Look.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <functional>
#include <vector>

namespace veltrano::test {

// Where each Tab press from the window's current focus lands, until it comes
// back round (at most `limit` presses); `atEach` sees each stop while the
// keyboard is on it.
inline std::vector<QWidget*> tabStops(QWidget* window, const std::function<void(QWidget*)>& atEach = {},
                                      int limit = 60)
{
    std::vector<QWidget*> stops;
    for (int i = 0; i < limit; ++i) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : window, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        if (!now || (!stops.empty() && now == stops.front()))
            break;
        stops.push_back(now);
        if (atEach)
            atEach(now);
    }
    return stops;
}

// The pixels round `control`, which has the keyboard, turned to the ring's
// colour, that are there only while it has it. The control keeps the focus.
inline int ringPixels(QWidget* control)
{
    QWidget* window = control->window();
    const QRect around = QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(-8, -8, 8, 8);
    QApplication::processEvents();
    const QImage focused = window->grab(around).toImage().convertToFormat(QImage::Format_RGB32);
    const Qt::FocusReason reason = Qt::TabFocusReason;
    control->clearFocus();
    QApplication::processEvents();
    const QImage plain = window->grab(around).toImage().convertToFormat(QImage::Format_RGB32);
    control->setFocus(reason);
    QApplication::processEvents();

    // The ring is the accent colour a little see-through: a ring pixel is one
    // that came much nearer the accent than the same pixel without the ring.
    const QColor ring = Look::color(Theme::Color::accent);
    const auto distance = [&ring](QRgb a) {
        return std::abs(qRed(a) - ring.red()) + std::abs(qGreen(a) - ring.green()) + std::abs(qBlue(a) - ring.blue());
    };
    int count = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (distance(focused.pixel(x, y)) + 90 < distance(plain.pixel(x, y)))
                ++count;
    return count;
}

inline QString nameOf(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    const QString name = face ? face->text(QAccessible::Name) : QString();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

} // namespace veltrano::test
