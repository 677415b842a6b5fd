/*
 * Drives the control point queue through enqueues, replies, timeouts and write errors, with time
 * passed in as plain numbers so that no clock or device is needed. The operations enqueue,
 * responded, checkTimeout and writeFailed each return a Step: the next queue, the command to write
 * now, if there is one, and the outcome of the request that just ended. The queue they are called
 * on stays as it was, so a test can branch several ways from one state. The wire format of
 * commands and replies and the action for each failure are checked first.
 */
#include "BlePrinters.h"
#include "TestHelpers.h"
#include "ble/ControlPoint.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace veltrano;

namespace {

using Cmd = TrainerCommand;
using Outcome = ControlPointQueue::Outcome;
using Action = ControlFailure::Action;
using Commands = std::vector<TrainerCommand>;

using veltrano::test::bytes;

// A queue with `inFlight` written at time 0 and `waiting` pending behind it.
ControlPointQueue queueWith(const TrainerCommand& inFlight, const Commands& waiting = {})
{
    // An idle queue sends the first command at once, so this one lands in flight with a sent time
    // of 0, from which the timeout tests count.
    auto step = ControlPointQueue().enqueue({inFlight}, 0);
    EXPECT_EQ(step.command, inFlight);
    // Enqueued one by one so that no waiting command supersedes another.
    ControlPointQueue queue = step.queue;
    for (const auto& command : waiting)
        queue = queue.enqueue({command}, 0).queue;
    // Holds only if `waiting` has at most one target-like command, because a later one replaces an
    // earlier one still pending.
    EXPECT_EQ(queue.pending(), waiting);
    return queue;
}

// Feeds raw reply bytes through the real parser, so the queue sees the op code and result code
// just as parsed. `value` must be a well-formed response, as the parsed result is dereferenced
// right after the check.
ControlPointQueue::Step reply(const ControlPointQueue& queue, std::initializer_list<int> value, Instant now = 1)
{
    const auto response = FTMSControl::parseResponse(bytes(value));
    EXPECT_TRUE(response);
    return queue.responded(response->requestOpCode, response->resultCode, now);
}

} // namespace

TEST(TrainerCommand, WireBytes)
{
    struct Case {
        TrainerCommand command;
        QByteArray bytes;
        // True for commands that replace one another while pending. Stop and reset belong here as
        // well, so an older power target cannot go out after a newer stop.
        bool targetLike;
    };
    // Watts travel as a signed 16-bit number, low byte first, and are clamped to its range: 40000
    // goes out as 32767 (FF 7F) and -40000 as -32768 (00 80). Plain truncation would turn 40000
    // into -25536, a target with the wrong sign.
    const Case cases[] = {
        {Cmd::setPower(250), bytes({0x05, 0xFA, 0x00}), true},
        {Cmd::setPower(40000), bytes({0x05, 0xFF, 0x7F}), true},
        {Cmd::setPower(-5), bytes({0x05, 0xFB, 0xFF}), true},
        {Cmd::setPower(-40000), bytes({0x05, 0x00, 0x80}), true},
        {Cmd::setResistance(10), bytes({0x04, 0x0A}), true},
        {Cmd::requestControl(), bytes({0x00}), false},
        {Cmd::start(), bytes({0x07}), false},
        {Cmd::stop(), bytes({0x08, 0x01}), true},
        {Cmd::reset(), bytes({0x01}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.command.bytes(), c.bytes) << testing::PrintToString(c.command);
        // The first byte written is the op code that the reply repeats, which is how a reply finds
        // its request.
        EXPECT_EQ(c.command.opCode(), uint8_t(c.bytes[0])) << testing::PrintToString(c.command);
        EXPECT_EQ(c.command.isTargetLike(), c.targetLike) << testing::PrintToString(c.command);
    }
    EXPECT_EQ(Cmd::release(), Cmd::setResistance(10));
    EXPECT_NE(Cmd::setPower(200), Cmd::setPower(201));
    // Both carry the number 10, so equality has to compare the kind as well as the value.
    EXPECT_NE(Cmd::setPower(10), Cmd::setResistance(10));
}

TEST(FTMSControl, ParsesOnlyResponses)
{
    EXPECT_EQ(FTMSControl::parseResponse(bytes({0x80, 0x05, 0x01})), (FTMSControl::Response{0x05, 0x01}));
    // Bytes after the result code are ignored, and a refusal still parses; only isSuccess tells it
    // from an accepted request.
    EXPECT_EQ(FTMSControl::parseResponse(bytes({0x80, 0x00, 0x04, 0x99, 0x99})), (FTMSControl::Response{0x00, 0x04}));
    EXPECT_TRUE(FTMSControl::parseResponse(bytes({0x80, 0x05, 0x01}))->isSuccess());
    EXPECT_FALSE(FTMSControl::parseResponse(bytes({0x80, 0x05, 0x03}))->isSuccess());
    // A reply needs three bytes, and the first must be 0x80. Anything else is no response at all
    // rather than a failed one.
    EXPECT_EQ(FTMSControl::parseResponse(bytes({0x80, 0x05})), std::nullopt);
    EXPECT_EQ(FTMSControl::parseResponse(bytes({0x05, 0x05, 0x01})), std::nullopt);
    EXPECT_EQ(FTMSControl::parseResponse(QByteArray()), std::nullopt);
}

TEST(ControlFailure, ActionForEachFailureAndCommand)
{
    struct Case {
        ControlFailure failure;
        TrainerCommand command;
        Action action;
    };
    // Timeouts and write errors ask for a retry. For refusals the code and the command decide
    // together: code 5 means retry, except for requestControl, where a refusal is final. Other
    // codes depend on what was refused: a power target, one of the commands that release the
    // trainer (resistance, stop, reset), or start, whose refusal is ignored.
    const Case cases[] = {
        {ControlFailure::timedOut(), Cmd::requestControl(), Action::retry},
        {ControlFailure::writeError(), Cmd::setPower(200), Action::retry},
        {ControlFailure::refused(5), Cmd::requestControl(), Action::denied},
        {ControlFailure::refused(4), Cmd::requestControl(), Action::denied},
        {ControlFailure::refused(5), Cmd::setPower(200), Action::retry},
        {ControlFailure::refused(5), Cmd::start(), Action::retry},
        {ControlFailure::refused(3), Cmd::setPower(200), Action::targetRefused},
        {ControlFailure::refused(3), Cmd::setResistance(10), Action::releaseRefused},
        {ControlFailure::refused(2), Cmd::stop(), Action::releaseRefused},
        {ControlFailure::refused(2), Cmd::reset(), Action::releaseRefused},
        {ControlFailure::refused(3), Cmd::start(), Action::ignore},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.failure.action(c.command), c.action)
            << testing::PrintToString(c.failure) << " of " << testing::PrintToString(c.command);
}

TEST(ControlPointQueue, EnqueueWritesOneAndSupersedesOlderTargets)
{
    // Only the first command of the batch is written; the others wait, because one request may be
    // in flight at a time.
    auto step = ControlPointQueue().enqueue({Cmd::requestControl(), Cmd::start(), Cmd::setPower(150)}, 7);
    EXPECT_EQ(step.command, Cmd::requestControl());
    EXPECT_EQ(step.queue.inFlight(), Cmd::requestControl());
    EXPECT_EQ(step.queue.sentAt(), 7.0);
    EXPECT_EQ(step.queue.pending(), (Commands{Cmd::start(), Cmd::setPower(150)}));
    EXPECT_TRUE(step.queue.hasPendingTarget());
    EXPECT_FALSE(step.queue.isIdle());

    // A newer target replaces the pending one; the request in flight is untouched.
    auto queue = queueWith(Cmd::requestControl(), {Cmd::start(), Cmd::setPower(190)});
    step = queue.enqueue({Cmd::setPower(200)}, 2);
    // No command to write, since the request in flight has not been answered, and its sent time
    // stays 0 so that enqueuing cannot postpone its timeout.
    EXPECT_EQ(step.command, std::nullopt);
    EXPECT_EQ(step.queue.inFlight(), Cmd::requestControl());
    EXPECT_EQ(step.queue.sentAt(), 0.0);
    EXPECT_EQ(step.queue.pending(), (Commands{Cmd::start(), Cmd::setPower(200)}));

    // Any target-like command supersedes any other.
    queue = queueWith(Cmd::requestControl(), {Cmd::setResistance(10)});
    // Kind does not matter here: the stop takes the place of the resistance target.
    EXPECT_EQ(queue.enqueue({Cmd::stop()}, 1).queue.pending(), (Commands{Cmd::stop()}));
    // Within one batch too: only the last target survives.
    EXPECT_EQ(queue.enqueue({Cmd::setPower(100), Cmd::start(), Cmd::setPower(120)}, 1).queue.pending(),
              (Commands{Cmd::start(), Cmd::setPower(120)}));
}

TEST(ControlPointQueue, RepliesMatchTheRequestInFlight)
{
    const auto queue = queueWith(Cmd::setPower(200), {Cmd::start()});

    // Op code 0x05 matches the setPower in flight, so it succeeds and start goes out in the same
    // step. The sent time becomes the time of the reply, 1.5, which gives start a full timeout of
    // its own.
    auto step = reply(queue, {0x80, 0x05, 0x01}, 1.5);
    EXPECT_EQ(step.outcome, Outcome::succeeded(Cmd::setPower(200)));
    EXPECT_EQ(step.command, Cmd::start());
    EXPECT_EQ(step.queue.inFlight(), Cmd::start());
    EXPECT_EQ(step.queue.sentAt(), 1.5);

    step = reply(step.queue, {0x80, 0x07, 0x01}, 2);
    EXPECT_EQ(step.command, std::nullopt);
    EXPECT_TRUE(step.queue.isIdle());
    // An idle queue has no sent time, so there is nothing for a timeout to measure.
    EXPECT_EQ(step.queue.sentAt(), std::nullopt);

    // A stray reply changes nothing, nor does one with nothing in flight.
    step = reply(queue, {0x80, 0x07, 0x01});
    EXPECT_EQ(step.outcome, Outcome::none());
    EXPECT_EQ(step.queue, queue);
    EXPECT_EQ(step.command, std::nullopt);
    EXPECT_EQ(reply(ControlPointQueue(), {0x80, 0x05, 0x01}).outcome, Outcome::none());
}

TEST(ControlPointQueue, RefusedControlClearsEverything)
{
    // Without control the pending target could not be carried out, so it is dropped along with the
    // request and nothing is written.
    const auto step = reply(queueWith(Cmd::requestControl(), {Cmd::setPower(200)}), {0x80, 0x00, 0x04});
    EXPECT_EQ(step.outcome, Outcome::failed(Cmd::requestControl(), ControlFailure::refused(4)));
    EXPECT_EQ(step.command, std::nullopt);
    EXPECT_TRUE(step.queue.isIdle());
    EXPECT_EQ(step.outcome.failure()->action(*step.outcome.command()), Action::denied);
}

TEST(ControlPointQueue, ControlNotPermittedRetriesTheTargetUnderNewControl)
{
    // Result code 5 leads to a fresh control request, and the refused target waits behind it. The
    // failure is still reported as an outcome even though the queue is already recovering.
    auto step = reply(queueWith(Cmd::setPower(200)), {0x80, 0x05, 0x05}, 4);
    EXPECT_EQ(step.outcome, Outcome::failed(Cmd::setPower(200), ControlFailure::refused(5)));
    EXPECT_EQ(step.command, Cmd::requestControl());
    EXPECT_EQ(step.queue.sentAt(), 4.0);
    EXPECT_EQ(step.queue.pending(), (Commands{Cmd::setPower(200)}));

    // The newest pending target wins over the failed one; start is discarded.
    step = reply(queueWith(Cmd::setPower(200), {Cmd::start(), Cmd::setPower(220)}), {0x80, 0x05, 0x05});
    EXPECT_EQ(step.command, Cmd::requestControl());
    EXPECT_EQ(step.queue.pending(), (Commands{Cmd::setPower(220)}));
}

TEST(ControlPointQueue, OtherRefusalsDropOnlyThatCommand)
{
    // Code 3 concerns the command itself, so sending it again would not help: it is dropped
    // without a new control request.
    auto step = reply(queueWith(Cmd::setPower(200)), {0x80, 0x05, 0x03});
    EXPECT_EQ(step.outcome, Outcome::failed(Cmd::setPower(200), ControlFailure::refused(3)));
    EXPECT_EQ(step.command, std::nullopt);
    EXPECT_TRUE(step.queue.isIdle());

    // The refused resistance target goes, while start and the pending power target keep their
    // order and carry on.
    step = reply(queueWith(Cmd::setResistance(10), {Cmd::start(), Cmd::setPower(180)}), {0x80, 0x04, 0x03});
    EXPECT_EQ(step.command, Cmd::start());
    EXPECT_EQ(step.queue.pending(), (Commands{Cmd::setPower(180)}));
}

TEST(ControlPointQueue, TimeOutIsInclusiveAndRetriesOnlyTheTarget)
{
    // The start goes in flight at time 0 and the limit is 3 seconds, so 2.9 leaves the queue
    // unchanged and exactly 3.0 fails it.
    const auto queue = queueWith(Cmd::start(), {Cmd::setPower(180)});
    auto step = queue.checkTimeout(2.9);
    EXPECT_EQ(step.outcome, Outcome::none());
    EXPECT_EQ(step.queue, queue);

    step = queue.checkTimeout(3.0);
    EXPECT_EQ(step.outcome, Outcome::failed(Cmd::start(), ControlFailure::timedOut()));
    // The start that timed out is not sent again; only the pending target survives, behind a new
    // control request.
    EXPECT_EQ(step.command, Cmd::requestControl());
    EXPECT_EQ(step.queue.pending(), (Commands{Cmd::setPower(180)}));

    // Nothing to retry: the queue falls idle.
    step = queueWith(Cmd::requestControl()).checkTimeout(5);
    EXPECT_EQ(step.outcome, Outcome::failed(Cmd::requestControl(), ControlFailure::timedOut()));
    EXPECT_EQ(step.command, std::nullopt);
    EXPECT_TRUE(step.queue.isIdle());

    // However late it is, a queue with nothing in flight cannot time out.
    EXPECT_EQ(ControlPointQueue().checkTimeout(100).outcome, Outcome::none());
}

TEST(ControlPointQueue, WriteErrorRetriesLikeATimeOut)
{
    // Fails at once, without waiting for the 3 seconds. The failed target is kept for the retry,
    // and the pending start is discarded.
    auto step = queueWith(Cmd::setPower(150), {Cmd::start()}).writeFailed(1);
    EXPECT_EQ(step.outcome, Outcome::failed(Cmd::setPower(150), ControlFailure::writeError()));
    EXPECT_EQ(step.command, Cmd::requestControl());
    EXPECT_EQ(step.queue.pending(), (Commands{Cmd::setPower(150)}));
    EXPECT_EQ(ControlPointQueue().writeFailed(1).outcome, Outcome::none());
}

TEST(ControlPointQueue, GivesUpOnTheFourthConsecutiveFailure)
{
    // Every failure counts, refusals included; only a success resets the count.
    auto runFailures = [](ControlPointQueue queue, int count, Instant& now) {
        ControlPointQueue::Step step{queue, std::nullopt, Outcome::none()};
        for (int i = 0; i < count; ++i) {
            now += 3;
            step = step.queue.checkTimeout(now);
            EXPECT_EQ(step.outcome.kind(), Outcome::Kind::failed);
        }
        return step;
    };

    Instant now = 0;
    // Failures fall at 3, 6 and 9. The first is the setPower, the next two are the control
    // requests sent to recover it, and the target stays pending throughout.
    auto step = runFailures(queueWith(Cmd::setPower(200)), 3, now);
    EXPECT_EQ(step.command, Cmd::requestControl()); // third failure: still retried
    EXPECT_EQ(step.queue.pending(), (Commands{Cmd::setPower(200)}));

    // The fourth failure, at 12, drops the target too and leaves the queue idle. The result is
    // kept apart so that `step` still holds the state after three failures for the next branch.
    auto fourth = step.queue.checkTimeout(now + 3);
    EXPECT_EQ(fourth.outcome, Outcome::failed(Cmd::requestControl(), ControlFailure::timedOut()));
    EXPECT_EQ(fourth.command, std::nullopt);
    EXPECT_TRUE(fourth.queue.isIdle());

    // A success in between starts the count again.
    step = reply(step.queue, {0x80, 0x00, 0x01}, now + 1); // requestControl accepted; setPower goes out
    EXPECT_EQ(step.command, Cmd::setPower(200));
    now += 1;
    // The setPower went out at 10, so these failures fall at 13, 16 and 19. Had the earlier three
    // still counted, the first of them would already have ended the retries.
    step = runFailures(step.queue, 3, now);
    EXPECT_EQ(step.command, Cmd::requestControl());
    EXPECT_EQ(step.queue.pending(), (Commands{Cmd::setPower(200)}));

    // A refusal (not code 5) counts towards the limit as well.
    now = 1;
    auto refused = reply(queueWith(Cmd::setPower(200), {Cmd::setPower(210)}), {0x80, 0x05, 0x03});
    EXPECT_EQ(refused.command, Cmd::setPower(210));
    // The refusal is failure one and the two timeouts, at 4 and 7, are two and three, so the
    // target is still being retried. The next, at 10, is the fourth and nothing more is written.
    step = runFailures(refused.queue, 2, now);
    EXPECT_EQ(step.queue.pending(), (Commands{Cmd::setPower(210)}));
    EXPECT_EQ(step.queue.checkTimeout(now + 3).command, std::nullopt);
}
