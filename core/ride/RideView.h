#pragma once

// How a running ride is presented and how large the main window may be: the
// ride-view choice, the ride window's width class, the size limits of the main
// window in one place and the table of those limits for every place. Pure.

#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace veltrano {

// The ride view: the ride window in the main window, the full-width strip on a
// screen edge or the mini strip. Stored as its raw value, the case name.
enum class RideView { window, strip, mini };

inline constexpr std::array<RideView, 3> kAllRideViews{RideView::window, RideView::strip, RideView::mini};

QString rawValue(RideView view);
// Exact, case-sensitive match of the raw value; any other text gives none.
std::optional<RideView> rideViewFromRawValue(const QString& text);
// Position plus one: 1, 2, 3. The View menu's items carry it as their tag.
int number(RideView view);
std::optional<RideView> rideViewFromNumber(int number);
// "ride.view." followed directly by the screen name: the preference under which
// the view chosen on that screen is kept.
QString rideViewDefaultsKey(const QString& screenName);

// The width class of the ride window.
enum class RideWindowLayout { compact, regular, large };

// Below 520 compact, below 760 regular, else large (also for a width that is
// not a number).
RideWindowLayout rideWindowLayout(double width);

// The size limits of the main window's content in one place.
struct WindowSizing {
    double minWidth = 0;
    double idealWidth = 0;
    double maxWidth = 0;
    double minHeight = 0;
    double maxHeight = 0;
    // True: the height follows the content; false: the rider drags it.
    bool fitsHeight = true;
    // The opening height when no size is remembered and the height is dragged.
    double idealHeight = 0;

    // Raised to the minimum, then lowered to the maximum; a width or height
    // that is not a number gives the minimum.
    double clampWidth(double width) const;
    double clampHeight(double height) const;
    bool resizesWidth() const { return maxWidth > minWidth; }
    // The answer to a live resize by the rider: the dragged width clamped, and
    // the height `fitted` (the content height held now) when the height follows
    // the content, else the dragged height clamped.
    QSizeF clamp(const QSizeF& dragged, double fitted) const;

    bool operator==(const WindowSizing&) const = default;
};

// The main window's place: the screen it shows. Raw value = case name.
enum class Place { loading, welcome, signIn, today, chooseRide, devices, riding, done, resume, settings };

inline constexpr std::array<Place, 10> kAllPlaces{Place::loading,    Place::welcome, Place::signIn, Place::today,
                                                  Place::chooseRide, Place::devices, Place::riding, Place::done,
                                                  Place::resume,     Place::settings};

QString rawValue(Place place);

// The main window's size table and the widths that screens lay out by.
namespace MainWindowSizing {

WindowSizing sizing(Place place);

// The workout screen shows its detail pane from this width on.
inline constexpr double pickerDetailWidth = 640;
// The width of the workout screen's list column.
inline constexpr double pickerListWidth = 344;
// The ride summary takes its wide layout from this width on.
inline constexpr double doneWideWidth = 600;

} // namespace MainWindowSizing

} // namespace veltrano
