#include "platform/ManualClock.h"
#include "ride/RideStore.h"
#include "StandInService.h"
#include "TestHelpers.h"
#include "service/UploadService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace veltrano {
namespace {

using test::StandInAnswer;
using test::StandInService;

// Member order matters here. The store is built from the folder's path and the scheduler from the
// clock, so each must follow what it uses. The upload service is declared last and is therefore
// destroyed first, while the store, clock and scheduler it was given still exist.
class UploadServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        service.useAsOverride();
    }

    // Made on first use, so a test can prepare the disk first.
    UploadService& uploads()
    {
        // The callback reads the fixture's token at each call, so a test can sign the rider in or
        // out by changing the field, without making the service again. A reference returned from
        // here is dead after quit().
        if (!m_uploads) {
            m_uploads = std::make_unique<UploadService>(store, clock, scheduler);
            m_uploads->token = [this] { return token; };
            m_uploads->onSignInNeeded = [this] { ++signInNeeded; };
        }
        return *m_uploads;
    }

    // The app quits: the service is gone, the disk stays.
    void quit() { m_uploads.reset(); }

    void writeFIT(const QString& rideID, const QString& owner = QStringLiteral("u1"))
    {
        // The ride's ID is part of the content, so a request body can be matched to its ride.
        ASSERT_TRUE(RideStore::write("FIT:" + rideID.toUtf8(), store.files().fitURL(rideID, owner).value()));
    }

    void waitForPump()
    {
        // A failed assertion here leaves just this helper; the test that called it goes on.
        // Anything scripted with holdUntilReleased must be released first, or the pump cannot
        // finish.
        ASSERT_TRUE(test::processEventsUntil([&] { return !uploads().isPumping(); }));
    }

    // Throws when the queue has no such job, which ends the test as a failure. Tests that expect a
    // job to be absent ask has_value() instead.
    UploadJobState stateOf(const QString& rideID) { return uploads().queue().job(rideID).value().state; }
    // Reads through a second store, so it sees what was really saved and not the list the running
    // service holds.
    UploadQueue queueOnDisk() const { return RideStore(base.path()).loadQueue(); }

    QTemporaryDir base;
    RideStore store{base.path()};
    ManualClock clock;
    ManualScheduler scheduler{clock};
    StandInService service;
    std::optional<QString> token = StandInService::makeToken(QStringLiteral("u1"));
    int signInNeeded = 0;

private:
    std::unique_ptr<UploadService> m_uploads;
};

TEST_F(UploadServiceTest, AnAcceptedRideIsRecordedSavedAndMoved)
{
    writeFIT("r1");
    EXPECT_TRUE(uploads().enqueue("r1", "u1", true));
    EXPECT_TRUE(uploads().isPumping());
    waitForPump();

    const auto requests = service.requests("POST", "activities/upload");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "FIT:r1");
    EXPECT_EQ(requests[0].header("X-Ride-Id"), "r1");
    EXPECT_EQ(requests[0].header("X-Ride-Extra"), "1");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + token->toUtf8());

    const UploadJobState state = stateOf("r1");
    ASSERT_TRUE(state.is<UploadJobState::Uploaded>());
    EXPECT_EQ(state.as<UploadJobState::Uploaded>()->result, (UploadResult{"act-r1", std::nullopt, false}));
    // The file must have left its first place as well as reached the new one; a copy left behind
    // would look like a ride still to be sent.
    EXPECT_TRUE(store.files().isUploaded("r1", "u1"));
    EXPECT_FALSE(QFile::exists(store.files().fitURL("r1", "u1").value()));
    EXPECT_EQ(queueOnDisk(), uploads().queue());
    EXPECT_EQ(uploads().saveError(), std::nullopt);
    EXPECT_FALSE(uploads().isTimerArmed());
}

// A ride that ends while an upload is in flight is kept in the queue, and sent by
// the pump the timer starts a second after the running one.
TEST_F(UploadServiceTest, SingleFlightAndRidesQueuedMeanwhile)
{
    writeFIT("r1");
    writeFIT("r2");
    // Holding the answer freezes the pump in mid-request, which gives the test time to queue a
    // second ride.
    StandInAnswer held = StandInAnswer::json(201, {{"activity_id", "a1"}, {"strava_linked", true}});
    held.holdUntilReleased = true;
    service.answerOnce("POST", "activities/upload", held);

    uploads().enqueue("r1", "u1", false);
    ASSERT_TRUE(test::processEventsUntil([&] { return service.heldCount() == 1; }));
    uploads().pump(); // already pumping: returns at once
    EXPECT_TRUE(uploads().enqueue("r2", "u1", false));
    EXPECT_TRUE(queueOnDisk().job("r2").has_value());
    service.releaseHeld();
    waitForPump();

    // The running pump does not pick up r2, although it was queued before the answer came. It
    // stays waiting, without a failure, and the timer is armed one second ahead to fetch it.
    EXPECT_EQ(service.requests().size(), 1u);
    EXPECT_TRUE(stateOf("r1").is<UploadJobState::Uploaded>());
    EXPECT_EQ(stateOf("r2"), UploadJobState::waiting(false));
    EXPECT_EQ(queueOnDisk(), uploads().queue());
    ASSERT_TRUE(uploads().isTimerArmed());
    EXPECT_DOUBLE_EQ(scheduler.nextDue().value(), 1.0);

    scheduler.advance(1.0);
    waitForPump();
    EXPECT_EQ(service.requests().size(), 2u);
    EXPECT_TRUE(stateOf("r2").is<UploadJobState::Uploaded>());
}

TEST_F(UploadServiceTest, BackOffAndRetryOnTheTimer)
{
    writeFIT("r1");
    StandInAnswer dropped;
    dropped.drop = true;
    service.answerOnce("POST", "activities/upload", dropped);
    service.answerOnce("POST", "activities/upload", StandInAnswer::json(403, {{"error", "attestation_required"}}));

    uploads().enqueue("r1", "u1", false);
    waitForPump();
    EXPECT_EQ(stateOf("r1"), UploadJobState::waiting(true));
    EXPECT_DOUBLE_EQ(scheduler.nextDue().value(), 30.0);

    // 29.5 s is still short of the 30 s wait; the remaining 0.5 s reaches it exactly and starts
    // the second attempt.
    scheduler.advance(29.5);
    EXPECT_FALSE(uploads().isPumping());
    scheduler.advance(0.5);
    waitForPump();
    EXPECT_EQ(service.requests().size(), 2u);
    EXPECT_EQ(stateOf("r1"), UploadJobState::needsTerms());
    // A lost connection and a refusal over terms feed the same count. The wait grows with it: 30 s
    // after the first failure, 60 s after the second, counted from the moment of failure.
    EXPECT_EQ(uploads().queue().job("r1")->failures, 2);
    EXPECT_DOUBLE_EQ(scheduler.nextDue().value(), 60.0);

    scheduler.advance(60.0);
    waitForPump();
    EXPECT_TRUE(stateOf("r1").is<UploadJobState::Uploaded>());
    EXPECT_FALSE(uploads().isTimerArmed());
}

// Every due job is sent even after a 401; each answer is saved before the app
// model hears that the sign-in is gone.
TEST_F(UploadServiceTest, UnauthorizedAnswersAreSavedBeforeSignInIsAsked)
{
    for (const char* ride : {"r1", "r2", "r3"})
        writeFIT(ride);
    const std::optional<QString> signedInToken = token;
    // Without a token the rides are queued and saved but not sent, so all three are ready when the
    // sign-in comes.
    token.reset();
    for (const char* ride : {"r1", "r2", "r3"})
        EXPECT_TRUE(uploads().enqueue(ride, "u1", false));
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(stateOf("r1"), UploadJobState::needsSignIn());

    // A standing answer, unlike answerOnce: all three requests get it.
    service.answer("POST", "activities/upload", StandInAnswer::json(401, {{"error", "expired"}}));
    std::vector<UploadJobState> savedWhenAsked;
    uploads().onSignInNeeded = [&] {
        ++signInNeeded;
        // Reading the disk inside the callback is what proves the order: a save made after the
        // callback would not be seen here. The count is raised first, so the first call looks at
        // r1, the second at r2 and the third at r3.
        const UploadQueue onDisk = queueOnDisk();
        savedWhenAsked.push_back(onDisk.job(QStringLiteral("r%1").arg(signInNeeded))->state);
    };
    // The token has to be back before signedIn() is called, since the pump reads it through the
    // callback.
    token = signedInToken;
    uploads().signedIn();
    waitForPump();

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests)
        EXPECT_EQ(r.header("Authorization"), "Bearer " + token->toUtf8());
    EXPECT_EQ(signInNeeded, 3);
    EXPECT_EQ(savedWhenAsked, std::vector<UploadJobState>(3, UploadJobState::needsSignIn()));
    for (const char* ride : {"r1", "r2", "r3"})
        EXPECT_EQ(stateOf(ride), UploadJobState::needsSignIn());
    // These jobs wait for a sign-in and not for time to pass, so no timer may wake them.
    EXPECT_FALSE(uploads().isTimerArmed());
}

TEST_F(UploadServiceTest, Rejections)
{
    struct Case {
        const char* ride;
        StandInAnswer answer;
        QString message;
    };
    StandInAnswer bare404;
    bare404.status = 404;
    // The service's own message wins over the built-in text: both 409 rows have the same status,
    // and the second shows "Already there.". A 413 has its own wording even with an empty object
    // as body, and a bare 404 is left with its status as text.
    const Case cases[] = {
        {"r409", StandInAnswer::json(409, {{"error", "conflict"}}),
         "Corvanta already has a different ride with this ID. It stays on this computer."},
        {"r409m", StandInAnswer::json(409, {{"message", "Already there."}}), "Already there."},
        {"r413", StandInAnswer::json(413, {}), "This ride file is too large to upload (over 2 MB). It stays on this computer."},
        {"r404", bare404, "HTTP 404"},
    };
    for (const Case& c : cases) {
        writeFIT(c.ride);
        service.answerOnce("POST", "activities/upload", c.answer);
        uploads().enqueue(c.ride, "u1", false);
        waitForPump();
        EXPECT_EQ(stateOf(c.ride), UploadJobState::rejected(c.message)) << c.ride;
    }

    // A missing file is rejected without a request.
    service.clearRequests();
    uploads().enqueue("gone", "u1", false);
    waitForPump();
    EXPECT_EQ(stateOf("gone"), UploadJobState::rejected("The ride file is missing on this computer."));
    EXPECT_TRUE(service.requests().empty());
}

// "uploads.json" is outside input: a job's path and ride id are checked before
// they name a file, and a job that fails the check is neither sent nor moved.
TEST_F(UploadServiceTest, ADamagedJobPathOrRideIDIsRefused)
{
    ASSERT_TRUE(RideStore::write("private", base.path() + "/private.fit"));
    writeFIT("r1");
    writeFIT("r2", "u2");
    // Rows a to f pair a harmless ID with a bad path: out of the folder, absolute, into another
    // rider's folder with and without "..", with a needless ".", and with a backslash. The last
    // two pair a good path with a bad ID, which also has to be checked because it can name a file.
    const std::pair<QString, QString> damaged[] = {
        {"a", "../../private.fit"},
        {"b", base.path() + "/private.fit"},
        {"c", "u1/../u2/r2.fit"},
        {"d", "u2/r2.fit"},
        {"e", "u1/./r1.fit"},
        {"f", "u1\\r1.fit"},
        {"../../../escaped", "u1/r1.fit"},
        {"g\\h", "u1/r1.fit"},
    };
    std::vector<UploadJob> jobs;
    for (const auto& [rideID, fitFile] : damaged) {
        UploadJob job;
        job.rideID = rideID;
        job.fitFile = fitFile;
        job.userID = "u1";
        // Due at once. A later time would keep the pump from looking at the job at all, and the
        // absence of requests would prove nothing.
        job.notBefore = clock.now();
        jobs.push_back(job);
    }
    // Saved before the first call of uploads(), which makes the service, so it starts with the
    // damaged list.
    ASSERT_TRUE(store.saveQueue(UploadQueue(jobs)));
    // A refused path and a missing file give the same message. This makes sure the file can be
    // reached through "..", so the rejection of row c comes from the check and not from an absent
    // file.
    ASSERT_TRUE(QFile::exists(store.files().url("u1/../u2/r2.fit")));

    uploads().pump();
    waitForPump();
    EXPECT_TRUE(service.requests().empty());
    for (const auto& [rideID, fitFile] : damaged)
        EXPECT_EQ(stateOf(rideID), UploadJobState::rejected("The ride file is missing on this computer.")) << fitFile.toStdString();
    EXPECT_TRUE(QFile::exists(store.files().fitURL("r1", "u1").value()));
    EXPECT_TRUE(QFile::exists(store.files().fitURL("r2", "u2").value()));
    EXPECT_TRUE(QFile::exists(base.path() + "/private.fit"));
    // Moving a ride would have created this folder, so its absence shows that no job was settled
    // as uploaded.
    EXPECT_FALSE(QFile::exists(store.rides() + "/u1/Uploaded"));
    EXPECT_FALSE(QFile::exists(store.rides() + "/u2/Uploaded"));
}

// The service accepts a ride, the queue cannot be saved, the file moves all the
// same: the next start finds the job waiting and its file in "Uploaded". It is
// settled as uploaded, neither sent again nor reported as missing.
TEST_F(UploadServiceTest, AnAcceptedRideWhoseAnswerWasNotSavedIsNotMissingNextTime)
{
    writeFIT("r1");
    StandInAnswer held = StandInAnswer::json(201, {{"activity_id", "a1"}, {"strava_linked", false}});
    // The failure has to be set up after the queue was saved as waiting and before the answer is
    // recorded; holding the answer opens that gap.
    held.holdUntilReleased = true;
    service.answerOnce("POST", "activities/upload", held);
    ASSERT_TRUE(uploads().enqueue("r1", "u1", false));
    ASSERT_TRUE(test::processEventsUntil([&] { return service.heldCount() == 1; }));

    // A folder in the place of "uploads.json" makes the next save fail.
    const QByteArray waiting = test::readFile(store.queueFile());
    ASSERT_TRUE(QFile::remove(store.queueFile()));
    ASSERT_TRUE(QDir().mkpath(store.queueFile()));
    service.releaseHeld();
    waitForPump();
    ASSERT_TRUE(stateOf("r1").is<UploadJobState::Uploaded>());
    ASSERT_TRUE(uploads().saveError().has_value());
    ASSERT_TRUE(store.files().isUploaded("r1", "u1"));

    // The next start reads the queue as it was last saved.
    quit();
    // mkpath made a folder, so it has to go before a file can take the same name again.
    ASSERT_TRUE(QDir(store.queueFile()).removeRecursively());
    test::writeFile(store.queueFile(), waiting);
    ASSERT_EQ(queueOnDisk().job("r1")->state, UploadJobState::waiting(false));
    service.clearRequests();

    UploadService restarted(store, clock, scheduler);
    restarted.token = [this] { return token; };
    // Already settled when the constructor returns, before any pump: the job is taken out because
    // its file lies in "Uploaded". The two calls below must not bring it back or send it.
    EXPECT_FALSE(restarted.queue().job("r1").has_value());
    restarted.adoptOrphans();
    restarted.pump();
    ASSERT_TRUE(test::processEventsUntil([&] { return !restarted.isPumping(); }));
    EXPECT_TRUE(restarted.queue().jobs.empty());
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(store.files().isUploaded("r1", "u1"));
}

TEST_F(UploadServiceTest, AFailedSaveIsReportedAndKeptInMemory)
{
    // Signed out, so enqueue saves the list without starting an upload; the saves are what this
    // test counts.
    token.reset();
    // A file where the app's folder should be: nothing can be written below it.
    test::writeFile(store.root(), "in the way");
    QSignalSpy errors(&uploads(), &UploadService::saveErrorChanged);
    // False means the list could not be saved, not that the ride was refused: the job is still in
    // memory below.
    EXPECT_FALSE(uploads().enqueue("r1", "u1", false));
    ASSERT_TRUE(uploads().saveError().has_value());
    EXPECT_TRUE(uploads().saveError()->startsWith("Couldn't save the upload list: "));
    EXPECT_TRUE(uploads().queue().job("r1").has_value());

    QFile::remove(store.root());
    // A save writes the whole list, so this one also brings r1 to the disk, which is why two jobs
    // are found there. The error has been signalled twice, once on appearing and once on clearing.
    EXPECT_TRUE(uploads().enqueue("r2", "u1", false));
    EXPECT_EQ(uploads().saveError(), std::nullopt);
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(queueOnDisk().jobs.size(), 2u);
}

TEST_F(UploadServiceTest, AdoptingOrphansAddsOnlyFilesWithoutAJob)
{
    writeFIT("r1");
    // Keeps the pump busy with r1 while files are adopted. The 503 keeps r1 in the queue
    // afterwards, so it cannot be mistaken for an orphan.
    StandInAnswer held;
    held.status = 503;
    held.holdUntilReleased = true;
    service.answer("POST", "activities/upload", held);
    uploads().enqueue("r1", "u1", false);
    ASSERT_TRUE(test::processEventsUntil([&] { return service.heldCount() == 1; }));

    writeFIT("r2");
    writeFIT("other", "u2");
    QSignalSpy changes(&uploads(), &UploadService::queueChanged);
    // Of the three files, r1 has a job and "other" belongs to u2 while u1 is signed in, so r2
    // alone is added, with one signal.
    uploads().adoptOrphans();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(uploads().queue().jobs.size(), 2u);
    EXPECT_EQ(uploads().queue().job("r2")->userID, "u1");
    EXPECT_FALSE(uploads().queue().job("other").has_value());

    service.releaseHeld();
    waitForPump();
    // The adopted ride waits for a later pump, as a ride queued in mid-flight does.
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST_F(UploadServiceTest, WithoutASignedInRiderNothingIsSent)
{
    writeFIT("r1");
    // A token that yields no user ID counts as no rider, though the string is there.
    token = QStringLiteral("not-a-token");
    EXPECT_TRUE(uploads().enqueue("r1", "u1", false));
    uploads().adoptOrphans();
    uploads().pump();
    EXPECT_FALSE(uploads().isPumping());
    EXPECT_FALSE(uploads().isTimerArmed());
    EXPECT_EQ(stateOf("r1"), UploadJobState::needsSignIn());
    EXPECT_TRUE(service.requests().empty());
}

TEST(UploadServiceRulesTest, ReadingTheResult)
{
    struct Case {
        QByteArray body;
        std::optional<UploadResult> expected;
    };
    // The link flag must be present and a real boolean, and the activity ID a string; a null
    // workout ID is accepted and read as none. Anything else gives no result instead of a
    // half-filled one.
    const Case cases[] = {
        {R"({"activity_id":"a","matched_workout_id":"w","strava_linked":true})", UploadResult{"a", QStringLiteral("w"), true}},
        {R"({"activity_id":"a","matched_workout_id":null,"strava_linked":false})", UploadResult{"a", std::nullopt, false}},
        {R"({"activity_id":"a"})", std::nullopt},
        {R"({"activity_id":"a","strava_linked":"yes"})", std::nullopt},
        {R"({"activity_id":7,"strava_linked":true})", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UploadService::readResult(c.body), c.expected) << c.body.toStdString();
    // No built-in text exists for a 404 or for a failure without a status. The Rejections test
    // shows what a rider sees for the 404 then: "HTTP 404".
    EXPECT_EQ(UploadService::fallback(std::nullopt), std::nullopt);
    EXPECT_EQ(UploadService::fallback(404), std::nullopt);
}

} // namespace
} // namespace veltrano
