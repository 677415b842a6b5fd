#pragma once

// The focus ring, painted once for every control that takes the keyboard: a
// control attaches its outline, and while it has the focus a ring stands around
// it. The ring lies outside the control, where the control's own painting
// cannot reach, so it is drawn by one light frame above the control, hosted by
// the scrolled page or the window the control is in (clipped where they clip).
// A strip that scrolls with no room around its controls lets their rings out
// over itself.
// As a focus frame it never takes a click or the focus, and assistive
// technology passes over it.

#include "screens/FocusRing.h"

#include <QAbstractScrollArea>
#include <QFocusFrame>
#include <QPointer>

#include <functional>

namespace veltrano {

class FocusRingView : public QFocusFrame {
    Q_OBJECT
public:
    // The control's outline in its own coordinates, asked for each time the
    // ring is placed.
    using Outline = std::function<FocusRing::Outline(const QWidget& control)>;
    enum class Shows {
        always,
        // Only once the keyboard brought the focus (Tab, Backtab); not for a
        // click or the screen's own choice. For a list that keeps the focus
        // while the rider points at it.
        fromKeyboard,
    };

    // Gives `control` the ring while it has the focus, and the keys that press
    // it (ScreenKeys). Once per control.
    static void attach(QWidget* control, Outline outline, Shows shows = Shows::always);
    // The rings of the controls in `area` stand over it, unclipped by it, for
    // a strip as high as its controls. The strip keeps the focused control in
    // view, so no ring stands where its control is scrolled away.
    static void letRingsOut(QAbstractScrollArea* area);
    // Outlines of the whole control.
    static Outline capsule();
    static Outline circle();
    static Outline roundedRect(double radius, FocusRing::Placement placement = FocusRing::Placement::outside);

    // The ring standing around `control` now, if any.
    static const FocusRingView* shownFor(const QWidget* control);
    static void paint(QPainter& painter, const FocusRing::Ring& ring);

    const QWidget* control() const { return m_control; }
    // The ring in this view's coordinates.
    const FocusRing::Ring& ring() const { return m_ring; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit FocusRingView(QWidget* host);
    friend class FocusRingWatch;

    QPointer<QWidget> m_control;
    FocusRing::Ring m_ring;
};

} // namespace veltrano
