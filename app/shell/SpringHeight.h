#pragma once

// Two small springs for views whose content changes: a widget's height moving
// from what it was to what its new content asks for, and a new part fading in,
// both over the shared spring and through the given Motion. Neither holds back
// the content itself, which is in place at once; with Reduce Motion the views
// do not start them. While a height moves, the widget names the height it comes
// to rest at (RootView::restingHeightProperty): the window whose height follows
// its content asks for that one, never a passing height.

#include <QObject>

#include <functional>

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

// Fades `widget` in from transparent over the shared spring; `step` and `done`
// as for springFade().
void springFadeIn(QWidget* widget, Motion& motion, std::function<void(double opacity)> step = {},
                  std::function<void()> done = {});

// Fades `widget` from the opacity it shows now to `to` (1: fully shown, 0:
// transparent) over its share of the shared spring, in place of a fade of it
// under way, which then never reaches its `done`. `step` follows the opacity
// as it changes; `done` follows the end of this fade. At full opacity the fade
// takes its effect off the widget again.
void springFade(QWidget* widget, double to, Motion& motion, std::function<void(double opacity)> step = {},
                std::function<void()> done = {});
// Ends a fade of `widget` under way where it stands, without its `done`, and
// shows the widget fully again.
void stopSpringFade(QWidget* widget);
// The opacity a fade leaves `widget` at now (1 without a fade).
double springOpacity(const QWidget* widget);

} // namespace veltrano
