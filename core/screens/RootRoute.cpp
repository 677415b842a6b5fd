/*
 * Turns a few facts about the current screen into what the root view draws and how tall the window
 * should be. The Bluetooth block is decided in showsBluetoothBlocked alone, and route, screenID
 * and fittedHeight all ask it, so view, identity and height switch together. A height passes
 * through two steps: fittedHeight gives the screen's own, then toldHeight may hold the earlier
 * one. Nothing is stored here, so equal arguments give equal results.
 */
#include "screens/RootRoute.h"

#include "base/Text.h"
#include "screens/MainWindowSizing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrano::RootRoute {

bool needsBluetooth(Place place)
{
    return place == Place::today || place == Place::chooseRide || place == Place::devices;
}

bool showsBluetoothBlocked(const RouteFacts& facts)
{
    return facts.bluetoothBlocked && needsBluetooth(facts.place);
}

Route route(const RouteFacts& facts)
{
    // Tested before the place, so a blocked chooseRide is scrolled like the others and loses its
    // place under the title bar.
    if (showsBluetoothBlocked(facts))
        return {View::bluetoothBlocked, Placement::scrolled};
    switch (facts.place) {
    case Place::done: return {View::rideDone, Placement::scrolled};
    case Place::resume: return {View::resume, Placement::scrolled};
    case Place::loading: return {View::progress, Placement::centred};
    case Place::welcome: return {View::welcome, Placement::filled};
    case Place::signIn: return {View::signIn, Placement::scrolled};
    case Place::settings: return {View::settings, Placement::unwrapped};
    case Place::today: return {View::today, Placement::scrolled};
    case Place::chooseRide: return {View::workouts, Placement::underTitleBar};
    case Place::devices: return {View::devices, Placement::scrolled};
    case Place::riding:
        return {facts.rideRunning ? View::rideWindow : View::nothing, Placement::ownHeight};
    }
    return {};
}

QString screenID(const RouteFacts& facts)
{
    // Blocked today and blocked devices share one identity, so moving between them plays no
    // transition.
    if (showsBluetoothBlocked(facts))
        return QStringLiteral("bluetooth");
    switch (facts.place) {
    case Place::done: return QStringLiteral("done-") + facts.rideID;
    case Place::resume: return QStringLiteral("resume-") + facts.rideID;
    case Place::settings: return QStringLiteral("settings-") + rawValue(facts.settingsFocus);
    default: return rawValue(facts.place);
    }
}

std::optional<double> fittedHeight(const RouteFacts& facts, std::optional<double> scrollContentHeight,
                                   std::optional<double> rideHeight, double topInset)
{
    const auto scrolled = [&]() -> std::optional<double> {
        // An unmeasured height stays absent instead of shrinking to the bare inset; measured 500
        // with inset 28 gives 528.
        if (!scrollContentHeight)
            return std::nullopt;
        return *scrollContentHeight + topInset;
    };
    switch (facts.place) {
    case Place::welcome:
    case Place::settings: return std::numeric_limits<double>::infinity();
    case Place::loading: return std::nullopt;
    case Place::chooseRide: return showsBluetoothBlocked(facts) ? scrolled() : std::nullopt;
    // Passed on without the inset, since this view already reaches the window's top edge.
    case Place::riding: return rideHeight;
    case Place::done:
    case Place::resume:
    case Place::signIn:
    case Place::today:
    case Place::devices: return scrolled();
    }
    return std::nullopt;
}

std::optional<double> toldHeight(std::optional<double> fitted, bool passing, std::optional<double> kept)
{
    // An infinite kept height, as settings leaves behind, is not held. With fitted 420 and kept
    // 610 a passing state gives 610.
    if (passing && fitted && kept && std::isfinite(*kept))
        return kept;
    return fitted;
}

QRectF screenArea(Place place, const QSizeF& area, std::optional<double> comingWidth)
{
    return MainWindowSizing::placeArea(place, QSizeF(comingWidth.value_or(area.width()), area.height()));
}

std::optional<SummaryTitle> summaryTitle(Place place, double topInset)
{
    if (place != Place::done)
        return std::nullopt;
    return SummaryTitle{text("Ride summary"), std::max(28.0, topInset)};
}

} // namespace veltrano::RootRoute
