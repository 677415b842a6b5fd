#include "platform/KeychainTokenStore.h"

#include <gtest/gtest.h>

namespace veltrano {
namespace {

TEST(KeychainTokenStoreTest, StoresReplacesAndRemovesTheToken)
{
    KeychainTokenStore store;
    store.remove();
    EXPECT_EQ(store.load(), std::nullopt);

    ASSERT_TRUE(store.save(QStringLiteral("header.payload.signature")));
    EXPECT_EQ(store.load(), QStringLiteral("header.payload.signature"));

    // A second save replaces the item; a fresh store reads the same keyring.
    const QString unicode = QStringLiteral("t\u00f6k\u20acn-\U0001F6B4");
    ASSERT_TRUE(store.save(unicode));
    EXPECT_EQ(KeychainTokenStore().load(), unicode);

    store.remove();
    EXPECT_EQ(store.load(), std::nullopt);
    store.remove(); // nothing there: nothing happens
    EXPECT_EQ(store.load(), std::nullopt);
}

} // namespace
} // namespace veltrano
