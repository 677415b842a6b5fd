#pragma once

// A part of a screen that comes and goes with a fade: the Today screen's ride
// card, the error line of the welcome and sign-in screens. Where the part
// stands, and what a change of whether it is wanted does to it. A part that
// leaves stays on screen only while it fades and is gone at the end; one that
// is wanted again while it leaves turns round from where its fade stands; when
// the change may not move (Reduce Motion, or the part is not on screen) it
// applies at once, and a fade under way is cut short to its end.

namespace veltrano::Presence {

enum class Phase {
    absent,  // not on screen
    present, // on screen, fading in or fully shown
    leaving, // fading out; gone at the end of the fade
};

enum class Move {
    none,    // stays as it is (a fade under way runs on)
    show,    // fully shown at once
    fadeIn,  // fades in from where it stands to fully shown
    fadeOut, // fades out from where it stands, then goes
    remove,  // goes at once
};

struct Step {
    Phase phase = Phase::absent;
    Move move = Move::none;
    bool operator==(const Step&) const = default;
};

// The part's next phase and move when whether it is wanted is `wanted`;
// `animated` is true when the change may move.
Step next(Phase phase, bool wanted, bool animated);

// A place that shows one part at a time (the Today card) and replaces it: the
// new part enters, the part shown leaves, and a part still leaving from an
// earlier change goes at once, so that at most one part fades out at a time.
struct Swap {
    Move incoming = Move::show;
    Move outgoing = Move::remove;
    Move earlier = Move::remove;
    bool operator==(const Swap&) const = default;
};
Swap swap(bool animated);

// The seconds a fade from opacity `from` to `to` takes when a whole fade (0 to
// 1 or back) takes `whole`: its share of the way. Opacities are clamped to 0...1.
double fadeSeconds(double from, double to, double whole);

} // namespace veltrano::Presence
