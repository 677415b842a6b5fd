#pragma once

// Test stand-ins for Clock and Scheduler: time moves only when a test advances it.

#include "platform/Clock.h"

#include <functional>
#include <map>
#include <optional>

namespace veltrano {

class ManualClock final : public Clock {
public:
    explicit ManualClock(Instant wall = 725760000.0, double monotonic = 1000.0)
        : m_wall(wall)
        , m_monotonic(monotonic)
    {
    }
    Instant now() const override { return m_wall; }
    double monotonic() const override { return m_monotonic; }
    void setNow(Instant wall) { m_wall = wall; }
    void step(double seconds)
    {
        m_wall += seconds;
        m_monotonic += seconds;
    }

private:
    Instant m_wall;
    double m_monotonic;
};

class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock& clock)
        : m_clock(clock)
    {
    }

    TimerId singleShot(double seconds, std::function<void()> fire) override { return add(seconds, false, std::move(fire)); }
    TimerId repeating(double intervalSeconds, std::function<void()> fire) override
    {
        return add(intervalSeconds, true, std::move(fire));
    }
    void cancel(TimerId id) override { m_timers.erase(id); }
    bool isActive(TimerId id) const override { return m_timers.count(id) != 0; }

    // Moves the clock forward by `seconds`, firing every timer that falls due on the
    // way, in deadline order, with the clock set to each deadline as it fires.
    void advance(double seconds)
    {
        const double end = m_clock.monotonic() + seconds;
        for (;;) {
            auto due = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
                if (it->second.deadline <= end && (due == m_timers.end() || it->second.deadline < due->second.deadline))
                    due = it;
            if (due == m_timers.end())
                break;
            m_clock.step(std::max(0.0, due->second.deadline - m_clock.monotonic()));
            std::function<void()> fire = due->second.fire;
            if (due->second.repeats)
                due->second.deadline += due->second.interval;
            else
                m_timers.erase(due);
            fire();
        }
        m_clock.step(std::max(0.0, end - m_clock.monotonic()));
    }

    // The same, one due timer at a time, with `settle` called before each and at
    // the end, so that what a timer causes (device events, replies) is delivered
    // before the next one fires.
    void advanceSettling(double seconds, const std::function<void()>& settle)
    {
        const double end = m_clock.monotonic() + seconds;
        for (;;) {
            settle();
            const auto next = nextDue();
            if (!next || m_clock.monotonic() + *next > end)
                break;
            advance(*next);
        }
        advance(end - m_clock.monotonic());
        settle();
    }

    size_t pendingCount() const { return m_timers.size(); }
    // Seconds until the earliest timer, if any.
    std::optional<double> nextDue() const
    {
        std::optional<double> best;
        for (const auto& [id, t] : m_timers)
            if (!best || t.deadline < *best)
                best = t.deadline;
        if (!best)
            return std::nullopt;
        return *best - m_clock.monotonic();
    }

private:
    struct Timer {
        double deadline;
        double interval;
        bool repeats;
        std::function<void()> fire;
    };
    TimerId add(double seconds, bool repeats, std::function<void()> fire)
    {
        const TimerId id = m_next++;
        const double interval = std::max(0.0, seconds);
        m_timers.emplace(id, Timer{m_clock.monotonic() + interval, interval, repeats, std::move(fire)});
        return id;
    }

    ManualClock& m_clock;
    TimerId m_next = 1;
    std::map<TimerId, Timer> m_timers;
};

} // namespace veltrano
