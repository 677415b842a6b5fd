// The Devices screen, the devices card and the device tiles on the real
// Bluetooth manager over a SimCentral.

#include "TodayFixture.h"

#include "ride/RideSession.h"
#include "screens/account/AccountParts.h"
#include "screens/battery/BatteryMark.h"
#include "screens/battery/BatteryNudgeRow.h"
#include "screens/devices/DeviceRow.h"
#include "screens/devices/DeviceTile.h"
#include "screens/devices/DevicesCard.h"
#include "screens/devices/DevicesView.h"
#include "screens/devices/LinkStatus.h"
#include "screens/common/StatusDot.h"
#include "platform/FakeMotion.h"
#include "shell/CapsuleButton.h"
#include "shell/Look.h"
#include "screens/stats/PlainLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace veltrano;
using namespace veltrano::test;

namespace {

const QString kTrainer = QStringLiteral("AA:00:00:00:00:01");
const QString kStrap = QStringLiteral("AA:00:00:00:00:02");
// A second trainer, for the cases where one trainer replaces another or two rows are of the same
// kind.
const QString kSecond = QStringLiteral("AA:00:00:00:00:03");

// What a row's link status shows: its dot's text, or its button's title.
QString linkText(const LinkStatus* status)
{
    // A status shows either a button or a dot, and look() says which. Reading the other one would
    // return text that is not on view.
    return status->look().isButton ? status->pairButton()->text() : status->dot()->text();
}

// Adds to ScreenTest a signed-in model to start from and a way to read the listed names in row
// order, which most list checks compare as a whole.
class DevicesTest : public ScreenTest {
protected:
    AppModel& ready()
    {
        AppModel& m = signedIn();
        advance(0);
        return m;
    }
    static QStringList names(const DevicesView& view)
    {
        QStringList out;
        for (const DeviceRow* row : view.rows())
            out << row->name();
        return out;
    }
};

TEST_F(DevicesTest, OpeningScansAndListsDevicesInOrderOfFirstSight)
{
    AppModel& m = ready();
    DevicesView view(m, clock);
    // Building the view starts nothing; browsing begins only when the model makes Devices its
    // current screen.
    EXPECT_FALSE(bluetooth->browsing()) << "not the current screen yet";
    m.openDevices();
    advance(0);
    EXPECT_TRUE(bluetooth->browsing());
    EXPECT_GE(sim().scanStarts(), 1);
    EXPECT_FALSE(view.nothingFound()->isHidden());

    // Trainer, strap, trainer: a list grouped by kind or sorted by name would come out in a
    // different order.
    add(SimDevice::trainer(kTrainer, QStringLiteral("Trainer One")));
    add(SimDevice::heartRateStrap(kStrap, QStringLiteral("Strap")));
    add(SimDevice::trainer(kSecond, QStringLiteral("Trainer Two")));
    advance(0);
    EXPECT_EQ(names(view), QStringList({"Trainer One", "Strap", "Trainer Two"}));
    EXPECT_TRUE(view.nothingFound()->isHidden());
    // Kept so that it can be compared after the next advertisement. The row has to be updated in
    // place, because replacing the widget would also lose the keyboard focus on its button.
    const DeviceRow* first = view.rows().front();
    EXPECT_EQ(first->detail(), QStringLiteral("Smart trainer \u00B7 signal strong"));
    EXPECT_EQ(view.rows()[1]->detail(), QStringLiteral("Heart rate \u00B7 signal strong"));
    EXPECT_EQ(linkText(first->linkStatus()), QStringLiteral("Connect"));

    // Seen again, weaker: the same row, in its place, now weak.
    sim().advertise(kTrainer, -75);
    advance(0);
    EXPECT_EQ(names(view), QStringList({"Trainer One", "Strap", "Trainer Two"}));
    EXPECT_EQ(view.rows().front(), first);
    EXPECT_EQ(first->detail(), QStringLiteral("Smart trainer \u00B7 signal weak (a neighbour?)"));
}

TEST_F(DevicesTest, AFoundDeviceSpringsTheListWhileItsRowIsThereAtOnce)
{
    FakeMotion motion;
    // Holds every animation open until finish() is called, so that the state halfway through can
    // be checked.
    motion.holdEnds = true;
    AppModel& m = ready();
    DevicesView view(m, clock, motion);
    view.resize(600, 700);
    view.show();
    m.openDevices();
    advance(0);
    const int empty = view.list()->height();
    // Opening an empty list animates nothing, so the runs looked at below all come from the added
    // device.
    ASSERT_TRUE(motion.runs.isEmpty());

    add(SimDevice::trainer(kTrainer, QStringLiteral("Trainer One")));
    advance(0);
    EXPECT_EQ(names(view), QStringList({"Trainer One"}));
    ASSERT_FALSE(motion.runs.isEmpty());
    // Every run lasts as long as the spring: 586 ms, or 0.586 s. The list's height and the row's
    // fade therefore end together.
    for (const auto& run : motion.runs)
        EXPECT_DOUBLE_EQ(run.seconds, Look::springDurationMs() / 1000.0);
    // The spring holds the list at its new height until it ends, then lets go.
    EXPECT_TRUE(view.listMoving());
    EXPECT_NE(view.list()->maximumHeight(), empty);
    EXPECT_NE(view.rows().front()->graphicsEffect(), nullptr) << "the new row fades in";
    motion.finish();
    EXPECT_FALSE(view.listMoving());
    // The widest maximum and a minimum of 0 are Qt's defaults for an unlimited widget. A limit
    // left over from the spring would keep the list from growing with later rows.
    EXPECT_EQ(view.list()->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(view.list()->minimumHeight(), 0);
    // The effect must go when the fade ends, because Qt draws a widget with a graphics effect
    // through an extra off-screen image.
    EXPECT_EQ(view.rows().front()->graphicsEffect(), nullptr);

    // Seen again: no row comes or goes, nothing springs.
    motion.runs.clear();
    // Only the signal changes here, and a changed text in an existing row is no reason to animate.
    sim().advertise(kTrainer, -75);
    advance(0);
    EXPECT_TRUE(motion.runs.isEmpty());

    // With Reduce Motion a new device is listed without a spring.
    motion.setReduceMotion(true);
    add(SimDevice::heartRateStrap(kStrap, QStringLiteral("Strap")));
    advance(0);
    EXPECT_EQ(names(view), QStringList({"Trainer One", "Strap"}));
    EXPECT_TRUE(motion.runs.isEmpty());
    EXPECT_FALSE(view.listMoving());
    // The row is complete straight away: without a fade there must be no effect left that nothing
    // would ever remove.
    EXPECT_EQ(view.rows().back()->graphicsEffect(), nullptr);
}

TEST_F(DevicesTest, ConnectLinksTheDeviceAndASecondTrainerTakesOver)
{
    AppModel& m = ready();
    DevicesView view(m, clock);
    m.openDevices();
    add(SimDevice::trainer(kTrainer, QStringLiteral("Trainer One")));
    add(SimDevice::trainer(kSecond, QStringLiteral("Trainer Two")));
    add(SimDevice::heartRateStrap(kStrap, QStringLiteral("Strap")));
    advance(0);
    ASSERT_EQ(view.rows().size(), 3u);
    DeviceRow* one = view.rows()[0];
    DeviceRow* two = view.rows()[1];
    DeviceRow* strap = view.rows()[2];

    one->linkStatus()->pairButton()->click();
    // Checked before the clock moves, so the text has to change in the click itself and not when
    // the link comes up.
    EXPECT_EQ(linkText(one->linkStatus()), QStringLiteral("Connecting\u2026"));
    EXPECT_TRUE(one->linkStatus()->dot()->pulsing());
    advance(1);
    EXPECT_EQ(linkText(one->linkStatus()), QStringLiteral("Connected"));
    EXPECT_EQ(linkText(two->linkStatus()), QStringLiteral("Connect"));
    EXPECT_EQ(linkText(strap->linkStatus()), QStringLiteral("Connect")) << "the strap reads the strap's link";

    two->linkStatus()->pairButton()->click();
    advance(1);
    // There is one place for a trainer. Pairing the second replaces the first, whose row goes back
    // to offering its button, while the strap has a place of its own.
    EXPECT_EQ(bluetooth->trainer(), kSecond);
    EXPECT_EQ(linkText(two->linkStatus()), QStringLiteral("Connected"));
    EXPECT_EQ(linkText(one->linkStatus()), QStringLiteral("Connect"));

    strap->linkStatus()->pairButton()->click();
    advance(1);
    EXPECT_EQ(linkText(strap->linkStatus()), QStringLiteral("Connected"));
    sim().setInRange(kStrap, false);
    advance(0.1);
    // Only says that the strap no longer counts as connected, leaving open which text a lost link
    // shows. The trainer's link must not be touched by it.
    EXPECT_NE(linkText(strap->linkStatus()), QStringLiteral("Connected"));
    EXPECT_EQ(linkText(two->linkStatus()), QStringLiteral("Connected"));
}

TEST_F(DevicesTest, NothingFoundForFifteenSecondsShowsTheHint)
{
    AppModel& m = ready();
    DevicesView view(m, clock);
    m.openDevices();
    // One second short of the limit; the next step brings it to 15.5 seconds. The hint then joins
    // the "nothing found" text and does not replace it.
    advance(14);
    EXPECT_FALSE(view.nothingFound()->isHidden());
    EXPECT_TRUE(view.notFindingHint()->isHidden());
    advance(1.5);
    EXPECT_FALSE(view.nothingFound()->isHidden());
    EXPECT_FALSE(view.notFindingHint()->isHidden());
}

TEST_F(DevicesTest, DoneReturnsWhereDevicesWasOpenedFromAndStopsBrowsing)
{
    // Two starting points, so that a Done button which always went to the same screen would fail.
    for (const Screen& from : {Screen::today(), Screen::settings()}) {
        AppModel& m = ready();
        m.setScreen(from);
        DevicesView view(m, clock);
        m.openDevices();
        ASSERT_TRUE(bluetooth->browsing());
        // Done claims no shortcut of its own, so Return is left to whichever button has the focus.
        EXPECT_TRUE(view.doneButton()->shortcut().isEmpty());
        view.doneButton()->click();
        EXPECT_EQ(m.screen(), from);
        EXPECT_FALSE(bluetooth->browsing());
    }
}

TEST_F(DevicesTest, ReturnAndSpacePressTheFocusedButtonAndEscapeIsDone)
{
    AppModel& m = ready();
    // Sends the key to whatever has the focus at that moment, as a real key press would, and then
    // lets the posted events run before anything is checked.
    const auto key = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    };
    const auto tabTo = [&](QWidget* target) {
        // Gives up after ten Tabs, so a button that Tab cannot reach fails the test and does not
        // hang it.
        for (int i = 0; i < 10 && QApplication::focusWidget() != target; ++i)
            key(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    };
    // Each turn pairs a different trainer. With the same one twice, the address left by the first
    // turn would satisfy the second check even if Space did nothing.
    const QString trainers[] = {kTrainer, kSecond};
    for (int i = 0; i < 2; ++i) {
        const Qt::Key press = i == 0 ? Qt::Key_Return : Qt::Key_Space;
        m.setScreen(Screen::today());
        DevicesView view(m, clock);
        m.openDevices();
        view.show();
        // Each turn shows a new window, and focusWidget() can only point into it once it is
        // active.
        QApplication::setActiveWindow(&view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        add(SimDevice::trainer(trainers[i], QStringLiteral("Trainer")));
        advance(0);
        // The device from the first turn is listed in the second view too, so there are i + 1
        // rows. The new one is last, since rows keep the order of first sight.
        ASSERT_EQ(view.rows().size(), std::size_t(i + 1));
        LinkStatus* link = view.rows().back()->linkStatus();

        ASSERT_TRUE(tabTo(link->pairButton()));
        key(press);
        EXPECT_EQ(bluetooth->trainer(), trainers[i]) << "Connect, key " << press;
        EXPECT_EQ(m.screen(), Screen::devices());
        ASSERT_TRUE(tabTo(view.doneButton()));
        key(press);
        EXPECT_EQ(m.screen(), Screen::today()) << "Done, key " << press;
    }

    // Here Devices is already the current screen when the view is built, the other way round from
    // the turns above. Leaving with Escape still has to end the browsing.
    m.openDevices();
    DevicesView view(m, clock);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(tabTo(view.doneButton()));
    key(Qt::Key_Escape);
    EXPECT_EQ(m.screen(), Screen::today()) << "Escape is Done";
    EXPECT_FALSE(bluetooth->browsing());
}

TEST_F(DevicesTest, AnotherScreenReplacingDevicesStopsBrowsingButHidingDoesNot)
{
    AppModel& m = ready();
    // Held by pointer so that the test can destroy the view while Devices is still the current
    // screen.
    auto view = std::make_unique<DevicesView>(m, clock);
    m.openDevices();
    view->show();
    // Visibility must not decide about browsing; if it did, restoring a minimised window would
    // show a list that had stopped looking for devices.
    view->hide(); // a minimised window hides its screens too
    EXPECT_TRUE(bluetooth->browsing());
    m.openSettings(SettingsFocus::top);
    EXPECT_FALSE(bluetooth->browsing());
    m.openDevices();
    EXPECT_TRUE(bluetooth->browsing());
    // The model still shows Devices here, so nothing but the view's destruction can stop the
    // browsing.
    view.reset();
    EXPECT_FALSE(bluetooth->browsing());
}

TEST_F(DevicesTest, ADeviceNamedLikeMarkupIsShownLiterally)
{
    AppModel& m = ready();
    DevicesView view(m, clock);
    m.openDevices();
    add(SimDevice::trainer(kTrainer, QStringLiteral("<b>x</b>")));
    advance(0);
    ASSERT_EQ(view.rows().size(), 1u);
    EXPECT_EQ(view.rows().front()->name(), QStringLiteral("<b>x</b>"));
    // A QLabel guesses its format by default and would draw this name as a bold x while text()
    // still returned the tags. That is why the format of every label is checked as well as the
    // name.
    for (const QLabel* label : view.rows().front()->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

class DevicesCardTest : public ScreenTest {};

TEST_F(DevicesCardTest, LowBatteryNudgeNamesTheTrainerFirstThenTheStrapAndNoneWhileRiding)
{
    AppModel& m = signedIn();
    advance(0);
    DevicesCard card(m, clock);
    connectDevice(withBattery(SimDevice::trainer(kTrainer, QStringLiteral("Trainer")), 8), DeviceKind::trainer);
    connectDevice(withBattery(SimDevice::heartRateStrap(kStrap, QStringLiteral("Strap")), 9), DeviceKind::heartRate);
    // Both links must be up before the card is asked, otherwise a missing nudge could simply mean
    // a missing device.
    ASSERT_EQ(bluetooth->trainerLink(), LinkState::connected);
    ASSERT_EQ(bluetooth->strapLink(), LinkState::connected);
    EXPECT_EQ(card.nudgeSlot(), BatterySlot::trainer);
    ASSERT_NE(card.trainerTile()->batteryMark(), nullptr);
    EXPECT_EQ(card.trainerTile()->batteryMark()->display().percent, 8);

    m.chooseFreeRide();
    awaitTask(m.startRide());
    ASSERT_NE(m.session(), nullptr);
    // The card is told about the ride through the second argument. While that is true there is no
    // nudge, even with both batteries low.
    card.setRiderState(m.ftp(), true);
    EXPECT_EQ(card.nudgeSlot(), std::nullopt);
    m.endRide();
    card.setRiderState(m.ftp(), false);
    // The ride only held the nudge back and did not count as an OK, so the trainer's comes up
    // again.
    EXPECT_EQ(card.nudgeSlot(), BatterySlot::trainer);

    ASSERT_NE(card.nudgeRow(), nullptr);
    EXPECT_EQ(card.nudgeRow()->sentence(), QStringLiteral("Smart trainer is at 8%. It may drop out mid-ride."));
    // OK settles the nudge for this slot alone, and the strap's follows at once. The row is asked
    // for again after each click and not kept in a variable, because it may be gone by then.
    card.nudgeRow()->okButton()->click();
    EXPECT_EQ(card.nudgeSlot(), BatterySlot::strap);
    ASSERT_NE(card.nudgeRow(), nullptr);
    EXPECT_EQ(card.nudgeRow()->sentence(), QStringLiteral("Heart-rate strap is at 9%. It may drop out mid-ride."));
    card.nudgeRow()->okButton()->click();
    EXPECT_EQ(card.nudgeSlot(), std::nullopt);
    // With nothing left to say there is no row at all, so users of nudgeRow() have to expect null.
    EXPECT_EQ(card.nudgeRow(), nullptr);
}

TEST_F(DevicesCardTest, TilesFollowTheDevicesAndAPowerMeterSaysSo)
{
    AppModel& m = signedIn();
    advance(0);
    DevicesCard card(m, clock);
    EXPECT_EQ(card.trainerTile()->name(), QStringLiteral("No trainer yet"));
    EXPECT_TRUE(card.trainerTile()->linkStatus()->look().isButton);
    EXPECT_EQ(card.trainerTile()->linkStatus()->pairButton()->text(), QStringLiteral("Pair"));
    // With no trainer the button pairs nothing itself; it only leads to the screen where devices
    // are found.
    card.trainerTile()->linkStatus()->pairButton()->click();
    EXPECT_EQ(m.screen(), Screen::devices()) << "Pair opens the Devices screen";
    EXPECT_EQ(card.ftpLine()->text(), QStringLiteral("FTP 250 W"));

    // A power meter takes the trainer's place although it cannot control resistance, which is what
    // the tile's detail has to tell the rider.
    connectDevice(SimDevice::powerMeter(kTrainer, QStringLiteral("Meter")), DeviceKind::trainer);
    advance(2);
    // Everything below depends on this state, which is looked for only after the link has had two
    // seconds.
    ASSERT_TRUE(bluetooth->ergUnavailable());
    EXPECT_EQ(card.trainerTile()->name(), QStringLiteral("Meter"));
    EXPECT_EQ(card.trainerTile()->shownDetail(), QStringLiteral("Power meter \u00B7 Bluetooth \u00B7 ERG unavailable"));
    // The battery nudge uses the same distinction, so it says "Power meter" where a controllable
    // trainer would be called "Smart trainer".
    EXPECT_EQ(DeviceStatus::nudgeDevice(BatterySlot::trainer, bluetooth->ergUnavailable()), QStringLiteral("Power meter"));
}

TEST_F(DevicesCardTest, TileIsOneAccessibleElementWhileLinkedAndOffersPairOtherwise)
{
    AppModel& m = signedIn();
    advance(0);
    DevicesCard card(m, clock);
    card.show();
    DeviceTile* tile = card.trainerTile();
    // The same interface is used for the whole test, so its child count and name must be worked
    // out on each call and follow the tile's state.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(tile);
    ASSERT_NE(element, nullptr);
    EXPECT_GT(element->childCount(), 0) << "not linked: the Pair button is reachable";

    add(SimDevice::trainer(kTrainer, QStringLiteral("<b>x</b>")));
    // Remembering the device is enough to change the tile: its button gives way to "Connecting"
    // before any link exists.
    bluetooth->remember(kTrainer, DeviceKind::trainer, QStringLiteral("<b>x</b>"));
    // With no button left to press, the tile hides its labels from assistive tools and speaks as
    // one element. Its name joins the device's name, detail and link status with commas.
    EXPECT_EQ(element->childCount(), 0);
    EXPECT_EQ(element->text(QAccessible::Name),
              QStringLiteral("<b>x</b>, Smart trainer \u00B7 Bluetooth \u00B7 ERG, Connecting\u2026"));
    sim().connectPeripheral(kTrainer);
    advance(1);
    EXPECT_EQ(element->childCount(), 0);
    EXPECT_TRUE(element->text(QAccessible::Name).startsWith(QStringLiteral("<b>x</b>, Smart trainer")));
    EXPECT_TRUE(element->text(QAccessible::Name).contains(QStringLiteral("Connected")));
    EXPECT_EQ(tile->name(), QStringLiteral("<b>x</b>"));
}

// A tile too narrow for its texts shortens them with an ellipsis (the card
// at the Today screen's width, three tiles sharing it); the whole texts stay
// the tile's.
TEST_F(DevicesCardTest, LongDeviceTextsAreShortenedWithAnEllipsis)
{
    const QString name = QStringLiteral("Assioma DUO Shi Left and Right Pedals 0D4E");
    AppModel& m = signedIn();
    advance(0);
    DevicesCard card(m, clock);
    card.resize(696, card.sizeHint().height());
    card.show();
    connectDevice(SimDevice::powerMeter(kTrainer, name), DeviceKind::trainer);
    advance(2);
    ASSERT_TRUE(bluetooth->ergUnavailable());
    // Layout changes wait as posted events. Sending them now settles the tiles' widths, on which
    // the shortened texts below depend.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const DeviceTile* tile = card.trainerTile();
    EXPECT_EQ(tile->name(), name);
    EXPECT_EQ(tile->shownDetail(), QStringLiteral("Power meter \u00B7 Bluetooth \u00B7 ERG unavailable"));
    for (const ElidedLabel* label : {tile->nameLabel(), tile->detailLabel()}) {
        const QString shown = label->shownText();
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // Without its last character, the ellipsis, the shown text must be the beginning of the
        // whole one, so the cut is at the end and not in the middle.
        EXPECT_TRUE(label->text().startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_LE(label->width(), tile->width());
        // Assistive tools get the whole text, however little of it is drawn.
        EXPECT_EQ(label->accessibleName(), label->text());
    }
    // One pixel is allowed because the card's width need not divide evenly among its tiles.
    EXPECT_NEAR(tile->width(), card.strapTile()->width(), 1) << "the long texts do not widen their tile";
}

// The FTP line keeps its width whatever its digits; without an FTP the request
// for the test stands alone.
TEST_F(DevicesCardTest, FtpLineHasDigitsOfEqualWidth)
{
    AppModel& m = signedIn();
    advance(0);
    DevicesCard card(m, clock);
    card.setRiderState(111, false);
    EXPECT_EQ(card.ftpLine()->text(), QStringLiteral("FTP 111 W"));
    // 111 is made of a narrow digit in most fonts and 208 is not, so equal widths are only reached
    // when each digit has a cell of the same size.
    const int narrow = card.ftpLine()->sizeHint().width();
    card.setRiderState(208, false);
    EXPECT_EQ(card.ftpLine()->sizeHint().width(), narrow);
    EXPECT_FALSE(card.ftpLine()->isHidden());
    EXPECT_TRUE(card.ftpRequest()->isHidden());

    // No value means no FTP is known, which differs from an FTP of 0. The line and its source must
    // go together, or a source would be left standing without its number.
    card.setRiderState(std::nullopt, false);
    EXPECT_TRUE(card.ftpLine()->isHidden());
    EXPECT_TRUE(card.ftpSource()->isHidden());
    EXPECT_FALSE(card.ftpRequest()->isHidden());
    EXPECT_EQ(card.ftpRequest()->text(), QStringLiteral("Do your FTP test for watt targets"));
}

} // namespace
