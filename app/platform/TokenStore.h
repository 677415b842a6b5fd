#pragma once

// Where the session token is kept between launches: one text item. The real
// store is the keyring (KeychainTokenStore); tests use InMemoryTokenStore.
//
// Every call is a coroutine that suspends while the store works and resumes from
// the event loop; none runs an event loop of its own, so no timer, device event or
// other coroutine runs inside a call. A caller whose step changes its own state
// and then stores sets the state first and awaits the store after it, so that
// whatever runs while the store works sees the new state. The calls take effect
// in the order they are made, also when a caller does not wait for one before
// making the next.

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace veltrano {

class TokenStore {
public:
    virtual ~TokenStore() = default;
    // The stored token; absent when there is none or it cannot be read.
    virtual QCoro::Task<std::optional<QString>> load() = 0;
    // Replaces the stored token; false when it could not be stored.
    virtual QCoro::Task<bool> save(QString token) = 0;
    // Removes the token; a missing one is the normal case, and failures are ignored.
    virtual QCoro::Task<> remove() = 0;
};

} // namespace veltrano
