/*
 * Plain yes-or-no rules for the ride controls; the result of ergUnavailable is meant as
 * ergEnabled's second argument.
 */
#include "ride/RideActions.h"

namespace veltrano::RideActions {

bool ergUnavailable(bool ergUnavailableSeen, bool trainerConnected) { return ergUnavailableSeen && trainerConnected; }

bool ergEnabled(bool freeRide, bool ergUnavailable) { return !freeRide && !ergUnavailable; }

bool skipEnabled(bool freeRide) { return !freeRide; }

} // namespace veltrano::RideActions
