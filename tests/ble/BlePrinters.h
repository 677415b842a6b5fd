/*
 * Turns trainer commands, control failures, queue outcomes and battery values into short text that
 * GoogleTest finds by argument-dependent lookup, so the overloads must stay in the namespace of
 * the types they print. Compound values print their parts through overloads defined further up; as
 * these are plain functions, a part's overload has to be declared before its caller.
 */
#pragma once

// Readable failure messages for the Bluetooth values in these tests.

#include "ble/Battery.h"
#include "ble/ControlPoint.h"
#include "ble/FTMS.h"

#include <ostream>
#include <vector>

namespace veltrano {

inline void PrintTo(const TrainerCommand& command, std::ostream* os)
{
    using K = TrainerCommand::Kind;
    switch (command.kind()) {
    case K::setPower: *os << "setPower(" << command.watts() << ")"; return;
    // The cast makes a byte-sized level print as a number; streamed directly, it would come out as
    // a character.
    case K::setResistance: *os << "setResistance(" << int(command.level()) << ")"; return;
    case K::requestControl: *os << "requestControl"; return;
    case K::start: *os << "start"; return;
    case K::stop: *os << "stop"; return;
    case K::reset: *os << "reset"; return;
    }
}

inline void PrintTo(const ControlFailure& failure, std::ostream* os)
{
    switch (failure.kind()) {
    case ControlFailure::Kind::refused: *os << "refused(" << int(failure.resultCode()) << ")"; return;
    case ControlFailure::Kind::timedOut: *os << "timedOut"; return;
    case ControlFailure::Kind::writeError: *os << "writeError"; return;
    }
}

inline void PrintTo(const ControlPointQueue::Outcome& outcome, std::ostream* os)
{
    // The kind decides which optionals may be dereferenced: succeeded reads the command, failed
    // the command and the failure, none neither.
    switch (outcome.kind()) {
    case ControlPointQueue::Outcome::Kind::none: *os << "none"; return;
    case ControlPointQueue::Outcome::Kind::succeeded:
        *os << "succeeded(";
        PrintTo(*outcome.command(), os);
        *os << ")";
        return;
    case ControlPointQueue::Outcome::Kind::failed:
        *os << "failed(";
        PrintTo(*outcome.command(), os);
        *os << ", ";
        PrintTo(*outcome.failure(), os);
        *os << ")";
        return;
    }
}

inline void PrintTo(const BatteryAge& age, std::ostream* os)
{
    // Indexed by the enum's numeric value, so the order must match the enumerators of the unit.
    static const char* units[] = {"minutes", "hours", "days"};
    *os << age.count << " " << units[int(age.unit)];
}

inline void PrintTo(const BatteryDisplay::Freshness& freshness, std::ostream* os)
{
    // Same rule as for the units: reordering the kinds means reordering this table.
    static const char* kinds[] = {"stale", "lastKnown", "live"};
    *os << kinds[int(freshness.kind())];
    if (freshness.age()) {
        *os << "(";
        PrintTo(*freshness.age(), os);
        *os << ")";
    }
}

inline void PrintTo(const BatteryDisplay& display, std::ostream* os)
{
    *os << display.percent << "%" << (display.charging ? " charging " : " ");
    PrintTo(display.freshness, os);
}

} // namespace veltrano
