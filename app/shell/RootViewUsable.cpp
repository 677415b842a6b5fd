#include "shell/RootViewUsable.h"

#include "shell/RootView.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace veltrano {

RootViewUsable::RootViewUsable(RootView& root, Moment moment, std::function<bool()> ready,
                               std::function<void(const QString& screenID)> reached)
    : QObject(&root)
    , m_root(&root)
    , m_moment(moment)
    , m_ready(std::move(ready))
    , m_reached(std::move(reached))
{
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &RootViewUsable::check);
}

void RootViewUsable::changed()
{
    m_painted = false;
    check();
}

bool RootViewUsable::inScreen(const QObject* object) const
{
    const QWidget* screen = m_root ? m_root->screen() : nullptr;
    const auto* widget = qobject_cast<const QWidget*>(object);
    return screen && widget && (widget == screen || screen->isAncestorOf(widget));
}

bool RootViewUsable::shows() const
{
    if (!m_root || m_root->screenID() == QLatin1String("loading") || !m_ready())
        return false;
    return m_moment == Moment::settled ? !m_root->transitioning() : m_root->screenInSight();
}

bool RootViewUsable::eventFilter(QObject* watched, QEvent* event)
{
    // What the window shows: the screen itself, or the transition's frame over it.
    const bool drawsScreen = m_root && (m_root->transitioning() ? watched == m_root->transitionView()
                                                                 : inScreen(watched));
    if (!m_done && event->type() == QEvent::Paint && drawsScreen && m_root->screenID() != QLatin1String("loading")) {
        // Counted once the paint is over: the frame is then in the window's buffer.
        QTimer::singleShot(0, this, [this, screen = QPointer<QWidget>(m_root->screen())] {
            if (m_root && screen == m_root->screen() && shows()) {
                m_painted = true;
                check();
            }
        });
    }
    return false;
}

void RootViewUsable::check()
{
    if (m_done || !m_root)
        return;
    if (m_screen != m_root->screen()) {
        m_screen = m_root->screen();
        m_painted = false;
    }
    if (!m_screen || !m_painted || !shows())
        return;
    const QWidget* focused = m_screen->window()->focusWidget();
    if (!focused || !inScreen(focused)) {
        // The screen takes the focus from the event loop, and a window that is
        // not active says nothing when it does: look again shortly.
        QTimer::singleShot(5, this, &RootViewUsable::check);
        return;
    }
    m_done = true;
    qApp->removeEventFilter(this);
    m_reached(m_root->screenID());
}

} // namespace veltrano
