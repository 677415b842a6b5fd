#pragma once

#include "base/Instant.h"

#include <QObject>

#include <functional>
#include <memory>
#include <unordered_map>

class QTimer;

namespace veltrano {

// Wall time and monotonic time. Timers and time-outs compare monotonic times
// only; wall time is for what is stored or shown.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;      // seconds since 2001-01-01T00:00:00Z
    virtual double monotonic() const = 0; // seconds since an arbitrary start
};

// One-shot and repeating timers on the main loop. A timer never fires before its
// deadline on the monotonic clock.
class Scheduler {
public:
    using TimerId = quint64;
    virtual ~Scheduler() = default;
    virtual TimerId singleShot(double seconds, std::function<void()> fire) = 0;
    virtual TimerId repeating(double intervalSeconds, std::function<void()> fire) = 0;
    // Cancelling an unknown or finished timer does nothing.
    virtual void cancel(TimerId id) = 0;
    virtual bool isActive(TimerId id) const = 0;
};

class SystemClock final : public Clock {
public:
    Instant now() const override;
    double monotonic() const override;
};

// QTimer-based, precise timers. Qt may still deliver a timer a little early; such
// a timer is re-armed for the rest of its interval instead of firing.
class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(const Clock& clock, QObject* parent = nullptr);
    ~QtScheduler() override;

    TimerId singleShot(double seconds, std::function<void()> fire) override;
    TimerId repeating(double intervalSeconds, std::function<void()> fire) override;
    void cancel(TimerId id) override;
    bool isActive(TimerId id) const override;

    // The interval a timer is armed with for `secondsLeft`: whole milliseconds,
    // rounded up, at most INT_MAX (about 24.8 days). A longer wait is armed again
    // for the rest when that interval ends.
    static int armMilliseconds(double secondsLeft);

private:
    struct Entry;
    TimerId add(double seconds, bool repeats, std::function<void()> fire);
    void arm(TimerId id);
    void expired(TimerId id);

    const Clock& m_clock;
    TimerId m_next = 1;
    std::unordered_map<TimerId, std::unique_ptr<Entry>> m_entries;
};

} // namespace veltrano
