#pragma once

#include "platform/Clock.h"

#include <QObject>

#include <functional>
#include <optional>

namespace veltrano {

class RideSession;

// Where every request to quit the application goes (the Quit command, a
// termination signal). A running ride is first saved and the trainer released;
// the quit follows when that is done, or 2.0 s later at most.
class QuitCoordinator final : public QObject {
    Q_OBJECT
public:
    // Starts stopping the running ride for a quit and returns true; `stopped` is
    // to be called once the ride is saved and the trainer released. Returns false,
    // and never calls `stopped`, when no ride is running.
    using RideStop = std::function<bool(std::function<void()> stopped)>;

    enum class Answer {
        Now,     // quit at once
        Later,   // quits once the ride has stopped
        Refused, // a quit already waits for the ride
    };

    // `quit` ends the event loop; the scheduler times the wait for the ride and
    // must outlive this.
    explicit QuitCoordinator(Scheduler& scheduler, std::function<void()> quit, QObject* parent = nullptr);
    ~QuitCoordinator() override;

    // Set by whoever owns the ride; without it no ride is running.
    void setRideStop(RideStop rideStop) { m_rideStop = std::move(rideStop); }
    // The ride session a quit stops first, told by the owner of the sessions for
    // each new one: while it runs, a quit saves it and hands its trainer back
    // (RideSession::stopForQuit) before the loop ends. No session, one that has
    // ended or one that is gone: the quit is at once.
    void setSession(RideSession* session);

    Answer requestQuit();
    bool waiting() const { return m_waiting.has_value(); }

    // The longest wait for a running ride to stop before quitting anyway.
    static constexpr double kStopWait = 2.0;

private:
    void reply(quint64 request);

    Scheduler& m_scheduler;
    std::function<void()> m_quit;
    RideStop m_rideStop;
    quint64 m_requests = 0;
    std::optional<quint64> m_waiting; // the request that waits for the ride
    std::optional<Scheduler::TimerId> m_fallback;
};

} // namespace veltrano
