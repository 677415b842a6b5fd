/*
 * Checks the card that shows how a finished ride's upload stands, with a row for the job above one
 * for the FIT file. Each test calls start() first, since keptRide() writes its file through the
 * world's store. The job comes either from the queue saved before the world starts or from
 * enqueue() while the card exists; then the test waits for pumping to stop before it reads the
 * rows.
 */
#include "SummaryWorld.h"

#include "screens/summary/StatusRow.h"
#include "screens/summary/UploadStatusCard.h"
#include "platform/FakeMotion.h"
#include "shell/CapsuleButton.h"
#include "shell/Look.h"

#include <QAccessible>
#include <QDir>
#include <QFile>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Reads the row widgets themselves, so a card that failed to rebuild them would be noticed.
QStringList titles(const UploadStatusCard& card)
{
    QStringList out;
    for (const StatusRow* row : card.rowViews())
        out << row->row().title;
    return out;
}

} // namespace

TEST_F(SummaryTest, ARejectionMessageShowsLiterally)
{
    start(UploadQueue({job("ride-1", UploadJobState::rejected("<b>x</b>"))}));
    UploadStatusCard card(*world->model, keptRide(), world->store, reveal, false);
    ASSERT_EQ(card.rowViews().size(), 2u);
    EXPECT_EQ(card.rowViews()[0]->row().title, "Couldn't upload: <b>x</b>");
    // Screen readers get the message as plain text too: taken as rich text, it would lose its tags
    // and read as a bold x.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(card.rowViews()[0])->text(QAccessible::Name),
              "Couldn't upload: <b>x</b>");
    EXPECT_TRUE(card.rowViews()[1]->row().detail.endsWith(QString::fromUtf8("/…/Rides")));
}

TEST_F(SummaryTest, SignInCountsInPluralFormsAndItsButtonOpensSignIn)
{
    start(UploadQueue({job("ride-1", UploadJobState::needsSignIn())}));
    UploadStatusCard card(*world->model, keptRide(), world->store, reveal, true);
    ASSERT_EQ(titles(card).front(), "Sign in to upload 1 ride");
    EXPECT_TRUE(card.rowViews().back()->row().detail.isEmpty()) << "compact: no folder hint";
    CapsuleButton* signIn = card.rowViews().front()->button();
    ASSERT_NE(signIn, nullptr);
    signIn->click();
    EXPECT_EQ(world->model->screen(), Screen::signIn());
}

TEST_F(SummaryTest, TheCardFollowsTheUploadList)
{
    start();
    UploadStatusCard card(*world->model, keptRide(), world->store, reveal, false);
    // No job exists for the ride yet, and the card still shows it as waiting.
    EXPECT_EQ(titles(card), (QStringList{"Waiting to upload", "FIT file kept on this computer"}));
    // The rider is not signed in: the ride waits for sign-in, and the card says so at once.
    world->uploads->enqueue(QStringLiteral("ride-1"), DemoWorld::rider, false);
    ASSERT_TRUE(processEventsUntil([&] { return !world->uploads->isPumping(); }));
    // Still two: the sign-in row takes the waiting row's place and isn't added to it.
    ASSERT_EQ(titles(card).size(), 2u);
    EXPECT_EQ(titles(card).front(), "Sign in to upload 1 ride");
}

TEST_F(SummaryTest, AChangedJobSpringsTheCardWhileItsRowsAreThereAtOnce)
{
    FakeMotion motion;
    // Animations stay unfinished until finish(), so the state in the middle of one can be checked.
    motion.holdEnds = true;
    start();
    UploadStatusCard card(*world->model, keptRide(), world->store, reveal, false, nullptr, &motion);
    card.resize(560, card.heightForWidth(560));
    card.show();
    ASSERT_TRUE(motion.runs.isEmpty());
    // Kept for its address alone: the change rebuilds the rows, so this pointer must not be
    // dereferenced after it.
    const StatusRow* fitRow = card.rowViews().back();

    world->uploads->enqueue(QStringLiteral("ride-1"), DemoWorld::rider, false);
    ASSERT_TRUE(processEventsUntil([&] { return !world->uploads->isPumping(); }));
    EXPECT_EQ(titles(card).front(), "Sign in to upload 1 ride");
    ASSERT_FALSE(motion.runs.isEmpty());
    // The spring's length is in milliseconds and a run's in seconds: 400 ms would be recorded as
    // 0.4.
    for (const auto& run : motion.runs)
        EXPECT_DOUBLE_EQ(run.seconds, Look::springDurationMs() / 1000.0);
    // The new row fades in; the file's row, the same as before, does not.
    EXPECT_NE(card.rowViews().front()->graphicsEffect(), nullptr);
    EXPECT_EQ(card.rowViews().back()->graphicsEffect(), nullptr);
    EXPECT_NE(card.rowViews().back(), fitRow);
    // The sign-in row, with its button, is taller: the card's height springs.
    EXPECT_TRUE(card.moving());
    // The card's maximum height is limited while it springs. The end must put back
    // QWIDGETSIZE_MAX, Qt's value for no limit, or the card could not grow later.
    EXPECT_NE(card.maximumHeight(), QWIDGETSIZE_MAX);
    motion.finish();
    EXPECT_FALSE(card.moving());
    EXPECT_EQ(card.maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(card.rowViews().front()->graphicsEffect(), nullptr);

    // With Reduce Motion the next change of the job shows at once: signed in,
    // the ride goes up.
    motion.runs.clear();
    motion.setReduceMotion(true);
    AppModel& m = *world->model;
    // The job from the first change is still in the list, so signing in sends it without another
    // enqueue().
    awaitTask(m.launch());
    awaitTask(m.signIn(QStringLiteral("demo@example.org"), QStringLiteral("any")));
    ASSERT_TRUE(processEventsUntil([&] { return !world->uploads->isPumping(); }, 20000));
    EXPECT_EQ(titles(card).front(), "Saved to Corvanta");
    EXPECT_TRUE(motion.runs.isEmpty());
    EXPECT_FALSE(card.moving());
    EXPECT_EQ(card.rowViews().front()->graphicsEffect(), nullptr);
}

TEST_F(SummaryTest, ShowInFilesRevealsTheFileWhereverItIsThenItsFolder)
{
    start();
    const RideOutcome ride = keptRide();
    UploadStatusCard card(*world->model, ride, world->store, reveal, false);
    CapsuleButton* show = card.rowViews().back()->button();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->text(), "Show in Files");

    const QString inPlace = world->store.files().fitURL("ride-1", DemoWorld::rider).value();
    show->click();
    EXPECT_EQ(reveal.files, QStringList{inPlace});

    // Moved into "Uploaded" after the card was built: found there at the click.
    const QString uploaded = world->store.files().uploadedURL("ride-1", DemoWorld::rider).value();
    // The rename below does not create missing folders.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(uploaded).path()));
    ASSERT_TRUE(QFile::rename(inPlace, uploaded));
    show->click();
    // The list grows with each click, so only its last entry is new: the path is looked up again,
    // not remembered from the first click.
    EXPECT_EQ(reveal.files, (QStringList{inPlace, uploaded}));

    // Gone: the owner's folder opens.
    ASSERT_TRUE(QFile::remove(uploaded));
    show->click();
    EXPECT_EQ(reveal.folders, QStringList{QFileInfo(inPlace).path()});

    // Nothing left to show: the button turns off.
    ASSERT_TRUE(QDir(world->store.rides()).removeRecursively());
    show->click();
    EXPECT_FALSE(show->isEnabled());
    // Still the one from the click before: with the owner's folder gone too, nothing more is
    // opened.
    EXPECT_EQ(reveal.folders.size(), 1);
}
