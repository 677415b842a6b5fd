#pragma once

// Sample rides for the screenshots, the widget tests and the benchmark: a
// planned over-under workout ridden for a while with believable readings, a
// free ride, and a frame around either. Not used by the running program.

#include "ride/RideFrame.h"

namespace veltrano::RideSamples {

// Warm up 10 min, five times 3 min of work and 2 min of recovery, cool down 5 min.
Timeline plannedTimeline(std::optional<qint64> ftp = 250);
// `seconds` ridden from the start with readings that follow the targets, the
// cadence around 90 and the heart rate climbing; `heartRate` false leaves it out.
RideRecorder ridden(Timeline timeline, qint64 seconds, bool heartRate = true);
// A frame of the ride as the window shows it, every device connected.
RideFrame frame(RideRecorder recorder, double width, std::optional<qint64> ftp = 250);

// The ways the ride keys end up bound: every key on Ctrl+Alt; the arrows on
// Ctrl+Alt+Super, as where the window manager keeps Ctrl+Alt+arrows for
// itself; every key on Ctrl+Alt+Super; and every key chosen by the desktop and
// named in its own words, the rider having moved pause to Shift+F5.
enum class KeyBinding { ctrlAlt, arrowsOnSuper, ctrlAltSuper, desktopWords };
inline constexpr KeyBinding kKeyBindings[] = {KeyBinding::ctrlAlt, KeyBinding::arrowsOnSuper,
                                              KeyBinding::ctrlAltSuper, KeyBinding::desktopWords};
RideKeys keys(KeyBinding binding);
// "ctrl-alt", "arrows-on-super", "ctrl-alt-super", "desktop-words".
QString name(KeyBinding binding);

} // namespace veltrano::RideSamples
