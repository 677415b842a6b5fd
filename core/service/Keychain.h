#pragma once

// The one keyring item that holds the session token: its service and account names.

namespace veltrano::Keychain {

inline constexpr char service[] = "com.corvanta.ride";
inline constexpr char account[] = "jwt_token";

} // namespace veltrano::Keychain
