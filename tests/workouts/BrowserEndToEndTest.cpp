// The browser end to end on the real app model and the stand-in service: the
// automatic selection, the document fetch, the rows' actions, the filters,
// Retry, Back, the preview and what a late answer may not do.

#include "BrowserFixture.h"

#include "screens/workouts/StartRideButton.h"

#include <QAction>

using namespace veltrano;
using namespace veltrano::test;
using WorkoutBrowser::Tab;

TEST_F(BrowserTest, OpensOnTheChosenRideAndFetchesTheDocumentsPastAFailure)
{
    AppModel& m = world();
    ASSERT_EQ(m.selected()->id, QString("t1"));
    auto view = open(m);
    // Not yesterday's ride, not the completed one.
    EXPECT_EQ(view->state().tab, Tab::week);
    EXPECT_EQ(rows(*view), QStringList({"t1 *", kOdd, "later", kDots, "free"}));
    EXPECT_FALSE(view->state().touched);
    EXPECT_EQ(view->state().rememberedOn(Tab::week), QString("t1"));
    ASSERT_TRUE(view->pick());
    EXPECT_EQ(view->pick()->segments.size(), 1u); // the model's document

    // One ride after the other; the 500 does not stop the next, and ".." is
    // never sent.
    settle([&] { return view->state().details.contains("later"); });
    EXPECT_TRUE(view->state().details.contains("t1"));
    EXPECT_FALSE(view->state().details.contains(kOdd));
    QStringList targets;
    for (const RecordedRequest& r : service.requests())
        if (r.method == "GET")
            targets << QString::fromLatin1(r.target);
    ASSERT_EQ(targets.size(), 3) << targets.join(' ').toStdString();
    EXPECT_TRUE(targets[0].endsWith("/workouts/t1"));
    EXPECT_TRUE(targets[1].endsWith("/workouts/a%2Fb%3Fc%23d")) << targets[1].toStdString();
    EXPECT_TRUE(targets[2].endsWith("/workouts/later"));
    // The failure is not the rider's: no message.
    EXPECT_EQ(m.errorText(), std::nullopt);
}

TEST_F(BrowserTest, LeavingWhileAFetchIsHeldDropsTheLateAnswer)
{
    AppModel& m = world();
    service.answer("GET", "workouts/t1", held(workoutNamed("t1", "Held")));
    auto view = open(m);
    settle([&] { return service.heldCount() == 1; });
    view.reset();
    service.releaseHeld();
    settle([&] { return service.requests("GET", "workouts/t1").size() == 1 && service.heldCount() == 0; });
    // Let the answer arrive at the gone screen.
    processEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(m.screen().is(Screen::Kind::chooseRide));
}

TEST_F(BrowserTest, FreeRideRowLeadsToToday)
{
    AppModel& m = world();
    auto view = open(m);
    ASSERT_EQ(rows(*view).last(), QString("free"));
    clickRow(*view, int(view->rows()->rows().size()) - 1);
    EXPECT_TRUE(m.screen().is(Screen::Kind::today));
    EXPECT_TRUE(m.isFreeRide());
    EXPECT_EQ(m.selected(), std::nullopt);
}

TEST_F(BrowserTest, FiltersThatMatchNothingAndClearFilters)
{
    AppModel& m = world();
    auto view = open(m);
    QTest::mouseClick(view->tabs()->button(Tab::ready), Qt::LeftButton);
    ASSERT_EQ(view->state().tab, Tab::ready);
    EXPECT_TRUE(m.catalogPick());
    QTest::mouseClick(view->chips()->chip(WorkoutKind::threshold), Qt::LeftButton);
    QTest::mouseClick(view->chips()->chip(WorkoutKind::threshold), Qt::LeftButton); // stays on
    EXPECT_EQ(view->state().kind, WorkoutKind::threshold);
    view->lengthMenu()->choices().at(2)->trigger(); // 45
    EXPECT_EQ(view->state().maxMinutes, 45);
    QTest::keyClicks(view->searchField()->edit(), "x");
    EXPECT_EQ(rows(*view), QStringList({"note: 0 of 13 workouts"}));
    EXPECT_EQ(view->pick(), std::nullopt);

    const BrowserRow note = view->rows()->rows().front();
    const QRect rect = view->list()->visualRect(view->rows()->index(0));
    clickRow(*view, 0, PickRowDelegate::clearFiltersRect(QRectF(rect), note).center().toPoint());
    EXPECT_EQ(view->state().query, QString());
    EXPECT_EQ(view->state().kind, std::nullopt);
    EXPECT_EQ(view->state().maxMinutes, std::nullopt);
    EXPECT_EQ(view->searchField()->edit()->text(), QString());
    EXPECT_EQ(view->rows()->rows().size(), 13u);
}

TEST_F(BrowserTest, RetryReloadsThePlan)
{
    AppModel& m = world();
    auto view = open(m);
    service.answerOnce("GET", "plan-calendar", StandInAnswer::json(500, {{"message", "Plan trouble"}}));
    Running failing(m.loadPlan());
    ASSERT_TRUE(failing.finish());
    ASSERT_TRUE(m.errorText());
    EXPECT_FALSE(view->errorRow()->isHidden());
    service.clearRequests();
    QTest::mouseClick(view->errorRow()->retryButton(), Qt::LeftButton);
    settle([&] { return !m.busy() && !m.errorText(); });
    EXPECT_EQ(sent("GET", "plan-calendar").size(), 1u);
    EXPECT_TRUE(view->errorRow()->isHidden());
    // The browser's choice stays.
    EXPECT_EQ(m.selected()->id, QString("t1"));
}

TEST_F(BrowserTest, ChoosingAThenBNeverRidesAsStepsAsB)
{
    AppModel& m = world();
    // A's document waits; B's fails.
    service.answer("GET", "workouts/later", held(workoutNamed("later", "Ride A")));
    auto view = open(m);
    clickRow(*view, 2); // A: "later"
    ASSERT_EQ(m.selected()->id, QString("later"));
    clickRow(*view, 1); // B: the odd id, answered 500
    ASSERT_EQ(m.selected()->id, kOdd);
    settle([&] { return m.errorText().has_value(); }); // B's own failure
    service.releaseHeld();
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(m.workout(), std::nullopt);

    Running start(m.startRide());
    ASSERT_TRUE(start.finish());
    EXPECT_EQ(m.session(), nullptr);
    EXPECT_EQ(m.errorText(), QString("Couldn't load this ride. Check your connection and try again."));
}

TEST_F(BrowserTest, BackWithoutAPickRestoresTheEntryWithItsLateDocument)
{
    AppModel& m = world();
    // Today's ride is chosen, its document still on its way when the browser opens.
    service.answer("GET", "workouts/t1", held(workoutNamed("t1", "Today's")));
    m.restoreChoice(AppModel::RidePick{m.selected(), std::nullopt, std::nullopt, false}, std::nullopt);
    Running selecting(m.select(*m.selected(), true));
    auto view = open(m);
    ASSERT_EQ(view->state().entry->workout, std::nullopt);
    service.releaseHeld();
    settle([&] { return selecting.done(); });
    // The document arrived for the entry's session after the entry was taken.
    view->goBack();
    EXPECT_TRUE(m.screen().is(Screen::Kind::today));
    EXPECT_EQ(m.selected()->id, QString("t1"));
    EXPECT_EQ(m.catalogPick(), std::nullopt);
    EXPECT_EQ(m.todayCard(), TodayCard::planned);
}

TEST_F(BrowserTest, WideningClosesThePreviewAndComingBackStartsAfresh)
{
    AppModel& m = world();
    auto view = open(m, 500);
    press(Qt::Key_Space);
    ASSERT_NE(view->preview(), nullptr);
    view->resize(640, 620);
    QApplication::processEvents();
    EXPECT_EQ(view->preview(), nullptr);
    EXPECT_FALSE(view->state().previewing);

    view->chooseTab(Tab::ready);
    view->editQuery("vo2");
    settle([&] { return view->state().details.contains("later"); });
    view.reset();
    service.clearRequests();
    view = open(m);
    EXPECT_EQ(view->state().query, QString());
    EXPECT_EQ(view->state().tab, Tab::ready); // the choice is a built-in workout now
    EXPECT_FALSE(view->state().touched);
    // The documents are fetched again.
    settle([&] { return view->state().details.contains("later"); });
    EXPECT_EQ(sent("GET", "workouts/later").size(), 1u);
}
