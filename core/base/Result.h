/*
 * Carries either a value or an error in a variant, index 0 for success and index 1 for failure.
 * fail() wraps an error so that a function returning a Result can say which side it means, and the
 * accessors assert that the matching side is held.
 */
#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace veltrano {

// A failure carried as a value: either a T or an E. One type for the whole project.
template <typename E>
struct Failure {
    E error;
};

template <typename E>
Failure<std::decay_t<E>> fail(E&& error)
{
    return {std::forward<E>(error)};
}

template <typename T, typename E>
class [[nodiscard]] Result {
public:
    Result(const T& value) : m_state(std::in_place_index<0>, value) {}
    Result(T&& value) : m_state(std::in_place_index<0>, std::move(value)) {}
    // Choosing the side by index keeps success and failure apart even where T and E are the same
    // type, as in Result<QString, QString>.
    template <typename F>
    Result(Failure<F> failure) : m_state(std::in_place_index<1>, E(std::move(failure.error)))
    {
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const&
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    T& value() &
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    T&& value() &&
    {
        assert(ok());
        return std::get<0>(std::move(m_state));
    }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    const E& error() const
    {
        assert(!ok());
        return std::get<1>(m_state);
    }

    template <typename U>
    T valueOr(U&& fallback) const&
    {
        // The fallback is turned into a T only on failure; on success the held value is copied.
        return ok() ? value() : T(std::forward<U>(fallback));
    }

    bool operator==(const Result&) const = default;

private:
    std::variant<T, E> m_state;
};

// Success without a value.
struct Done {
    bool operator==(const Done&) const = default;
};

template <typename E>
using Status = Result<Done, E>;

} // namespace veltrano
