// The sign-in screen on the real model: when Sign in may be pressed, Return,
// the busy state, errors and the web pages it opens (the welcome screen's too).

#include "AccountFixture.h"
#include "../strip/ManualAnimationDriver.h"

#include "screens/account/AccountParts.h"
#include "screens/account/SignInView.h"
#include "screens/account/SocialButtons.h"
#include "screens/account/WelcomeView.h"
#include "screens/AccountTexts.h"
#include "base/Text.h"
#include "platform/ReduceMotion.h"
#include "service/Website.h"
#include "shell/SpringHeight.h"

#include <QLabel>
#include <QLineEdit>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class SignInViewTest : public AccountTest {
protected:
    SignInView& screen(AppModel& m) { return show(std::make_unique<SignInView>(m)); }
    std::size_t logins() const { return sent("POST", "auth/login").size(); }
};

TEST_F(SignInViewTest, SignInNeedsBothFieldsFilledAndSpacesCount)
{
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = screen(m);
    EXPECT_EQ(QApplication::focusWidget(), v.email()) << "typing starts in Email";
    EXPECT_EQ(v.password()->echoMode(), QLineEdit::Password);

    struct Case {
        const char* email;
        const char* password;
        bool enabled;
    };
    const Case cases[] = {
        {"", "", false},
        {"rider@example.org", "", false},
        {"", "secret", false},
        {"rider@example.org", "secret", true},
        {" ", " ", true},
    };
    for (const Case& c : cases) {
        v.email()->setText(QString::fromUtf8(c.email));
        v.password()->setText(QString::fromUtf8(c.password));
        EXPECT_EQ(v.signInButton()->isEnabled(), c.enabled) << c.email << "/" << c.password;
        if (!c.enabled) {
            press(v.email());
            press(v.password());
            press(&v);
        }
    }
    EXPECT_EQ(logins(), 0u) << "Return with a field empty sends nothing";
}

TEST_F(SignInViewTest, ReturnInEitherFieldOrOnTheScreenSendsOneLogin)
{
    service.answer("POST", "auth/login", StandInAnswer::json(401, {{"error", "invalid_credentials"}}));
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = screen(m);
    v.email()->setText(QStringLiteral("rider@example.org"));
    v.password()->setText(QStringLiteral("pw"));
    for (QWidget* target : std::initializer_list<QWidget*>{v.email(), v.password()}) {
        service.clearRequests();
        target->setFocus();
        press(target);
        settle([&] { return !m.busy(); });
        EXPECT_EQ(logins(), 1u) << target->metaObject()->className();
    }

    service.answer("POST", "auth/login", StandInAnswer::json(200, {{"token", tokenFor(kRider)}}));
    service.clearRequests();
    press(v.password());
    settle([&] { return m.screen() == Screen::today(); });
    EXPECT_EQ(logins(), 1u);
}

TEST_F(SignInViewTest, ReturnOnAFocusedButtonPressesItAndEscapeIsBack)
{
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = screen(m);
    v.email()->setText(QStringLiteral("rider@example.org"));
    v.password()->setText(QStringLiteral("pw"));
    v.backButton()->setFocus(Qt::TabFocusReason);
    press(v.backButton());
    EXPECT_EQ(m.screen(), Screen::welcome()) << "Return on Back goes back";
    EXPECT_EQ(logins(), 0u);

    using Part = QWidget* (*)(SignInView&);
    for (const Part part : {Part([](SignInView& s) -> QWidget* { return s.email(); }),
                            Part([](SignInView& s) -> QWidget* { return s.backButton(); })}) {
        m.setScreen(Screen::signIn());
        QWidget* target = part(screen(m));
        target->setFocus(Qt::TabFocusReason);
        press(target, Qt::Key_Escape);
        EXPECT_EQ(m.screen(), Screen::welcome()) << "Escape from " << target->metaObject()->className();
    }
    EXPECT_EQ(logins(), 0u);
}

TEST_F(SignInViewTest, ErrorsShowAsPlainTextAndEndTheBusyState)
{
    service.answer("POST", "auth/login", StandInAnswer::json(401, {{"error", "invalid_credentials"}}));
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = screen(m);
    EXPECT_FALSE(v.errorLine()->isVisible());
    v.email()->setText(QStringLiteral("rider@example.org"));
    v.password()->setText(QStringLiteral("wrong"));
    v.signInButton()->click();
    settle([&] { return !m.busy() && m.errorText(); });
    EXPECT_TRUE(v.errorLine()->isVisible());
    EXPECT_EQ(v.errorLine()->message(), text("That email and password don't match a Corvanta account."));
    EXPECT_TRUE(v.signInButton()->isEnabled());

    const QString html = QStringLiteral("<a href=\"https://evil.example\">Click</a> <b>now</b>");
    service.answer("POST", "auth/login", StandInAnswer::json(500, {{"message", html}}));
    v.signInButton()->click();
    settle([&] { return !m.busy() && m.errorText() == html; });
    const auto labels = v.errorLine()->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->textFormat(), Qt::PlainText);
    // Shown literally, with break chances in the run too long to be a word.
    EXPECT_EQ(labels.front()->text().remove(QChar(0x200B)), html);
    EXPECT_EQ(v.errorLine()->accessibleName(), html);
}

TEST_F(SignInViewTest, WhileTheLoginIsHeldASpinnerShowsAtTheSameButtonSize)
{
    service.answer("POST", "auth/login", held(StandInAnswer::json(200, {{"token", tokenFor(kRider)}})));
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = screen(m);
    v.email()->setText(QStringLiteral("rider@example.org"));
    v.password()->setText(QStringLiteral("pw"));
    const QRect before = v.signInButton()->geometry();
    EXPECT_FALSE(v.spinner()->isVisible());

    press(v.email());
    settle([&] { return service.heldCount() == 1; });
    EXPECT_TRUE(m.busy());
    EXPECT_TRUE(v.spinner()->isVisible());
    EXPECT_EQ(v.signInButton()->geometry(), before);
    EXPECT_FALSE(v.signInButton()->isEnabled());
    EXPECT_FALSE(v.social()->google()->isEnabled());
    EXPECT_EQ(v.social()->apple(), nullptr) << "no Sign in with Apple on this system";
    EXPECT_TRUE(v.backButton()->isEnabled());
    press(v.password());
    EXPECT_EQ(logins(), 1u) << "a second Return while busy sends nothing";

    service.releaseHeld();
    settle([&] { return m.screen() == Screen::today() && !m.busy(); });
    EXPECT_FALSE(v.spinner()->isVisible());
}

TEST_F(SignInViewTest, BackAndGoogle)
{
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = screen(m);
    v.social()->google()->click(); // the browser cannot be opened
    settle([&] { return !m.busy(); });
    EXPECT_EQ(v.errorLine()->message(), text("Google sign-in is unavailable right now."));

    v.backButton()->click();
    EXPECT_EQ(m.screen(), Screen::welcome());
}

TEST_F(SignInViewTest, WhileGoogleWaitsForTheBrowserItsButtonCancelsAndEverythingIsUsableAgainAtOnce)
{
    browserOpens = true;
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = screen(m);
    v.email()->setText(QStringLiteral("rider@example.org"));
    v.password()->setText(QStringLiteral("pw"));
    QAbstractButton* button = v.social()->google();
    const QSize size = button->size();
    button->click();
    EXPECT_TRUE(m.googleWaiting());
    EXPECT_EQ(button->text(), text("Cancel"));
    EXPECT_TRUE(button->icon().isNull());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(v.signInButton()->isEnabled());
    QApplication::processEvents();
    EXPECT_EQ(button->size(), size) << "the button keeps its place";

    button->click();
    EXPECT_FALSE(m.googleWaiting());
    EXPECT_FALSE(m.busy());
    EXPECT_EQ(button->text(), text("Continue with Google"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(v.signInButton()->isEnabled());
    settle([&] { return !google.isRunning(); });
    EXPECT_FALSE(v.errorLine()->isVisible());
}

// The website links of both signed-out screens: the page opens, or, where no
// browser can be asked, the screen's error line says so with the page's
// address; the next attempt clears that.
TEST_F(SignInViewTest, AWebsiteLinkThatOpensNoBrowserSaysSoWithThePagesAddress)
{
    struct Case {
        const char* what;
        Screen screen;
        std::function<QAbstractButton*(QWidget&)> link;
        Website::Page page;
        const char* path;
    };
    const auto signInLink = [](QAbstractButton* (SignInView::*link)() const) {
        return [link](QWidget& w) { return (static_cast<SignInView&>(w).*link)(); };
    };
    const Case cases[] = {
        {"welcome, create account", Screen::welcome(),
         [](QWidget& w) { return static_cast<WelcomeView&>(w).createLink(); }, Website::Page::createAccount,
         "register"},
        {"sign-in, forgot password", Screen::signIn(), signInLink(&SignInView::forgotLink),
         Website::Page::resetPassword, "forgot-password"},
        {"sign-in, create account", Screen::signIn(), signInLink(&SignInView::createLink),
         Website::Page::createAccount, "register"},
    };
    for (const Case& c : cases) {
        AppModel& m = signedOut(c.screen);
        QWidget& view = c.screen == Screen::welcome() ? static_cast<QWidget&>(show(std::make_unique<WelcomeView>(m)))
                                                      : static_cast<QWidget&>(screen(m));
        const auto errorLine = [&] {
            return c.screen == Screen::welcome() ? static_cast<WelcomeView&>(view).errorLine()
                                                 : static_cast<SignInView&>(view).errorLine();
        };
        const QUrl page(Website::base() + QString::fromLatin1(c.path) + QStringLiteral("?from=app"));
        ASSERT_TRUE(page.isValid()) << c.what;

        browserOpens = false;
        browserPage = QUrl();
        c.link(view)->click();
        EXPECT_EQ(browserPage, page) << c.what;
        EXPECT_TRUE(errorLine()->isVisible()) << c.what;
        EXPECT_EQ(errorLine()->message(), WebPageTexts::notOpened(c.page, page)) << c.what;
        EXPECT_TRUE(errorLine()->message().contains(page.toString())) << c.what;
        EXPECT_EQ(m.screen(), c.screen) << c.what;

        browserOpens = true;
        browserPage = QUrl();
        c.link(view)->click();
        EXPECT_EQ(browserPage, page) << c.what;
        EXPECT_EQ(m.errorText(), std::nullopt) << c.what;
        EXPECT_EQ(errorLine()->message(), QString()) << c.what;
        EXPECT_EQ(m.screen(), c.screen) << c.what;
        shown.reset();
        retire();
    }
}

// The error line goes as it came, fading while its height closes, and is
// hidden at the end; a message that arrives while it goes turns it round to
// fully shown. Under reduced motion it comes and goes at once.
TEST_F(SignInViewTest, TheErrorLineLeavesWithItsFadeAndTurnsRoundForANewMessage)
{
    ManualAnimationDriver driver;
    browserOpens = true;
    service.answer("POST", "auth/login", StandInAnswer::json(401, {{"error", "invalid_credentials"}}));
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = screen(m);
    ReduceMotion::shared().setOn(false);
    ErrorLine* line = v.errorLine();
    v.email()->setText(QStringLiteral("rider@example.org"));
    v.password()->setText(QStringLiteral("wrong"));
    const auto refuse = [&] {
        v.signInButton()->click();
        settle([&] { return m.errorText().has_value(); });
    };
    // A Google sign-in clears the message while it waits for the browser;
    // its button then cancels it.
    const auto clearByGoogle = [&] {
        v.social()->google()->click();
        EXPECT_TRUE(m.googleWaiting());
        EXPECT_EQ(m.errorText(), std::nullopt);
    };
    const auto cancelGoogle = [&] {
        v.social()->google()->click();
        settle([&] { return !google.isRunning(); });
    };

    refuse();
    driver.step(0);
    driver.step(100);
    EXPECT_LT(springOpacity(line), 1.0) << "it comes with its fade";
    driver.run(1000);
    EXPECT_EQ(line->graphicsEffect(), nullptr);
    const QString said = line->text()->text();
    const int height = line->height();

    clearByGoogle();
    EXPECT_EQ(line->phase(), Presence::Phase::leaving);
    driver.step(0);
    driver.step(100);
    EXPECT_TRUE(line->isVisible());
    EXPECT_GT(springOpacity(line), 0.0);
    EXPECT_LT(springOpacity(line), 1.0);
    EXPECT_LT(line->maximumHeight(), height) << "its height closes with the fade";
    EXPECT_EQ(line->text()->text(), said) << "it goes with what it said";
    EXPECT_TRUE(line->message().isEmpty());

    // Refused again before the line is gone: it turns round.
    cancelGoogle();
    refuse();
    EXPECT_EQ(line->phase(), Presence::Phase::present);
    driver.run(1000);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->graphicsEffect(), nullptr) << "never left half-transparent";
    EXPECT_EQ(line->maximumHeight(), QWIDGETSIZE_MAX);

    clearByGoogle();
    driver.run(1000);
    EXPECT_FALSE(line->isVisible()) << "hidden at the end of its fade";
    EXPECT_EQ(line->phase(), Presence::Phase::absent);
    EXPECT_EQ(line->graphicsEffect(), nullptr);
    cancelGoogle();

    ReduceMotion::shared().setOn(true);
    refuse();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->graphicsEffect(), nullptr);
    clearByGoogle();
    EXPECT_FALSE(line->isVisible());
    cancelGoogle();
    ReduceMotion::shared().setOn(false);
}

} // namespace
