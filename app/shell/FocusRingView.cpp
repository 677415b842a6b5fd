/*
 * Keeps a ring around whichever attached control has the focus. Each control gets a watch that
 * filters its events; on focus the watch finds a host widget, borrows or creates the host's single
 * ring view, and places it in the host's coordinates. While the ring stands, the watch also
 * filters the widgets between control and host, because moving one of them moves the control too.
 * Giving up the focus hides the ring view but leaves it with the host for the next control.
 */
#include "shell/FocusRingView.h"

#include "shell/Look.h"
#include "shell/ScreenKeys.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

#include <cmath>

namespace veltrano {

namespace {
// Marks the viewport of a scroll area that hosts no rings.
const char kRingsOut[] = "veltrano-focus-rings-out";
} // namespace

// Follows one control: shows the ring when it takes the focus, moves it with
// the control and everything between it and the ring's host, takes it away
// when the focus leaves or the control goes.
class FocusRingWatch final : public QObject {
public:
    // Being a child of the control, the watch is deleted with it and needs no other owner.
    FocusRingWatch(QWidget* control, FocusRingView::Outline outline, FocusRingView::Shows shows)
        : QObject(control)
        , m_control(control)
        , m_outline(std::move(outline))
        , m_shows(shows)
    {
        control->installEventFilter(this);
    }
    ~FocusRingWatch() override { release(); }

    // Runs for the control and for its watched ancestors alike, so focus events are checked
    // against the control: an ancestor gaining or losing the focus must not move the ring.
    // Returning false lets every event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched == m_control) {
                // Must come before place(), which reads the flag set here.
                noteReason(static_cast<QFocusEvent*>(event)->reason());
                place();
            }
            break;
        case QEvent::FocusOut:
            if (watched == m_control)
                release();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::ParentChange:
            if (m_control->hasFocus())
                place();
            break;
        case QEvent::Hide:
        case QEvent::EnabledChange:
            // place() checks visibility and the enabled state itself and lets the ring go if
            // either fails.
            if (m_control->hasFocus())
                place();
            else
                release();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void noteReason(Qt::FocusReason reason)
    {
        switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
            m_fromKeyboard = true;
            break;
        // Coming back to the window or from a menu keeps what it was.
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            break;
        default:
            m_fromKeyboard = false;
            break;
        }
    }

    // Returns the nearest scroll area viewport above the control that is not marked to let rings
    // out, else the window. A button in a marked strip inside a scrolled page thus gets the page's
    // viewport, and its ring is clipped by the page, not the strip. The result is null for a
    // control without a parent.
    static QWidget* hostOf(QWidget* control)
    {
        for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
            if (w->isWindow())
                return w;
            const auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
            if (area && area->viewport() == w && !w->property(kRingsOut).toBool())
                return w;
        }
        return nullptr;
    }

    // Brings the ring in line with the control's present state. It can be called repeatedly: it
    // moves a ring already held, or releases it when none should show.
    void place()
    {
        const bool shown = m_control->isVisible() && m_control->isEnabled()
                           && (m_shows == FocusRingView::Shows::always || m_fromKeyboard);
        QWidget* host = shown ? hostOf(m_control) : nullptr;
        if (!host) {
            release();
            return;
        }
        // The control was moved under another host; the old host's ring view cannot serve there.
        if (m_view && m_view->parentWidget() != host)
            release();
        if (!m_view) {
            // All controls of a host share one ring view. Only direct children are searched, so
            // the view of a nested scroll area is not taken by mistake.
            auto* existing = host->findChild<FocusRingView*>(QString(), Qt::FindDirectChildrenOnly);
            m_view = existing ? existing : new FocusRingView(host);
            watchAncestors(host);
        }
        // Claims the shared view. A watch that held it before then sees another control in it and
        // will not hide it.
        m_view->m_control = m_control;

        FocusRing::Outline outline = m_outline(*m_control);
        // The outline arrives in the control's coordinates and the view is placed in the host's.
        outline.rect.translate(m_control->mapTo(host, QPointF(0, 0)));
        FocusRing::Ring ring = FocusRing::ring(outline);
        const QRectF bounds = FocusRing::bounds(ring);
        // Rounded outwards to whole points so no edge of the ring is cut. QRect's second corner is
        // inclusive, hence the -1: bounds from -3.5 to 43.5 give corners -4 and 43, a width of 48.
        const QRect box(QPoint(int(std::floor(bounds.left())), int(std::floor(bounds.top()))),
                        QPoint(int(std::ceil(bounds.right())) - 1, int(std::ceil(bounds.bottom())) - 1));
        // Painting happens in the view's own coordinates, so the ring is shifted back by the
        // view's corner.
        ring.rect.translate(-QPointF(box.topLeft()));
        m_view->m_ring = ring;
        m_view->setGeometry(box);
        m_view->show();
        // Siblings created or raised since the last placement would otherwise cover the ring.
        m_view->raise();
        m_view->update();
    }

    void watchAncestors(QWidget* host)
    {
        // Clears the old list first, so no widget is listed twice or left filtered after the
        // control has moved elsewhere.
        unwatchAncestors();
        for (QWidget* w = m_control->parentWidget(); w && w != host; w = w->parentWidget()) {
            w->installEventFilter(this);
            m_ancestors.emplace_back(w);
        }
    }

    void unwatchAncestors()
    {
        // An ancestor may have been deleted in the meantime; its pointer is then null and is
        // skipped.
        for (const QPointer<QWidget>& w : m_ancestors)
            if (w)
                w->removeEventFilter(this);
        m_ancestors.clear();
    }

    void release()
    {
        unwatchAncestors();
        // Another control may already have claimed the shared view, in which case its ring stays
        // up and only this watch's pointer is dropped.
        if (m_view && m_view->m_control == m_control) {
            m_view->m_control = nullptr;
            m_view->hide();
        }
        m_view = nullptr;
    }

    QWidget* m_control;
    FocusRingView::Outline m_outline;
    FocusRingView::Shows m_shows;
    bool m_fromKeyboard = false;
    QPointer<FocusRingView> m_view;
    std::vector<QPointer<QWidget>> m_ancestors;
};

// Starts hidden; the watch sets the geometry and shows it, since QFocusFrame::setWidget() is not
// called here to make it follow a control.
FocusRingView::FocusRingView(QWidget* host)
    : QFocusFrame(host)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRingView::attach(QWidget* control, Outline outline, Shows shows)
{
    // The control owns the watch as its child. A second call for the same control would add a
    // second watch.
    new FocusRingWatch(control, std::move(outline), shows);
    // The control the ring is on takes the keys that press it.
    ScreenKeys::attachControl(control);
}

void FocusRingView::letRingsOut(QAbstractScrollArea* area)
{
    // The mark is read each time a ring is placed, so it takes effect from the next placement.
    area->viewport()->setProperty(kRingsOut, true);
}

FocusRingView::Outline FocusRingView::capsule()
{
    return [](const QWidget& control) {
        return FocusRing::Outline{FocusRing::Shape::capsule, QRectF(control.rect()), 0, FocusRing::Placement::outside};
    };
}

FocusRingView::Outline FocusRingView::circle()
{
    return [](const QWidget& control) {
        const QRectF rect(control.rect());
        // The largest circle centred in the control: in a 40 by 30 box the side is 30 and the
        // circle's box starts at (5, 0).
        const double side = std::min(rect.width(), rect.height());
        return FocusRing::Outline{FocusRing::Shape::circle, QRectF(rect.center() - QPointF(side / 2, side / 2),
                                                                   QSizeF(side, side)),
                                  0, FocusRing::Placement::outside};
    };
}

FocusRingView::Outline FocusRingView::roundedRect(double radius, FocusRing::Placement placement)
{
    return [radius, placement](const QWidget& control) {
        return FocusRing::Outline{FocusRing::Shape::roundedRect, QRectF(control.rect()), radius, placement};
    };
}

const FocusRingView* FocusRingView::shownFor(const QWidget* control)
{
    if (!control)
        return nullptr;
    // Looks at every ancestor instead of working out the host again, so it finds the ring where it
    // really stands. A view left hidden or held by another control does not count.
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        const auto* view = w->findChild<FocusRingView*>(QString(), Qt::FindDirectChildrenOnly);
        if (view && view->m_control == control && view->isVisible())
            return view;
    }
    return nullptr;
}

void FocusRingView::paint(QPainter& painter, const FocusRing::Ring& ring)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so half the ring's width falls on each side of it.
    painter.setPen(QPen(Look::faded(Look::color(ring.color), ring.opacity), ring.width));
    painter.setBrush(Qt::NoBrush);
    switch (ring.shape) {
    case FocusRing::Shape::circle:
        painter.drawEllipse(ring.rect);
        break;
    case FocusRing::Shape::capsule:
        painter.drawPath(Look::capsule(ring.rect));
        break;
    case FocusRing::Shape::roundedRect:
        painter.drawPath(Look::continuousRect(ring.rect, ring.radius));
        break;
    }
    painter.restore();
}

void FocusRingView::paintEvent(QPaintEvent*)
{
    // Null once the ring is released or the control is destroyed; the last ring geometry is then
    // out of date and is not painted.
    if (!m_control)
        return;
    QPainter painter(this);
    paint(painter, m_ring);
}

} // namespace veltrano
