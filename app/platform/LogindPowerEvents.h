#pragma once

#include "platform/Clock.h"
#include "platform/PowerEvents.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <optional>

class QDBusMessage;
class QDBusPendingCall;

namespace veltrano {

// Power events from logind on the system bus. While a ride runs it holds an
// idle-sleep block and a sleep delay lock; PrepareForSleep(true) tells the ride,
// which answers with readyToSleep() (1 s at most) before the delay lock goes, and
// PrepareForSleep(false) tells the ride and takes a new delay lock. GNOME and KDE
// suspend an idle session on their own and ignore logind's idle block, so the
// desktop session is asked too, for suspend only: org.gnome.SessionManager where
// it answers, else org.freedesktop.PowerManagement. Every call is asynchronous.
// Without logind the ride runs without idle and sleep handling (one log line).
class LogindPowerEvents final : public QObject, public PowerEvents {
    Q_OBJECT
public:
    // The scheduler times the wait for readyToSleep() and must outlive this.
    explicit LogindPowerEvents(Scheduler& scheduler, const QDBusConnection& systemBus = QDBusConnection::systemBus(),
                               const QDBusConnection& sessionBus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);
    ~LogindPowerEvents() override;

    void beginRide(Handlers handlers) override;
    void endRide() override;
    void readyToSleep() override;

    // The longest wait for readyToSleep() before the system may sleep anyway.
    static constexpr double kSleepWait = 1.0;

private Q_SLOTS:
    void prepareForSleep(bool start);

private:
    enum class Desktop { Gnome, PowerManagement };

    void takeIdleBlock();
    void takeSleepDelay();
    void askDesktop(Desktop desktop);
    static void releaseDesktop(QDBusConnection session, Desktop desktop, uint cookie);
    void releaseSleepDelay();
    void unavailable(const QString& why);
    void whenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> answered);
    bool current(quint64 ride) const { return m_riding && ride == m_ride; }

    Scheduler& m_scheduler;
    QDBusConnection m_system;
    QDBusConnection m_session;
    Handlers m_handlers;
    bool m_riding = false;
    quint64 m_ride = 0; // counts begin and end, so answers to an earlier ride are known
    int m_idleFd = -1;
    int m_delayFd = -1;
    std::optional<quint64> m_delayAsked; // the ride a delay lock is asked for
    bool m_sleeping = false;     // between PrepareForSleep(true) and (false)
    bool m_sleepWaiting = false; // the ride has not yet said it is ready
    std::optional<Scheduler::TimerId> m_sleepFallback;
    std::optional<Desktop> m_desktop;
    uint m_desktopCookie = 0;
    bool m_watching = false;
    bool m_toldUnavailable = false;
};

} // namespace veltrano
