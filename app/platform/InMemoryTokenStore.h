#pragma once

// A token store that keeps the token in memory only, for tests. Its calls finish
// at once. It can be told to refuse saves, as a keyring that is locked or missing
// does.

#include "platform/TokenStore.h"

namespace veltrano {

class InMemoryTokenStore final : public TokenStore {
public:
    QCoro::Task<std::optional<QString>> load() override { co_return m_token; }
    QCoro::Task<bool> save(QString token) override
    {
        if (m_refuseSaves)
            co_return false;
        m_token = std::move(token);
        co_return true;
    }
    QCoro::Task<> remove() override
    {
        m_token.reset();
        co_return;
    }

    void setRefuseSaves(bool refuse) { m_refuseSaves = refuse; }
    const std::optional<QString>& token() const { return m_token; }

private:
    std::optional<QString> m_token;
    bool m_refuseSaves = false;
};

} // namespace veltrano
