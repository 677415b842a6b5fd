#pragma once

// Commands for the fitness-machine control point, their wire bytes and replies,
// and the queue that keeps one request in flight at a time.

#include "base/Instant.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace veltrano {

// One request to the trainer. A tagged value: `value` holds the watts of
// setPower and the level of setResistance, and is 0 for every other kind.
class TrainerCommand {
public:
    enum class Kind { setPower, setResistance, requestControl, start, stop, reset };

    static TrainerCommand setPower(int watts) { return {Kind::setPower, watts}; }
    static TrainerCommand setResistance(uint8_t level) { return {Kind::setResistance, level}; }
    static TrainerCommand requestControl() { return {Kind::requestControl, 0}; }
    static TrainerCommand start() { return {Kind::start, 0}; }
    static TrainerCommand stop() { return {Kind::stop, 0}; }
    static TrainerCommand reset() { return {Kind::reset, 0}; }

    // The placeholder for handing the trainer back; the trainer release turns it
    // into a command this trainer accepts.
    static TrainerCommand release() { return setResistance(10); }

    Kind kind() const { return m_kind; }
    int watts() const { return m_kind == Kind::setPower ? m_value : 0; }
    uint8_t level() const { return m_kind == Kind::setResistance ? uint8_t(m_value) : 0; }

    // setPower, setResistance, stop and reset: a newer one supersedes an older one.
    bool isTargetLike() const;
    QByteArray bytes() const;
    uint8_t opCode() const;

    bool operator==(const TrainerCommand&) const = default;

private:
    TrainerCommand(Kind kind, int value) : m_kind(kind), m_value(value) {}

    Kind m_kind;
    int m_value;
};

namespace FTMSControl {
inline constexpr uint8_t success = 0x01;
inline constexpr uint8_t responseCode = 0x80;
// Result code of a request the trainer does not let this client make.
inline constexpr uint8_t controlNotPermitted = 0x05;

const QByteArray& requestControl();
const QByteArray& startOrResume();
const QByteArray& reset();
const QByteArray& stop();
QByteArray setTargetPower(int watts); // clamped to 16 bits
QByteArray setTargetResistance(uint8_t level);

struct Response {
    uint8_t requestOpCode = 0;
    uint8_t resultCode = 0;

    bool isSuccess() const { return resultCode == success; }
    bool operator==(const Response&) const = default;
};

// A control-point indication: 0x80, the request's opcode, the result code, and
// parameters that are ignored. Anything else gives nothing.
std::optional<Response> parseResponse(const QByteArray& value);
} // namespace FTMSControl

// Why a control-point request failed.
class ControlFailure {
public:
    enum class Kind { refused, timedOut, writeError };
    // What the caller should do about a failure.
    enum class Action { denied, retry, targetRefused, releaseRefused, ignore };

    static ControlFailure refused(uint8_t resultCode) { return {Kind::refused, resultCode}; }
    static ControlFailure timedOut() { return {Kind::timedOut, 0}; }
    static ControlFailure writeError() { return {Kind::writeError, 0}; }

    Kind kind() const { return m_kind; }
    uint8_t resultCode() const { return m_resultCode; } // of a refusal; 0 otherwise

    Action action(const TrainerCommand& command) const;

    bool operator==(const ControlFailure&) const = default;

private:
    ControlFailure(Kind kind, uint8_t resultCode) : m_kind(kind), m_resultCode(resultCode) {}

    Kind m_kind;
    uint8_t m_resultCode;
};

// The requests waiting for and on the control point. An immutable value: every
// operation returns the changed queue, which the owner stores back before it
// writes the returned command.
class ControlPointQueue {
public:
    static constexpr double responseTimeout = 3.0;
    static constexpr int maxRetries = 3;

    class Outcome {
    public:
        enum class Kind { succeeded, failed, none };

        static Outcome succeeded(const TrainerCommand& command) { return {Kind::succeeded, command, {}}; }
        static Outcome failed(const TrainerCommand& command, const ControlFailure& failure)
        {
            return {Kind::failed, command, failure};
        }
        static Outcome none() { return {Kind::none, {}, {}}; }

        Kind kind() const { return m_kind; }
        const std::optional<TrainerCommand>& command() const { return m_command; }
        const std::optional<ControlFailure>& failure() const { return m_failure; }

        bool operator==(const Outcome&) const = default;

    private:
        Outcome(Kind kind, std::optional<TrainerCommand> command, std::optional<ControlFailure> failure)
            : m_kind(kind), m_command(command), m_failure(failure)
        {
        }

        Kind m_kind;
        std::optional<TrainerCommand> m_command;
        std::optional<ControlFailure> m_failure;
    };

    // The result of one operation: the new queue, the command to write now (if
    // any) and, for replies, write errors and time-outs, what became of the
    // request in flight.
    struct Step;

    ControlPointQueue() = default;

    const std::vector<TrainerCommand>& pending() const { return m_pending; }
    const std::optional<TrainerCommand>& inFlight() const { return m_inFlight; }
    const std::optional<Instant>& sentAt() const { return m_sentAt; }

    bool isIdle() const { return !m_inFlight && m_pending.empty(); }
    bool hasPendingTarget() const;

    Step enqueue(const std::vector<TrainerCommand>& commands, Instant now) const;
    Step responded(uint8_t opCode, uint8_t resultCode, Instant now) const;
    Step writeFailed(Instant now) const;
    Step checkTimeout(Instant now) const;

    bool operator==(const ControlPointQueue&) const = default;

private:
    std::optional<TrainerCommand> sendNext(Instant now);
    Step failed(const ControlFailure& failure, Instant now) const;

    std::vector<TrainerCommand> m_pending;
    std::optional<TrainerCommand> m_inFlight;
    std::optional<Instant> m_sentAt;
    int m_failures = 0; // failures since the last success
};

struct ControlPointQueue::Step {
    ControlPointQueue queue;
    std::optional<TrainerCommand> command;
    Outcome outcome = Outcome::none();
};

} // namespace veltrano
