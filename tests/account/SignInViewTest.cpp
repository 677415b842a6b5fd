// The sign-in screen on the real model: when Sign in may be pressed, Return,
// the busy state, errors and the web pages it opens (the welcome screen's too).

#include "AccountFixture.h"
#include "OpenerOnPath.h"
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

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>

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
    // The last row is the rule that surprises: a single space in each field enables the button, so
    // the fields are not trimmed before they are tested for being empty.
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
        // Return is pressed only in the rows where the button is off. In the row of spaces it
        // would send a real login, and the count of 0 at the end would fail.
        if (!c.enabled) {
            press(v.email());
            press(v.password());
            // Return goes to the view itself as well as to the fields, because the screen answers
            // the key without a field having it.
            press(&v);
        }
    }
    // Covers all three disabled rows with three presses each, so none of the nine may have reached
    // the service.
    EXPECT_EQ(logins(), 0u) << "Return with a field empty sends nothing";
}

TEST_F(SignInViewTest, ReturnInEitherFieldOrOnTheScreenSendsOneLogin)
{
    // A refusal keeps the rider on this screen, so the same view and its filled fields serve for
    // the second target too.
    service.answer("POST", "auth/login", StandInAnswer::json(401, {{"error", "invalid_credentials"}}));
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = screen(m);
    v.email()->setText(QStringLiteral("rider@example.org"));
    v.password()->setText(QStringLiteral("pw"));
    for (QWidget* target : std::initializer_list<QWidget*>{v.email(), v.password()}) {
        // Without this the second pass would count the first pass's login as well and read 2.
        service.clearRequests();
        target->setFocus();
        press(target);
        settle([&] { return !m.busy(); });
        // Exactly one, not at least one: a Return handled by the field and then again by the
        // screen would give 2.
        EXPECT_EQ(logins(), 1u) << target->metaObject()->className();
    }

    // Now the login is accepted. The fields were not filled again, so this press also depends on
    // the refusals having left the email and password in place.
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
    // Both fields are filled so that signing in is possible. If Return on Back were taken as a
    // sign-in, a login would go out and the count below would not be 0.
    v.email()->setText(QStringLiteral("rider@example.org"));
    v.password()->setText(QStringLiteral("pw"));
    v.backButton()->setFocus(Qt::TabFocusReason);
    press(v.backButton());
    EXPECT_EQ(m.screen(), Screen::welcome()) << "Return on Back goes back";
    EXPECT_EQ(logins(), 0u);

    using Part = QWidget* (*)(SignInView&);
    // The table holds functions, not widgets, because each pass builds a new view and the target
    // must be picked from that one.
    for (const Part part : {Part([](SignInView& s) -> QWidget* { return s.email(); }),
                            Part([](SignInView& s) -> QWidget* { return s.backButton(); })}) {
        // The press before this, on Back or in the previous pass, left the model on the welcome
        // screen.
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
    // Waits for both conditions, so that the checks below see the finished attempt, with the
    // message set and the busy state over.
    settle([&] { return !m.busy() && m.errorText(); });
    EXPECT_TRUE(v.errorLine()->isVisible());
    EXPECT_EQ(v.errorLine()->message(), text("That email and password don't match a Corvanta account."));
    // The refused attempt leaves both fields filled, so the button is available for another try
    // straight away.
    EXPECT_TRUE(v.signInButton()->isEnabled());

    const QString html = QStringLiteral("<a href=\"https://evil.example\">Click</a> <b>now</b>");
    // Here the service's own message becomes the error text, so markup in it reaches the error
    // line unchanged.
    service.answer("POST", "auth/login", StandInAnswer::json(500, {{"message", html}}));
    v.signInButton()->click();
    // Waits for this very text and not just for some error, which the message of the first attempt
    // could satisfy.
    settle([&] { return !m.busy() && m.errorText() == html; });
    // Shown literally.
    EXPECT_EQ(v.errorLine()->text()->toPlainText(), html);
    EXPECT_FALSE(v.errorLine()->text()->acceptRichText());
    // The accessible name carries the same characters, so a screen reader is given the literal
    // text too.
    EXPECT_EQ(v.errorLine()->accessibleName(), html);
}

TEST_F(SignInViewTest, WhileTheLoginIsHeldASpinnerShowsAtTheSameButtonSize)
{
    // The held answer stays back until releaseHeld, which keeps the model busy for as long as the
    // checks need.
    service.answer("POST", "auth/login", held(StandInAnswer::json(200, {{"token", tokenFor(kRider)}})));
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = screen(m);
    v.email()->setText(QStringLiteral("rider@example.org"));
    v.password()->setText(QStringLiteral("pw"));
    // Taken before the login starts, so that the comparison below shows whether the spinner made
    // the button grow, shrink or move.
    const QRect before = v.signInButton()->geometry();
    EXPECT_FALSE(v.spinner()->isVisible());

    press(v.email());
    // Once the service holds one request, the login has really been sent and the busy state is not
    // just about to begin.
    settle([&] { return service.heldCount() == 1; });
    EXPECT_TRUE(m.busy());
    EXPECT_TRUE(v.spinner()->isVisible());
    EXPECT_EQ(v.signInButton()->geometry(), before);
    EXPECT_FALSE(v.signInButton()->isEnabled());
    EXPECT_FALSE(v.social()->google()->isEnabled());
    EXPECT_EQ(v.social()->apple(), nullptr) << "no Sign in with Apple on this system";
    // Back is the exception: a rider must be able to leave while the answer is still awaited.
    EXPECT_TRUE(v.backButton()->isEnabled());
    // The count stays at the 1 from the press in Email, although both fields are filled and Return
    // would normally send.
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
    // With a browser that opens, the sign-in goes on to wait for it; otherwise it would end at
    // once with an error.
    browserOpens = true;
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = screen(m);
    v.email()->setText(QStringLiteral("rider@example.org"));
    v.password()->setText(QStringLiteral("pw"));
    QAbstractButton* button = v.social()->google();
    // Measured with the long label and the icon. "Cancel" without an icon needs less room, so the
    // button would shrink if its size followed its contents.
    const QSize size = button->size();
    button->click();
    EXPECT_TRUE(m.googleWaiting());
    EXPECT_EQ(button->text(), text("Cancel"));
    EXPECT_TRUE(button->icon().isNull());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(v.signInButton()->isEnabled());
    // Lets a pending layout take place first; without it a change of size might not have happened
    // yet and the check would pass too early.
    QApplication::processEvents();
    EXPECT_EQ(button->size(), size) << "the button keeps its place";

    // The second click on the same button cancels. Nothing is waited for before the next checks,
    // so the model and the buttons must be free again within the click itself.
    button->click();
    EXPECT_FALSE(m.googleWaiting());
    EXPECT_FALSE(m.busy());
    EXPECT_EQ(button->text(), text("Continue with Google"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(v.signInButton()->isEnabled());
    // The sign-in may still be winding down after the cancel. Only when it has ended can it be
    // said that cancelling leaves no late error.
    settle([&] { return !google.isRunning(); });
    EXPECT_FALSE(v.errorLine()->isVisible());
}

// The website links of both signed-out screens: the page opens, or, where no
// browser can be asked, the screen's error line says so with the page's
// address; the next attempt clears that.
TEST_F(SignInViewTest, AWebsiteLinkThatOpensNoBrowserSaysSoWithThePagesAddress)
{
    // One row for each link. The link is found through a function on a plain QWidget, so that rows
    // for two different view classes fit in one table.
    struct Case {
        const char* what;
        Screen screen;
        std::function<QAbstractButton*(QWidget&)> link;
        Website::Page page;
        const char* path;
    };
    // Turns a getter of SignInView into that common form. The cast is right only for a row whose
    // screen is signIn, because the loop chooses the view's class by the screen.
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
        // The class made here must match the row's screen: the casts in the row's link and in
        // errorLine below rely on it.
        QWidget& view = c.screen == Screen::welcome() ? static_cast<QWidget&>(show(std::make_unique<WelcomeView>(m)))
                                                      : static_cast<QWidget&>(screen(m));
        const auto errorLine = [&] {
            return c.screen == Screen::welcome() ? static_cast<WelcomeView&>(view).errorLine()
                                                 : static_cast<SignInView&>(view).errorLine();
        };
        // Built by hand from the row's path, for example the base, then "register", then
        // "?from=app", and not with Website::url, so a mistake there would show.
        const QUrl page(Website::base() + QString::fromLatin1(c.path) + QStringLiteral("?from=app"));
        ASSERT_TRUE(page.isValid()) << c.what;

        browserOpens = false;
        // Cleared before each click, so that the equality below proves this click asked for the
        // page and not an earlier one.
        browserPage = QUrl();
        c.link(view)->click();
        EXPECT_EQ(browserPage, page) << c.what;
        EXPECT_TRUE(errorLine()->isVisible()) << c.what;
        EXPECT_EQ(errorLine()->message(), WebPageTexts::notOpened(c.page, page)) << c.what;
        EXPECT_TRUE(errorLine()->message().contains(page.toString())) << c.what;
        EXPECT_EQ(m.screen(), c.screen) << c.what;

        // The second attempt starts with the first one's message still showing, which is what
        // makes the empty error afterwards mean something.
        browserOpens = true;
        browserPage = QUrl();
        c.link(view)->click();
        EXPECT_EQ(browserPage, page) << c.what;
        EXPECT_EQ(m.errorText(), std::nullopt) << c.what;
        EXPECT_EQ(errorLine()->message(), QString()) << c.what;
        EXPECT_EQ(m.screen(), c.screen) << c.what;
        // The view is built on this pass's model, so it goes before retire. The next pass calls
        // signedOut again and starts without the old state.
        shown.reset();
        retire();
    }
}

// A message belongs to the screen it was said on: moving between the welcome
// and sign-in screens leaves none behind.
TEST_F(SignInViewTest, AMessageGoesWhenTheRiderMovesBetweenWelcomeAndSignIn)
{
    service.answer("POST", "auth/login", StandInAnswer::json(401, {{"error", "invalid_credentials"}}));
    // "say" brings up a message on the first screen, and "leave" moves to the other one the way a
    // rider would.
    struct Case {
        const char* what;
        Screen from;
        std::function<void(QWidget&)> say;
        std::function<void(QWidget&)> leave;
    };
    // The reference return type has to be written out: a deduced one would return the widget by
    // value, and widgets cannot be copied.
    const auto welcome = [](QWidget& w) -> WelcomeView& { return static_cast<WelcomeView&>(w); };
    const auto signIn = [](QWidget& w) -> SignInView& { return static_cast<SignInView&>(w); };
    const auto haveAccount = [welcome](QWidget& w) { welcome(w).haveAccount()->click(); };
    const auto back = [signIn](QWidget& w) { signIn(w).backButton()->click(); };
    const Case cases[] = {
        {"welcome, create account", Screen::welcome(), [welcome](QWidget& w) { welcome(w).createLink()->click(); },
         haveAccount},
        {"welcome, Google", Screen::welcome(), [welcome](QWidget& w) { welcome(w).social()->google()->click(); },
         haveAccount},
        {"sign-in, forgot password", Screen::signIn(), [signIn](QWidget& w) { signIn(w).forgotLink()->click(); },
         back},
        {"sign-in, refused", Screen::signIn(),
         [signIn](QWidget& w) {
             signIn(w).email()->setText(QStringLiteral("rider@example.org"));
             signIn(w).password()->setText(QStringLiteral("wrong"));
             signIn(w).signInButton()->click();
         },
         back},
    };
    for (const Case& c : cases) {
        AppModel& m = signedOut(c.from);
        QWidget& from = c.from == Screen::welcome() ? static_cast<QWidget&>(show(std::make_unique<WelcomeView>(m)))
                                                    : static_cast<QWidget&>(screen(m));
        c.say(from);
        // The message must be there before leaving, otherwise its absence afterwards would prove
        // nothing.
        settle([&] { return !m.busy() && m.errorText(); });
        c.leave(from);
        EXPECT_NE(m.screen(), c.from) << c.what;
        EXPECT_EQ(m.errorText(), std::nullopt) << c.what;
        // A new view is made for the screen arrived at, so a message still kept in the model would
        // show up in it.
        ErrorLine* line = m.screen() == Screen::welcome() ? show(std::make_unique<WelcomeView>(m)).errorLine()
                                                          : screen(m).errorLine();
        EXPECT_FALSE(line->isVisible()) << c.what;
        shown.reset();
        retire();
    }
}

// The desktop's opener, run for real, fails (a script first on PATH that
// exits 1): the message shows once it has answered, on the screen of the
// link; an answer that comes after the rider moved on shows nowhere.
TEST_F(SignInViewTest, AFailingDesktopOpenerIsToldOnTheScreenOfTheLink)
{
    const OpenerOnPath opener("exit 1");
    browser = openInDesktopBrowser;
    const QUrl page = Website::url(Website::Page::createAccount);
    AppModel& m = signedOut();
    WelcomeView& v = show(std::make_unique<WelcomeView>(m));
    v.createLink()->click();
    EXPECT_EQ(m.errorText(), std::nullopt) << "nothing before the opener answers";
    settle([&] { return m.errorText().has_value(); });
    // The script was given the encoded address, followed by the newline that ends its record. One
    // line also means it was asked once.
    EXPECT_EQ(opener.asked(), page.toEncoded() + "\n");
    EXPECT_TRUE(v.errorLine()->isVisible());
    EXPECT_EQ(v.errorLine()->message(), WebPageTexts::notOpened(Website::Page::createAccount, page));
    EXPECT_EQ(m.screen(), Screen::welcome());

    v.createLink()->click();
    // The new attempt removes the first message at once, so whatever shows from here on could only
    // come from the second answer.
    EXPECT_EQ(m.errorText(), std::nullopt);
    v.haveAccount()->click();
    settle(OpenerOnPath::allEnded);
    // The condition is never true, so this handles events for the full 50 ms and gives a late
    // answer its chance to show wrongly.
    processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(m.screen(), Screen::signIn());
    EXPECT_EQ(m.errorText(), std::nullopt);
}

// The page's address as the rider selects and copies it from the message: by
// mouse then Ctrl+C, and by the context menu's Select All and Copy. What is
// copied is what the message says, with nothing invisible in it; the line
// wraps the address where the screen is too narrow for it.
TEST_F(SignInViewTest, TheMessageOfAPageNotOpenedCopiesExactly)
{
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = show(std::make_unique<SignInView>(m), QSize(320, 760));
    // The line at once, whole.
    ReduceMotion::shared().setOn(true);
    // The setting is shared by the whole process. The guard also puts it back when an ASSERT
    // leaves the test early.
    const auto motion = qScopeGuard([] { ReduceMotion::shared().setOn(false); });
    v.forgotLink()->click();
    const QString address = Website::url(Website::Page::resetPassword).toString();
    const QString message = WebPageTexts::notOpened(Website::Page::resetPassword, Website::url(Website::Page::resetPassword));
    ASSERT_EQ(v.errorLine()->message(), message);
    // The line needs its final layout before positions of characters can be turned into points for
    // the mouse.
    QApplication::processEvents();
    SelectableText* text = v.errorLine()->text();
    ASSERT_EQ(text->toPlainText(), message);
    EXPECT_LE(v.errorLine()->width(), v.width());

    // Where a character of the message starts, in the window: the mouse goes
    // through the window as the rider's does.
    const auto at = [text](int position) {
        QTextCursor cursor(text->document());
        cursor.setPosition(position);
        // cursorRect is given in the viewport's coordinates, so the mapping starts from the
        // viewport and not from the text widget.
        return text->viewport()->mapTo(text->window(), text->cursorRect(cursor).center());
    };
    QWindow* window = v.window()->windowHandle();
    const int start = int(message.indexOf(address));
    // indexOf gives -1 when the address is not in the message, and that must not be used as a
    // cursor position.
    ASSERT_GE(start, 0);
    QTest::mousePress(window, Qt::LeftButton, {}, at(start));
    // The drag ends at the position just after the last character, start plus the address's
    // length, so that the last character is selected too.
    QTest::mouseMove(window, at(start + int(address.size())));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(start + int(address.size())));
    EXPECT_EQ(QApplication::focusWidget(), text) << "clicked into, it takes Ctrl+C";
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);

    QGuiApplication::clipboard()->clear();
    // The caller owns this menu, hence the unique_ptr. Its actions are looked up by Qt's object
    // names, which do not change with the language as their labels do.
    std::unique_ptr<QMenu> menu(text->createStandardContextMenu());
    const auto action = [&](const char* name) { return menu->findChild<QAction*>(QString::fromLatin1(name)); };
    ASSERT_NE(action("select-all"), nullptr);
    action("select-all")->trigger();
    ASSERT_NE(action("edit-copy"), nullptr);
    action("edit-copy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), message);

    // An address longer than the line is wide wraps inside itself.
    const QString longer = QStringLiteral("Open https://corvanta.example/") + QString(120, QLatin1Char('x'));
    text->setText(longer);
    const int oneLine = text->heightForWidth(10000);
    // Breaking only at the space after "Open" would give two lines. More than twice the height of
    // one line therefore needs breaks within the address.
    EXPECT_GT(text->heightForWidth(200), 2 * oneLine);
    // The smallest width stays below 200 as well, so an unbroken address cannot force the screen
    // to be wider.
    EXPECT_LT(text->minimumSizeHint().width(), 200);
}

// The error line goes as it came, fading while its height closes, and is
// hidden at the end; a message that arrives while it goes turns it round to
// fully shown. Under reduced motion it comes and goes at once.
TEST_F(SignInViewTest, TheErrorLineLeavesWithItsFadeAndTurnsRoundForANewMessage)
{
    // Animation time moves only through step and run, which lets the test stop in the middle of a
    // fade.
    ManualAnimationDriver driver;
    browserOpens = true;
    service.answer("POST", "auth/login", StandInAnswer::json(401, {{"error", "invalid_credentials"}}));
    AppModel& m = signedOut(Screen::signIn());
    SignInView& v = screen(m);
    ReduceMotion::shared().setOn(false);
    ErrorLine* line = v.errorLine();
    v.email()->setText(QStringLiteral("rider@example.org"));
    v.password()->setText(QStringLiteral("wrong"));
    // Waits for any error text, so an earlier message must have been cleared first or the wait
    // would end before the new refusal. The sign-in button is also off while Google waits, so
    // cancelGoogle has to come first.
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
    // The opacity effect is taken off once the line is fully shown; it is needed only during the
    // fade.
    EXPECT_EQ(line->graphicsEffect(), nullptr);
    // The text and full height are noted while the line is at rest, to compare with the line on
    // its way out.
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
    // message() already gives the present state, which is none, while the text widget keeps the
    // old words until the fade is over.
    EXPECT_TRUE(line->message().isEmpty());

    // Refused again before the line is gone: it turns round.
    cancelGoogle();
    refuse();
    // The phase changes back as soon as the new message arrives, before any further animation
    // step.
    EXPECT_EQ(line->phase(), Presence::Phase::present);
    driver.run(1000);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->graphicsEffect(), nullptr) << "never left half-transparent";
    // The cap that closed the height is lifted again; if it stayed, a later and longer message
    // would be cut off.
    EXPECT_EQ(line->maximumHeight(), QWIDGETSIZE_MAX);

    clearByGoogle();
    driver.run(1000);
    EXPECT_FALSE(line->isVisible()) << "hidden at the end of its fade";
    EXPECT_EQ(line->phase(), Presence::Phase::absent);
    EXPECT_EQ(line->graphicsEffect(), nullptr);
    cancelGoogle();

    ReduceMotion::shared().setOn(true);
    refuse();
    // No driver step lies between the refusal and this check, so the line has to appear without
    // any animation time passing.
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->graphicsEffect(), nullptr);
    clearByGoogle();
    EXPECT_FALSE(line->isVisible());
    cancelGoogle();
    ReduceMotion::shared().setOn(false);
}

} // namespace
