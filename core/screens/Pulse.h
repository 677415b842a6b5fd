#pragma once

// A symbol's repeating pulse (the heart beside the heart rate, the note's
// symbol while the trainer reconnects): once per period the symbol dims and
// comes back within a short beat, then stays at full strength until the next
// beat. A beat is shown in a few steady frames; between beats nothing changes,
// so nothing needs painting.

namespace veltrano::Pulse {

// How far the symbol dims at the beat's deepest point.
inline constexpr double lowest = 0.35;
// How long a beat moves, unless the period is too short for it and a rest.
inline constexpr double beatSeconds = 0.3;
// Frames a second while a beat moves: an opacity that changes needs no more.
inline constexpr double framesPerSecond = 30;

struct Beat {
    double period = 1; // seconds from one beat to the next
    double length = beatSeconds; // seconds the beat moves
    int frames = 9;    // steps of the beat; the last is back at full strength
    bool operator==(const Beat&) const = default;
};

// The beat of `perSecond` pulses a second (at least one every ten seconds).
Beat beat(double perSecond);

// The step showing `seconds` into a period: 0 at its start, `frames` from the
// end of the beat until the period ends.
int frameAt(const Beat& beat, double seconds);

// The symbol's opacity at a step: full at 0 and at `frames`, `lowest` midway.
double opacity(const Beat& beat, int frame);

} // namespace veltrano::Pulse
