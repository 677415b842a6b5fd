#pragma once

// Two small springs for views whose content changes: a widget's height moving
// from what it was to what its new content asks for, and a new part fading in,
// both over the shared spring and through the given Motion. Neither holds back
// the content itself, which is in place at once; with Reduce Motion the views
// do not start them.

#include <QObject>

class QWidget;

namespace veltrano {

class Motion;

class HeightSpring : public QObject {
    Q_OBJECT
public:
    HeightSpring(QWidget* widget, Motion& motion);

    // Moves the widget's height from `from` to the height its content asks
    // for now; a move under way stops first. Afterwards the widget's height is
    // free again.
    void start(int from);
    bool running() const { return m_run != nullptr; }
    // Stops a move under way and frees the height at once.
    void stop();

    // The height the widget's content asks for at its present width.
    static int natural(const QWidget* widget);

private:
    void release();

    QWidget* m_widget;
    Motion& m_motion;
    QObject* m_run = nullptr;
};

// Fades `widget` in from transparent over the shared spring.
void springFadeIn(QWidget* widget, Motion& motion);

} // namespace veltrano
