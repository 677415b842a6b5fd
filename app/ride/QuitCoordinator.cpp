/*
 * Decides when a request to quit may end the event loop: at once with no ride running, otherwise
 * when the ride reports that it has stopped or the fallback timer fires. Both routes meet in
 * reply(), where the request number lets only the first of them quit.
 */
#include "ride/QuitCoordinator.h"

#include "ride/RideSession.h"

#include <QPointer>

namespace veltrano {

QuitCoordinator::QuitCoordinator(Scheduler& scheduler, std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_quit(std::move(quit))
{
}

QuitCoordinator::~QuitCoordinator()
{
    if (m_fallback)
        m_scheduler.cancel(*m_fallback);
}

void QuitCoordinator::setSession(RideSession* session)
{
    QPointer<RideSession> current(session);
    setRideStop([current](std::function<void()> stopped) {
        if (!current || !current->isRunning())
            return false;
        current->stopForQuit(std::move(stopped));
        return true;
    });
}

QuitCoordinator::Answer QuitCoordinator::requestQuit()
{
    if (m_waiting)
        return Answer::Refused;
    const quint64 request = ++m_requests;
    // Set before the ride is told to stop, since the stop may answer within the call; reply()
    // would ignore that answer otherwise.
    m_waiting = request;
    bool running = false;
    if (m_rideStop) {
        QPointer<QuitCoordinator> self(this);
        running = m_rideStop([self, request] {
            if (self)
                self->reply(request);
        });
    }
    if (!running || m_waiting != request) {
        // No ride, or it stopped on the spot.
        reply(request);
        return Answer::Now;
    }
    m_fallback = m_scheduler.singleShot(kStopWait, [this, request] {
        m_fallback.reset();
        reply(request);
    });
    return Answer::Later;
}

void QuitCoordinator::reply(quint64 request)
{
    if (m_waiting != request)
        return;
    // Cleared before quitting, so a later answer for the same request returns above.
    m_waiting.reset();
    if (m_fallback)
        m_scheduler.cancel(*m_fallback);
    m_fallback.reset();
    if (m_quit)
        m_quit();
}

} // namespace veltrano
