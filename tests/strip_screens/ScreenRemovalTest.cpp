// The strip panel on two screens of the offscreen platform: when the screen it
// is shown on goes away, the panel moves to the screen that remains.

#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/FakeMotion.h"
#include "platform/Preferences.h"
#include "platform/QtScreenSource.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryDir>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformnativeinterface.h>

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

// The offscreen platform's own way of changing its screens.
void configure(const QJsonObject& configuration)
{
    QPlatformNativeInterface* native = QGuiApplicationPrivate::platformIntegration()->nativeInterface();
    // Its arguments: the configuration, then the native interface itself.
    auto* set = reinterpret_cast<void (*)(const QJsonObject&, QPlatformNativeInterface*)>(
        native->nativeResourceForIntegration("setConfiguration"));
    ASSERT_TRUE(set) << "not the offscreen platform";
    set(configuration, native);
}

QJsonObject screen(const QString& name, int x, int width, int height)
{
    return {{"name", name}, {"x", x},           {"y", 0},           {"width", width},
            {"height", height}, {"logicalDpi", 96}, {"logicalBaseDpi", 96}, {"dpr", 1}};
}

TEST(StripScreens, ThePanelMovesWhenItsScreenGoes)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "started without the two-screen configuration";
    ASSERT_EQ(QGuiApplication::primaryScreen()->name(), QString("Left"));

    QTemporaryDir dir;
    SettingsPreferences preferences{dir.filePath(QStringLiteral("preferences.ini"))};
    preferences.setValue(rideViewDefaultsKey(QStringLiteral("Left")), QStringLiteral("strip"));
    QtScreenSource screens;
    FakeMotion motion;
    StripController strip{preferences, screens, motion};
    strip.show(nullptr, {});
    ASSERT_TRUE(strip.panel());
    EXPECT_EQ(strip.panel()->geometry(), QRect(-6, 782, 1452, 124));

    configure({{"synchronousWindowSystemEvents", true},
               {"windowFrameMargins", false},
               {"screens", QJsonArray{screen("Right", 1440, 1920, 1080)}}});
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    // The right screen's bottom edge: its content inset 12, grown by the margin.
    EXPECT_EQ(strip.panel()->geometry(), QRect(1434, 962, 1932, 124));
    EXPECT_EQ(strip.miniLimit(), 1896);

    strip.close();
}

} // namespace
