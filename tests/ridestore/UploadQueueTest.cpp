/*
 * Drives an upload queue that behaves as a value: enqueue, record, resumeAfterSignIn and
 * droppingUploaded return a new queue, so results can be compared whole. Times are handed in as
 * plain seconds, which keeps the tests free of a real clock. A job starts out waiting or needing
 * sign-in, record moves it on according to the server's answer, and due picks what may be sent for
 * the signed-in user. The last tests take the queue through its JSON form and back, including
 * input that must be refused.
 */
#include "files/UploadQueue.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

using namespace veltrano;

namespace {

const QString u1 = QStringLiteral("u1");
const QString u2 = QStringLiteral("u2");

UploadJob job(const QString& rideID, std::optional<QString> user, UploadJobState state, Instant notBefore = 0,
              qint64 failures = 0)
{
    UploadJob j;
    j.rideID = rideID;
    // Built before the move below empties user. Ride r1 of u1 gets "u1/r1.fit"; without a user the
    // path is just "r1.fit".
    j.fitFile = (user ? *user + QLatin1Char('/') : QString()) + rideID + QStringLiteral(".fit");
    j.userID = std::move(user);
    j.state = std::move(state);
    j.notBefore = notBefore;
    j.failures = failures;
    return j;
}

// Varies just the matched value, because planCredit and the JSON form depend on whether it is
// present.
UploadResult result(std::optional<QString> matched = std::nullopt)
{
    return UploadResult{QStringLiteral("a1"), std::move(matched), true};
}

} // namespace

TEST(UploadQueue, BackOffDoublesFromThirtySecondsUpToHalfAnHour)
{
    // The delay is 30 s doubled per further failure: six failures give 30 * 32 = 960, and seven
    // would give 1920, which the cap brings to 1800. Zero and negative counts mean no delay. The
    // largest count checks that the doubling does not overflow on the way to the cap.
    const std::pair<qint64, double> cases[] = {
        {-5, 0}, {0, 0}, {1, 30}, {2, 60}, {6, 960}, {7, 1800}, {1000, 1800},
        {std::numeric_limits<qint64>::max(), 1800},
    };
    for (const auto& [failures, seconds] : cases)
        EXPECT_EQ(UploadQueue::delay(failures), seconds) << failures;
}

TEST(UploadQueue, DispositionOfStatusAndCode)
{
    using D = UploadDisposition;
    const std::optional<QString> none;
    const QString terms = QStringLiteral("attestation_required");
    struct Case {
        std::optional<int> status;
        std::optional<QString> code;
        D expected;
    };
    // Without a status, or with one below 200, in the 3xx or 5xx range, or equal to 408 or 429,
    // the job is retried. The code matters for 403 alone and must match exactly, case included:
    // the same code with 503 still means retry, and with 401 it means sign-in.
    const Case cases[] = {
        {std::nullopt, none, D::retry}, {0, none, D::retry},   {-1, none, D::retry},  {199, none, D::retry},
        {302, none, D::retry},          {408, none, D::retry}, {429, none, D::retry}, {500, none, D::retry},
        {503, terms, D::retry},         {200, none, D::done},  {204, none, D::done},  {299, none, D::done},
        {401, terms, D::needsSignIn},   {403, terms, D::needsTerms},
        {400, none, D::rejected},       {403, none, D::rejected},
        {403, QStringLiteral("Attestation_Required"), D::rejected},
        {403, QStringLiteral("other"), D::rejected},
        {404, none, D::rejected},       {409, none, D::rejected}, {413, none, D::rejected}, {499, none, D::rejected},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UploadQueue::disposition(c.status, c.code), c.expected)
            << c.status.value_or(-999) << " " << c.code.value_or(QStringLiteral("-")).toStdString();
}

TEST(UploadQueue, EnqueueCreatesOneJobPerRide)
{
    const UploadQueue empty;
    // The two users are the ride's owner and whoever is signed in. As they agree here, the job
    // starts as waiting and is due from the time passed in, 100.
    const UploadQueue q = empty.enqueue(QStringLiteral("r1"), QStringLiteral("u1/r1.fit"), u1, u1, 100, false);
    ASSERT_EQ(q.jobs.size(), 1u);
    const UploadJob expected{QStringLiteral("r1"), QStringLiteral("u1/r1.fit"), u1, 0, 100,
                             UploadJobState::waiting(false), std::nullopt};
    EXPECT_EQ(q.jobs[0], expected);
    // An extra flag of false is stored as no value, so its key is left out of the JSON; true is
    // stored, as the loop below checks.
    EXPECT_FALSE(q.toJson().contains("\"extra\""));
    EXPECT_TRUE(empty.jobs.empty()) << "the receiver stays as it was";

    // Signed out, or another rider signed in: the job waits for its owner.
    for (const std::optional<QString>& signedIn : {std::optional<QString>(), std::optional<QString>(u2)}) {
        const UploadQueue other = empty.enqueue(QStringLiteral("r1"), QStringLiteral("u1/r1.fit"), u1, signedIn, 5, true);
        EXPECT_EQ(other.jobs[0].state, UploadJobState::needsSignIn());
        EXPECT_EQ(other.jobs[0].extra, true);
    }

    // A ride that has a job of any state or user is not added again.
    for (const UploadJobState& state : {UploadJobState::rejected(QStringLiteral("no")), UploadJobState::uploaded(result())}) {
        // The held job belongs to u2 while the new request is for u1, so the ride ID alone decides
        // what counts as a duplicate.
        const UploadQueue held({job(QStringLiteral("r1"), u2, state)});
        EXPECT_EQ(held.enqueue(QStringLiteral("r1"), QStringLiteral("u1/r1.fit"), u1, u1, 100, true), held);
    }
}

TEST(UploadQueue, RecordAppliesTheAnswerToTheJob)
{
    const Instant now = 1000;
    const std::optional<QString> none;
    const std::optional<UploadResult> noResult;
    const auto waiting = UploadJobState::waiting(false);
    struct Case {
        const char* name;
        std::optional<int> status;
        std::optional<QString> code;
        std::optional<UploadResult> result;
        std::optional<QString> message;
        UploadJobState state;
        bool backOff;
    };
    // The flag in waiting is true when no answer came and false when the server did answer. A
    // result is used just with a 2xx status: the 503 and 401 rows carry one that is ignored, and a
    // 2xx without one is treated as a failure to retry. A rejection without a message gets "HTTP"
    // and the status as its text.
    const Case cases[] = {
        {"no answer", std::nullopt, none, result(), QStringLiteral("m"), UploadJobState::waiting(true), true},
        {"2xx with result", 201, none, result(), none, UploadJobState::uploaded(result()), false},
        {"2xx without result", 200, none, noResult, none, waiting, true},
        {"401", 401, none, result(), none, UploadJobState::needsSignIn(), false},
        {"403 terms", 403, UploadQueue::attestationRequired, noResult, none, UploadJobState::needsTerms(), true},
        {"408", 408, none, noResult, none, waiting, true},
        {"429", 429, none, noResult, none, waiting, true},
        {"404 without message", 404, none, noResult, none, UploadJobState::rejected(QStringLiteral("HTTP 404")), false},
        {"409 with message", 409, none, noResult, QStringLiteral("dup"), UploadJobState::rejected(QStringLiteral("dup")), false},
        {"empty message kept", 400, none, noResult, QString(), UploadJobState::rejected(QString()), false},
        {"403 other code", 403, QStringLiteral("x"), noResult, none, UploadJobState::rejected(QStringLiteral("HTTP 403")), false},
        {"503", 503, none, result(), none, waiting, true},
        {"302", 302, none, noResult, none, waiting, true},
    };
    for (const Case& c : cases) {
        // The previous state plays no part: start from a rejected job with two failures.
        const UploadQueue before({job(QStringLiteral("r0"), u1, waiting, 5),
                                  job(QStringLiteral("r1"), u1, UploadJobState::rejected(QStringLiteral("old")), 50, 2)});
        const UploadQueue after = before.record(QStringLiteral("r1"), c.status, c.code, c.result, c.message, now);
        SCOPED_TRACE(c.name);
        // The neighbouring job must come through untouched, which shows that record finds its job
        // by ride ID and not by position.
        EXPECT_EQ(after.jobs[0], before.jobs[0]);
        EXPECT_EQ(after.jobs[1].state, c.state);
        EXPECT_EQ(after.jobs[1].failures, c.backOff ? 3 : 2);
        // A back-off takes the count from 2 to 3, and delay(3) is 120, so the job is next due at
        // 1120. Otherwise both the count and the old time of 50 stay.
        EXPECT_EQ(after.jobs[1].notBefore, c.backOff ? now + 120 : 50);
    }

    const UploadQueue q({job(QStringLiteral("r1"), u1, waiting)});
    EXPECT_EQ(q.record(QStringLiteral("zz"), 500, none, noResult, none, now), q) << "unknown ride";
}

TEST(UploadQueue, RepeatedFailuresAndSignInSequence)
{
    const std::optional<QString> none;
    UploadQueue q({job(QStringLiteral("r1"), u1, UploadJobState::waiting(false), 0)});
    q = q.record(QStringLiteral("r1"), std::nullopt, none, std::nullopt, none, 100);
    q = q.record(QStringLiteral("r1"), std::nullopt, none, std::nullopt, none, 200);
    EXPECT_EQ(q.jobs[0].failures, 2);
    // The wait runs from the time of the latest failure: the first sets 100 + 30 = 130, the second
    // 200 + 60 = 260.
    EXPECT_EQ(q.jobs[0].notBefore, 260);
    EXPECT_EQ(q.jobs[0].state, UploadJobState::waiting(true));
    q = q.record(QStringLiteral("r1"), 503, none, std::nullopt, none, 300);
    EXPECT_EQ(q.jobs[0].state, UploadJobState::waiting(false));

    // 401 keeps the back-off; sign-in makes the job due at once, failures kept.
    q = q.record(QStringLiteral("r1"), 401, none, std::nullopt, none, 400);
    EXPECT_EQ(q.jobs[0].notBefore, 300 + 120);
    // A job that needs sign-in is not due however late it is; its time of 420 has long passed at
    // 10000.
    EXPECT_TRUE(q.due(10000, u1).empty());
    // With nobody signed in, or another rider, the queue comes back equal to what it was, so one
    // rider's sign-in cannot release another's jobs.
    EXPECT_EQ(q.resumeAfterSignIn(350, std::nullopt), q);
    EXPECT_EQ(q.resumeAfterSignIn(350, u2), q);
    const UploadQueue resumed = q.resumeAfterSignIn(350, u1);
    EXPECT_EQ(resumed.jobs[0].state, UploadJobState::waiting(false));
    EXPECT_EQ(resumed.jobs[0].notBefore, 350);
    EXPECT_EQ(resumed.jobs[0].failures, 3);
    // A job is due at exactly its notBefore, not just after it.
    EXPECT_EQ(resumed.due(350, u1).size(), 1u);
}

TEST(UploadQueue, SelectionsAndCountsAreScopedToTheUser)
{
    // Three u1 jobs that must not be sent carry the early time 10, so a selection that ignored the
    // state would show up in both due and nextAttempt.
    const UploadQueue q({
        job(QStringLiteral("w"), u1, UploadJobState::waiting(true), 100),
        job(QStringLiteral("t"), u1, UploadJobState::needsTerms(), 50),
        job(QStringLiteral("s"), u1, UploadJobState::needsSignIn(), 10),
        job(QStringLiteral("x"), u1, UploadJobState::rejected(QStringLiteral("no")), 10),
        job(QStringLiteral("d"), u1, UploadJobState::uploaded(result()), 10),
        job(QStringLiteral("o"), u2, UploadJobState::waiting(false), 10),
        job(QStringLiteral("n"), std::nullopt, UploadJobState::waiting(false), 10),
    });
    struct Case {
        std::optional<QString> user;
        Instant now;
        QStringList due;
        std::optional<Instant> next;
        int signIn;
        int unsent;
    };
    // For u1, due keeps queue order, "w" before "t", although "t" has the earlier time. The next
    // attempt is the smaller of 100 and 50 whatever the current time, even once it has passed.
    // Unsent counts w, t, s and x, leaving out the uploaded d. Being signed out selects nothing,
    // not even job "n", which has no user itself.
    const Case cases[] = {
        {u1, 100, {QStringLiteral("w"), QStringLiteral("t")}, 50, 1, 4},
        {u1, 99.5, {QStringLiteral("t")}, 50, 1, 4},
        {u1, 10, {}, 50, 1, 4},
        {u2, 1e9, {QStringLiteral("o")}, 10, 0, 1},
        {std::nullopt, 1e9, {}, std::nullopt, 0, 0},
        {QStringLiteral("nobody"), 1e9, {}, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.value_or(QStringLiteral("(none)")).toStdString() + " at " + std::to_string(c.now));
        QStringList due;
        for (const UploadJob& j : q.due(c.now, c.user))
            due.append(j.rideID);
        EXPECT_EQ(due, c.due);
        EXPECT_EQ(q.nextAttempt(c.user), c.next);
        EXPECT_EQ(q.needsSignInCount(c.user), c.signIn);
        EXPECT_EQ(q.unsentCount(c.user), c.unsent);
    }

    // Lookup by ride ID is not scoped to a user, unlike the selections above.
    EXPECT_EQ(q.job(QStringLiteral("n"))->userID, std::nullopt);
    EXPECT_EQ(q.job(QStringLiteral("zz")), std::nullopt);
    // An orphan is a ride ID without a job of any state or user, so "d" and "n" are not orphans.
    // Duplicates in the input are kept, in order.
    EXPECT_EQ(q.orphans({QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("n"), QStringLiteral("a"),
                         QStringLiteral("x")}),
              (QStringList{QStringLiteral("a"), QStringLiteral("a")}));
}

TEST(UploadQueue, DroppingUploadedKeepsJobsWhoseFileWasNotMoved)
{
    const UploadQueue q({
        job(QStringLiteral("a"), u1, UploadJobState::uploaded(result())),
        job(QStringLiteral("b"), u1, UploadJobState::waiting(false)),
        job(QStringLiteral("c"), u1, UploadJobState::uploaded(result())),
    });
    // The callback tells whether the uploaded job's file was moved. Even when it says yes to
    // everything, the waiting job "b" stays, as its state rules it out.
    const UploadQueue all = q.droppingUploaded([](const UploadJob&) { return true; });
    ASSERT_EQ(all.jobs.size(), 1u);
    EXPECT_EQ(all.jobs[0].rideID, QStringLiteral("b"));
    // Job "c" is uploaded but its file was not moved, so it stays in the queue behind "b".
    const UploadQueue some = q.droppingUploaded([](const UploadJob& j) { return j.rideID == QStringLiteral("a"); });
    ASSERT_EQ(some.jobs.size(), 2u);
    EXPECT_EQ(some.jobs[1].rideID, QStringLiteral("c"));
}

TEST(UploadQueue, PlanCredit)
{
    using S = UploadJobState;
    // Once uploaded, the result decides: a matched workout counts even if the ride was flagged
    // extra, and an unmatched one is extra even if it was not. In any other state shown, or with
    // no job, the flag chooses between extra and pending.
    EXPECT_EQ(planCredit(false, std::nullopt), PlanCredit::pending);
    EXPECT_EQ(planCredit(true, std::nullopt), PlanCredit::extra);
    EXPECT_EQ(planCredit(false, S::uploaded(result(QStringLiteral("w1")))), PlanCredit::counts);
    EXPECT_EQ(planCredit(true, S::uploaded(result(QStringLiteral("w1")))), PlanCredit::counts);
    EXPECT_EQ(planCredit(false, S::uploaded(result())), PlanCredit::extra);
    EXPECT_EQ(planCredit(false, S::rejected(QStringLiteral("no"))), PlanCredit::pending);
    EXPECT_EQ(planCredit(true, S::needsTerms()), PlanCredit::extra);
}

TEST(UploadQueue, EveryStateRoundTripsThroughJson)
{
    UploadJob extra = job(QStringLiteral("r6"), u1, UploadJobState::waiting(false), 725760000.5, 4);
    extra.extra = true;
    // The values are picked to be awkward to write: a fraction, 0.1, a huge negative time, a
    // missing user, a set extra flag, and text with quotes, a backslash and control characters.
    // The comparison is exact, so numbers must survive without rounding.
    const UploadQueue q({
        job(QStringLiteral("r1"), u1, UploadJobState::waiting(true), 725760000),
        job(QStringLiteral("r2"), u1, UploadJobState::needsSignIn()),
        job(QStringLiteral("r3"), u2, UploadJobState::needsTerms()),
        job(QStringLiteral("r4"), u1, UploadJobState::rejected(QStringLiteral("Too \"big\" ü \\ \n\t\x01 €")), 0.1),
        job(QStringLiteral("r8"), u1, UploadJobState::waiting(false), -1e300, 1000000),
        job(QStringLiteral("r5"), u1, UploadJobState::uploaded(result(QStringLiteral("w1")))),
        job(QStringLiteral("r7"), std::nullopt, UploadJobState::uploaded(result())),
        extra,
    });
    const auto back = UploadQueue::fromJson(q.toJson());
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(*back, q);

    // Pins the exact bytes, not just the meaning: key order, no spaces, a whole number of seconds
    // without a decimal point, and no key for the absent match or extra flag.
    const QByteArray text = UploadQueue({job(QStringLiteral("r1"), u1, UploadJobState::uploaded(result()), 725760000)}).toJson();
    EXPECT_EQ(text, QByteArray(R"({"jobs":[{"rideID":"r1","fitFile":"u1/r1.fit","userID":"u1","failures":0,"notBefore":725760000,)"
                               R"("state":{"uploaded":{"_0":{"activityId":"a1","stravaLinked":true}}}}]})"));
}

TEST(UploadQueue, JsonThatDoesNotReadAsAQueueFails)
{
    // This job also shows what a reader must tolerate: userID may be missing, and the unknown key
    // "x" is ignored.
    const QByteArray good = R"({"rideID":"r","fitFile":"f","failures":0,"notBefore":1,"state":{"needsTerms":{}},"x":1})";
    ASSERT_TRUE(UploadQueue::fromJson("{\"jobs\":[" + good + "]}").ok());
    EXPECT_TRUE(UploadQueue::fromJson("{\"jobs\":[],\"other\":1}").ok());
    // A key a later version may add to a state object leaves the list readable.
    const auto noted = UploadQueue::fromJson(
        R"({"jobs":[{"rideID":"r","fitFile":"f","failures":0,"notBefore":1,"state":{"needsTerms":{},"note":1}},)"
        R"({"rideID":"s","fitFile":"g","failures":0,"notBefore":1,"state":{"at":2,"rejected":{"message":"m","code":3}}}]})");
    ASSERT_TRUE(noted.ok()) << noted.error().toStdString();
    EXPECT_EQ(noted->jobs.at(0).state, UploadJobState::needsTerms());
    EXPECT_EQ(noted->jobs.at(1).state, UploadJobState::rejected(QStringLiteral("m")));
    // A state needs exactly one known key, so none, two, or an unknown one such as "paused" fails,
    // with or without extra keys beside it. The payload must be complete too: waiting needs its
    // flag and uploaded its stravaLinked. A fractional failure count or a missing rideID also
    // fails the read.
    const QByteArray bad[] = {
        "[]",
        "{}",
        "not json",
        R"({"jobs":[{"rideID":"r","fitFile":"f","failures":0,"notBefore":1,"state":{"needsTerms":{},"needsSignIn":{}}}]})",
        R"({"jobs":[{"rideID":"r","fitFile":"f","failures":0,"notBefore":1,"state":{}}]})",
        R"({"jobs":[{"rideID":"r","fitFile":"f","failures":0,"notBefore":1,"state":{"note":1}}]})",
        R"({"jobs":[{"rideID":"r","fitFile":"f","failures":0,"notBefore":1,"state":{"rejected":{"message":"m"},"uploaded":{},"note":1}}]})",
        R"({"jobs":[{"rideID":"r","fitFile":"f","failures":0,"notBefore":1,"state":{"paused":{}}}]})",
        R"({"jobs":[{"rideID":"r","fitFile":"f","failures":0,"notBefore":1,"state":{"waiting":{}}}]})",
        R"({"jobs":[{"rideID":"r","fitFile":"f","failures":0,"notBefore":1,"state":{"uploaded":{"_0":{"activityId":"a"}}}}]})",
        R"({"jobs":[{"rideID":"r","fitFile":"f","failures":0.5,"notBefore":1,"state":{"needsTerms":{}}}]})",
        R"({"jobs":[{"fitFile":"f","failures":0,"notBefore":1,"state":{"needsTerms":{}}}]})",
    };
    for (const QByteArray& bytes : bad)
        EXPECT_FALSE(UploadQueue::fromJson(bytes).ok()) << bytes.toStdString();
}

// A text read from the file may hold a surrogate without its partner; it has
// no UTF-8 form, and the queue must still write it back as it was read.
TEST(UploadQueue, LoneSurrogatesRoundTripThroughJson)
{
    const auto read = UploadQueue::fromJson(
        R"({"jobs":[{"rideID":"r\ud800","fitFile":"u1/\udc00x.fit","failures":0,"notBefore":0,)"
        R"("state":{"rejected":{"message":"a\udbff\udfffb\ud800"}}}]})");
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    ASSERT_EQ(read->jobs.size(), 1u);
    EXPECT_EQ(read->jobs[0].rideID, QStringLiteral("r") + QChar(0xD800));

    const auto back = UploadQueue::fromJson(read->toJson());
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(*back, *read);
    // The pair is written as the four UTF-8 bytes of U+10FFFF, while the lone half goes out as an
    // escape. The literal is split before "b" because b is a hex digit and would otherwise be read
    // as part of \xBF.
    EXPECT_TRUE(read->toJson().contains("\"a\xF4\x8F\xBF\xBF" "b\\ud800\"")) << read->toJson().toStdString();
}
