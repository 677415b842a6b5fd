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
        for (QWidget* stop : stops)
            if (view.devicesCard()->isAncestorOf(stop))
                reading.push_back(stop);
        if (c.emptyCard)
            reading.push_back(view.retryButton());
        reading.push_back(view.chooseButton());
        if (view.startButton()->isEnabled())
            reading.push_back(view.startButton());
        QStringList seen;
        QStringList wanted;
        for (QWidget* stop : stops)
            seen << nameOf(stop);
        for (QWidget* stop : reading)
            wanted << nameOf(stop);
        // The walk starts where Tab first lands; turn it to start at the profile.
        const auto profile = std::find(stops.begin(), stops.end(), reading.front());
        ASSERT_NE(profile, stops.end()) << c.name;
        std::vector<QWidget*> walked(profile, stops.end());
        walked.insert(walked.end(), stops.begin(), profile);
        EXPECT_EQ(walked, reading) << c.name << ": " << seen.join(" → ").toStdString() << " for "
                                   << wanted.join(" → ").toStdString();
    }
}

TEST_F(TodayFocus, TheKeyboardOnTheEmptyCardGoesOnToStartRide)
{
    struct Case {
        const char* name;
        // Pressed on Free ride.
        Qt::Key key;
    };
    const Case cases[] = {{"Return", Qt::Key_Return}, {"Space", Qt::Key_Space}, {"Enter", Qt::Key_Enter}};
    for (const Case& c : cases) {
        AppModel& m = emptyAndFailing();
        settle([&] { return !m.busy(); });
        TodayView view(m, clock);
        open(view);
        auto* card = qobject_cast<EmptyRideCardView*>(view.card());
        ASSERT_NE(card, nullptr) << c.name;
        // From the profile, one Tab reaches Free ride.
        view.findChild<ProfileButton*>()->setFocus(Qt::TabFocusReason);
        press(view, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), card->freeRideButton()) << c.name;

        press(view, c.key);
        EXPECT_TRUE(m.isFreeRide()) << c.name;
        ASSERT_NE(qobject_cast<FreeRideCardView*>(view.card()), nullptr) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), view.startButton())
            << c.name << ": the keyboard is on "
            << (QApplication::focusWidget() ? nameOf(QApplication::focusWidget()).toStdString() : "nothing");

        // The next Return starts the ride, never opens Settings.
        QSignalSpy starting(&m, &AppModel::startingChanged);
        const Screen before = m.screen();
        press(view, Qt::Key_Return);
        EXPECT_FALSE(starting.isEmpty()) << c.name;
        EXPECT_TRUE(m.screen() == before || m.screen() == Screen::riding()) << c.name;
        settle([&] { return !m.starting(); });
        if (m.session())
            m.endRide();
        settle([&] { return !m.busy(); });
    }
}
