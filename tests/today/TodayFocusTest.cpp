// Today by keyboard alone, on the real app model: the Tab stops go down the
// screen as it reads and each shows its ring, and the keyboard that was on the
// empty card's Free ride goes on to Start ride when the card goes.

#include "FocusRings.h"
#include "TodayFixture.h"

#include "screens/account/ProfileButton.h"
#include "screens/devices/DevicesCard.h"
#include "screens/today/TodayCards.h"
#include "screens/today/TodayView.h"
#include "shell/CapsuleButton.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Walks the Today screen with key presses and compares where the focus goes with the order in
// which the controls are read. Each test takes its model from planned() or emptyAndFailing(),
// waits until it is idle, builds the view on it and calls open(), since the focus moves by key
// only in an active window; the presses come after that. One test goes round the whole screen, the
// other checks single steps from the profile and from Free ride.
class TodayFocus : public ScreenTest {
protected:
    AppModel& planned()
    {
        planWith({session(QStringLiteral("a"), today())});
        service.answer("GET", "workouts/a", workoutNamed(QStringLiteral("a"), QStringLiteral("Workout A")));
        return signedIn();
    }
    // Nothing planned, and the plan could not load.
    AppModel& emptyAndFailing()
    {
        planWith({});
        AppModel& m = signedIn();
        // The error is handed in after signing in, so the sign-in's own load of the empty plan
        // can't clear it. It brings Retry onto the screen.
        m.handle(APIError::server(500, QStringLiteral("Down for maintenance.")));
        return m;
    }
    static void open(TodayView& view)
    {
        view.resize(720, 700);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    static void press(QWidget& view, Qt::Key key)
    {
        QWidget* focused = QApplication::focusWidget();
        // With no focus yet the key goes to the view itself. Posted events run before the caller
        // checks anything.
        QTest::keyClick(focused ? focused : &view, key);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(TodayFocus, TheTabStopsFollowTheReadingOrderAndEachDrawsItsRing)
{
    struct Case {
        const char* name;
        bool emptyCard;
    };
    const Case cases[] = {{"planned", false}, {"empty, the plan failing", true}};
    for (const Case& c : cases) {
        AppModel& m = c.emptyCard ? emptyAndFailing() : planned();
        settle([&] { return !m.busy(); });
        TodayView view(m, clock);
        open(view);
        ASSERT_EQ(qobject_cast<EmptyRideCardView*>(view.card()) != nullptr, c.emptyCard) << c.name;
        const std::vector<QWidget*> stops = tabStops(&view, [&](QWidget* stop) {
            EXPECT_GE(ringPixels(stop), 20) << c.name << ": no ring on " << nameOf(stop).toStdString();
        });

        // Down the screen: the profile, the card, the devices, the error row, the actions.
        std::vector<QWidget*> reading{view.findChild<ProfileButton*>()};
        if (c.emptyCard)
            reading.push_back(static_cast<EmptyRideCardView*>(view.card())->freeRideButton());
        // The devices' stops are copied from the walk, in walk order. So this checks that they
        // come together between the card and the rest, not how many there are or how they are
        // ordered among themselves.
        for (QWidget* stop : stops)
            if (view.devicesCard()->isAncestorOf(stop))
                reading.push_back(stop);
        if (c.emptyCard)
            reading.push_back(view.retryButton());
        reading.push_back(view.chooseButton());
        // A disabled button takes no focus, so with nothing to start the list ends at the choose
        // button.
        if (view.startButton()->isEnabled())
            reading.push_back(view.startButton());
        // The names serve the failure message; the comparison itself is by widget.
        QStringList seen;
        QStringList wanted;
        for (QWidget* stop : stops)
            seen << nameOf(stop);
        for (QWidget* stop : reading)
            wanted << nameOf(stop);
        // The walk starts where Tab first lands; turn it to start at the profile.
        const auto profile = std::find(stops.begin(), stops.end(), reading.front());
        ASSERT_NE(profile, stops.end()) << c.name;
        // Turns the ring without changing its order: devices, choose, profile, card becomes
        // profile, card, devices, choose.
        std::vector<QWidget*> walked(profile, stops.end());
        walked.insert(walked.end(), stops.begin(), profile);
        EXPECT_EQ(walked, reading) << c.name << ": " << seen.join(" → ").toStdString() << " for "
                                   << wanted.join(" → ").toStdString();
    }
}

TEST_F(TodayFocus, TheKeyboardOnTheEmptyCardGoesOnDownTheScreen)
{
    enum class From { profile, freeRide };
    enum class Lands { profile, freeRide, startRide };
    struct Case {
        const char* name;
        From from;
        Qt::Key key;
        Lands lands;
        bool free;
    };
    const Case cases[] = {
        {"Tab from the profile", From::profile, Qt::Key_Tab, Lands::freeRide, false},
        {"Backtab from Free ride", From::freeRide, Qt::Key_Backtab, Lands::profile, false},
        {"Return on Free ride", From::freeRide, Qt::Key_Return, Lands::startRide, true},
        {"Enter on Free ride", From::freeRide, Qt::Key_Enter, Lands::startRide, true},
        {"Space on Free ride", From::freeRide, Qt::Key_Space, Lands::startRide, true},
    };
    for (const Case& c : cases) {
        AppModel& m = emptyAndFailing();
        settle([&] { return !m.busy(); });
        TodayView view(m, clock);
        open(view);
        auto* card = qobject_cast<EmptyRideCardView*>(view.card());
        ASSERT_NE(card, nullptr) << c.name;
        QWidget* profile = view.findChild<ProfileButton*>();
        (c.from == From::profile ? profile : card->freeRideButton())->setFocus(Qt::TabFocusReason);
        press(view, c.key);
        EXPECT_EQ(m.isFreeRide(), c.free) << c.name;
        // The card pointer is followed just where the key leaves the empty card in place; once
        // Free ride is chosen that card goes. The cast gives the branches one common type.
        QWidget* wanted = c.lands == Lands::profile    ? profile
                          : c.lands == Lands::freeRide ? static_cast<QWidget*>(card->freeRideButton())
                                                       : view.startButton();
        EXPECT_EQ(QApplication::focusWidget(), wanted)
            << c.name << ": the keyboard is on "
            << (QApplication::focusWidget() ? nameOf(QApplication::focusWidget()).toStdString() : "nothing");
        if (!c.free)
            continue;

        // The next Return starts the ride, never opens Settings.
        QSignalSpy starting(&m, &AppModel::startingChanged);
        press(view, Qt::Key_Return);
        // The spy records each change, so a start that is already over when press() returns still
        // counts.
        EXPECT_FALSE(starting.isEmpty()) << c.name;
        EXPECT_NE(m.screen(), Screen::settings()) << c.name;
        settle([&] { return !m.starting(); });
        // A running ride would reach into the next case, so it ends here, if the start brought
        // one.
        if (m.session())
            m.endRide();
        settle([&] { return !m.busy(); });
    }
}
