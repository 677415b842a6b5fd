#pragma once

// A token store that keeps the token in memory only, for tests. Its calls finish
// at once. It can be told to refuse saves, as a keyring that is locked or missing
// does, and to hold saves until released, as a slow keyring does.

#include "platform/TokenStore.h"

#include <coroutine>
#include <utility>
#include <vector>

namespace veltrano {

class InMemoryTokenStore final : public TokenStore {
public:
    QCoro::Task<std::optional<QString>> load() override { co_return m_token; }
    QCoro::Task<bool> save(QString token) override
    {
        co_await Held{*this};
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

    // Saves from now on wait until releaseSaves(), which lets them finish in
    // the order they came.
    void holdSaves() { m_holdSaves = true; }
    void releaseSaves()
    {
        m_holdSaves = false;
        for (std::coroutine_handle<> save : std::exchange(m_held, {}))
            save.resume();
    }
    qsizetype heldSaves() const { return qsizetype(m_held.size()); }

private:
    struct Held {
        InMemoryTokenStore& store;
        bool await_ready() const noexcept { return !store.m_holdSaves; }
        void await_suspend(std::coroutine_handle<> save) { store.m_held.push_back(save); }
        void await_resume() const noexcept {}
    };

    std::optional<QString> m_token;
    bool m_refuseSaves = false;
    bool m_holdSaves = false;
    std::vector<std::coroutine_handle<>> m_held;
};

} // namespace veltrano
