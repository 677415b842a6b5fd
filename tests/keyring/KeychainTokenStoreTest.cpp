#include "platform/KeychainTokenStore.h"

#include "AwaitTask.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace veltrano {
namespace {

using test::awaitTask;

TEST(KeychainTokenStoreTest, StoresReplacesAndRemovesTheToken)
{
    KeychainTokenStore store;
    awaitTask(store.remove());
    EXPECT_EQ(awaitTask(store.load()), std::nullopt);

    ASSERT_TRUE(awaitTask(store.save(QStringLiteral("header.payload.signature"))));
    EXPECT_EQ(awaitTask(store.load()), QStringLiteral("header.payload.signature"));

    // A second save replaces the item; a fresh store reads the same keyring.
    const QString unicode = QStringLiteral("t\u00f6k\u20acn-\U0001F6B4");
    ASSERT_TRUE(awaitTask(store.save(unicode)));
    EXPECT_EQ(awaitTask(KeychainTokenStore().load()), unicode);

    awaitTask(store.remove());
    EXPECT_EQ(awaitTask(store.load()), std::nullopt);
    awaitTask(store.remove()); // nothing there: nothing happens
    EXPECT_EQ(awaitTask(store.load()), std::nullopt);
}

// A keyring call runs no event loop of its own: a timer that is due fires only
// once the caller is back in the event loop, never inside the call.
TEST(KeychainTokenStoreTest, NoTimerFiresInsideACall)
{
    KeychainTokenStore store;
    int fired = 0;
    const auto armed = [&] { QTimer::singleShot(0, [&] { ++fired; }); };

    armed();
    auto saving = store.save(QStringLiteral("a.b.c"));
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(awaitTask(std::move(saving)));
    EXPECT_EQ(fired, 1);

    armed();
    auto loading = store.load();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(awaitTask(std::move(loading)), QStringLiteral("a.b.c"));
    EXPECT_EQ(fired, 2);

    armed();
    auto removing = store.remove();
    EXPECT_EQ(fired, 2);
    awaitTask(std::move(removing));
    EXPECT_EQ(fired, 3);
}

// A sign-out right after a sign-in: the remove is made while the save still works,
// and the calls take effect in the order they were made.
TEST(KeychainTokenStoreTest, CallsTakeEffectInTheOrderMade)
{
    KeychainTokenStore store;
    auto saving = store.save(QStringLiteral("first"));
    auto removing = store.remove();
    auto savingAgain = store.save(QStringLiteral("second"));
    auto loading = store.load();
    auto removingLast = store.remove();
    EXPECT_EQ(awaitTask(std::move(loading)), QStringLiteral("second"));
    awaitTask(std::move(removingLast));
    EXPECT_TRUE(awaitTask(std::move(saving)));
    awaitTask(std::move(removing));
    EXPECT_TRUE(awaitTask(std::move(savingAgain)));
    EXPECT_EQ(awaitTask(store.load()), std::nullopt);
}

} // namespace
} // namespace veltrano
