/*
 * Feeds one reduce-motion flag into a Motion from the environment or from D-Bus. start() picks the
 * source; portal replies and later signals both go through unwrap() and reduces() to become a yes,
 * a no or no answer, and set() then stores the result and announces it. The reply handler and the
 * signal slot share m_appearanceKnown, which ranks the two keys.
 */
#include "platform/MotionSetting.h"

#include "platform/Motion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <optional>

namespace veltrano {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kReducedMotion = QStringLiteral("reduced-motion");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimations = QStringLiteral("enable-animations");

// The portal's Read answers a variant inside a variant.
QVariant unwrap(QVariant value)
{
    // A doubly wrapped reply takes two of the three passes; a plain value comes back unchanged.
    for (int i = 0; i < 3 && value.canConvert<QDBusVariant>(); ++i)
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

MotionSetting::MotionSetting(Motion& motion, QObject* parent)
    : QObject(parent)
    , m_motion(motion)
{
}

bool MotionSetting::reduceMotion() const { return m_motion.reduceMotion(); }

void MotionSetting::start()
{
    if (qEnvironmentVariable("VELTRANO_REDUCE_MOTION") == QLatin1String("1")) {
        set(true);
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The slot's argument type is looked up by name: known only once registered.
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before the first read, so that a change made while the read is under way still
    // arrives.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(kAppearance, kReducedMotion, true);
}

void MotionSetting::read(const QString& group, const QString& key, bool fallBack)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << group << key;
    // Being a child of this object, the watcher goes with it, and no reply reaches a destroyed
    // setting.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group, key, fallBack](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        std::optional<bool> on;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            on = reduces(group, key, unwrap(reply.arguments().first()));
        if (on && group == kAppearance)
            m_appearanceKnown = true;
        // An error, an empty reply or an unusable value leaves `on` empty. The second read passes
        // false, so the chain ends there with the setting untouched.
        if (on)
            set(*on);
        else if (fallBack)
            read(kGnome, kAnimations, false);
    });
}

std::optional<bool> MotionSetting::reduces(const QString& group, const QString& key, const QVariant& value)
{
    bool ok = false;
    if (group == kAppearance && key == kReducedMotion) {
        const uint v = value.toUInt(&ok);
        // 0 or 2 still counts as an answer, "not reduced", and so prevents the fallback; only a
        // value that is no number gives none.
        return ok ? std::optional<bool>(v == 1) : std::nullopt;
    }
    // The sense is inverted: animations enabled means motion is not reduced. Requiring a real bool
    // keeps toBool() from converting other types.
    if (group == kGnome && key == kAnimations && value.metaType().id() == QMetaType::Bool)
        return !value.toBool();
    return std::nullopt;
}

void MotionSetting::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    const auto on = reduces(group, key, unwrap(value.variant()));
    if (!on)
        return;
    if (group == kAppearance)
        m_appearanceKnown = true;
    else if (m_appearanceKnown)
        return;
    set(*on);
}

void MotionSetting::set(bool on)
{
    // Repeated values stop here, so changed() fires only when the flag flips.
    if (m_motion.reduceMotion() == on)
        return;
    m_motion.setReduceMotion(on);
    emit changed(on);
}

} // namespace veltrano
