/*
 * Checks the screen shown after a ride: Return finishes it, its layout follows its width, and a
 * failed save still leaves the figures in place. Each test starts the shared world first, then
 * builds the view on that world's model and store with a ride of its own.
 */
#include "SummaryWorld.h"

#include "screens/stats/StatsGrid.h"
#include "screens/summary/RideDoneChart.h"
#include "screens/summary/RideDoneView.h"
#include "screens/summary/UploadStatusCard.h"
#include "shell/CapsuleButton.h"
#include "shell/Tag.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace veltrano;
using namespace veltrano::test;

TEST_F(SummaryTest, ReturnPressesDoneOnce)
{
    start();
    RideDoneView view(*world->model, keptRide(), world->store, reveal);
    view.resize(640, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy done(view.doneButton(), &CapsuleButton::clicked);
    view.chart()->stack()->setFocus(); // also with the chart focused
    QTest::keyClick(view.chart()->stack(), Qt::Key_Return);
    EXPECT_EQ(done.count(), 1);
    // The click is counted at once, but the model is given turns of the event loop to reach the
    // today screen.
    EXPECT_TRUE(processEventsUntil([&] { return world->model->screen() == Screen::today(); }))
        << rawValue(world->model->screen().kind()).toStdString();
}

TEST_F(SummaryTest, TheLayoutTurnsWideAtSixHundred)
{
    start();
    RideDoneView view(*world->model, keptRide(), world->store, reveal);
    EXPECT_TRUE(view.wide()); // before the first width
    view.resize(599, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_FALSE(view.wide());
    EXPECT_FALSE(view.stats()->wide());
    EXPECT_TRUE(view.card()->rows().back().detail.isEmpty());
    view.resize(600, 700);
    // Lets events still pending from the resize run before the layout is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.wide());
    EXPECT_TRUE(view.stats()->wide());
    EXPECT_FALSE(view.card()->rows().back().detail.isEmpty());
}

TEST_F(SummaryTest, AFailedSaveKeepsTilesChartAndCard)
{
    start();
    // The outcome is completed before the view is built from it.
    RideOutcome ride = keptRide(QStringLiteral("ride-1"), false);
    ride.saveError = QStringLiteral("<i>No space left on device</i>");
    ride.extra = true;
    RideDoneView view(*world->model, ride, world->store, reveal);
    EXPECT_EQ(view.headline()->text(), "Couldn't save the ride");
    EXPECT_NE(view.stats(), nullptr);
    EXPECT_NE(view.chart(), nullptr);
    ASSERT_NE(view.card(), nullptr);
    ASSERT_EQ(view.card()->rows().size(), 1u);
    // The markup must come through as literal text, tags included.
    EXPECT_EQ(view.card()->rows().front().title, "<i>No space left on device</i>");
    // The view is never shown, so isVisible() would be false regardless; isHidden() tells whether
    // the tag itself is hidden.
    EXPECT_FALSE(view.extraTag()->isHidden()); // an extra ride, no answer yet
}
