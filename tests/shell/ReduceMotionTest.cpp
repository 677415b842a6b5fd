// Reduce Motion: the environment's switch, and the desktop portal's settings
// read at start and followed on SettingChanged. The portal tests run on a
// private session bus (run-with-portal.sh) with a python3-dbusmock portal.

#include "TestHelpers.h"
#include "platform/FakeMotion.h"
#include "platform/MotionSetting.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Runs the setting against a mock portal in a child process and watches the value it puts into the
// fake motion object. A portal test calls serve() first, which returns once the portal's name is
// on the bus, and only then starts the setting. Later changes go to the mock as D-Bus calls and
// come back through the event loop, so they are waited for. The environment's switch is tested
// without a portal.
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

class ReduceMotionPortal : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (portal.state() != QProcess::NotRunning) {
            portal.terminate();
            portal.waitForFinished(5000);
        }
        // The tests share one bus name. Were it still registered, the next serve() would take the
        // old portal for its own and return too early.
        processEventsUntil([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(kPortal); },
                           5000);
    }

    // A portal holding `settings` ("group|key" to a number or a Boolean).
    void serve(const QJsonObject& settings)
    {
        portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's Python, where python3-dbusmock is installed.
        portal.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                      QStringLiteral(VELTRANO_PORTAL_TEMPLATE), QStringLiteral("-p"),
                      QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact))});
        ASSERT_TRUE(processEventsUntil(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kPortal).value(); }, 20000));
    }
    void write(const char* method, const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kPortal, QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("org.veltrano.Test"),
                                                           QString::fromLatin1(method));
        call << group << key << value;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    // Changes a setting and waits until the change is seen.
    bool change(const char* method, const QString& group, const QString& key, const QVariant& value, bool reduced)
    {
        // The wait proves something only if the value was the opposite before, so the calls in a
        // test alternate: from 1 to 0, and later back to 1.
        write(method, group, key, value);
        return processEventsUntil([&] { return motion.reduceMotion() == reduced; }, 10000);
    }

    QProcess portal;
    FakeMotion motion;
};

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");

TEST_F(ReduceMotionPortal, TheAppearanceSettingIsReadAtStartAndFollowed)
{
    serve({{"org.freedesktop.appearance|reduced-motion", 1}, {"org.gnome.desktop.interface|enable-animations", true}});
    MotionSetting setting(motion);
    setting.start();
    // No event loop has run since start(), so the portal's 1 cannot have arrived yet.
    EXPECT_FALSE(motion.reduceMotion()) << "nothing waits for the portal";
    ASSERT_TRUE(processEventsUntil([this] { return motion.reduceMotion(); }, 10000));

    // The u matters: it makes the value an unsigned integer on the bus, where a plain 0 would be
    // sent as a signed one.
    ASSERT_TRUE(change("WriteUint", kAppearance, QStringLiteral("reduced-motion"), 0u, false));
    // The appearance key answered: the GNOME one no longer counts.
    write("WriteBool", kGnome, QStringLiteral("enable-animations"), false);
    // Animations off would mean reduced motion if this key counted. The wait is short because it
    // runs to its end whenever the test passes.
    EXPECT_FALSE(processEventsUntil([this] { return motion.reduceMotion(); }, 300));
    ASSERT_TRUE(change("WriteUint", kAppearance, QStringLiteral("reduced-motion"), 1u, true));
}

TEST_F(ReduceMotionPortal, WithoutTheAppearanceSettingGnomesAnimationsCount)
{
    // This key has the opposite sense: false turns reduced motion on, and true below turns it off
    // again.
    serve({{"org.gnome.desktop.interface|enable-animations", false}});
    MotionSetting setting(motion);
    setting.start();
    ASSERT_TRUE(processEventsUntil([this] { return motion.reduceMotion(); }, 10000));
    ASSERT_TRUE(change("WriteBool", kGnome, QStringLiteral("enable-animations"), true, false));
}

TEST(ReduceMotion, TheEnvironmentHoldsItOn)
{
    FakeMotion motion;
    qputenv("VELTRANO_REDUCE_MOTION", "1");
    MotionSetting setting(motion);
    setting.start();
    // Removed before the check, so that a failure cannot leave it set for later tests; the setting
    // must have read it by the end of start().
    qunsetenv("VELTRANO_REDUCE_MOTION");
    EXPECT_TRUE(motion.reduceMotion());
}

} // namespace
