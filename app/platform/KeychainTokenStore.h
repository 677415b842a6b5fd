#pragma once

// The session token in the user's keyring (Secret Service), as one item under the
// service and account names of Keychain.h. The plain-text fallback of the keyring
// library is never enabled: without a keyring, load() gives nothing and save()
// fails, and the token lives only as long as the running session.
//
// The calls are synchronous for their callers: each runs the keyring job in a
// local event loop until it finishes.

#include "platform/TokenStore.h"

namespace veltrano {

class KeychainTokenStore final : public TokenStore {
public:
    std::optional<QString> load() override;
    bool save(const QString& token) override;
    void remove() override;
};

} // namespace veltrano
