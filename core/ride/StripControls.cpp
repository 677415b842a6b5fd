/*
 * Turns ride flags and readings into what the strip draws: a tag, a row of buttons, a split
 * phrase, a battery or a pulse figure. The functions keep no state, so each result follows from
 * the arguments and, for labels, the text lookup. row() takes its common button size from
 * buttonSize() and gives each button an Action, which hotkeyAction() maps to the matching hot key
 * action where there is one.
 */
#include "ride/StripControls.h"

#include "base/Text.h"

#include <cmath>
#include <numbers>

namespace veltrano {

ErgTag ErgTag::of(bool ergUnavailable, bool trainerConnected, bool ergOn, bool freeRide)
{
    // Tested first, so a connected trainer that cannot hold a target gets this tag even with ERG
    // switched off or in a free ride. Without a connection the flag is ignored and the checks
    // below decide.
    if (ergUnavailable && trainerConnected)
        return {veltrano::text("ERG unavailable"), Theme::Color::tertiaryText};
    if (!ergOn || freeRide)
        return {veltrano::text("ERG off"), Theme::Color::tertiaryText};
    return {veltrano::text("ERG"), Theme::Color::link};
}

namespace StripControls {

std::optional<HotkeyAction> hotkeyAction(Action action)
{
    switch (action) {
    case Action::pause:
        return HotkeyAction::pause;
    case Action::skip:
        return HotkeyAction::skip;
    case Action::intensityDown:
        return HotkeyAction::intensityDown;
    case Action::intensityUp:
        return HotkeyAction::intensityUp;
    case Action::ergToggle:
        return HotkeyAction::ergToggle;
    case Action::moveEdge:
    case Action::confirmEnd:
        return std::nullopt;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new Action is not handled.
    return std::nullopt;
}

double buttonSize(bool mini)
{
    return mini ? 26 : 28;
}

double glyphSize(double buttonSize)
{
    return buttonSize < 28 ? 10 : 11;
}

Row row(const Input& input)
{
    Row out;
    out.spacing = input.mini ? 5 : 6;
    out.switcherHeight = input.mini ? 22 : 26;
    // Spacing and switcher height are already set here, so the early returns still carry the right
    // measures. An open confirmation also wins over `buttons` being false.
    if (input.confirming) {
        out.confirmation = true;
        return out;
    }
    if (!input.buttons)
        return out;

    const double size = buttonSize(input.mini);
    const bool bottom = input.edge == StripPlacement::Edge::bottom;
    out.buttons.push_back({input.paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"),
                           input.paused ? text("Resume") : text("Pause"), std::nullopt, size, Action::pause});
    out.buttons.push_back({QStringLiteral("forward.end.fill"), text("Skip interval"), std::nullopt, size, Action::skip});
    out.buttons.push_back({QStringLiteral("minus"), text("Intensity down"), std::nullopt, size, Action::intensityDown});
    out.buttons.push_back({QStringLiteral("plus"), text("Intensity up"), std::nullopt, size, Action::intensityUp});
    // The mini row ends up with five buttons, the full one with seven.
    if (!input.mini) {
        // The label names what a press will do while the tint shows the present state: with ERG
        // on, the button reads "ERG off" in the link colour.
        out.buttons.push_back({QStringLiteral("bolt.fill"), input.ergOn ? text("ERG off") : text("ERG on"),
                               input.ergOn ? std::optional(Theme::Color::link) : std::nullopt, 28, Action::ergToggle});
        out.buttons.push_back({bottom ? QStringLiteral("arrow.up.to.line") : QStringLiteral("arrow.down.to.line"),
                               bottom ? text("Move to top") : text("Move to bottom"), std::nullopt, 28,
                               Action::moveEdge});
    }
    out.buttons.push_back(
        {QStringLiteral("stop.fill"), text("End ride"), Theme::Color::red, size, Action::confirmEnd});
    return out;
}

} // namespace StripControls

NumberPhrase NumberPhrase::split(const QString& phrase, const QString& number)
{
    // An empty number needs its own test because indexOf() finds an empty string at 0, which would
    // put the whole phrase in `after` instead of `before`.
    const qsizetype at = number.isEmpty() ? -1 : phrase.indexOf(number);
    if (at < 0)
        return {phrase, {}, {}};
    return {phrase.left(at), number, phrase.mid(at + number.size())};
}

namespace StripBattery {

std::optional<BatteryDisplay> critical(const std::optional<BatteryDisplay>& display)
{
    if (display && display->isCritical())
        return display;
    return std::nullopt;
}

} // namespace StripBattery

namespace Pulse {

double heartSpeed(std::optional<qint64> heartRate)
{
    // A speed of 0 would freeze the pulse, so a missing or non-positive rate beats once a second.
    // A rate of 90 gives 1.5.
    if (!heartRate || *heartRate <= 0)
        return 1;
    return double(*heartRate) / 60.0;
}

double opacity(double seconds, double speed)
{
    const double phase = seconds * speed;
    const double wave = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * phase); // 1 at the start of each beat
    // Scales the wave from 0..1 to 0.35..1, so the symbol never vanishes. At speed 1.5, a third of
    // a second in, the phase is 0.5, the wave 0 and the opacity 0.35.
    return 0.35 + 0.65 * wave;
}

} // namespace Pulse

} // namespace veltrano
