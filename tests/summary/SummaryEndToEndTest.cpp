// The summary at the end of a whole ride on the demo world: the stand-in
// service holds the upload while the summary shows, then answers it.

#include "SummaryWorld.h"

#include "ride/RideSession.h"
#include "screens/stats/StatsGrid.h"
#include "screens/summary/RideDoneChart.h"
#include "screens/summary/RideDoneView.h"
#include "screens/summary/StatusRow.h"
#include "screens/summary/UploadStatusCard.h"
#include "shell/CapsuleButton.h"
#include "shell/Tag.h"

#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Reads title and detail together so one comparison checks both. The view must have a card with at
// least one row, since front() on an empty list is undefined.
std::pair<QString, QString> firstRow(const RideDoneView& view)
{
    const UploadCard::Row& row = view.card()->rows().front();
    return {row.title, row.detail};
}

class SummaryEndToEnd : public SummaryTest {
protected:
    // Signs the demo rider in, connects, rides today's planned ride to its
    // end (or ends it after `seconds`) and shows the summary.
    std::unique_ptr<RideDoneView> rideAndShowSummary(std::optional<int> seconds = std::nullopt)
    {
        // The upload list starts empty, so the job the card later shows comes from this ride. An
        // answer meant for the upload must be registered before rideAndShowSummary() is called,
        // because the ride's end starts the upload.
        start();
        AppModel& m = *world->model;
        awaitTask(m.launch());
        awaitTask(m.signIn(QStringLiteral("demo@example.org"), QStringLiteral("any")));
        EXPECT_EQ(m.screen(), Screen::today());
        EXPECT_TRUE(world->connected());
        awaitTask(m.startRide());
        EXPECT_NE(m.session(), nullptr);
        // With 30, the simulated clock moves 30 seconds and the ride is ended by hand; without a
        // value the plan runs to its end.
        if (seconds) {
            world->advance(*seconds);
            m.endRide();
            world->settle();
        } else {
            world->rideToTheEnd();
        }
        EXPECT_EQ(m.session(), nullptr);
        EXPECT_TRUE(m.screen().is(Screen::Kind::done));
        // EXPECT_TRUE lets the function go on, and ASSERT_TRUE can't be used where a value is
        // returned. Null stops the caller at its own ASSERT_TRUE(view), before outcome() is
        // dereferenced on another screen.
        if (!m.screen().is(Screen::Kind::done))
            return nullptr;
        auto view = std::make_unique<RideDoneView>(m, *m.screen().outcome(), world->store, reveal);
        view->resize(640, 700);
        view->show();
        // isVisible() is false for a child of a hidden window, so the callers' checks that the tag
        // is hidden mean something only once the view is shown.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }
};

} // namespace

TEST_F(SummaryEndToEnd, ThePlannedRideIsSavedAndItsCardFollowsTheUpload)
{
    StandInAnswer held = StandInAnswer::json(
        201, {{"activity_id", "act-1"}, {"matched_workout_id", "w-matched"}, {"strava_linked", false}});
    held.holdUntilReleased = true;
    service.answer("POST", QStringLiteral("activities/upload"), held);

    const auto view = rideAndShowSummary();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->headline()->text(), "Ride saved");
    ASSERT_NE(view->stats(), nullptr);
    EXPECT_EQ(view->stats()->tiles().size(), 6u);
    ASSERT_NE(view->chart(), nullptr);
    EXPECT_FALSE(view->chart()->model().points.empty());
    EXPECT_FALSE(view->extraTag()->isVisible());
    // The answer is held, so pumping lasts and the row can be read in its uploading state without
    // a race.
    ASSERT_TRUE(processEventsUntil([&] { return world->uploads->isPumping(); }));
    EXPECT_EQ(firstRow(*view), std::pair(QString("Waiting to upload"), QString::fromUtf8("Uploading…")));

    // Released once the upload has reached the service: a release before that
    // would leave it held.
    ASSERT_TRUE(processEventsUntil([&] { return service.heldCount() == 1; }, 20000));
    service.releaseHeld();
    ASSERT_TRUE(processEventsUntil([&] { return !world->uploads->isPumping(); }, 20000));
    EXPECT_EQ(firstRow(*view), std::pair(QString("Saved to Corvanta"), QString("Counts toward today's plan")));
    EXPECT_FALSE(view->extraTag()->isVisible());

    // The key goes to the view itself, not to a button. Leaving for Today takes time, so the
    // screen is read only once the model is no longer busy.
    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return !world->model->busy(); }, 20000));
    EXPECT_EQ(world->model->screen(), Screen::today());
}

TEST_F(SummaryEndToEnd, AnUploadRefusedWith401AsksToSignIn)
{
    service.answer("POST", QStringLiteral("activities/upload"),
                   StandInAnswer::json(401, {{"error", "unauthorized"}, {"message", "Sign in again."}}));
    const auto view = rideAndShowSummary();
    ASSERT_TRUE(view);
    ASSERT_TRUE(processEventsUntil([&] { return !world->uploads->isPumping(); }, 20000));
    // The refusal alone leaves the rider on the summary; it takes the button's click to open
    // sign-in.
    EXPECT_TRUE(world->model->screen().is(Screen::Kind::done));
    EXPECT_EQ(firstRow(*view).first, "Sign in to upload 1 ride");
    CapsuleButton* signIn = view->card()->rowViews().front()->button();
    ASSERT_NE(signIn, nullptr);
    signIn->click();
    EXPECT_EQ(world->model->screen(), Screen::signIn());
}

TEST_F(SummaryEndToEnd, AThirtySecondRideIsNotSaved)
{
    const auto view = rideAndShowSummary(30);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->headline()->text(), "Ride not saved");
    ASSERT_NE(view->sentence(), nullptr);
    EXPECT_EQ(view->sentence()->text(), "Under a minute of riding, so there was nothing to keep.");
    // Null, not just hidden: a ride that isn't kept gets no stats, chart or card, so code that
    // uses them must check first.
    EXPECT_EQ(view->stats(), nullptr);
    EXPECT_EQ(view->chart(), nullptr);
    EXPECT_EQ(view->card(), nullptr);
    EXPECT_FALSE(view->extraTag()->isVisible());
}
