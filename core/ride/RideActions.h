#pragma once

// Whether a ride action does anything in the running ride. The ride window's
// buttons and the Ride menu's items are enabled by these same rules, so that
// neither offers what the other withholds. Pure.

namespace veltrano::RideActions {

// A connected trainer without the fitness-machine service cannot hold a target.
bool ergUnavailable(bool ergUnavailableSeen, bool trainerConnected);
// The ERG toggle: a ride with targets, on a trainer that can hold them.
bool ergEnabled(bool freeRide, bool ergUnavailable);
// Skip interval: a ride with intervals to skip; a free ride has none.
bool skipEnabled(bool freeRide);

} // namespace veltrano::RideActions
