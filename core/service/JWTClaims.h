#pragma once

// Reads the rider's id out of the session token without asking the service. The
// signature, expiry and every other claim are not checked: the id only says whose
// ride files and uploads these are, never whether the session is valid.

#include <QString>

#include <optional>

namespace veltrano::JWTClaims {

// The "user_id" claim of the token's payload; absent for every malformed token
// and for an id that is not a valid user id.
std::optional<QString> userID(const QString& token);

// A user id is non-empty and holds only ASCII letters, digits, "-" and "_", so it
// is always exactly one path component (never "", ".", ".." or anything with "/").
// Whoever takes an owner name from anywhere else (a folder listing, a stored file)
// checks it with this before using it in a path.
bool isValidUserID(const QString& id);

} // namespace veltrano::JWTClaims
