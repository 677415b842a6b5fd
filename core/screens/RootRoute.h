#pragma once

// How the main window's root view shows the app model's screen: which view
// stands for it (the Bluetooth-blocked one in place of the screens that need the
// radio) and how it is placed, the identity that decides whether a change of
// screen is a transition, the content height the window fits, and the
// "Ride summary" title over the summary. Screens are described by their place
// and the few facts these rules read. Pure.

#include "ride/RideView.h"
#include "screens/SettingsFlow.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace veltrano {

// The facts of the current screen that the root view reads.
struct RouteFacts {
    Place place = Place::loading;
    // Bluetooth is off, not allowed or not supported (an unknown or ready radio
    // does not block).
    bool bluetoothBlocked = false;
    // A ride session runs (the riding screen shows nothing without one).
    bool rideRunning = false;
    // The ride id of the summary's outcome, or of the resume screen's checkpoint.
    QString rideID;
    SettingsFocus settingsFocus = SettingsFocus::top;

    bool operator==(const RouteFacts&) const = default;
};

namespace RootRoute {

// The view that stands for a screen.
enum class View {
    progress, // loading: a large indeterminate progress indicator
    welcome,
    signIn,
    settings,
    today,
    workouts,
    devices,
    bluetoothBlocked,
    rideWindow,
    rideDone,
    resume,
    nothing, // riding without a ride session
};

// How the view sits in the window.
enum class Placement {
    // In a vertical scroll view, full width, aligned to the top; its content
    // height is measured.
    scrolled,
    // Centred in the whole area.
    centred,
    // Fills the whole area, content aligned to the top.
    filled,
    // As it is, unwrapped.
    unwrapped,
    // Fills the area and reaches up to the window's top edge (the workout browser).
    underTitleBar,
    // Its own height, the full width, aligned to the top and reaching up to the
    // window's top edge; its height is measured (the ride window).
    ownHeight,
};

struct Route {
    View view = View::progress;
    Placement placement = Placement::centred;
    bool operator==(const Route&) const = default;
};

// Today, the workout browser and Devices need Bluetooth.
bool needsBluetooth(Place place);
// The Bluetooth-blocked view stands in for the screen.
bool showsBluetoothBlocked(const RouteFacts& facts);

Route route(const RouteFacts& facts);

// The shown screen's identity: "done-<ride id>", "resume-<ride id>",
// "settings-<focus>", "bluetooth" for a blocked screen, else the place's raw
// value. A transition plays exactly when it changes.
QString screenID(const RouteFacts& facts);

// The content height the window is asked to fit: unbounded (+infinity) for
// welcome and settings; nothing for loading and for the unblocked workout
// browser; the ride window's measured height for riding; for the scrolled
// screens their measured content height plus the top inset, nothing before the
// first measurement.
std::optional<double> fittedHeight(const RouteFacts& facts, std::optional<double> scrollContentHeight,
                                   std::optional<double> rideHeight, double topInset);

// The content height the window is told for the shown screen, whose own is
// `fitted`. While the screen shows a passing state (one that data on its way
// will change: Today while its plan loads), the window keeps the height it had
// (`kept`: the outgoing screen's, or the screen's own from before): it changes
// once, to the height the screen comes to rest at, and never through the
// passing state's, which may lie above or below both. With nothing kept, or
// no finite height, the screen's own.
std::optional<double> toldHeight(std::optional<double> fitted, bool passing, std::optional<double> kept);

// Where a place's screen lies in the window's content area of `area`
// (MainWindowSizing::placeArea), while the window may still be on its way to
// the content width the program asked of the window manager for the place
// (`comingWidth`; none where the window manager holds the window at sizes of
// its own). The screen is laid out, and measured, at the width it will have:
// a height measured at the outgoing place's width would be asked for, and
// asked again once the window has the new width.
QRectF screenArea(Place place, const QSizeF& area, std::optional<double> comingWidth);

// The top inset of the window's content. The desktop keeps its own title bar, so
// the content starts below it.
inline constexpr double safeTop = 0;

// The "Ride summary" title laid over the summary's top-leading corner.
struct SummaryTitle {
    QString text;
    // At least 28 points, as tall as the top inset when that is taller; the text
    // is centred vertically in it.
    double height = 28;
    double leadingPadding = 14;
    bool operator==(const SummaryTitle&) const = default;
};
// Only at the summary place.
std::optional<SummaryTitle> summaryTitle(Place place, double topInset);

// The incoming screen of a transition starts this far below its place, at this
// scale and fully transparent; the outgoing one fades out.
inline constexpr double incomingOffset = 6;
inline constexpr double incomingScale = 0.985;

} // namespace RootRoute

} // namespace veltrano
