// The Today screen on the real app model.

#include "TodayFixture.h"
#include "../strip/ManualAnimationDriver.h"

#include "ride/RideSession.h"
#include "screens/devices/DevicesCard.h"
#include "screens/account/AccountParts.h"
#include "screens/today/TodayCards.h"
#include "screens/today/TodayView.h"
#include "shell/CapsuleButton.h"
#include "shell/Caption.h"
#include "shell/Look.h"
#include "shell/SpringHeight.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QTest>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class TodayViewTest : public ScreenTest {
protected:
    // Today's planned session "a" with its workout loaded.
    AppModel& planned()
    {
        // Session "b" is the plan's second entry, which tests reach as workouts.at(1). Its workout
        // gets no answer here; a test that selects it sets one first.
        planWith({session(QStringLiteral("a"), today()), session(QStringLiteral("b"), today())});
        service.answer("GET", "workouts/a", workoutNamed(QStringLiteral("a"), QStringLiteral("Workout A")));
        return signedIn();
    }
    // Names a card by its class. The loading card is told by the spinner inside it, so that check
    // comes after the classes. A null card fails each cast and ends as "none".
    static const char* cardName(const QWidget* card)
    {
        if (qobject_cast<const WorkoutCardView*>(card))
            return "planned";
        if (qobject_cast<const CatalogCardView*>(card))
            return "readyMade";
        if (qobject_cast<const FreeRideCardView*>(card))
            return "freeRide";
        if (qobject_cast<const FinishedRideCardView*>(card))
            return "finished";
        if (qobject_cast<const EmptyRideCardView*>(card))
            return "empty";
        if (card && card->findChild<Spinner*>())
            return "loading";
        return "none";
    }
};

TEST_F(TodayViewTest, EachModelStateGivesItsCardAndStartState)
{
    struct Case {
        const char* what;
        std::function<void(AppModel&)> arrange;
        const char* card;
        bool canStart;
    };
    const Case cases[] = {
        {"planned ride loaded", [](AppModel&) {}, "planned", true},
        {"built-in pick", [](AppModel& m) { m.setCatalogPick(WorkoutCatalog::all().front()); }, "readyMade", true},
        {"free ride beside a built-in pick",
         [](AppModel& m) {
             // The pick comes after the free ride and still must not replace it on the card.
             m.chooseFreeRide();
             m.setCatalogPick(WorkoutCatalog::all().front());
         },
         "freeRide", true},
        {"finished today, nothing else chosen",
         [this](AppModel& m) {
             // The planned ride would win the card, so the plan is emptied and loaded again,
             // leaving the finished ride alone.
             m.keepForToday(finishedRide(kRider, std::nullopt, today()));
             planWith({});
             awaitTask(m.loadPlan());
         },
         "finished", false},
        {"a plan load in flight",
         [this](AppModel& m) {
             planWith({});
             awaitTask(m.loadPlan());
             // The first load has finished and left the plan empty. This second one gets a held
             // answer and isn't awaited, so the model is still busy when the card is checked.
             service.answerOnce("GET", "plan-calendar", held(StandInAnswer::json(200, {{"workouts", QJsonArray()}})));
             m.loadPlan();
         },
         "loading", false},
        {"nothing planned", [this](AppModel& m) {
             planWith({});
             awaitTask(m.loadPlan());
         },
         "empty", false},
    };
    for (const Case& c : cases) {
        // Removes the stored last ride, so that the finished ride of one case can't show up in a
        // later one.
        QFile::remove(store.lastRideFile());
        AppModel& m = planned();
        TodayView view(m, clock);
        // The view is already there, so its card has to change with the model rather than be right
        // from the start.
        c.arrange(m);
        EXPECT_STREQ(cardName(view.card()), c.card) << c.what;
        EXPECT_EQ(view.startButton()->isEnabled(), c.canStart) << c.what;
        EXPECT_TRUE(view.startSpinner()->isHidden()) << c.what;
        EXPECT_TRUE(view.chooseButton()->isEnabled()) << c.what;
        // A load still in flight is let finish before the view goes and the next case begins. The
        // request has to be held at the service before it can be released.
        if (m.busy()) {
            settle([&] { return service.heldCount() == 1; });
            service.releaseHeld();
            settle([&] { return !m.busy(); });
        }
    }
}

TEST_F(TodayViewTest, HeaderIsTheLongDateOfTheClock)
{
    // A default-built QLocale copies the current default, which is put back at the end. The check
    // between is an EXPECT, so a failure still reaches that line.
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    AppModel& m = planned();
    TodayView view(m, clock);
    // 2024-01-01 12:00 UTC is a Monday.
    EXPECT_EQ(view.dateLine()->shownText(), QStringLiteral("MONDAY, JAN 1"));
    QLocale::setDefault(before);
}

TEST_F(TodayViewTest, StartShowsItsSpinnerWhileTheStartIsUnderWay)
{
    AppModel& m = planned();
    TodayView view(m, clock);
    // Replaces the answer given for the first load, so the request that the start makes for the
    // workout waits and the test can look at the screen meanwhile.
    service.answer("GET", "workouts/a", held(workoutNamed(QStringLiteral("a"), QStringLiteral("Workout A"))));
    view.startButton()->click();
    settle([&] { return service.heldCount() == 1; });
    EXPECT_TRUE(m.starting());
    EXPECT_FALSE(view.startButton()->isEnabled());
    EXPECT_FALSE(view.startSpinner()->isHidden());
    service.releaseHeld();
    settle([&] { return m.session() != nullptr; });
    EXPECT_TRUE(view.startSpinner()->isHidden());
    // Start ride is disabled both while starting and while riding; the spinner is what tells the
    // two apart.
    EXPECT_FALSE(view.startButton()->isEnabled()) << "a ride runs";
    m.endRide();
}

TEST_F(TodayViewTest, ReturnStartsARideOnlyWhileStartIsEnabled)
{
    planWith({});
    AppModel& m = signedIn();
    TodayView view(m, clock);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_FALSE(view.startButton()->isEnabled());
    // The key goes to the view, not to the button, so Return has to work for the whole screen and
    // still respect the disabled button.
    QTest::keyClick(&view, Qt::Key_Return);
    // Gives a start set off by mistake the chance to show before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(m.session(), nullptr);
    EXPECT_FALSE(m.starting());

    // The empty card's Free ride makes the free ride the choice.
    auto* empty = qobject_cast<EmptyRideCardView*>(view.card());
    ASSERT_NE(empty, nullptr);
    empty->freeRideButton()->click();
    // The click replaces the card, so the new one is read from the view and the old pointer is not
    // used again.
    EXPECT_STREQ(cardName(view.card()), "freeRide");
    ASSERT_TRUE(view.startButton()->isEnabled());
    QTest::keyClick(&view, Qt::Key_Return);
    settle([&] { return m.session() != nullptr; });
    EXPECT_EQ(m.session()->title(), QStringLiteral("Free ride"));
    m.endRide();
}

TEST_F(TodayViewTest, EveryControlAMouseCanUseIsATabStop)
{
    planWith({});
    AppModel& m = signedIn();
    // The error brings up Retry, one more button that has to be reachable.
    m.handle(APIError::server(500, QStringLiteral("Down for maintenance.")));
    TodayView view(m, clock);
    view.resize(720, 640);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_NE(qobject_cast<EmptyRideCardView*>(view.card()), nullptr);

    QSet<QWidget*> clickable;
    // The search also finds buttons that are hidden or disabled, such as Start ride with nothing
    // to start. A mouse can't use those, so they are left out.
    for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled())
            clickable.insert(button);
    ASSERT_EQ(clickable.size(), 6) << "profile, Free ride, the two tiles' Pair, Retry, Choose another ride";
    QSet<QWidget*> stops;
    // Thirty presses are far more than the six buttons need, so the focus goes round more than
    // once. The stops are a set, so repeats do no harm.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &view, Qt::Key_Tab);
        if (QWidget* focused = QApplication::focusWidget())
            stops.insert(focused);
    }
    for (QWidget* button : clickable)
        EXPECT_TRUE(stops.contains(button)) << button->metaObject()->className() << " "
                                            << static_cast<QAbstractButton*>(button)->text().toStdString();
}

TEST_F(TodayViewTest, ErrorRowWithRetryAlsoForAnEmptyText)
{
    AppModel& m = planned();
    TodayView view(m, clock);
    EXPECT_TRUE(view.errorRow()->isHidden());

    // An empty text is still an error: the row shows with its Retry, and just the label, which has
    // nothing to say, stays hidden.
    m.handle(APIError::server(500, QString()));
    ASSERT_EQ(m.errorText(), QString());
    EXPECT_FALSE(view.errorRow()->isHidden());
    EXPECT_TRUE(view.errorLabel()->isHidden());
    EXPECT_FALSE(view.retryButton()->isHidden());

    m.handle(APIError::server(500, QStringLiteral("<b>Down</b> for maintenance.")));
    EXPECT_EQ(view.errorLabel()->text(), QStringLiteral("<b>Down</b> for maintenance."));
    // Plain text keeps the tags visible as they were sent; as rich text they would turn into bold
    // type.
    EXPECT_EQ(view.errorLabel()->textFormat(), Qt::PlainText);

    // Forgets the requests made so far, so the count below is of what Retry itself sends.
    service.clearRequests();
    static_cast<QAbstractButton*>(view.retryButton())->click();
    settle([&] { return !m.busy(); });
    EXPECT_EQ(sent("GET", "plan-calendar").size(), 1u);
    EXPECT_TRUE(view.errorRow()->isHidden()) << "the plan loaded";
}

TEST_F(TodayViewTest, ChooseAnotherRideOpensTheWorkoutBrowser)
{
    AppModel& m = planned();
    TodayView view(m, clock);
    view.chooseButton()->click();
    EXPECT_EQ(m.screen(), Screen::chooseRide());
}

TEST_F(TodayViewTest, TheWorkoutOfTheSessionBeforeNeverShowsUnderTheNewOne)
{
    AppModel& m = planned();
    TodayView view(m, clock);
    ASSERT_STREQ(cardName(view.card()), "planned");
    ASSERT_EQ(static_cast<WorkoutCardView*>(view.card())->title()->text(), QStringLiteral("Workout A"));

    // With this answer held, session "b" is selected while its workout is still on the way.
    service.answer("GET", "workouts/b", held(workoutNamed(QStringLiteral("b"), QStringLiteral("Workout B"))));
    Running selectB(m.select(m.plan()->workouts.at(1), false));
    settle([&] { return service.heldCount() == 1; });
    // Until the workout arrives there is nothing true to show for "b", so the card is the empty
    // one and Start ride is off. Keeping Workout A here would offer the wrong ride.
    EXPECT_STREQ(cardName(view.card()), "empty");
    EXPECT_FALSE(view.startButton()->isEnabled());

    service.releaseHeld();
    ASSERT_TRUE(selectB.finish());
    ASSERT_STREQ(cardName(view.card()), "planned");
    EXPECT_EQ(static_cast<WorkoutCardView*>(view.card())->title()->text(), QStringLiteral("Workout B"));
    EXPECT_TRUE(view.startButton()->isEnabled());
}

TEST_F(TodayViewTest, ReadyMadeCardIsTheRideThatStarts)
{
    AppModel& m = planned();
    TodayView view(m, clock);
    m.chooseFreeRide();
    // The built-in workout is picked last, yet the free ride is on show. A start that followed the
    // latest pick would carry that workout's catalog ID.
    m.setCatalogPick(WorkoutCatalog::all().front());
    ASSERT_STREQ(cardName(view.card()), "freeRide");
    view.startButton()->click();
    settle([&] { return m.session() != nullptr; });
    EXPECT_EQ(m.session()->catalogID(), std::nullopt) << "the free ride shown is the ride started";
    m.endRide();
}

TEST_F(TodayViewTest, WorkoutCardShowsTheServicesTextsLiterally)
{
    planWith({session(QStringLiteral("a"), today())});
    // The step gives 600 seconds, shown as 10 min, and a target of 100 to 150 percent: of 250 W
    // that is 250 to 375 W.
    const QJsonObject step{{"step_type", "warmup"},  {"duration_type", "time"},   {"duration_value", 600},
                           {"target_type", "power"}, {"target_value_low", 100}, {"target_value_high", 150}};
    service.answer("GET", "workouts/a",
                   StandInAnswer::json(200, {{"id", "a"},
                                             {"name", "<i>Tempo</i>"},
                                             {"sport", "bike"},
                                             {"description", ""},
                                             {"adapted", true},
                                             {"estimated_duration_seconds", 3599},
                                             {"steps", QJsonArray{step}}}));
    AppModel& m = signedIn();
    TodayView view(m, clock);
    auto* card = qobject_cast<WorkoutCardView*>(view.card());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title()->text(), QStringLiteral("<i>Tempo</i>"));
    EXPECT_EQ(card->title()->textFormat(), Qt::PlainText);
    // 3599 seconds are 59.98 minutes, and 59 is expected: the minutes are cut off, not rounded up
    // to 60.
    EXPECT_EQ(card->subtitle()->text(), QStringLiteral("59 min \u00B7 Bike \u00B7 from your plan"));
    EXPECT_NE(card->adjustedTag(), nullptr);
    // A part the workout doesn't call for is a null pointer, not a hidden label; the tag above
    // exists because the workout is marked adapted.
    EXPECT_EQ(card->description(), nullptr) << "an empty description shows no label";
    // The step's targets are shares of the rider's FTP (250 W).
    EXPECT_EQ(card->stepLines(), QStringList{QStringLiteral("10 min Warm up 250\u2013375 W")});
}

} // namespace

namespace {

TEST_F(TodayViewTest, ALoadedWorkoutFadesInUnlessMotionIsReduced)
{
    for (const bool reduced : {true, false}) {
        ReduceMotion::shared().setOn(reduced);
        AppModel& m = planned();
        TodayView view(m, clock);
        view.show();
        service.answer("GET", "workouts/b", held(workoutNamed(QStringLiteral("b"), QStringLiteral("Workout B"))));
        Running selectB(m.select(m.plan()->workouts.at(1), false));
        settle([&] { return service.heldCount() == 1; });
        service.releaseHeld();
        ASSERT_TRUE(selectB.finish());
        ASSERT_NE(qobject_cast<WorkoutCardView*>(view.card()), nullptr);
        // A graphics effect on the card is the sign that it is still fading in. With reduced
        // motion there must be none, and no card leaving either.
        EXPECT_EQ(view.card()->graphicsEffect() != nullptr, !reduced) << reduced;
        EXPECT_EQ(view.leavingCard() != nullptr, !reduced) << "the card before leaves with its fade";
        // Drops the held answer for "b", so the second round sets up its own from the start.
        service.resetAnswers();
    }
    // Back to the state the fixture's set-up gives, since the switch is shared beyond this test.
    ReduceMotion::shared().setOn(true);
}

} // namespace

namespace {

// The window is 760 wide: a long message wraps instead of pushing the profile
// button and Start ride off its right edge. The screen sits in the root view's
// scroll area.
TEST_F(TodayViewTest, ALongErrorWrapsAndKeepsTheScreenInsideItsWindow)
{
    const QString words = QStringLiteral(
        "Please review and accept the updated terms of service on the Corvanta website before you upload this ride "
        "or start another one on this computer today.");
    ASSERT_EQ(words.size(), 150);
    // A run of more than 120 characters without a space, so wrapping between words can't break it
    // as it does the first message.
    const QString address = QStringLiteral("https://www.example.org/terms?") + QString(120, QLatin1Char('x'));
    AppModel& m = planned();
    for (const QString& message : {words, address}) {
        m.handle(APIError::server(500, message));
        ASSERT_EQ(m.errorText(), message);
        // The scroll area owns the page, and the page owns the view placed in its layout, so all
        // three go together at the end of each round.
        std::unique_ptr<QScrollArea> scroll(Look::verticalScrollArea());
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        auto* view = new TodayView(m, clock);
        column->addWidget(view);
        // The stretch takes the height left over, so the view isn't pulled out to fill the window.
        column->addStretch();
        scroll->setWidget(page);
        scroll->resize(760, 1200);
        scroll->show();
        // Layout changes are posted, not done at once; the sizes below hold after these events are
        // delivered.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();

        EXPECT_LE(view->minimumSizeHint().width(), 760) << message.toStdString();
        const QWidget* viewport = scroll->viewport();
        for (const QWidget* part : {static_cast<QWidget*>(view->startButton()), view->retryButton()}) {
            // The button's whole rectangle is taken into the viewport's coordinates, so one that
            // is cut off at the edge fails too.
            const QRect shown(part->mapTo(viewport, QPoint(0, 0)), part->size());
            EXPECT_TRUE(viewport->rect().contains(shown)) << message.toStdString();
        }
        EXPECT_GE(view->errorLabel()->height(), 2 * QFontMetrics(view->errorLabel()->font()).height()) << "wrapped";
        // A screen reader gets the message unchanged, however the label breaks it into lines.
        EXPECT_EQ(view->errorLabel()->accessibleName(), message);
    }
}

// Changes of the built-in pick cross-fade the card: the card before fades out
// where it stands and is deleted at its end. A third card arriving while the
// second still fades in takes the first away at once, so that one card at most
// is ever fading out and none stays half-transparent.
TEST_F(TodayViewTest, ACardLeavesWithItsFadeAndNeverLingersWhenTheNextComesQuickly)
{
    // Animation time moves only as the test steps it. The driver is declared before the view, so
    // it is there before the first fade and outlives the view.
    ManualAnimationDriver driver;
    ReduceMotion::shared().setOn(false);
    AppModel& m = planned();
    TodayView view(m, clock);
    view.resize(760, 900);
    view.show();
    const auto& builtIn = WorkoutCatalog::all();

    m.setCatalogPick(builtIn.at(0));
    // A QPointer turns null when its widget is deleted, which is how the checks below see that a
    // card is gone.
    QPointer<QWidget> first = view.card();
    // From here on this name hides the fixture's planned(), which was called above.
    QPointer<QWidget> planned = view.leavingCard();
    ASSERT_STREQ(cardName(first), "readyMade");
    ASSERT_STREQ(cardName(planned), "planned");
    EXPECT_FALSE(planned->isHidden()) << "it fades where it stands";
    driver.step(0);
    // 100 ms lands in the middle of the cross-fade, so both cards have to be partly transparent.
    driver.step(100);
    EXPECT_GT(springOpacity(planned), 0.0);
    EXPECT_LT(springOpacity(planned), 1.0);
    EXPECT_LT(springOpacity(first), 1.0);
    // Long enough for the fades to end: the card before is deleted, and the new one drops its
    // effect, since a finished fade needs none.
    driver.run(1000);
    EXPECT_TRUE(planned.isNull()) << "deleted at the end of its fade";
    EXPECT_EQ(view.leavingCard(), nullptr);
    EXPECT_EQ(first->graphicsEffect(), nullptr) << "fully shown";

    m.setCatalogPick(builtIn.at(1));
    QPointer<QWidget> second = view.card();
    EXPECT_EQ(view.leavingCard(), first.data());
    driver.step(0);
    driver.step(100);
    // Arrives with the first card half gone and the second half in, the case where cards could
    // pile up.
    m.setCatalogPick(builtIn.at(2));
    QPointer<QWidget> third = view.card();
    driver.step(0);
    EXPECT_TRUE(first.isNull()) << "the card still leaving goes at once";
    EXPECT_EQ(view.leavingCard(), second.data());
    // No time has passed since the third card came, so this is where the second's fade out begins.
    // Starting from 1 would make the half-shown card flash up, and from 0 it would vanish.
    const double from = springOpacity(second);
    EXPECT_GT(from, 0.0) << "the second leaves from where its fade in stood";
    EXPECT_LT(from, 1.0);
    driver.run(1000);
    EXPECT_TRUE(second.isNull());
    ASSERT_FALSE(third.isNull());
    EXPECT_EQ(third->graphicsEffect(), nullptr);

    // Under reduced motion the card before goes at once and the next shows whole.
    ReduceMotion::shared().setOn(true);
    m.setCatalogPick(builtIn.at(3));
    EXPECT_EQ(view.leavingCard(), nullptr);
    // The third card is out of sight without a step of the driver, so no fade was needed to take
    // it away.
    EXPECT_TRUE(third->isHidden());
    EXPECT_EQ(view.card()->graphicsEffect(), nullptr);
}

} // namespace
