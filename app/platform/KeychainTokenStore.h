#pragma once

// The session token in the user's keyring (Secret Service), as one item under the
// service and account names of Keychain.h. The plain-text fallback of the keyring
// library is never enabled: without a keyring, load() gives nothing and save()
// fails, and the token lives only as long as the running session.
//
// Each call starts one keyring job and suspends until it has finished; the keyring
// library runs its jobs one at a time in the order they were started.

#include "platform/TokenStore.h"

namespace veltrano {

class KeychainTokenStore final : public TokenStore {
public:
    QCoro::Task<std::optional<QString>> load() override;
    QCoro::Task<bool> save(QString token) override;
    QCoro::Task<> remove() override;
};

} // namespace veltrano
