#pragma once

// Global keys on Wayland desktops: the desktop portal's global shortcuts
// (org.freedesktop.portal.GlobalShortcuts, on its own connection to the session
// bus). The program registers its application id with the portal's host
// registry where there is one, then asks for the interface's version; without
// it (or below 1) the registrar is unavailable. The first grab creates a
// session and binds all eight ride actions in one go, each with its Ctrl+Alt
// combination as the preferred trigger; the desktop may ask the rider, who may
// choose other keys or refuse. That happens once per session: later grabs and
// ungrabs only switch actions on and off. When the desktop closes the session,
// or the portal leaves the bus (it restarted, say), the keys are gone until the
// next grab (the next ride) opens a new session; a portal that is new is first
// probed and told the application id again. What is bound, and the desktop's
// words for each key, come from the bind's answer (or ListShortcuts) and from
// ShortcutsChanged. Activated and Deactivated make presses and releases, one
// action per press however long the key is held.
//
// Every request answers through a Request object's Response signal; the
// registrar listens on the path it expects before it asks and never waits.

#include "platform/HotkeyRegistrar.h"

#include <QDBusConnection>
#include <QObject>

#include <map>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace veltrano {

class PortalHotkeyRegistrar final : public QObject, public HotkeyRegistrar {
    Q_OBJECT
public:
    // The id the desktop entry is named by, which the portal ties the keys to.
    static const QString applicationID;

    enum class Phase {
        probing,     // asking the portal whether it has global shortcuts
        unavailable, // it has none (or there is no portal, no session bus)
        ready,       // it has; nothing asked yet
        binding,     // the session is being created, the keys bound or listed
        bound,       // the desktop answered; triggers() holds what it bound
        failed,      // the desktop refused the session or ended it; the next grab asks again
    };

    explicit PortalHotkeyRegistrar(QObject* parent = nullptr);
    // Closing the connection ends the portal session and with it the keys.
    ~PortalHotkeyRegistrar() override;

    bool available() const override { return m_phase != Phase::unavailable; }
    void setHandler(Handler handler) override { m_handler = std::move(handler); }
    std::optional<Ref> grab(quint32 keysym, HotkeyModifiers modifiers, quint32 id) override;
    void ungrab(Ref ref) override;
    bool desktopChoosesKeys() const override { return true; }
    std::map<quint32, QString> triggers() const override { return m_triggers; }
    bool bindingPending() const override
    {
        return m_phase == Phase::probing || m_phase == Phase::ready || m_phase == Phase::binding;
    }
    void setChangeHandler(std::function<void()> handler) override { m_changeHandler = std::move(handler); }

    Phase phase() const { return m_phase; }

private slots:
    void requestAnswered(const QDBusMessage& message);
    void shortcutSignal(const QDBusMessage& message);
    void sessionClosed(const QDBusMessage& message);
    void portalOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);

private:
    enum class Step { createSession, bindShortcuts, listShortcuts };

    void probe();
    // A new session after the last one ended or was refused.
    void reopen();
    // Forgets the session and every request still open: its keys are gone.
    void endSession();
    void setPhase(Phase phase);
    void createSession();
    void bindShortcuts();
    void listShortcuts();
    // Sends `call`, whose answer comes as the Response of a Request object at
    // the path made of `token`; listens there first.
    void request(Step step, QDBusMessage call, const QString& token);
    void answered(Step step, uint response, const QVariantMap& results);
    void takeShortcuts(const QVariant& shortcuts);
    void changed();
    QString newToken();

    QString m_connectionName;
    QDBusConnection m_bus;
    Phase m_phase = Phase::probing;
    // Request path -> what it answers.
    std::map<QString, Step> m_requests;
    QString m_session;
    int m_tokens = 0;
    QDBusServiceWatcher* m_portalWatcher = nullptr;
    // The portal left the bus since it was probed: the next session starts
    // with a new probe.
    bool m_portalReplaced = false;

    Handler m_handler;
    std::function<void()> m_changeHandler;
    std::map<Ref, quint32> m_grabs;
    Ref m_next = 1;
    HotkeyPresses m_presses;
    std::map<quint32, QString> m_triggers;
};

} // namespace veltrano
