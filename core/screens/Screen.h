#pragma once

// The screen the main window shows. Two screens carry a value: the summary of a
// finished ride and the offer to resume a ride that stopped unexpectedly. Each
// screen has the window place of the same name, which fixes the window's size.

#include "ride/Checkpoint.h"
#include "ride/RideOutcome.h"
#include "ride/RideView.h"

#include <QString>

#include <array>
#include <variant>

namespace veltrano {

class Screen {
public:
    // In this order.
    enum class Kind { done, resume, loading, welcome, signIn, settings, today, chooseRide, devices, riding };

    // `loading`: the screen until start-up decides.
    Screen() = default;

    static Screen done(RideOutcome outcome) { return Screen(Kind::done, std::move(outcome)); }
    static Screen resume(RideCheckpoint checkpoint) { return Screen(Kind::resume, std::move(checkpoint)); }
    static Screen loading() { return Screen(Kind::loading); }
    static Screen welcome() { return Screen(Kind::welcome); }
    static Screen signIn() { return Screen(Kind::signIn); }
    static Screen settings() { return Screen(Kind::settings); }
    static Screen today() { return Screen(Kind::today); }
    static Screen chooseRide() { return Screen(Kind::chooseRide); }
    static Screen devices() { return Screen(Kind::devices); }
    static Screen riding() { return Screen(Kind::riding); }

    Kind kind() const { return m_kind; }
    bool is(Kind kind) const { return m_kind == kind; }
    // The carried value of `done` and `resume`; null for every other screen.
    const RideOutcome* outcome() const { return std::get_if<RideOutcome>(&m_value); }
    const RideCheckpoint* checkpoint() const { return std::get_if<RideCheckpoint>(&m_value); }

    // The same screen and, for `done` and `resume`, equal carried values.
    bool operator==(const Screen&) const = default;

private:
    explicit Screen(Kind kind, std::variant<std::monostate, RideOutcome, RideCheckpoint> value = {})
        : m_kind(kind)
        , m_value(std::move(value))
    {
    }

    Kind m_kind = Kind::loading;
    std::variant<std::monostate, RideOutcome, RideCheckpoint> m_value;
};

inline constexpr std::array<Screen::Kind, 10> kAllScreenKinds{
    Screen::Kind::done,     Screen::Kind::resume, Screen::Kind::loading,    Screen::Kind::welcome,
    Screen::Kind::signIn,   Screen::Kind::settings, Screen::Kind::today,    Screen::Kind::chooseRide,
    Screen::Kind::devices,  Screen::Kind::riding};

// The case name.
QString rawValue(Screen::Kind kind);

// The window place of the screen: the place of the same name.
Place place(Screen::Kind kind);
inline Place place(const Screen& screen) { return place(screen.kind()); }

} // namespace veltrano
