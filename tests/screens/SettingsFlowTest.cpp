/*
 * Checks the rules behind the settings screen that need no window: when it opens, which name,
 * email and letters stand for the rider, how profile documents decode, and what the sign-out and
 * deletion steps allow and say. Most tests run a table of inputs against literal results and print
 * the failing input. The text rules build on each other: cleaned values feed the shown profile,
 * and the avatar letters try the initials before the email.
 */
#include "screens/SettingsFlow.h"

#include "service/ServiceDecoder.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

TEST(SettingsFlow, SettingsOpensOnlySignedInFromTheRideChoiceScreensSummaryAndResume)
{
    // Going through the whole list means a place added to it is refused by this test's expectation
    // until it is named below.
    for (const Place place : kAllPlaces) {
        EXPECT_FALSE(SettingsNavigation::canOpen(place, false)) << rawValue(place).toStdString();
        const bool open = place == Place::today || place == Place::chooseRide || place == Place::devices ||
                          place == Place::done || place == Place::resume;
        EXPECT_EQ(SettingsNavigation::canOpen(place, true), open) << rawValue(place).toStdString();
    }
}

TEST(SettingsFlow, PlacesComeBackFromTheirExactRawValues)
{
    for (const Place place : kAllPlaces)
        EXPECT_EQ(placeFromRawValue(rawValue(place)), place) << rawValue(place).toStdString();
    // Nothing is trimmed or case-folded on the way in, so a near miss gives nullopt instead of a
    // place.
    for (const char* other : {"SignIn", "signin", " today", "settings-top", ""})
        EXPECT_EQ(placeFromRawValue(QString::fromUtf8(other)), std::nullopt) << other;
}

TEST(SettingsFlow, FocusAndNotices)
{
    EXPECT_EQ(rawValue(SettingsFocus::top), QStringLiteral("top"));
    EXPECT_EQ(settingsFocusFromRawValue(QStringLiteral("top")), SettingsFocus::top);
    EXPECT_EQ(settingsFocusFromRawValue(QStringLiteral("Top")), std::nullopt);
    // Only a deletion leaves a notice behind; signing out leaves none.
    EXPECT_EQ(AccountNotices::afterSignOut(), AccountNotice::none);
    EXPECT_EQ(AccountNotices::afterDeletion(), AccountNotice::deleted);
}

TEST(SettingsFlow, CleanedTrimsWhiteSpaceAndLineEnds)
{
    // Blanks inside the text stay. Text that is nothing but white space becomes nullopt, so a
    // blank name counts as a missing one.
    EXPECT_EQ(ProfileMark::cleaned(QStringLiteral("  River Stone \n")), QStringLiteral("River Stone"));
    EXPECT_EQ(ProfileMark::cleaned(QStringLiteral(" \t\n ")), std::nullopt);
    EXPECT_EQ(ProfileMark::cleaned(std::nullopt), std::nullopt);
    EXPECT_EQ(ProfileMark::cleaned(QStringLiteral("a b")), QStringLiteral("a b"));
}

TEST(SettingsFlow, ShownProfileTakesNameAndEmailFromOneSource)
{
    // The fallback is used only when there is no profile at all. A profile with a blank name
    // yields no name, not "Fallback Name", so the name of one source never stands beside the email
    // of another. Both sources are cleaned, which is why the typed address loses its blanks.
    const ProfileFallback fallback{QStringLiteral("Fallback Name"), QStringLiteral(" typed@example.org ")};
    EXPECT_EQ(ShownProfile::resolve(std::nullopt, fallback),
              (ShownProfile{QStringLiteral("Fallback Name"), QStringLiteral("typed@example.org")}));
    const AccountProfile blankName{QStringLiteral("u1"), QStringLiteral("me@example.org"), QStringLiteral("   ")};
    EXPECT_EQ(ShownProfile::resolve(blankName, fallback), (ShownProfile{std::nullopt, QStringLiteral("me@example.org")}));
    EXPECT_EQ(ShownProfile::resolve(std::nullopt, ProfileFallback{}), ShownProfile{});
}

TEST(SettingsFlow, ProfileDocumentsFollowTheKeyTable)
{
    // A nullopt profile means that decoding has to fail. The id must be present and a string,
    // though it may be empty; a missing or null email or name becomes empty text, while one of
    // another type fails the whole document. Unknown keys such as plan are ignored.
    struct Case {
        const char* body;
        std::optional<AccountProfile> profile;
    };
    const Case cases[] = {
        {R"({"id":"u1"})", AccountProfile{"u1", "", ""}},
        {R"({"id":"u1","email":null,"name":null})", AccountProfile{"u1", "", ""}},
        {R"({"id":"u1","email":"a@b.c","name":"Ana","plan":{"x":1}})", AccountProfile{"u1", "a@b.c", "Ana"}},
        {R"({"id":"","email":"","name":""})", AccountProfile{"", "", ""}},
        // Keys match exactly: a capitalised key is some other key.
        {R"({"id":"u1","Name":"Ana","EMAIL":"a@b.c"})", AccountProfile{"u1", "", ""}},
        {R"({"email":"a@b.c","name":"Ana"})", std::nullopt},
        {R"({"id":null})", std::nullopt},
        {R"({"id":7})", std::nullopt},
        {R"({"ID":"u1"})", std::nullopt},
        {R"({"id":"u1","name":42})", std::nullopt},
        {R"({"id":"u1","email":false})", std::nullopt},
        {R"({"id":"u1","name":["Ana"]})", std::nullopt},
        {R"(["u1"])", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto decoded = service::decodeDocument<AccountProfile>(QByteArray(c.body));
        // This has to be an ASSERT: it leaves the test on a mismatch, before value() is read from
        // a failed result.
        ASSERT_EQ(decoded.ok(), c.profile.has_value()) << c.body;
        if (c.profile) {
            EXPECT_EQ(decoded.value(), *c.profile) << c.body;
        }
    }
    EXPECT_NE((AccountProfile{"u1", "a@b.c", "Ana"}), (AccountProfile{"u1", "a@b.c", "ana"}));
}

TEST(SettingsFlow, VersionLabel)
{
    struct Case {
        std::optional<QString> marketing, build;
        QString label;
    };
    // An empty string counts as missing: no marketing version falls back to 1.0.0, and no build
    // drops the brackets. A single blank does count as a value, so the last row keeps both blanks
    // around and inside the brackets.
    const Case cases[] = {
        {QStringLiteral("2.3"), QStringLiteral("41"), QStringLiteral("2.3 (41)")},
        {std::nullopt, QStringLiteral("41"), QStringLiteral("1.0.0 (41)")},
        {QStringLiteral("2.3"), std::nullopt, QStringLiteral("2.3")},
        {QStringLiteral("2.3"), QString(), QStringLiteral("2.3")},
        {QString(), QString(), QStringLiteral("1.0.0")},
        {std::nullopt, std::nullopt, QStringLiteral("1.0.0")},
        {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("  ( )")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppVersionLabel::display(c.marketing, c.build), c.label) << c.label.toStdString();
}

TEST(SettingsFlow, PrivateRelayIsTheLastPieceAfterAnAtSignInAnyCase)
{
    struct Case {
        QString email;
        bool relay;
    };
    // Empty pieces are skipped: a trailing @ leaves the domain as the last piece, and "@@" has no
    // piece at all. The whole piece must match, so a subdomain such as
    // mail.privaterelay.appleid.com does not count.
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral("@@"), false},
        {QStringLiteral("privaterelay.appleid.com"), true},
        {QStringLiteral("x7f2k@privaterelay.appleid.com"), true},
        {QStringLiteral("x7f2k@PrivateRelay.AppleID.com"), true},
        {QStringLiteral("x7f2k@privaterelay.appleid.com@"), true},
        {QStringLiteral("privaterelay.appleid.com@example.org"), false},
        {QStringLiteral("x7f2k@mail.privaterelay.appleid.com"), false},
        {QStringLiteral("rider@example.org"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileMark::isApplePrivateRelay(c.email), c.relay) << c.email.toStdString();
}

TEST(SettingsFlow, InitialsAreTheFirstAndLastLettersAsWholeCharacters)
{
    // A plain e followed by a combining acute accent: two code units that are read as one
    // character.
    const QString decomposedE = QStringLiteral("e\u0301");
    struct Case {
        QString name;
        std::optional<QString> initials;
    };
    // Words that offer no letter are passed over, so "42 Club" gives C alone, and a single usable
    // word gives one initial, not the same one twice. The ideographic space U+3000 parts words
    // like an ordinary blank. U+1D400 takes two UTF-16 units, so cutting by QChar would split it.
    const Case cases[] = {
        {QStringLiteral("river stone"), QStringLiteral("RS")},
        {QStringLiteral("  river   stone \n"), QStringLiteral("RS")},
        {QStringLiteral("Blue Sky Team"), QStringLiteral("BT")},
        {QStringLiteral("solo"), QStringLiteral("S")},
        {QStringLiteral("42 Club"), QStringLiteral("C")},
        {QStringLiteral("A. B. C. Dove"), QStringLiteral("AD")},
        {QStringLiteral("2024"), std::nullopt},
        {QStringLiteral("... -- !"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("\u00e9"), QStringLiteral("\u00c9")},
        // A decomposed é stays one character: its accent comes along.
        {decomposedE + QStringLiteral("mile zola"), QStringLiteral("E\u0301Z")},
        // One letter may upper-case to two.
        {QStringLiteral("\u00dfen"), QStringLiteral("SS")},
        {QStringLiteral("ana\u3000\u00f6ller"), QStringLiteral("A\u00d6")},
        {QStringLiteral("\U0001D400lpha beta"), QStringLiteral("\U0001D400B")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileMark::initials(c.name), c.initials) << c.name.toStdString();
}

TEST(SettingsFlow, AvatarLettersFallBackToTheEmailsFirstLetterOrNumber)
{
    // Upper case here shows that the relay check ignores case on this path as well.
    const QString relay = QStringLiteral("x7f2k@PRIVATERELAY.appleid.com");
    struct Case {
        std::optional<QString> name, email;
        std::optional<QString> letters;
    };
    // Initials of the name win, even beside a relay address. A name without any, such as "42",
    // falls through to the email, whose first character must be a letter or number: "_rider" gives
    // nothing instead of moving on to the r. A relay address gives nothing either, as its local
    // part is not the rider's own name. Digits beyond ASCII count, such as U+0663.
    const Case cases[] = {
        {QStringLiteral("river stone"), QStringLiteral("zed@example.org"), QStringLiteral("RS")},
        {QStringLiteral("   "), QStringLiteral("7up@example.org"), QStringLiteral("7")},
        {std::nullopt, QStringLiteral("_rider@example.org"), std::nullopt},
        {std::nullopt, relay, std::nullopt},
        {QStringLiteral("river stone"), relay, QStringLiteral("RS")},
        {QStringLiteral("42"), QStringLiteral("ana@example.org"), QStringLiteral("A")},
        {std::nullopt, QStringLiteral("  \u00dfabine@example.org"), QStringLiteral("SS")},
        {std::nullopt, QStringLiteral("e\u0301lodie@example.org"), QStringLiteral("E\u0301")},
        {std::nullopt, QStringLiteral("\u0663@example.org"), QStringLiteral("\u0663")},
        {std::nullopt, QStringLiteral(" \n "), std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileMark::avatarLetters(c.name, c.email), c.letters)
            << c.name.value_or("-").toStdString() << " / " << c.email.value_or("-").toStdString();
        // The shown profile has to give the same letters as the function it stands beside.
        EXPECT_EQ((ShownProfile{c.name, c.email}.letters()), c.letters);
    }
}

TEST(SettingsFlow, EmailLosesSpacesAndTabsButNeverLineEnds)
{
    struct Case {
        QString typed, sent;
    };
    // Trimming stops at the first line end. In the third row the tab and blank before it go, while
    // the blank after it stays. ProfileMark::cleaned would remove them all.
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
    // With no unsent rides there is no second paragraph, and the body is the first one alone with
    // no trailing blank lines.
    EXPECT_EQ(unsent(0), std::nullopt);
    EXPECT_EQ(body(paragraphs(accountAndData(), unsent(0))), accountAndData());
    EXPECT_EQ(body(paragraphs(accountAndData(), unsent(3))),
              accountAndData() + QStringLiteral("\n\nRides not uploaded yet: 3. Deleting the account loses them."));
    EXPECT_EQ(destructiveTitle(), QStringLiteral("Delete account"));
    EXPECT_EQ(cancelTitle(), QStringLiteral("Cancel"));
    EXPECT_TRUE(destructiveKey.isEmpty());
    // The carriage return belongs to Cancel, not to the button that deletes.
    EXPECT_EQ(cancelKey, QStringLiteral("\r"));
}

TEST(SettingsFlow, DeletionFailureDetail)
{
    const QString advice = QStringLiteral("\n\nPlease try again or contact support.");
    struct Case {
        APIError error;
        QString detail;
    };
    // The advice to try again follows only the offline error and the 500 and 503 answers. The 404,
    // the terms and the unreadable answer show their message alone, and an expired session gets a
    // sentence of its own in place of the error's message.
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
    // Each refusal below changes exactly one argument of this passing call, so every condition is
    // shown to block by itself.
    EXPECT_TRUE(canDeleteAccount(false, true, false, Place::settings));
    EXPECT_FALSE(canDeleteAccount(true, true, false, Place::settings));
    EXPECT_FALSE(canDeleteAccount(false, false, false, Place::settings));
    EXPECT_FALSE(canDeleteAccount(false, true, true, Place::settings));
    EXPECT_FALSE(canDeleteAccount(false, true, false, Place::riding));
    EXPECT_TRUE(canSignOut(false));
    EXPECT_FALSE(canSignOut(true));
}

} // namespace
