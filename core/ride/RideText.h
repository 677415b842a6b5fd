#pragma once

// The one-line texts every ride display shows for the current second: the title
// line, the next step, the mini strip's next target, the line shown while the
// ride is paused, and the note under the power figure. Pure; the texts are
// looked up, and segment names are looked up too, so that the built-in ones can
// be translated while any other name stays as it is.

#include "ride/RideKeyHints.h"
#include "ride/RideState.h"
#include "ride/StripState.h"
#include "screens/Theme.h"

#include <QString>

#include <optional>

namespace veltrano {

namespace RideText {

// "Work in 0:08", "Work 3 of 5" (no counter for a single effort), "Recover · 2 of
// 5 done", "Paused", "Free ride".
QString title(const StripTitle& title);

// "Next: 5:00 at 250 W", "Then cool down", "Then work 5:00 at 250 W"; none when
// nothing follows or the next work has neither a duration nor a target.
std::optional<QString> next(const std::optional<RideNext>& next);

// "Next 250 W", only for the work after a recovery, and only with its target.
std::optional<QString> nextTarget(const std::optional<RideNext>& next);

// The line shown while paused: the place in the workout, then how to resume.
// Stopped pedalling ("rideState" paused automatically): "… · pedal to resume";
// otherwise "… · Ctrl+Alt+Space to resume" with the pause key's modifiers (or
// the desktop's own words for the key where it chose it: "… · Shift+F5 to
// resume"), or the place alone when the pause key is not bound.
QString pausedHint(const StripState& state, const RideState& rideState, const RideKeys& keys);

} // namespace RideText

namespace RidePower {

// The note under the power figure: its text and its symbol's name.
struct Note {
    QString text;
    QString symbol;
    bool operator==(const Note&) const = default;
};

// None for no note. `trainer`: the trainer's name, when one is remembered.
std::optional<Note> note(const PowerNote& note, const std::optional<QString>& trainer);

// The colour of the power figure and its note: green on target, yellow off it or
// when the trainer refuses the target, red while reconnecting, secondary while
// paused, the primary text colour without a note.
Theme::Color color(const PowerNote& note);

} // namespace RidePower

} // namespace veltrano
