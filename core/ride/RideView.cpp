/*
 * Names, numbers and sizes the ride views and the places of the main window. Raw texts come from
 * tables indexed by enum value, and the reverse lookups return nothing for a text or number they
 * do not know. Window sizes come from a fixed row per place, and WindowSizing keeps a dragged size
 * within its limits.
 */
#include "ride/RideView.h"

#include <algorithm>
#include <cmath>

namespace veltrano {

namespace {

// Indexed by the enum's integer value, so the texts must stay in the order of the enumerators; the
// same holds for the places below.
const char* const kRideViewRaw[] = {"window", "strip", "mini"};
const char* const kPlaceRaw[] = {"loading", "welcome", "signIn",  "today",  "chooseRide",
                                 "devices", "riding",  "done",    "resume", "settings"};

double clampTo(double value, double low, double high)
{
    // NaN compares false with everything and would pass through both min and max unchanged.
    if (std::isnan(value))
        return low;
    return std::min(std::max(value, low), high);
}

} // namespace

QString rawValue(RideView view)
{
    return QString::fromLatin1(kRideViewRaw[int(view)]);
}

std::optional<RideView> rideViewFromRawValue(const QString& text)
{
    for (RideView view : kAllRideViews) {
        if (text == QLatin1String(kRideViewRaw[int(view)]))
            return view;
    }
    return std::nullopt;
}

int number(RideView view)
{
    // Numbers start at 1: window is 1, strip 2 and mini 3. rideViewFromNumber undoes this.
    return int(view) + 1;
}

std::optional<RideView> rideViewFromNumber(int number)
{
    if (number < 1 || number > int(kAllRideViews.size()))
        return std::nullopt;
    return kAllRideViews[size_t(number - 1)];
}

QString rideViewDefaultsKey(const QString& screenName)
{
    return QStringLiteral("ride.view.") + screenName;
}

RideWindowLayout rideWindowLayout(double width)
{
    // A width on a boundary belongs to the larger class: 520 is regular and 760 is large.
    if (width < 520)
        return RideWindowLayout::compact;
    if (width < 760)
        return RideWindowLayout::regular;
    return RideWindowLayout::large;
}

double WindowSizing::clampWidth(double width) const
{
    return clampTo(width, minWidth, maxWidth);
}

double WindowSizing::clampHeight(double height) const
{
    return clampTo(height, minHeight, maxHeight);
}

QSizeF WindowSizing::clamp(const QSizeF& dragged, double fitted) const
{
    // When the place fits its height to the content, the dragged height is ignored and the fitted
    // one is used without clamping.
    return QSizeF(clampWidth(dragged.width()), fitsHeight ? fitted : clampHeight(dragged.height()));
}

QString rawValue(Place place)
{
    return QString::fromLatin1(kPlaceRaw[int(place)]);
}

namespace MainWindowSizing {

WindowSizing sizing(Place place)
{
    switch (place) {
    case Place::chooseRide: return {380, 760, 1000, 480, 760, false, 620};
    case Place::riding: return {380, 520, 760, 200, 520, true, 364};
    case Place::done: return {420, 640, 840, 320, 760, true, 607};
    case Place::devices:
    case Place::loading:
    case Place::welcome:
    case Place::signIn:
    case Place::today:
    case Place::resume:
    case Place::settings: break;
    }
    return {760, 760, 760, 320, 720, true, 720};
}

} // namespace MainWindowSizing

} // namespace veltrano
