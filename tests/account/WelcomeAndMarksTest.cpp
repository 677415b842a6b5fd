// The welcome screen's ways in, and the battery and profile marks.

#include "AccountFixture.h"

#include "base/Text.h"
#include "screens/BatteryText.h"
#include "screens/account/AccountParts.h"
#include "screens/account/ProfileMarkView.h"
#include "screens/account/SocialButtons.h"
#include "screens/account/WelcomeView.h"
#include "screens/battery/BatteryMark.h"
#include "screens/battery/BatteryNudgeRow.h"
#include "screens/battery/StripBatteryMark.h"

#include <QLabel>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Checks what the welcome screen does with each way in, and what the small battery and profile
// widgets show and say. The welcome tests run on a model from the account fixture and look at the
// model's screen after a click. The marks need no model: each is built directly from its values
// and then asked for its texts, accessible name or geometry.
class WelcomeTest : public AccountTest {};

TEST_F(WelcomeTest, WaysInAndTheErrorLine)
{
    AppModel& m = signedOut();
    WelcomeView& v = show(std::make_unique<WelcomeView>(m));
    EXPECT_FALSE(v.banner()->isVisible());
    EXPECT_FALSE(v.errorLine()->isVisible());

    // The create-account link is tested with the sign-in screen's links.
    v.social()->google()->click(); // the browser cannot be opened
    // The failed attempt reports through the event loop, so the message is looked for only once
    // the model is free again.
    settle([&] { return !m.busy(); });
    EXPECT_TRUE(v.errorLine()->isVisible());
    EXPECT_EQ(v.errorLine()->message(), text("Google sign-in is unavailable right now."));

    v.haveAccount()->click();
    EXPECT_EQ(m.screen(), Screen::signIn());
}

TEST_F(WelcomeTest, IAlreadyHaveAnAccountStaysPutWhileARideRuns)
{
    AppModel& m = signedIn();
    // Resuming a leftover ride gives the model a session, and the riding screen must then win over
    // the click.
    m.resume(leftover(kRider));
    ASSERT_NE(m.session(), nullptr);
    WelcomeView& v = show(std::make_unique<WelcomeView>(m));
    v.haveAccount()->click();
    EXPECT_EQ(m.screen(), Screen::riding());
    // Ends the ride that resume started, so that it does not go on into the fixture's clean-up.
    m.endRide();
}

BatteryDisplay display(int percent, bool charging, BatteryDisplay::Freshness freshness)
{
    return BatteryDisplay{percent, charging, freshness};
}

TEST(BatteryMarks, OneElementNamedByItsSentenceAndTheLowWordOnlyWhenAsked)
{
    // "word" is what the caller asks for and "showsWord" what must come of it; the two differ
    // where the battery is not simply low.
    struct Case {
        BatteryDisplay display;
        bool word;
        bool showsWord;
        QString spoken;
    };
    const BatteryAge twoHours(2, BatteryAge::Unit::hours);
    // The first two rows share 15 percent and the same sentence, so leaving the word out takes
    // nothing from the spoken name. At 8 percent but charging, and at 60 percent, the word is
    // asked for and still not shown.
    const Case cases[] = {
        {display(15, false, BatteryDisplay::Freshness::live()), true, true, QStringLiteral("battery 15 percent, low")},
        {display(15, false, BatteryDisplay::Freshness::live()), false, false, QStringLiteral("battery 15 percent, low")},
        {display(8, true, BatteryDisplay::Freshness::live()), true, false,
         QStringLiteral("battery 8 percent, charging")},
        {display(60, false, BatteryDisplay::Freshness::stale(twoHours)), true, false,
         QStringLiteral("battery 60 percent, read 2 hours ago")},
    };
    for (const Case& c : cases) {
        BatteryMark mark(c.display, c.word, 12);
        EXPECT_EQ(mark.showsWord(), c.showsWord) << qPrintable(c.spoken);
        EXPECT_EQ(mark.accessibleName(), c.spoken);
        EXPECT_EQ(mark.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
    // A spoken text given by the caller replaces the battery sentence completely.
    BatteryMark spokenGiven(display(50, false, BatteryDisplay::Freshness::live()), true, 12, QStringLiteral("Trainer"));
    EXPECT_EQ(spokenGiven.accessibleName(), QStringLiteral("Trainer"));

    StripBatteryMark strip(display(5, false, BatteryDisplay::Freshness::live()), BatterySlot::strap, false);
    EXPECT_FALSE(strip.showsWord());
    EXPECT_EQ(strip.accessibleName(), QStringLiteral("Strap battery 5 percent, critically low."));
    // The same widget is given another slot and value, and its name must follow: "Strap" with 5
    // becomes "Power meter" with 4.
    strip.setDisplay(display(4, false, BatteryDisplay::Freshness::live()), BatterySlot::trainer, true);
    EXPECT_EQ(strip.accessibleName(), QStringLiteral("Power meter battery 4 percent, critically low."));
}

TEST(BatteryMarks, TheNudgeRowStaysOnOneLineWithOkInView)
{
    int dismissed = 0;
    BatteryNudgeRow row(QStringLiteral("A trainer with a very long name indeed, longer than the row"),
                        QStringLiteral("8%"), [&] { ++dismissed; });
    // The full sentence is kept here even though the label below shows a shortened one.
    EXPECT_EQ(row.sentence(),
              QStringLiteral("A trainer with a very long name indeed, longer than the row is at 8%. It may drop out mid-ride."));
    // 300 is too narrow for this sentence, which forces the label to give way to the button.
    row.resize(300, row.sizeHint().height());
    row.show();
    QApplication::processEvents();
    const auto labels = row.findChildren<QLabel*>();
    // An ASSERT, because front() below needs the list not to be empty.
    ASSERT_EQ(labels.size(), 1);
    const QLabel* line = labels.front();
    // U+2026 is the ellipsis character, the sign that the text was cut and not wrapped.
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << qPrintable(line->text());
    EXPECT_LE(line->height(), line->fontMetrics().height() + 4) << "one line";
    EXPECT_LE(row.okButton()->geometry().right(), row.width());
    // At least 8 pixels must remain between the cut text and the button.
    EXPECT_GE(row.okButton()->geometry().left() - line->geometry().right(), 8);
    row.okButton()->click();
    EXPECT_EQ(dismissed, 1);
}

TEST(ProfileMarks, LettersOrThePersonSymbol)
{
    EXPECT_EQ(ProfileMarkView(std::nullopt, std::nullopt, 52).letters(), std::nullopt);
    // The mixed case is deliberate: a relay address gives no letters however its domain is
    // written, so the symbol is used.
    EXPECT_EQ(ProfileMarkView(std::nullopt, QStringLiteral("abc@PrivateRelay.AppleID.com"), 52).letters(),
              std::nullopt);
    // The initials come from the name, "river stone" to R and S in capitals, and the email's x is
    // ignored.
    EXPECT_EQ(ProfileMarkView(QStringLiteral("river stone"), QStringLiteral("x@example.org"), 52).letters(),
              QStringLiteral("RS"));
    EXPECT_EQ(ProfileMarkView(std::nullopt, std::nullopt, 52).sizeHint(), QSize(52, 52));
}

} // namespace
