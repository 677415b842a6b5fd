// The detail pane and the Start ride button on the real app model: the
// spinner of a start under way.

#include "BrowserFixture.h"

#include "screens/account/AccountParts.h"
#include "screens/workouts/StartRideButton.h"

using namespace veltrano;
using namespace veltrano::test;

TEST_F(BrowserTest, StartRideTurnsTheSharedSpinnerWhileTheStartIsUnderWay)
{
    AppModel& m = world();
    auto view = open(m);
    settle([&] { return view->state().details.contains("later"); });
    StartRideButton* start = view->pane()->startButton();
    ASSERT_NE(start->spinner(), nullptr);
    EXPECT_TRUE(start->spinner()->isHidden());
    const int idle = start->sizeHint().width();

    service.answer("GET", "workouts/t1", held(workoutNamed("t1", "Held")));
    start->click();
    settle([&] { return service.heldCount() == 1; });
    ASSERT_TRUE(m.starting());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(start->spinner()->isHidden());
    // Before the text, inside the capsule, which widened for it.
    EXPECT_GT(start->sizeHint().width(), idle);
    const QRect spinner = start->spinner()->geometry();
    EXPECT_TRUE(start->rect().contains(spinner)) << spinner.x() << "," << spinner.y();
    EXPECT_LT(spinner.right(), start->width() / 2);
    // The bottom bar's button shows the same.
    EXPECT_FALSE(view->bottomBar()->startButton()->spinner()->isHidden());

    service.releaseHeld();
    settle([&] { return m.session() != nullptr; });
    EXPECT_TRUE(start->spinner()->isHidden());
    EXPECT_FALSE(start->isEnabled()) << "a ride runs";
    m.endRide();
}
