#include "platform/KeychainTokenStore.h"

#include "AwaitTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

namespace veltrano {
namespace {

using test::awaitTask;

// Without a Secret Service the token is not stored anywhere else: save fails, so
// the app can tell the rider, and nothing lands in a plain file.
TEST(KeychainTokenStoreTest, WithoutASecretServiceNothingIsStored)
{
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/veltrano-test-bus");
    KeychainTokenStore store;
    EXPECT_FALSE(awaitTask(store.save(QStringLiteral("header.payload.signature"))));
    EXPECT_EQ(awaitTask(store.load()), std::nullopt);
    awaitTask(store.remove());
    const QDir config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    EXPECT_TRUE(config.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter(QStringLiteral("corvanta")).isEmpty());
    if (saved.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

} // namespace
} // namespace veltrano
