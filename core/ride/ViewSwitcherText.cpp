/*
 * Maps a ride view to its wording and its symbol's name; spoken() combines name() with the
 * position that number() gives.
 */
#include "ride/ViewSwitcherText.h"

#include "base/Text.h"

namespace veltrano::ViewSwitcherText {

QString name(RideView view)
{
    switch (view) {
    case RideView::window: return text("Ride Window");
    case RideView::strip: return text("Full-Width Strip");
    case RideView::mini: return text("Mini Strip");
    }
    return {};
}

QString spoken(RideView view)
{
    // The total of 3 is fixed in the sentence, so adding a view means changing it here along with
    // both switches.
    return text("View: %1, %2 of 3", name(view), QString::number(number(view)));
}

QString symbol(RideView view)
{
    switch (view) {
    case RideView::window: return QStringLiteral("macwindow");
    case RideView::strip: return QStringLiteral("rectangle.bottomthird.inset.filled");
    case RideView::mini: return QStringLiteral("minus");
    }
    return {};
}

} // namespace veltrano::ViewSwitcherText
