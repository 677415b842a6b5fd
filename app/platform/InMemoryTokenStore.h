#pragma once

// A token store that keeps the token in memory only, for tests. It can be told
// to refuse saves, as a keyring that is locked or missing does.

#include "platform/TokenStore.h"

namespace veltrano {

class InMemoryTokenStore final : public TokenStore {
public:
    std::optional<QString> load() override { return m_token; }
    bool save(const QString& token) override
    {
        if (m_refuseSaves)
            return false;
        m_token = token;
        return true;
    }
    void remove() override { m_token.reset(); }

    void setRefuseSaves(bool refuse) { m_refuseSaves = refuse; }
    const std::optional<QString>& token() const { return m_token; }

private:
    std::optional<QString> m_token;
    bool m_refuseSaves = false;
};

} // namespace veltrano
