// The settings screen on the real model: the profile column and the account
// card, the device rows and the FTP row, Escape, sign-out and deletion with the
// welcome screen's banner after it.

#include "AccountFixture.h"

#include "base/Text.h"
#include "screens/account/AccountParts.h"
#include "screens/account/ProfileButton.h"
#include "screens/account/ProfileMarkView.h"
#include "screens/account/SettingsView.h"
#include "screens/account/WelcomeView.h"
#include "screens/battery/BatteryMark.h"
#include "shell/Look.h"

#include <QLabel>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class SettingsViewTest : public AccountTest {
protected:
    // The fixture keeps one view at a time: showing another destroys the last, so a reference from
    // an earlier call must not be used after the next one.
    SettingsView& screen(AppModel& m, QSize size = QSize(560, 760))
    {
        return show(std::make_unique<SettingsView>(m, clock), size);
    }

    // Signed in with the service's profile holding `profile`.
    AppModel& withProfile(const QJsonObject& profile)
    {
        // The answer is registered before signing in, so that whichever request asks for the
        // profile first already gets this one.
        service.answer("GET", "auth/me", StandInAnswer::json(200, profile));
        AppModel& m = signedIn();
        m.openSettings(SettingsFocus::top);
        // Waiting for both the profile and an idle model means that a view built afterwards starts
        // from settled data.
        settle([&] { return m.profile().has_value() && !m.busy(); });
        return m;
    }
};

TEST_F(SettingsViewTest, ProfileColumnMarkAndEmailRowFollowWhatIsKnown)
{
    // An empty headline or detail is checked twice: the label must be hidden and its accessible
    // name must be empty too, so no stale text is left for a screen reader.
    struct Case {
        const char* what;
        QJsonObject profile;
        std::optional<QString> letters;
        QString headline; // empty: hidden
        QString detail;   // empty: hidden
        bool emailRow;
    };
    const QString relay = QStringLiteral("x7f2@privaterelay.appleid.com");
    // The e-mail is the headline until a name is known, then moves to the detail line. The name
    // loses its outer spaces but keeps the double one inside, and its initials are capitalised. A
    // relay address is shown like any other but gives no letters for the mark.
    const Case cases[] = {
        {"nothing known", {{"id", kRider}}, std::nullopt, {}, {}, false},
        {"only an e-mail", {{"id", kRider}, {"email", "rider@example.org"}}, QStringLiteral("R"),
         QStringLiteral("rider@example.org"), {}, true},
        {"a relay e-mail", {{"id", kRider}, {"email", relay}}, std::nullopt, relay, {}, true},
        {"name and e-mail", {{"id", kRider}, {"email", "rs@example.org"}, {"name", " river  stone "}},
         QStringLiteral("RS"), QStringLiteral("river  stone"), QStringLiteral("rs@example.org"), true},
    };
    for (const Case& c : cases) {
        AppModel& m = withProfile(c.profile);
        SettingsView& v = screen(m);
        EXPECT_EQ(v.profileMark()->letters(), c.letters) << c.what;
        EXPECT_EQ(v.profileHeadline()->isVisible(), !c.headline.isEmpty()) << c.what;
        EXPECT_EQ(v.profileHeadline()->accessibleName(), c.headline) << c.what;
        EXPECT_EQ(v.profileDetail()->isVisible(), !c.detail.isEmpty()) << c.what;
        EXPECT_EQ(v.profileDetail()->accessibleName(), c.detail) << c.what;
        EXPECT_EQ(v.emailRow()->isVisible(), c.emailRow) << c.what;
        // Plain text keeps a name or address that contains markup from being rendered as rich text
        // by the label.
        EXPECT_EQ(v.profileHeadline()->textFormat(), Qt::PlainText) << c.what;
    }
}

TEST_F(SettingsViewTest, ALongEmailIsShortenedInTheMiddleOfTheAccountCard)
{
    const QString email = QStringLiteral("a.very.long.address.of.a.rider.who.likes.long.names@example.org");
    AppModel& m = withProfile({{"id", kRider}, {"email", email}});
    // The narrow window is what forces the shortening; at a larger width the address might fit and
    // the checks below would fail.
    SettingsView& v = screen(m, QSize(420, 760));
    // This local string hides the fixture's `shown` member for the rest of the test; the view
    // itself is already kept there by screen().
    const QString shown = v.emailText()->shownText();
    EXPECT_NE(shown, email);
    // U+2026 is the ellipsis character. Together with the checks on both ends it shows that the
    // cut is in the middle, while the accessible name keeps the full address.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.startsWith(QLatin1Char('a')) && shown.endsWith(QStringLiteral(".org"))) << qPrintable(shown);
    EXPECT_EQ(v.emailText()->accessibleName(), email);
    // A label taller than one line of its font must have wrapped, so the column shows the address
    // on several lines where the card shortens it.
    EXPECT_GT(v.profileHeadline()->height(), v.profileHeadline()->fontMetrics().height())
        << "the profile column wraps the address";
    EXPECT_LE(v.profileHeadline()->geometry().right(), 420);
}

TEST_F(SettingsViewTest, DeviceRowsAndTheFtpRow)
{
    // Without devices or FTP.
    {
        // An empty object stands for a rider without thresholds, so the FTP row has to ask for a
        // test and its gauge turns yellow.
        service.answer("GET", "profile/thresholds", StandInAnswer::json(200, {}));
        AppModel& m = signedIn();
        m.openSettings(SettingsFocus::top);
        SettingsView& v = screen(m);
        EXPECT_EQ(v.trainerRow()->subtitle(), text("No trainer yet"));
        EXPECT_EQ(v.trainerRow()->status(), QString());
        EXPECT_EQ(v.trainerRow()->batteryMark(), nullptr);
        EXPECT_EQ(v.strapRow()->subtitle(), text("No heart-rate strap"));
        EXPECT_EQ(v.ftpValue()->text(), text("Do your FTP test for watt targets"));
        EXPECT_EQ(v.ftpGauge()->color(), Look::color(Theme::Color::yellow));
        v.trainerRow()->click();
        EXPECT_EQ(m.screen(), Screen::devices());
    }

    // A power meter read 31 minutes ago and a strap that notifies; an FTP.
    service.answer("GET", "profile/thresholds", StandInAnswer::json(200, {{"ftp", 250}}));
    AppModel& m = withDevices();
    // withDevices() waits for the links and battery levels but not for the FTP, so that is awaited
    // here before the view is built.
    settle([&] { return m.ftp().has_value(); });
    // The clock moves only after both battery levels have arrived, which makes the meter's single
    // reading 31 minutes old. The strap's level came by notification, so its row shows no age.
    clock.setNow(clock.now() + 31 * 60);
    m.openSettings(SettingsFocus::top);
    SettingsView& v = screen(m);
    EXPECT_EQ(v.trainerRow()->subtitle(),
              QStringLiteral("Stages · ") + text("ERG unavailable") + QStringLiteral(" · battery read 31 min ago"));
    EXPECT_EQ(v.trainerRow()->status(), text("Connected"));
    ASSERT_NE(v.trainerRow()->batteryMark(), nullptr);
    EXPECT_EQ(v.strapRow()->subtitle(), QStringLiteral("Polar H10")) << "a live level adds no text";
    ASSERT_NE(v.strapRow()->batteryMark(), nullptr) << "but shows its mark";
    EXPECT_EQ(v.ftpValue()->text(), QStringLiteral("250 W · ") + text("from your Corvanta profile"));
    EXPECT_EQ(v.ftpGauge()->color(), Look::color(Theme::Color::accent));
}

TEST_F(SettingsViewTest, EscapeAndBackReturnToTheScreenThatOpenedSettings)
{
    AppModel& m = signedIn();
    const RideCheckpoint checkpoint = leftover(kRider);
    ASSERT_TRUE(store.saveCheckpoint(checkpoint));
    // Ending a saved leftover ride brings the model to the done screen with a real outcome, which
    // then serves as one of the origins below.
    m.endLeftover(checkpoint);
    ASSERT_TRUE(m.screen().is(Screen::Kind::done));
    // The array holds copies, so the done screen taken from m.screen() stays intact while the loop
    // changes the model's screen.
    const Screen origins[] = {Screen::today(), Screen::chooseRide(), Screen::devices(), m.screen(),
                              Screen::resume(leftover(kRider))};
    for (const Screen& origin : origins) {
        m.setScreen(origin);
        m.openSettings(SettingsFocus::top);
        ASSERT_EQ(m.screen(), Screen::settings());
        SettingsView& v = screen(m);
        press(&v, Qt::Key_Escape);
        EXPECT_EQ(m.screen(), origin) << qPrintable(rawValue(veltrano::place(origin)));
        // Escape has already left the settings, so they are opened again for the back button; the
        // same view object serves both ways out.
        m.openSettings(SettingsFocus::top);
        v.backButton()->click();
        EXPECT_EQ(m.screen(), origin) << qPrintable(rawValue(veltrano::place(origin)));
    }
}

TEST_F(SettingsViewTest, ProfileButtonOpensSettingsOnlyWhereItMay)
{
    AppModel& m = signedIn();
    ProfileButton& button = show(std::make_unique<ProfileButton>(m, 32), QSize(32, 32));
    EXPECT_EQ(button.accessibleName(), text("Settings"));
    EXPECT_EQ(button.sizeHint(), QSize(32, 32));
    button.click();
    EXPECT_EQ(m.screen(), Screen::settings());

    // On the sign-in screen the same click must change nothing, so the button has to check the
    // current screen when it is clicked, not when it is built.
    m.setScreen(Screen::signIn());
    button.click();
    EXPECT_EQ(m.screen(), Screen::signIn());
}

TEST_F(SettingsViewTest, ReturnInTheConfirmationCancelsTheDeletion)
{
    AppModel& m = signedIn();
    m.openSettings(SettingsFocus::top);
    SettingsView& v = screen(m);
    // The reply is scripted before the click so that it is ready when the alert appears. Return
    // has to pick the cancelling choice.
    alerts.script(FakeAlertPresenter::Key::returnKey);
    v.deleteButton()->click();
    settle([&] { return alerts.shown().size() == 1u; });
    // One more pass over the events gives a wrongly started deletion the chance to send its
    // request before the checks that there is none.
    QApplication::processEvents();
    EXPECT_TRUE(sent("DELETE", "auth/account").empty());
    EXPECT_TRUE(m.token().has_value());
    EXPECT_EQ(m.screen(), Screen::settings());
}

TEST_F(SettingsViewTest, DeletionSignsOutToTheBannerAndSignOutWaitsForIt)
{
    // Holding the answer keeps the deletion running for as long as the test needs to look at the
    // buttons; releaseHeld() lets it finish.
    service.answer("DELETE", "auth/account", held(StandInAnswer::json(200, {})));
    AppModel& m = signedIn();
    m.openSettings(SettingsFocus::top);
    SettingsView& v = screen(m);
    EXPECT_TRUE(v.signOutButton()->isEnabled());
    // Choice 0 confirms the deletion here, as the held request shows.
    alerts.script(0);
    v.deleteButton()->click();
    settle([&] { return service.heldCount() == 1; });
    EXPECT_FALSE(v.deleteButton()->isEnabled());
    EXPECT_FALSE(v.signOutButton()->isEnabled()) << "sign-out waits while the deletion runs";
    // Qt ignores click() on a disabled button, so the token and the screen must stay as they are.
    v.signOutButton()->click();
    EXPECT_TRUE(m.token().has_value());
    EXPECT_EQ(m.screen(), Screen::settings());

    service.releaseHeld();
    settle([&] { return m.screen() == Screen::welcome(); });
    // Exactly one request confirms that the clicks made in the meantime did not repeat the
    // deletion.
    EXPECT_EQ(sent("DELETE", "auth/account").size(), 1u);
    EXPECT_TRUE(m.accountDeletedNotice());

    // Showing the welcome screen destroys the settings view, so `v` and its buttons must not be
    // used from here on.
    WelcomeView& welcome = show(std::make_unique<WelcomeView>(m));
    EXPECT_TRUE(welcome.banner()->isVisible());
    EXPECT_EQ(welcome.bannerClose()->accessibleName(), text("OK"));
    welcome.bannerClose()->click();
    // No events are processed between the click and this check, so the banner has to hide within
    // the click itself.
    EXPECT_FALSE(welcome.banner()->isVisible()) << "gone at once";

    // A later rider signs in and out in the ordinary way: no banner.
    m.setAccountDeletedNotice(true);
    service.answer("POST", "auth/login", StandInAnswer::json(200, {{"token", tokenFor(kRider, 2)}}));
    awaitTask(m.signIn(QStringLiteral("next@example.org"), QStringLiteral("pw")));
    // The model must be idle before the new settings view is built, so that no work left from the
    // sign-in holds back its sign-out button.
    settle([&] { return !m.busy(); });
    SettingsView& again = show(std::make_unique<SettingsView>(m, clock));
    again.signOutButton()->click();
    EXPECT_EQ(m.screen(), Screen::welcome());
    WelcomeView& after = show(std::make_unique<WelcomeView>(m));
    EXPECT_FALSE(after.banner()->isVisible());
}

} // namespace
