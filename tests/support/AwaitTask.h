#pragma once

// Runs the event loop until a coroutine has finished and returns its result, for
// tests that call QCoro tasks from plain test code. Unlike QCoro::waitFor it
// works for results without a default constructor (Result<T, E>).

#include "TestHelpers.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace veltrano::test {

template <typename T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = 20000)
{
    std::optional<T> out;
    auto done = task.then([&out](T value) { out.emplace(std::move(value)); });
    if (!processEventsUntil([&] { return out.has_value(); }, timeoutMs))
        qFatal("A task did not finish within %d ms", timeoutMs);
    return std::move(*out);
}

inline void awaitTask(QCoro::Task<> task, int timeoutMs = 20000)
{
    bool finished = false;
    auto done = task.then([&finished] { finished = true; });
    if (!processEventsUntil([&] { return finished; }, timeoutMs))
        qFatal("A task did not finish within %d ms", timeoutMs);
}

} // namespace veltrano::test
