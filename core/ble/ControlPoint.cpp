/*
 * Encodes trainer commands as control-point bytes, decodes the replies and decides which command
 * is written next. Each public queue operation is const: it returns a Step holding a queue, the
 * command to write, if any, and the outcome of the request that was in flight. Adding commands and
 * settling the one in flight both end in sendNext, which moves the front command into flight only
 * when that place is free. Write errors, time-outs and refusals share one path, failed, which
 * drops, keeps or rebuilds the waiting commands.
 */
#include "ble/ControlPoint.h"

#include <algorithm>

namespace veltrano {

// ---- TrainerCommand

bool TrainerCommand::isTargetLike() const
{
    // TrainerCommand::release() is a setResistance, so handing the trainer back also replaces
    // older waiting targets.
    switch (m_kind) {
    case Kind::setPower:
    case Kind::setResistance:
    case Kind::stop:
    case Kind::reset:
        return true;
    case Kind::requestControl:
    case Kind::start:
        return false;
    }
    return false;
}

QByteArray TrainerCommand::bytes() const
{
    switch (m_kind) {
    case Kind::setPower:
        return FTMSControl::setTargetPower(m_value);
    case Kind::setResistance:
        // The value came from a uint8_t in the factory, so narrowing it back loses nothing.
        return FTMSControl::setTargetResistance(uint8_t(m_value));
    case Kind::requestControl:
        return FTMSControl::requestControl();
    case Kind::start:
        return FTMSControl::startOrResume();
    case Kind::stop:
        return FTMSControl::stop();
    case Kind::reset:
        return FTMSControl::reset();
    }
    return {};
}

uint8_t TrainerCommand::opCode() const
{
    // Taking the opcode from the encoded bytes keeps it in step with what is written, which
    // responded relies on to match replies.
    const QByteArray encoded = bytes();
    return encoded.isEmpty() ? 0 : uint8_t(encoded[0]);
}

// ---- FTMSControl

namespace FTMSControl {

const QByteArray& requestControl()
{
    // The explicit length matters: read as a C string, a lone zero byte would give an empty array.
    static const QByteArray bytes("\x00", 1);
    return bytes;
}

const QByteArray& startOrResume()
{
    static const QByteArray bytes("\x07", 1);
    return bytes;
}

const QByteArray& reset()
{
    static const QByteArray bytes("\x01", 1);
    return bytes;
}

const QByteArray& stop()
{
    static const QByteArray bytes("\x08\x01", 2); // stop or pause, parameter 1 = stop
    return bytes;
}

QByteArray setTargetPower(int watts)
{
    // Clamping comes first because narrowing alone would wrap large values. The unsigned form then
    // splits into low byte and high byte: -10 becomes 0xFFF6 and is sent as F6 FF.
    const auto value = uint16_t(int16_t(std::clamp(watts, -32768, 32767)));
    QByteArray bytes(3, '\0');
    bytes[0] = char(0x05);
    bytes[1] = char(value & 0xFF);
    bytes[2] = char(value >> 8);
    return bytes;
}

QByteArray setTargetResistance(uint8_t level)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(0x04);
    bytes[1] = char(level);
    return bytes;
}

std::optional<Response> parseResponse(const QByteArray& value)
{
    // The length test protects the three indexed reads. Without the cast, 0x80 would be negative
    // where char is signed and would never match.
    if (value.size() < 3 || uint8_t(value[0]) != responseCode)
        return std::nullopt;
    return Response{uint8_t(value[1]), uint8_t(value[2])};
}

} // namespace FTMSControl

// ---- ControlFailure

ControlFailure::Action ControlFailure::action(const TrainerCommand& command) const
{
    using K = TrainerCommand::Kind;
    if (m_kind != Kind::refused)
        return Action::retry;
    // This must precede the controlNotPermitted test, or a refused request for control with that
    // code would be retried instead of reported as denied.
    if (command.kind() == K::requestControl)
        return Action::denied;
    if (m_resultCode == FTMSControl::controlNotPermitted)
        return Action::retry;
    switch (command.kind()) {
    case K::setPower:
        return Action::targetRefused;
    case K::setResistance:
    case K::stop:
    case K::reset:
        return Action::releaseRefused;
    // requestControl has returned above, so only a refused start ends up ignored.
    case K::start:
    case K::requestControl:
        break;
    }
    return Action::ignore;
}

// ---- ControlPointQueue

bool ControlPointQueue::hasPendingTarget() const
{
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [](const TrainerCommand& command) { return command.isTargetLike(); });
}

std::optional<TrainerCommand> ControlPointQueue::sendNext(Instant now)
{
    if (m_inFlight || m_pending.empty())
        return std::nullopt;
    m_inFlight = m_pending.front();
    m_pending.erase(m_pending.begin());
    // Set together with m_inFlight, so the time-out runs from the moment the command is handed out
    // for writing.
    m_sentAt = now;
    return m_inFlight;
}

ControlPointQueue::Step ControlPointQueue::enqueue(const std::vector<TrainerCommand>& commands, Instant now) const
{
    ControlPointQueue next = *this;
    for (const TrainerCommand& command : commands) {
        // Only waiting commands are replaced, never the one in flight. With setPower 200 and start
        // waiting, adding setPower 210 leaves start, then setPower 210.
        if (command.isTargetLike())
            std::erase_if(next.m_pending, [](const TrainerCommand& older) { return older.isTargetLike(); });
        next.m_pending.push_back(command);
    }
    const auto toWrite = next.sendNext(now);
    return {std::move(next), toWrite, Outcome::none()};
}

ControlPointQueue::Step ControlPointQueue::responded(uint8_t opCode, uint8_t resultCode, Instant now) const
{
    // A late reply to a timed-out request cannot settle a command with a different opcode.
    if (!m_inFlight || m_inFlight->opCode() != opCode)
        return {*this, std::nullopt, Outcome::none()};
    if (resultCode != FTMSControl::success)
        return failed(ControlFailure::refused(resultCode), now);

    ControlPointQueue next = *this;
    const TrainerCommand done = *next.m_inFlight;
    next.m_inFlight.reset();
    next.m_sentAt.reset();
    // Any success resets the count, including that of a request for control, so maxRetries limits
    // failures in a row.
    next.m_failures = 0;
    const auto toWrite = next.sendNext(now);
    return {std::move(next), toWrite, Outcome::succeeded(done)};
}

ControlPointQueue::Step ControlPointQueue::writeFailed(Instant now) const
{
    return failed(ControlFailure::writeError(), now);
}

ControlPointQueue::Step ControlPointQueue::checkTimeout(Instant now) const
{
    // m_sentAt is empty when nothing is in flight. A difference of exactly 3.0 already counts as a
    // time-out.
    if (!m_sentAt || now - *m_sentAt < responseTimeout)
        return {*this, std::nullopt, Outcome::none()};
    return failed(ControlFailure::timedOut(), now);
}

ControlPointQueue::Step ControlPointQueue::failed(const ControlFailure& failure, Instant now) const
{
    if (!m_inFlight)
        return {*this, std::nullopt, Outcome::none()};

    ControlPointQueue next = *this;
    const TrainerCommand command = *next.m_inFlight;
    next.m_inFlight.reset();
    next.m_sentAt.reset();
    next.m_failures += 1;

    const bool refused = failure.kind() == ControlFailure::Kind::refused;
    if (refused && command.kind() == TrainerCommand::Kind::requestControl) {
        // Control was denied: nothing further is sent.
        next.m_pending.clear();
    } else if (refused && failure.resultCode() != FTMSControl::controlNotPermitted) {
        // The trainer refused this command alone; what waits behind it still goes.
    } else {
        // Lost or unauthorised: ask for control again and re-send only the newest target.
        std::optional<TrainerCommand> target;
        // A waiting target is newer than the failed command and wins over it: if setPower 200
        // times out while setPower 220 waits, only 220 is sent again.
        const auto newest = std::find_if(next.m_pending.rbegin(), next.m_pending.rend(),
                                         [](const TrainerCommand& pending) { return pending.isTargetLike(); });
        if (newest != next.m_pending.rend())
            target = *newest;
        else if (command.isTargetLike())
            target = command;
        // Failures one to three rebuild the queue, and the fourth empties it. Either way other
        // waiting commands, such as start, are dropped.
        if (target && next.m_failures <= maxRetries)
            next.m_pending = {TrainerCommand::requestControl(), *target};
        else
            next.m_pending.clear();
    }
    // The in-flight place was freed above, so a rebuilt queue sends its request for control in
    // this same step.
    const auto toWrite = next.sendNext(now);
    return {std::move(next), toWrite, Outcome::failed(command, failure)};
}

} // namespace veltrano
