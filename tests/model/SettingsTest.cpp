// Settings and devices navigation, and account deletion.

#include "ModelFixture.h"

#include "base/Text.h"

#include <QWidget>

using namespace veltrano;
using namespace veltrano::test;

namespace {

using SettingsTest = ModelTest;

// The screen that settings were opened from is remembered and restored on closing. The model
// refuses to open them from the welcome, sign-in, loading and riding screens, and whenever there
// is no token.
TEST_F(SettingsTest, SettingsOpenOnlySignedInAndReturnWhereTheyWereOpened)
{
    AppModel& m = signedIn();
    // The summary screen carries an outcome, so comparing it with the screen shown after closing
    // also checks that the same ride came back, not just the same kind of screen.
    const Screen summary = Screen::done(outcomeOf(QStringLiteral("r"), clock.now()));
    for (const Screen& from : {Screen::today(), Screen::chooseRide(), Screen::devices(), summary}) {
        m.setScreen(from);
        m.openSettings(SettingsFocus::top);
        EXPECT_EQ(m.screen(), Screen::settings());
        // Opening settings while they are already showing must not record them as their own return
        // screen, or closing would lead back to settings.
        m.openSettings(SettingsFocus::top);
        m.closeSettings();
        EXPECT_EQ(m.screen(), from) << "the same summary again";
    }
    EXPECT_TRUE(service.requests().empty()) << "the profile is there already";

    for (const Screen& refused : {Screen::welcome(), Screen::signIn(), Screen::loading(), Screen::riding()}) {
        m.setScreen(refused);
        // The spy is created after setScreen, so it counts just what openSettings does. Zero
        // signals is stricter than comparing the screen afterwards, which would miss a change and
        // a change back.
        QSignalSpy anything(&m, &AppModel::screenChanged);
        m.openSettings(SettingsFocus::top);
        EXPECT_EQ(anything.count(), 0) << rawValue(refused.kind()).toStdString();
    }

    awaitTask(m.signOut(AccountNotice::none));
    // Today is set by hand because it allowed settings in the loop above. That leaves the missing
    // token as the reason for the refusal.
    m.setScreen(Screen::today());
    m.openSettings(SettingsFocus::top);
    EXPECT_EQ(m.screen(), Screen::today()) << "signed out";
}

TEST_F(SettingsTest, SettingsWithoutAProfileAskForIt)
{
    // The failing answer has to be in place before signedIn(), so that the session starts without
    // a profile. Resetting the answers afterwards lets the request made by openSettings succeed.
    service.answer("GET", "auth/me", StandInAnswer::json(503, {}));
    AppModel& m = signedIn();
    ASSERT_EQ(m.profile(), std::nullopt);
    service.resetAnswers();
    m.openSettings(SettingsFocus::top);
    // openSettings returns before the profile has arrived, so the test runs the event loop until
    // it is there.
    settle([&] { return m.profile().has_value(); });
    EXPECT_EQ(sent("GET", "auth/me").size(), 1u);
}

TEST_F(SettingsTest, DevicesReturnToSettingsOrToday)
{
    AppModel& m = signedIn();
    struct Case {
        Screen from;
        Screen back;
    };
    // Settings and Today lead back to themselves. The ride chooser does not: devices opened from
    // there close to Today.
    for (const Case& c : {Case{Screen::settings(), Screen::settings()}, Case{Screen::today(), Screen::today()},
                          Case{Screen::chooseRide(), Screen::today()}}) {
        m.setScreen(c.from);
        m.openDevices();
        EXPECT_EQ(m.screen(), Screen::devices());
        m.openDevices(); // keeps the earlier return screen
        m.closeDevices();
        EXPECT_EQ(m.screen(), c.back) << rawValue(c.from.kind()).toStdString();
        // Reset to Today after closing.
        m.setScreen(Screen::devices());
        // This time the devices screen was set directly, without openDevices, so no return screen
        // was recorded for it. In the settings case a value left over from the first round would
        // lead to settings instead of Today.
        m.closeDevices();
        EXPECT_EQ(m.screen(), Screen::today());
    }
}

// Tests of deleteAccount, which asks for confirmation first. Each test scripts the rider's answer
// before calling it and reads the alerts shown afterwards.
class DeletionTest : public ModelTest {
protected:
    // Rides waiting for their upload: the service turns them away for now.
    void queueRides(const QString& owner, int count)
    {
        // The 503 keeps the rides in the queue. If the upload succeeded, they would no longer
        // count as unsent.
        service.answer("POST", "activities/upload", StandInAnswer::json(503, {}));
        for (int i = 0; i < count; ++i) {
            // The owner is part of the ride ID, so the rides of two riders never share an ID in
            // the queue.
            const QString ride = owner + QStringLiteral("-ride-") + QString::number(i);
            // The file is written before its job is queued, so an upload started by enqueue finds
            // it. A failed ASSERT leaves just this helper, not the calling test.
            ASSERT_TRUE(RideStore::write("FIT", store.files().fitURL(ride, owner).value()));
            ASSERT_TRUE(uploads->enqueue(ride, owner, false));
        }
    }
    // Needs at least one shown alert, since back() on an empty list is undefined.
    const Alert& lastAlert() const { return alerts.shown().back().alert; }
};

TEST_F(DeletionTest, ReturnOrEscapeCancelsAndNothingIsSent)
{
    AppModel& m = signedIn();
    for (const auto key : {FakeAlertPresenter::Key::returnKey, FakeAlertPresenter::Key::escapeKey}) {
        alerts.script(key);
        // Read before the call, so the checks below compare the token in the model and the one in
        // the store with the state before the cancelled deletion.
        const auto token = m.token();
        awaitTask(m.deleteAccount());
        EXPECT_TRUE(service.requests().empty());
        EXPECT_EQ(m.token(), token);
        EXPECT_EQ(tokens.token(), token);
        EXPECT_EQ(m.screen(), Screen::today());
    }
    ASSERT_EQ(alerts.shown().size(), 2u);
    const Alert& confirm = lastAlert();
    EXPECT_EQ(confirm.style, Alert::Style::warning);
    EXPECT_EQ(confirm.message, text("Delete your Corvanta account?"));
    ASSERT_EQ(confirm.buttons.size(), 2u);
    EXPECT_EQ(confirm.buttons[0].title, QStringLiteral("Delete account"));
    EXPECT_EQ(confirm.buttons[0].role, AlertButton::Role::destructive);
    // Delete is not the default button, which fits the loop above, where Return cancels.
    EXPECT_FALSE(confirm.buttons[0].isDefault);
    EXPECT_EQ(confirm.buttons[1].title, QStringLiteral("Cancel"));
}

TEST_F(DeletionTest, TheConfirmationCountsOnlyThisRidersUnsentRides)
{
    AppModel& m = signedIn();
    alerts.script(FakeAlertPresenter::Key::escapeKey);
    awaitTask(m.deleteAccount());
    // With nothing queued the detail is the plain text, without a line saying zero rides.
    EXPECT_EQ(lastAlert().detail, DeleteConfirmCopy::accountAndData());

    queueRides(kRider, 3);
    // Five rides are queued now, but the text must say 3: the two of the other rider stay out of
    // the count.
    queueRides(QStringLiteral("rider-2"), 2);
    alerts.script(FakeAlertPresenter::Key::escapeKey);
    awaitTask(m.deleteAccount());
    EXPECT_EQ(lastAlert().detail, DeleteConfirmCopy::accountAndData()
                                      + QStringLiteral("\n\nRides not uploaded yet: 3. Deleting the account loses them."));
}

TEST_F(DeletionTest, AConfirmedDeletionSignsOutWithTheNotice)
{
    AppModel& m = signedIn();
    m.setScreen(Screen::settings());
    // The number is the index of the button to press. Index 0 is "Delete account", as the
    // cancelling test checks.
    alerts.script(0);
    awaitTask(m.deleteAccount());
    const auto deletes = sent("DELETE", "auth/account");
    ASSERT_EQ(deletes.size(), 1u);
    // The request still carries the session's token, so the token is dropped after sending and not
    // before.
    EXPECT_FALSE(deletes.front().header("Authorization").isEmpty());
    EXPECT_EQ(m.screen(), Screen::welcome());
    EXPECT_TRUE(m.accountDeletedNotice());
    EXPECT_EQ(m.token(), std::nullopt);
    EXPECT_EQ(tokens.token(), std::nullopt);
    EXPECT_FALSE(m.busy());
    EXPECT_EQ(alerts.shown().size(), 1u) << "no sheet after success";
}

TEST_F(DeletionTest, FailuresShowASheetAndKeepTheRiderSignedInUnlessRefused)
{
    const QString advice = QStringLiteral("\n\nPlease try again or contact support.");
    struct Case {
        const char* what;
        StandInAnswer answer;
        QString detail;
        bool signedInAfter;
    };
    // A 503 shows the service's message followed by the advice, a 404 shows the message alone. A
    // 401 has a fixed text and is the one case that ends the session, so it leads to the welcome
    // screen.
    const Case cases[] = {
        {"503", StandInAnswer::json(503, {{"message", "Busy."}}), QStringLiteral("Busy.") + advice, true},
        {"404", StandInAnswer::json(404, {{"message", "Not here."}}), QStringLiteral("Not here."), true},
        {"401", StandInAnswer::json(401, {}), text("Your session expired. Sign in again, then delete your account."),
         false},
    };
    for (const Case& c : cases) {
        service.answer("DELETE", "auth/account", c.answer);
        AppModel& m = signedIn();
        m.setScreen(Screen::settings());
        alerts.script(0);
        awaitTask(m.deleteAccount());
        // The confirmation came first, so the last alert is the failure sheet.
        EXPECT_EQ(lastAlert().message, text("Couldn't delete your account")) << c.what;
        EXPECT_EQ(lastAlert().detail, c.detail) << c.what;
        EXPECT_EQ(m.token().has_value(), c.signedInAfter) << c.what;
        EXPECT_EQ(m.screen(), c.signedInAfter ? Screen::settings() : Screen::welcome()) << c.what;
        EXPECT_FALSE(m.accountDeletedNotice()) << c.what;
        EXPECT_FALSE(m.busy()) << c.what;
    }
}

TEST_F(DeletionTest, OnlyOneDeletionAtATimeAndNeverSignedOut)
{
    AppModel& m = signedIn();
    EXPECT_TRUE(m.canDeleteAccount());
    // Holding the answer keeps the deletion under way while the test looks at the model and tries
    // a second one.
    service.answer("DELETE", "auth/account", held(StandInAnswer::json(200, {})));
    alerts.script(0);
    QSignalSpy allowed(&m, &AppModel::canDeleteAccountChanged);
    Running deletion(m.deleteAccount());
    // Once the service holds a request, the confirmation has been answered and the deletion is
    // waiting for the reply.
    settle([&] { return service.heldCount() == 1; });
    EXPECT_TRUE(m.busy());
    EXPECT_FALSE(m.canDeleteAccount());
    EXPECT_EQ(allowed.count(), 1);
    // No answer is scripted for this call, as it must return without showing an alert. The count
    // stays at the one from the first deletion.
    awaitTask(m.deleteAccount());
    EXPECT_EQ(alerts.shown().size(), 1u) << "no second confirmation";
    service.releaseHeld();
    ASSERT_TRUE(deletion.finish());
    EXPECT_FALSE(m.canDeleteAccount()) << "signed out";

    m.setScreen(Screen::riding());
    EXPECT_FALSE(m.canDeleteAccount());
}

TEST_F(DeletionTest, AlertsGoToTheProvidedWindowElseTheWholeApplication)
{
    AppModel& m = signedIn();
    // Return cancels, so each call shows one alert and leaves the rider signed in for the next
    // one.
    alerts.script(FakeAlertPresenter::Key::returnKey);
    awaitTask(m.deleteAccount());
    EXPECT_FALSE(alerts.shown().back().hadWindow) << "no window at all";

    // This widget is never shown, so the provider's window is used without regard to its
    // visibility.
    QWidget window;
    m.windowProvider = [&window] { return &window; };
    alerts.script(FakeAlertPresenter::Key::returnKey);
    awaitTask(m.deleteAccount());
    EXPECT_EQ(alerts.shown().back().window, &window);

    // None provided: a visible window of the application.
    m.windowProvider = [] { return static_cast<QWidget*>(nullptr); };
    // The earlier window is still hidden, which leaves this one as the visible window to be found.
    QWidget visible;
    visible.show();
    alerts.script(FakeAlertPresenter::Key::returnKey);
    awaitTask(m.deleteAccount());
    EXPECT_EQ(alerts.shown().back().window, &visible);
}

} // namespace
