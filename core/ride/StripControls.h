#pragma once

// The rules behind the strip's right-hand end and the ride buttons it shares
// with the mini strip: the ERG tag, which buttons show with which glyph, label,
// tint and size, when the controls replace the quiet status corner, and the
// small phrase with one emphasised number. Pure; the texts are looked up.

#include "ble/Battery.h"
#include "ride/Hotkeys.h"
#include "screens/StripPlacement.h"
#include "screens/Theme.h"

#include <QString>

#include <optional>
#include <vector>

namespace veltrano {

// The tag that says whether the trainer holds the target power.
struct ErgTag {
    QString text;
    Theme::Color color = Theme::Color::tertiaryText;
    bool operator==(const ErgTag&) const = default;

    // `unavailable`: a connected trainer that cannot hold a target (a power meter).
    static ErgTag of(bool ergUnavailable, bool trainerConnected, bool ergOn, bool freeRide);
};

namespace StripControls {

// What a ride button does.
enum class Action { pause, skip, intensityDown, intensityUp, ergToggle, moveEdge, confirmEnd };

// The ride action a button performs, as its hot key would; none for moving the
// strip and for asking to end.
std::optional<HotkeyAction> hotkeyAction(Action action);

struct Button {
    QString symbol;
    QString label; // the tooltip and the spoken name
    std::optional<Theme::Color> tint; // none: the primary text colour
    double size = 28;
    Action action = Action::pause;
    bool operator==(const Button&) const = default;
};

struct Input {
    bool paused = false;
    bool ergOn = true;
    StripPlacement::Edge edge = StripPlacement::Edge::bottom;
    bool mini = false;   // the mini strip's smaller row, without ERG and move buttons
    bool buttons = true; // false: only the view switcher (and an open confirmation)
    bool confirming = false;
    bool operator==(const Input&) const = default;
};

// The row: the confirmation ("End ride?", End, Cancel) in place of the buttons
// while it is open, then always the view switcher.
struct Row {
    bool confirmation = false;
    std::vector<Button> buttons;
    double spacing = 6;
    double switcherHeight = 26;
    bool operator==(const Row&) const = default;
};

Row row(const Input& input);

// 26 in the mini strip, 28 in the full one.
double buttonSize(bool mini);
// The glyph of a button of that diameter: 10 below 28, else 11.
double glyphSize(double buttonSize);

// The controls show while the pointer is over the strip and stay while the end
// confirmation is open; otherwise the status corner shows.
inline bool showsControls(bool hovering, bool confirming) { return hovering || confirming; }

} // namespace StripControls

// A phrase with one emphasised number: the text before the number's first
// occurrence, the number, and the text after it. Without an occurrence the
// whole phrase is `before` and `number` is empty.
struct NumberPhrase {
    QString before;
    QString number;
    QString after;
    bool operator==(const NumberPhrase&) const = default;

    static NumberPhrase split(const QString& phrase, const QString& number);
};

namespace StripBattery {

// A battery worth showing on the ride displays: critically low (10 % or less,
// not charging, not the last known level of a disconnected device).
std::optional<BatteryDisplay> critical(const std::optional<BatteryDisplay>& display);

} // namespace StripBattery

// The beat of the heart symbol and the pulse of the reconnecting symbol.
namespace Pulse {

// How fast the heart beats against a pulse a second: the heart rate / 60, 1
// without a heart rate.
double heartSpeed(std::optional<qint64> heartRate);
// The symbol's opacity `seconds` into a pulse running at `speed`: from 1 down
// to 0.35 and back once per 1 / speed seconds.
double opacity(double seconds, double speed);
// Frames a second of a running pulse.
inline constexpr int framesPerSecond = 30;

} // namespace Pulse

} // namespace veltrano
