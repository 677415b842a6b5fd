/*
 * Holds sleep and idle inhibitors for the length of a ride and passes the system's sleep and wake
 * signals to the ride's handlers. beginRide() sends the requests without waiting for answers; each
 * request remembers the value m_ride had, and a lock or cookie that arrives when it no longer
 * matches is given back. A lock is a file descriptor, so closing it is the release, while the
 * desktop's inhibitor is a cookie that needs a second call. prepareForSleep() opens a wait that
 * readyToSleep(), a timer or the wake signal ends through releaseSleepDelay().
 */
#include "platform/LogindPowerEvents.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QLoggingCategory>
#include <QPointer>

#include <fcntl.h>
#include <unistd.h>

namespace veltrano {

namespace {
Q_LOGGING_CATEGORY(lcPower, "veltrano.power")

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");

const QString kGnome = QStringLiteral("org.gnome.SessionManager");
const QString kGnomePath = QStringLiteral("/org/gnome/SessionManager");
// GNOME's inhibit flag for suspend. Idle (8) would also keep the screen from
// blanking, which a ride does not need.
constexpr uint kGnomeSuspend = 4;

const QString kPowerManagement = QStringLiteral("org.freedesktop.PowerManagement");
const QString kPowerManagementPath = QStringLiteral("/org/freedesktop/PowerManagement/Inhibit");
const QString kPowerManagementInhibit = QStringLiteral("org.freedesktop.PowerManagement.Inhibit");

const QString kApp = QStringLiteral("Veltrano");
const QString kIdleReason = QStringLiteral("Recording a ride");
const QString kSleepReason = QStringLiteral("Pausing the ride and releasing the trainer");

// Our own copy of the descriptor in a lock's answer, or -1. The answer's copies
// close when the answer goes, so the lock then lives exactly as long as ours.
int lockDescriptor(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return -1;
    const auto fd = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (!fd.isValid())
        return -1;
    // Close-on-exec keeps a started program from inheriting the descriptor, which would hold the
    // lock after ours is closed.
    return ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
}

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}
} // namespace

LogindPowerEvents::LogindPowerEvents(Scheduler& scheduler, const QDBusConnection& systemBus,
                                     const QDBusConnection& sessionBus, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_system(systemBus)
    , m_session(sessionBus)
{
}

LogindPowerEvents::~LogindPowerEvents()
{
    // Gives back what a running ride still holds and cancels the fallback timer, whose callback
    // uses this object.
    endRide();
}

void LogindPowerEvents::beginRide(Handlers handlers)
{
    // Handlers are replaced even in mid-ride; a second begin otherwise changes nothing, so no lock
    // is asked for twice.
    m_handlers = std::move(handlers);
    if (m_riding)
        return;
    m_riding = true;
    // Counting both begin and end keeps rides apart: one begun as 1 ends at 2 and the next begins
    // as 3, so an answer tagged 1 fails current().
    ++m_ride;
    if (m_session.isConnected())
        askDesktop(Desktop::Gnome);
    if (!m_system.isConnected()) {
        unavailable(QStringLiteral("no system bus"));
        return;
    }
    // The subscription outlasts the ride, and prepareForSleep() ignores signals between rides. A
    // failed connect leaves the flag false, so the next ride tries again.
    if (!m_watching) {
        m_watching = m_system.connect(kLogind, kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"), this,
                                      SLOT(prepareForSleep(bool)));
    }
    takeIdleBlock();
    takeSleepDelay();
}

void LogindPowerEvents::endRide()
{
    if (!m_riding)
        return;
    m_riding = false;
    ++m_ride;
    m_handlers = {};
    m_sleeping = false;
    m_sleepWaiting = false;
    if (m_sleepFallback)
        m_scheduler.cancel(*m_sleepFallback);
    m_sleepFallback.reset();
    closeDescriptor(m_idleFd);
    closeDescriptor(m_delayFd);
    if (m_desktop)
        releaseDesktop(m_session, *m_desktop, m_desktopCookie);
    m_desktop.reset();
}

void LogindPowerEvents::readyToSleep()
{
    if (m_sleepWaiting)
        releaseSleepDelay();
}

void LogindPowerEvents::prepareForSleep(bool start)
{
    if (!m_riding)
        return;
    if (start) {
        if (m_sleeping)
            return;
        m_sleeping = true;
        m_sleepWaiting = true;
        // The wait and its timer are set up before willSleep runs, so a handler that calls
        // readyToSleep() at once finds both and ends them.
        m_sleepFallback = m_scheduler.singleShot(kSleepWait, [this] {
            // The timer has already fired, so its id is dropped first and releaseSleepDelay() has
            // nothing to cancel.
            m_sleepFallback.reset();
            releaseSleepDelay();
        });
        // Called through a copy: a handler that calls endRide() clears m_handlers, which would
        // destroy the function while it runs.
        if (auto willSleep = m_handlers.willSleep)
            willSleep();
        return;
    }
    if (!m_sleeping)
        return;
    m_sleeping = false;
    // Waking before the ride was ready must end the wait, or its timer could fire later and close
    // the new lock.
    if (m_sleepWaiting)
        releaseSleepDelay();
    if (auto didWake = m_handlers.didWake)
        didWake();
    // didWake may have ended the ride, and a lock asked for then would belong to no ride.
    if (m_riding)
        takeSleepDelay();
}

void LogindPowerEvents::releaseSleepDelay()
{
    // Matters even when the lock is still being asked for: nothing is open to close yet, but
    // during a sleep the cleared flag makes takeSleepDelay() close the lock on arrival.
    m_sleepWaiting = false;
    if (m_sleepFallback)
        m_scheduler.cancel(*m_sleepFallback);
    m_sleepFallback.reset();
    closeDescriptor(m_delayFd);
}

void LogindPowerEvents::takeIdleBlock()
{
    auto message = QDBusMessage::createMethodCall(kLogind, kLogindPath, kLogindManager, QStringLiteral("Inhibit"));
    message << QStringLiteral("idle") << kApp << kIdleReason << QStringLiteral("block");
    const quint64 ride = m_ride;
    whenAnswered(m_system.asyncCall(message), [this, ride](const QDBusMessage& reply) {
        int fd = lockDescriptor(reply);
        if (fd < 0) {
            unavailable(reply.errorMessage());
            return;
        }
        if (!current(ride) || m_idleFd >= 0) {
            closeDescriptor(fd);
            return;
        }
        m_idleFd = fd;
    });
}

void LogindPowerEvents::takeSleepDelay()
{
    // One lock or one open request per ride is enough. After a quick sleep and wake the first
    // request may still be unanswered, and its answer then serves as the new lock.
    if (m_delayFd >= 0 || m_delayAsked == m_ride)
        return;
    m_delayAsked = m_ride;
    auto message = QDBusMessage::createMethodCall(kLogind, kLogindPath, kLogindManager, QStringLiteral("Inhibit"));
    message << QStringLiteral("sleep") << kApp << kSleepReason << QStringLiteral("delay");
    const quint64 ride = m_ride;
    whenAnswered(m_system.asyncCall(message), [this, ride](const QDBusMessage& reply) {
        // A late answer to an earlier ride must not clear the mark of the present ride's request.
        if (m_delayAsked == ride)
            m_delayAsked.reset();
        int fd = lockDescriptor(reply);
        if (fd < 0) {
            unavailable(reply.errorMessage());
            return;
        }
        // A lock that arrives after the ride said it is ready would hold the
        // sleep back for nothing.
        const bool released = m_sleeping && !m_sleepWaiting;
        if (!current(ride) || released || m_delayFd >= 0) {
            closeDescriptor(fd);
            return;
        }
        m_delayFd = fd;
    });
}

void LogindPowerEvents::askDesktop(Desktop desktop)
{
    QDBusMessage message;
    if (desktop == Desktop::Gnome) {
        message = QDBusMessage::createMethodCall(kGnome, kGnomePath, kGnome, QStringLiteral("Inhibit"));
        message << kApp << uint(0) << kIdleReason << kGnomeSuspend;
    } else {
        message = QDBusMessage::createMethodCall(kPowerManagement, kPowerManagementPath, kPowerManagementInhibit,
                                                 QStringLiteral("Inhibit"));
        message << kApp << kIdleReason;
    }
    // The answer may come after this object is gone; its cookie is given back all
    // the same.
    auto* watcher = new QDBusPendingCallWatcher(m_session.asyncCall(message));
    QPointer<LogindPowerEvents> self(this);
    const quint64 ride = m_ride;
    // The watcher has no parent and is its own context, so the connection outlives this object;
    // the session is captured by value for the same reason.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, self, ride, desktop, session = m_session] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        const bool current = self && self->current(ride);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // Desktops with neither leave idle sleep to logind.
            if (desktop == Desktop::Gnome && current)
                self->askDesktop(Desktop::PowerManagement);
            return;
        }
        const uint cookie = reply.arguments().constFirst().toUInt();
        if (!current || self->m_desktop) {
            releaseDesktop(session, desktop, cookie);
            return;
        }
        self->m_desktop = desktop;
        self->m_desktopCookie = cookie;
    });
}

void LogindPowerEvents::releaseDesktop(QDBusConnection session, Desktop desktop, uint cookie)
{
    QDBusMessage message;
    if (desktop == Desktop::Gnome) {
        message = QDBusMessage::createMethodCall(kGnome, kGnomePath, kGnome, QStringLiteral("Uninhibit"));
    } else {
        message = QDBusMessage::createMethodCall(kPowerManagement, kPowerManagementPath, kPowerManagementInhibit,
                                                 QStringLiteral("UnInhibit"));
    }
    message << cookie;
    session.asyncCall(message);
}

void LogindPowerEvents::unavailable(const QString& why)
{
    if (m_toldUnavailable)
        return;
    m_toldUnavailable = true;
    qCWarning(lcPower).noquote() << "logind is not available (" + why
            + "): the ride runs without keeping the system from idle sleep and without pausing before sleep";
}

void LogindPowerEvents::whenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> answered)
{
    // Parent and context are both this object, so no answer runs after it is destroyed, unlike in
    // askDesktop().
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answered = std::move(answered)] {
        // The answer, and the descriptors it carries, go with the watcher.
        watcher->deleteLater();
        answered(watcher->reply());
    });
}

} // namespace veltrano
