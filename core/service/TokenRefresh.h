#pragma once

// When the session token is old enough to be renewed.

#include "base/Instant.h"

#include <optional>

namespace veltrano::TokenRefresh {

inline constexpr double interval = 86400.0; // one day

// Due when never refreshed, or when more than `interval` has passed. Exactly one
// interval is not yet due; a last refresh in the future is not due.
inline bool isDue(std::optional<Instant> lastRefreshed, Instant now)
{
    return !lastRefreshed || now - *lastRefreshed > interval;
}

} // namespace veltrano::TokenRefresh
