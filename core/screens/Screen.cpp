/*
 * Translates a screen's kind into its case name and into its window place. Both switches read the
 * kind alone, so a carried outcome or checkpoint never changes the result.
 */
#include "screens/Screen.h"

namespace veltrano {

QString rawValue(Screen::Kind kind)
{
    // Without a default label, a compiler that checks switches can point out a kind added later
    // but not handled here.
    switch (kind) {
    case Screen::Kind::done:
        return QStringLiteral("done");
    case Screen::Kind::resume:
        return QStringLiteral("resume");
    case Screen::Kind::loading:
        return QStringLiteral("loading");
    case Screen::Kind::welcome:
        return QStringLiteral("welcome");
    case Screen::Kind::signIn:
        return QStringLiteral("signIn");
    case Screen::Kind::settings:
        return QStringLiteral("settings");
    case Screen::Kind::today:
        return QStringLiteral("today");
    case Screen::Kind::chooseRide:
        return QStringLiteral("chooseRide");
    case Screen::Kind::devices:
        return QStringLiteral("devices");
    case Screen::Kind::riding:
        return QStringLiteral("riding");
    }
    return {};
}

// The pairs are written out instead of cast, so the two enums need not keep the same order.
Place place(Screen::Kind kind)
{
    switch (kind) {
    case Screen::Kind::done:
        return Place::done;
    case Screen::Kind::resume:
        return Place::resume;
    case Screen::Kind::loading:
        return Place::loading;
    case Screen::Kind::welcome:
        return Place::welcome;
    case Screen::Kind::signIn:
        return Place::signIn;
    case Screen::Kind::settings:
        return Place::settings;
    case Screen::Kind::today:
        return Place::today;
    case Screen::Kind::chooseRide:
        return Place::chooseRide;
    case Screen::Kind::devices:
        return Place::devices;
    case Screen::Kind::riding:
        return Place::riding;
    }
    // Reached only by a value outside the enumerators; it matches the kind of a default-made
    // Screen.
    return Place::loading;
}

} // namespace veltrano
