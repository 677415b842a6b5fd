// The Today screen on the real app model.

#include "TodayFixture.h"

#include "ride/RideSession.h"
#include "screens/devices/DevicesCard.h"
#include "screens/account/AccountParts.h"
#include "screens/today/TodayCards.h"
#include "screens/today/TodayView.h"
#include "shell/CapsuleButton.h"
#include "shell/Caption.h"

#include <QLabel>
#include <QTest>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class TodayViewTest : public ScreenTest {
protected:
    // Today's planned session "a" with its workout loaded.
    AppModel& planned()
    {
        planWith({session(QStringLiteral("a"), today()), session(QStringLiteral("b"), today())});
        service.answer("GET", "workouts/a", workoutNamed(QStringLiteral("a"), QStringLiteral("Workout A")));
        return signedIn();
    }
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
             m.chooseFreeRide();
             m.setCatalogPick(WorkoutCatalog::all().front());
         },
         "freeRide", true},
        {"finished today, nothing else chosen",
         [this](AppModel& m) {
             m.keepForToday(finishedRide(kRider, std::nullopt, today()));
             planWith({});
             awaitTask(m.loadPlan());
         },
         "finished", false},
        {"a plan load in flight",
         [this](AppModel& m) {
             planWith({});
             awaitTask(m.loadPlan());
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
        QFile::remove(store.lastRideFile());
        AppModel& m = planned();
        TodayView view(m, clock);
        c.arrange(m);
        EXPECT_STREQ(cardName(view.card()), c.card) << c.what;
        EXPECT_EQ(view.startButton()->isEnabled(), c.canStart) << c.what;
        EXPECT_TRUE(view.startSpinner()->isHidden()) << c.what;
        EXPECT_TRUE(view.chooseButton()->isEnabled()) << c.what;
        if (m.busy()) {
            settle([&] { return service.heldCount() == 1; });
            service.releaseHeld();
            settle([&] { return !m.busy(); });
        }
    }
}

TEST_F(TodayViewTest, HeaderIsTheLongDateOfTheClock)
{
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
    service.answer("GET", "workouts/a", held(workoutNamed(QStringLiteral("a"), QStringLiteral("Workout A"))));
    view.startButton()->click();
    settle([&] { return service.heldCount() == 1; });
    EXPECT_TRUE(m.starting());
    EXPECT_FALSE(view.startButton()->isEnabled());
    EXPECT_FALSE(view.startSpinner()->isHidden());
    service.releaseHeld();
    settle([&] { return m.session() != nullptr; });
    EXPECT_TRUE(view.startSpinner()->isHidden());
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
    QTest::keyClick(&view, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.session(), nullptr);
    EXPECT_FALSE(m.starting());

    // The empty card's Free ride makes the free ride the choice.
    auto* empty = qobject_cast<EmptyRideCardView*>(view.card());
    ASSERT_NE(empty, nullptr);
    empty->freeRideButton()->click();
    EXPECT_STREQ(cardName(view.card()), "freeRide");
    ASSERT_TRUE(view.startButton()->isEnabled());
    QTest::keyClick(&view, Qt::Key_Return);
    settle([&] { return m.session() != nullptr; });
    EXPECT_EQ(m.session()->title(), QStringLiteral("Free ride"));
    m.endRide();
}

TEST_F(TodayViewTest, ErrorRowWithRetryAlsoForAnEmptyText)
{
    AppModel& m = planned();
    TodayView view(m, clock);
    EXPECT_TRUE(view.errorRow()->isHidden());

    m.handle(APIError::server(500, QString()));
    ASSERT_EQ(m.errorText(), QString());
    EXPECT_FALSE(view.errorRow()->isHidden());
    EXPECT_TRUE(view.errorLabel()->isHidden());
    EXPECT_FALSE(view.retryButton()->isHidden());

    m.handle(APIError::server(500, QStringLiteral("<b>Down</b> for maintenance.")));
    EXPECT_EQ(view.errorLabel()->text(), QStringLiteral("<b>Down</b> for maintenance."));
    EXPECT_EQ(view.errorLabel()->textFormat(), Qt::PlainText);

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

    service.answer("GET", "workouts/b", held(workoutNamed(QStringLiteral("b"), QStringLiteral("Workout B"))));
    Running selectB(m.select(m.plan()->workouts.at(1), false));
    settle([&] { return service.heldCount() == 1; });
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
    EXPECT_EQ(card->subtitle()->text(), QStringLiteral("59 min \u00B7 Bike \u00B7 from your plan"));
    EXPECT_NE(card->adjustedTag(), nullptr);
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
        EXPECT_EQ(view.card()->graphicsEffect() != nullptr, !reduced) << reduced;
        service.resetAnswers();
    }
    ReduceMotion::shared().setOn(true);
}

} // namespace
