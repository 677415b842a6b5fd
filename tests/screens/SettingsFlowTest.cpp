#include "screens/SettingsFlow.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

TEST(SettingsFlow, SettingsOpensOnlySignedInFromTheRideChoiceScreensSummaryAndResume)
{
    for (const Place place : kAllPlaces) {
        EXPECT_FALSE(SettingsNavigation::canOpen(place, false)) << rawValue(place).toStdString();
        const bool open = place == Place::today || place == Place::chooseRide || place == Place::devices ||
                          place == Place::done || place == Place::resume;
        EXPECT_EQ(SettingsNavigation::canOpen(place, true), open) << rawValue(place).toStdString();
    }
}

TEST(SettingsFlow, FocusAndNotices)
{
    EXPECT_EQ(rawValue(SettingsFocus::top), QStringLiteral("top"));
    EXPECT_EQ(settingsFocusFromRawValue(QStringLiteral("top")), SettingsFocus::top);
    EXPECT_EQ(settingsFocusFromRawValue(QStringLiteral("Top")), std::nullopt);
    EXPECT_EQ(AccountNotices::afterSignOut(), AccountNotice::none);
    EXPECT_EQ(AccountNotices::afterDeletion(), AccountNotice::deleted);
}

TEST(SettingsFlow, CleanedTrimsWhiteSpaceAndLineEnds)
{
    EXPECT_EQ(ProfileMark::cleaned(QStringLiteral("  River Stone \n")), QStringLiteral("River Stone"));
    EXPECT_EQ(ProfileMark::cleaned(QStringLiteral(" \t\n ")), std::nullopt);
    EXPECT_EQ(ProfileMark::cleaned(std::nullopt), std::nullopt);
    EXPECT_EQ(ProfileMark::cleaned(QStringLiteral("a b")), QStringLiteral("a b"));
}

TEST(SettingsFlow, ShownProfileTakesNameAndEmailFromOneSource)
{
    const ProfileFallback fallback{QStringLiteral("Fallback Name"), QStringLiteral(" typed@example.org ")};
    EXPECT_EQ(ShownProfile::resolve(std::nullopt, fallback),
              (ShownProfile{QStringLiteral("Fallback Name"), QStringLiteral("typed@example.org")}));
    const AccountProfile blankName{QStringLiteral("u1"), QStringLiteral("me@example.org"), QStringLiteral("   ")};
    EXPECT_EQ(ShownProfile::resolve(blankName, fallback), (ShownProfile{std::nullopt, QStringLiteral("me@example.org")}));
    EXPECT_EQ(ShownProfile::resolve(std::nullopt, ProfileFallback{}), ShownProfile{});
}

TEST(SettingsFlow, EmailLosesSpacesAndTabsButNeverLineEnds)
{
    struct Case {
        QString typed, sent;
    };
    const Case cases[] = {
        {QStringLiteral("  rider@example.org\t"), QStringLiteral("rider@example.org")},
        {QStringLiteral("rider@example.org\n"), QStringLiteral("rider@example.org\n")},
        {QStringLiteral("\t \n rider@example.org"), QStringLiteral("\n rider@example.org")},
        {QStringLiteral(" \t "), QString()},
        {QStringLiteral("a b"), QStringLiteral("a b")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimmedEmail(c.typed), c.sent) << c.typed.toStdString();
}

TEST(SettingsFlow, DeletionConfirmationBody)
{
    using namespace DeleteConfirmCopy;
    EXPECT_EQ(unsent(0), std::nullopt);
    EXPECT_EQ(body(paragraphs(accountAndData(), unsent(0))), accountAndData());
    EXPECT_EQ(body(paragraphs(accountAndData(), unsent(3))),
              accountAndData() + QStringLiteral("\n\nRides not uploaded yet: 3. Deleting the account loses them."));
    EXPECT_EQ(destructiveTitle(), QStringLiteral("Delete account"));
    EXPECT_EQ(cancelTitle(), QStringLiteral("Cancel"));
    EXPECT_TRUE(destructiveKey.isEmpty());
    EXPECT_EQ(cancelKey, QStringLiteral("\r"));
}

TEST(SettingsFlow, DeletionFailureDetail)
{
    const QString advice = QStringLiteral("\n\nPlease try again or contact support.");
    struct Case {
        APIError error;
        QString detail;
    };
    const Case cases[] = {
        {APIError::unauthorized(), QStringLiteral("Your session expired. Sign in again, then delete your account.")},
        {APIError::offline(), APIError::offline().message() + advice},
        {APIError::server(503, QStringLiteral("Down for maintenance")), QStringLiteral("Down for maintenance") + advice},
        {APIError::server(500, QStringLiteral("Oops")), QStringLiteral("Oops") + advice},
        {APIError::server(404, QStringLiteral("No such account")), QStringLiteral("No such account")},
        {APIError::needsTerms(), APIError::needsTerms().message()},
        {APIError::unreadable(), APIError::unreadable().message()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeleteFailureCopy::detail(c.error), c.detail) << c.error.message().toStdString();
    EXPECT_EQ(DeleteFailureCopy::title(), QStringLiteral("Couldn't delete your account"));
}

TEST(SettingsFlow, DeletionNeedsASignedInRiderWithNothingRunning)
{
    EXPECT_TRUE(canDeleteAccount(false, true, false, Place::settings));
    EXPECT_FALSE(canDeleteAccount(true, true, false, Place::settings));
    EXPECT_FALSE(canDeleteAccount(false, false, false, Place::settings));
    EXPECT_FALSE(canDeleteAccount(false, true, true, Place::settings));
    EXPECT_FALSE(canDeleteAccount(false, true, false, Place::riding));
}

} // namespace
