#pragma once

// A finished ride for the summary's rules: nothing recorded, owned by rider-1.

#include "ride/RideOutcome.h"

namespace veltrano::fixtures {

inline RideOutcome blankOutcome(const QString& rideID = QStringLiteral("r1"))
{
    return RideOutcome{rideID,       QStringLiteral("rider-1"),           QStringLiteral("Ride"), 0, RideStats(),
                       Timeline(),   RideRecorder(rideID, 0, Timeline()), false,                  false,
                       std::nullopt, std::nullopt,                        std::nullopt};
}

} // namespace veltrano::fixtures
