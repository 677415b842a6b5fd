#include "shell/RootViewUsable.h"

#include "shell/RootView.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace veltrano {

RootViewUsable::RootViewUsable(RootView& root, std::function<bool()> ready,
                               std::function<void(const QString& screenID)> usable)
    : QObject(&root)
    , m_root(&root)
    , m_ready(std::move(ready))
    , m_usable(std::move(usable))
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

bool RootViewUsable::eventFilter(QObject* watched, QEvent* event)
{
    // Counted once the paint is over: the frame is then in the window's buffer.
    if (!m_done && event->type() == QEvent::Paint && inScreen(watched) && !m_root->transitioning()
        && m_root->screenID() != QLatin1String("loading") && m_ready()) {
        QTimer::singleShot(0, this, [this, screen = QPointer<QWidget>(m_root->screen())] {
            if (m_root && screen == m_root->screen() && !m_root->transitioning() && m_ready()) {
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
    if (!m_screen || !m_painted || m_root->transitioning() || !m_ready())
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
    m_usable(m_root->screenID());
}

} // namespace veltrano
