#include "platform/PortalHotkeyRegistrar.h"

#include "ride/PortalShortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace veltrano::portal {

// One shortcut as the portal's methods and signals carry it: (sa{sv}).
struct Shortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace veltrano::portal

Q_DECLARE_METATYPE(veltrano::portal::Shortcut)

namespace veltrano {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
const QString kRegistry = QStringLiteral("org.freedesktop.host.portal.Registry");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

using Shortcuts = QList<portal::Shortcut>;

void registerTypes()
{
    static const bool once = [] {
        qDBusRegisterMetaType<portal::Shortcut>();
        qDBusRegisterMetaType<Shortcuts>();
        return true;
    }();
    (void)once;
}

// A value of a variant, a vardict or a signal, however deep QtDBus left it wrapped.
QVariant unwrap(QVariant value)
{
    for (int i = 0; i < 3 && value.canConvert<QDBusVariant>(); ++i)
        value = value.value<QDBusVariant>().variant();
    return value;
}

template <typename T>
T demarshall(const QVariant& value)
{
    const QVariant v = unwrap(value);
    if (v.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<T>(v.value<QDBusArgument>());
    return v.value<T>();
}

// An object path the portal may send as a path or as a string.
QString pathOf(const QVariant& value)
{
    const QVariant v = unwrap(value);
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    return v.toString();
}

} // namespace

const QString PortalHotkeyRegistrar::applicationID = QStringLiteral("org.veltrano.Veltrano");

namespace {
QString nextConnectionName()
{
    static int count = 0;
    return QStringLiteral("veltrano-ride-keys-%1").arg(++count);
}
} // namespace

PortalHotkeyRegistrar::PortalHotkeyRegistrar(QObject* parent)
    : QObject(parent)
    , m_connectionName(nextConnectionName())
    // An own connection: the portal takes the application id only before any
    // other portal call on a connection, and the program's shared one may have
    // made some already.
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName))
{
    registerTypes();
    if (m_bus.isConnected()) {
        // A portal that goes away takes our session with it, and may not say
        // so: its name changing hands is the sign.
        m_portalWatcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(m_portalWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                &PortalHotkeyRegistrar::portalOwnerChanged);
    }
    probe();
}

PortalHotkeyRegistrar::~PortalHotkeyRegistrar()
{
    delete m_portalWatcher;
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void PortalHotkeyRegistrar::probe()
{
    if (!m_bus.isConnected()) {
        setPhase(Phase::unavailable);
        return;
    }
    // Where the portal has no host registry the call fails, and the portal
    // goes by what it can tell of the program itself.
    QDBusMessage registration = QDBusMessage::createMethodCall(kService, kPath, kRegistry, QStringLiteral("Register"));
    registration << applicationID << QVariantMap{};
    auto* registered = new QDBusPendingCallWatcher(m_bus.asyncCall(registration), this);
    connect(registered, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
        get << kShortcuts << QStringLiteral("version");
        auto* version = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
        connect(version, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* v) {
            v->deleteLater();
            const QDBusMessage reply = v->reply();
            bool ok = false;
            uint number = 0;
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                number = unwrap(reply.arguments().first()).toUInt(&ok);
            if (!ok || number < 1) {
                setPhase(Phase::unavailable);
                return;
            }
            setPhase(Phase::ready);
            if (!m_grabs.empty())
                createSession();
        });
    });
}

void PortalHotkeyRegistrar::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    if (phase == Phase::unavailable || phase == Phase::failed)
        m_triggers.clear();
    changed();
}

std::optional<HotkeyRegistrar::Ref> PortalHotkeyRegistrar::grab(quint32, HotkeyModifiers, quint32 id)
{
    if (m_phase == Phase::unavailable || !hotkeyActionFromID(id))
        return std::nullopt;
    for (const auto& [ref, held] : m_grabs) {
        if (held == id)
            return std::nullopt;
    }
    const Ref ref = m_next++;
    m_grabs.emplace(ref, id);
    if (m_phase == Phase::ready)
        createSession();
    else if (m_phase == Phase::failed)
        reopen();
    return ref;
}

void PortalHotkeyRegistrar::ungrab(Ref ref)
{
    const auto found = m_grabs.find(ref);
    if (found == m_grabs.end())
        return;
    // Its release may never come now; the next grab of the key starts afresh.
    m_presses = m_presses.release(found->second);
    m_grabs.erase(found);
}

QString PortalHotkeyRegistrar::newToken()
{
    return QStringLiteral("veltrano%1").arg(++m_tokens);
}

void PortalHotkeyRegistrar::createSession()
{
    setPhase(Phase::binding);
    for (const char* name : {"Activated", "Deactivated", "ShortcutsChanged"})
        m_bus.connect(kService, kPath, kShortcuts, QLatin1String(name), this, SLOT(shortcutSignal(QDBusMessage)));
    const QString token = newToken();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kShortcuts, QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), newToken()}};
    request(Step::createSession, call, token);
}

void PortalHotkeyRegistrar::bindShortcuts()
{
    Shortcuts shortcuts;
    for (HotkeyAction action : kHotkeyActions) {
        shortcuts.append({PortalShortcuts::id(action),
                          {{QStringLiteral("description"), PortalShortcuts::description(action)},
                           {QStringLiteral("preferred_trigger"), PortalShortcuts::preferredTrigger(action)}}});
    }
    const QString token = newToken();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kShortcuts, QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    request(Step::bindShortcuts, call, token);
}

void PortalHotkeyRegistrar::listShortcuts()
{
    const QString token = newToken();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kShortcuts, QStringLiteral("ListShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap{{QStringLiteral("handle_token"), token}};
    request(Step::listShortcuts, call, token);
}

void PortalHotkeyRegistrar::request(Step step, QDBusMessage call, const QString& token)
{
    // The Response may come before the call's reply: listen on the path the
    // portal makes of our unique name and the token before asking.
    const QString sender = m_bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString expected = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    m_requests[expected] = step;
    m_bus.connect(kService, expected, kRequest, QStringLiteral("Response"), this, SLOT(requestAnswered(QDBusMessage)));

    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, step, expected](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (m_requests.count(expected) == 0)
            return; // answered already
        const QString handle = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            ? pathOf(reply.arguments().first())
            : QString();
        if (handle == expected)
            return;
        m_requests.erase(expected);
        m_bus.disconnect(kService, expected, kRequest, QStringLiteral("Response"), this,
                         SLOT(requestAnswered(QDBusMessage)));
        if (handle.isEmpty()) {
            answered(step, 2, {}); // the call itself failed
            return;
        }
        // An older portal chose a path of its own.
        m_requests[handle] = step;
        m_bus.connect(kService, handle, kRequest, QStringLiteral("Response"), this,
                      SLOT(requestAnswered(QDBusMessage)));
    });
}

void PortalHotkeyRegistrar::requestAnswered(const QDBusMessage& message)
{
    const auto found = m_requests.find(message.path());
    if (found == m_requests.end())
        return;
    const Step step = found->second;
    m_requests.erase(found);
    m_bus.disconnect(kService, message.path(), kRequest, QStringLiteral("Response"), this,
                     SLOT(requestAnswered(QDBusMessage)));
    const QVariantList arguments = message.arguments();
    bool ok = false;
    const uint response = arguments.isEmpty() ? 2 : unwrap(arguments.at(0)).toUInt(&ok);
    const QVariantMap results = arguments.size() > 1 ? demarshall<QVariantMap>(arguments.at(1)) : QVariantMap();
    answered(step, ok ? response : 2, results);
}

void PortalHotkeyRegistrar::answered(Step step, uint response, const QVariantMap& results)
{
    // Response 0 is success, 1 the rider cancelled, 2 anything else.
    switch (step) {
    case Step::createSession:
        m_session = response == 0 ? pathOf(results.value(QStringLiteral("session_handle"))) : QString();
        if (m_session.isEmpty()) {
            setPhase(Phase::failed);
            return;
        }
        m_bus.connect(kService, m_session, kSession, QStringLiteral("Closed"), this, SLOT(sessionClosed(QDBusMessage)));
        bindShortcuts();
        return;
    case Step::bindShortcuts:
        if (response == 0 && results.contains(QStringLiteral("shortcuts"))) {
            takeShortcuts(results.value(QStringLiteral("shortcuts")));
            setPhase(Phase::bound);
            return;
        }
        // Refused, or no word of what: the desktop may still hold keys an
        // earlier run bound.
        listShortcuts();
        return;
    case Step::listShortcuts:
        takeShortcuts(response == 0 ? results.value(QStringLiteral("shortcuts")) : QVariant());
        setPhase(Phase::bound);
        return;
    }
}

void PortalHotkeyRegistrar::takeShortcuts(const QVariant& shortcuts)
{
    std::map<quint32, QString> triggers;
    if (shortcuts.isValid()) {
        for (const portal::Shortcut& shortcut : demarshall<Shortcuts>(shortcuts)) {
            const auto action = PortalShortcuts::action(shortcut.id);
            const QString trigger = unwrap(shortcut.properties.value(QStringLiteral("trigger_description"))).toString();
            // A shortcut the rider left without a key is listed with no trigger.
            if (action && !trigger.isEmpty())
                triggers[hotkeyID(*action)] = trigger;
        }
    }
    if (triggers == m_triggers)
        return;
    m_triggers = std::move(triggers);
    changed();
}

void PortalHotkeyRegistrar::shortcutSignal(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (m_session.isEmpty() || arguments.size() < 2 || pathOf(arguments.at(0)) != m_session)
        return;
    if (message.member() == QLatin1String("ShortcutsChanged")) {
        takeShortcuts(arguments.at(1));
        return;
    }
    const auto action = PortalShortcuts::action(unwrap(arguments.at(1)).toString());
    if (!action)
        return;
    const quint32 id = hotkeyID(*action);
    if (message.member() == QLatin1String("Deactivated")) {
        m_presses = m_presses.release(id);
        return;
    }
    if (message.member() != QLatin1String("Activated"))
        return;
    bool on = false;
    for (const auto& [ref, held] : m_grabs)
        on = on || held == id;
    if (!on)
        return; // no ride, or not this action: the desktop keeps the key all the same
    const auto step = m_presses.press(id);
    m_presses = step.presses;
    // A copy: the handler may ungrab or replace itself.
    if (const Handler handler = m_handler; step.acts && handler)
        handler(id);
}

void PortalHotkeyRegistrar::sessionClosed(const QDBusMessage& message)
{
    if (message.path() != m_session)
        return;
    // The desktop ended the session (its portal restarted, say): the keys are
    // gone until the next ride asks again.
    endSession();
}

void PortalHotkeyRegistrar::portalOwnerChanged(const QString&, const QString&, const QString&)
{
    // While probing, our first call may be what starts the portal; where there
    // was none, there is no session to lose.
    if (m_phase == Phase::probing || m_phase == Phase::unavailable)
        return;
    // A new portal knows neither our session nor our application id.
    m_portalReplaced = true;
    endSession();
}

void PortalHotkeyRegistrar::endSession()
{
    // Answers still to come belong to the old session (or the old portal).
    for (const auto& [path, step] : m_requests)
        m_bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), this,
                         SLOT(requestAnswered(QDBusMessage)));
    m_requests.clear();
    if (!m_session.isEmpty())
        m_bus.disconnect(kService, m_session, kSession, QStringLiteral("Closed"), this,
                         SLOT(sessionClosed(QDBusMessage)));
    for (const char* name : {"Activated", "Deactivated", "ShortcutsChanged"})
        m_bus.disconnect(kService, kPath, kShortcuts, QLatin1String(name), this, SLOT(shortcutSignal(QDBusMessage)));
    m_session.clear();
    setPhase(Phase::failed);
}

void PortalHotkeyRegistrar::reopen()
{
    if (!m_portalReplaced) {
        createSession();
        return;
    }
    // Probing registers the application id with the new portal first; it
    // creates the session once the portal answers.
    m_portalReplaced = false;
    setPhase(Phase::probing);
    probe();
}

void PortalHotkeyRegistrar::changed()
{
    // A copy: the handler may replace itself.
    if (const auto handler = m_changeHandler)
        handler();
}

} // namespace veltrano
