#pragma once

// The words of the three-way ride-view switch: each view's name (also the View
// menu's wording) and what a screen reader says for each button.

#include "ride/RideView.h"

#include <QString>

namespace veltrano::ViewSwitcherText {

// "Ride Window", "Full-Width Strip", "Mini Strip".
QString name(RideView view);
// "View: Full-Width Strip, 2 of 3".
QString spoken(RideView view);
// The symbol of the view's button.
QString symbol(RideView view);

} // namespace veltrano::ViewSwitcherText
