#pragma once

// The order of deleting the rider's account: ask, delete on the service, sign out
// here. Whoever drives it supplies the three steps.

#include "base/Result.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <variant>

namespace veltrano {

// What a deletion came to; `Failure` is the error type of the delete step.
template <typename Failure>
class AccountDeletionOutcome {
public:
    struct Failed {
        Failure error;
        bool operator==(const Failed&) const = default;
    };
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };
    struct Deleted {
        bool operator==(const Deleted&) const = default;
    };
    using Value = std::variant<Failed, Cancelled, Deleted>; // in this order

    static AccountDeletionOutcome failed(Failure error) { return Value(Failed{std::move(error)}); }
    static AccountDeletionOutcome cancelled() { return Value(Cancelled{}); }
    static AccountDeletionOutcome deleted() { return Value(Deleted{}); }

    template <typename Case>
    bool is() const { return std::holds_alternative<Case>(m_value); }
    // The error of a failed deletion.
    const Failure* failure() const
    {
        const auto* f = std::get_if<Failed>(&m_value);
        return f ? &f->error : nullptr;
    }
    const Value& value() const { return m_value; }

    bool operator==(const AccountDeletionOutcome&) const = default;

private:
    AccountDeletionOutcome(Value value)
        : m_value(std::move(value))
    {
    }
    Value m_value;
};

namespace AccountDeletion {

// 1. confirm; false: cancelled, nothing else runs.
// 2. remove on the service; a failure e: failed(e), and the rider stays signed in.
// 3. signOut, then deleted.
template <typename Failure>
QCoro::Task<AccountDeletionOutcome<Failure>> run(std::function<QCoro::Task<bool>()> confirm,
                                                 std::function<QCoro::Task<Status<Failure>>()> remove,
                                                 std::function<void()> signOut)
{
    if (!co_await confirm())
        co_return AccountDeletionOutcome<Failure>::cancelled();
    const Status<Failure> removed = co_await remove();
    if (!removed)
        co_return AccountDeletionOutcome<Failure>::failed(removed.error());
    signOut();
    co_return AccountDeletionOutcome<Failure>::deleted();
}

} // namespace AccountDeletion

} // namespace veltrano
