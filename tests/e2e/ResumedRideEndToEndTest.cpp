// After a resumed ride, the next one rides on the rider's watts: the app starts
// with a ride left behind, asks the service for no plan behind the resume
// screen, resumes and ends the ride, and New Ride on the summary opens the
// workout browser, which shows the rider's FTP and starts Recovery Spin with
// its watt targets.

#include "DemoWorld.h"
#include "EndToEndTest.h"

#include "../ride/Fixtures.h"
#include "StandInService.h"
#include "ride/RideSession.h"
#include "screens/workouts/WorkoutDetailPane.h"
#include "screens/workouts/WorkoutListModel.h"
#include "screens/workouts/WorkoutsView.h"
#include "screens/stats/PlainLabel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class ResumedRideEndToEnd : public EndToEndTest {
protected:

    size_t planRequests() const
    {
        return service.requests("GET", QStringLiteral("plan-calendar")).size()
             + service.requests("GET", QStringLiteral("profile/thresholds")).size();
    }

};

TEST_F(ResumedRideEndToEnd, NewRideFromTheSummaryRidesOnTheRidersWatts)
{
    DemoWorld world(base.path(), start);
    AppModel& m = *world.model;
    // The demo rider's ride, left two minutes in half a minute ago.
    RideRecorder recorder = RideRecorder(QStringLiteral("left-ride"), start - 160, Timeline()).start();
    recorder = test::ticks(std::move(recorder), 120, test::reading(150, 85));
    ASSERT_TRUE(world.store.saveCheckpoint(RideCheckpoint{recorder, start - 30, QStringLiteral("Free ride"),
                                                          std::nullopt, std::nullopt, DemoWorld::rider,
                                                          std::nullopt, std::nullopt}));
    ASSERT_TRUE(awaitTask(world.tokens.save(StandInService::makeToken(DemoWorld::rider))));

    awaitTask(m.launch());
    ASSERT_TRUE(m.screen().is(Screen::Kind::resume));
    processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(planRequests(), 0u) << "nothing of the plan before the resume screen is answered";

    ASSERT_TRUE(world.connected());
    m.resume(*m.screen().checkpoint());
    ASSERT_NE(m.session(), nullptr);
    world.advance(3);
    m.endRide();
    ASSERT_TRUE(m.screen().is(Screen::Kind::done));

    // New Ride, as the File menu gives it, then Recovery Spin.
    m.setScreen(Screen::chooseRide());
    WorkoutsView view(m, world.clock);
    view.resize(760, 620);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_TRUE(processEventsUntil([&] { return !m.busy() && m.ftp(); }, 20000)) << "the FTP loaded";
    view.chooseTab(WorkoutBrowser::Tab::ready);
    const std::vector<BrowserRow>& rows = view.rows()->rows();
    const auto spin = std::find_if(rows.begin(), rows.end(), [](const BrowserRow& row) {
        return row.id == QStringLiteral("recovery-spin");
    });
    ASSERT_NE(spin, rows.end());
    const QRect rect = view.list()->visualRect(view.rows()->index(int(spin - rows.begin())));
    QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(m.catalogPick()->id, QStringLiteral("recovery-spin"));

    auto* ftp = view.pane()->findChild<TabularLabel*>(QStringLiteral("pickFtp"));
    EXPECT_EQ(ftp ? ftp->text() : QStringLiteral("no FTP tag"), QStringLiteral("FTP 200 W"));
    ASSERT_TRUE(view.pick() && view.pick()->estimate);
    EXPECT_EQ(view.pick()->estimate->tss, 15);
    EXPECT_EQ(view.pick()->estimate->kilojoules, 198);

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &view, Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return m.session() != nullptr; }, 20000));
    const Timeline& timeline = m.session()->recorder().timeline();
    EXPECT_EQ(timeline, WorkoutCatalog::workout(QStringLiteral("recovery-spin"))->timeline(StandInService::demoFTP));
    ASSERT_FALSE(timeline.segments.empty());
    for (const Segment& segment : timeline.segments)
        EXPECT_TRUE(segment.targetWatts.has_value()) << segment.label.toStdString();
    m.endRide();
}

} // namespace
