#pragma once

// Where the session token is kept between launches: one text item. The real
// store is the keyring (KeychainTokenStore); tests use InMemoryTokenStore.

#include <QString>

#include <optional>

namespace veltrano {

class TokenStore {
public:
    virtual ~TokenStore() = default;
    // The stored token; absent when there is none or it cannot be read.
    virtual std::optional<QString> load() = 0;
    // Replaces the stored token; false when it could not be stored.
    virtual bool save(const QString& token) = 0;
    // Removes the token; a missing one is the normal case, and failures are ignored.
    virtual void remove() = 0;
};

} // namespace veltrano
