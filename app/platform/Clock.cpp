/*
 * Reads the time and runs main-loop timers on top of QTimer. add() stores an entry with an
 * absolute deadline on the monotonic clock, and arm() starts its QTimer for what is left;
 * expired() then arms again if the deadline is still ahead and fires otherwise. An entry in
 * m_entries is what makes a timer active: erasing it also destroys its QTimer.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <limits>

namespace veltrano {

Instant SystemClock::now() const
{
    return currentInstant();
}

double SystemClock::monotonic() const
{
    static QElapsedTimer start = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(start.nsecsElapsed()) / 1e9;
}

struct QtScheduler::Entry {
    double interval = 0;
    double deadline = 0;
    bool repeats = false;
    std::function<void()> fire;
    QTimer timer;
};

QtScheduler::QtScheduler(const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
}

QtScheduler::~QtScheduler() = default;

Scheduler::TimerId QtScheduler::singleShot(double seconds, std::function<void()> fire)
{
    return add(seconds, false, std::move(fire));
}

Scheduler::TimerId QtScheduler::repeating(double intervalSeconds, std::function<void()> fire)
{
    return add(intervalSeconds, true, std::move(fire));
}

Scheduler::TimerId QtScheduler::add(double seconds, bool repeats, std::function<void()> fire)
{
    const TimerId id = m_next++;
    auto entry = std::make_unique<Entry>();
    // A negative wait becomes 0, and so does NaN, because std::max keeps its first argument when
    // the comparison is false.
    entry->interval = std::max(0.0, seconds);
    entry->deadline = m_clock.monotonic() + entry->interval;
    entry->repeats = repeats;
    entry->fire = std::move(fire);
    // Single-shot even for repeating timers, as expired() arms each beat anew from its deadline.
    entry->timer.setSingleShot(true);
    entry->timer.setTimerType(Qt::PreciseTimer);
    connect(&entry->timer, &QTimer::timeout, this, [this, id] { expired(id); });
    m_entries.emplace(id, std::move(entry));
    arm(id);
    return id;
}

void QtScheduler::arm(TimerId id)
{
    Entry& entry = *m_entries.at(id);
    entry.timer.start(armMilliseconds(entry.deadline - m_clock.monotonic()));
}

int QtScheduler::armMilliseconds(double secondsLeft)
{
    // Rounded up so that the timer does not wake before its deadline: 0.0012 s left gives 2 ms,
    // not 1.
    const double ms = std::ceil(secondsLeft * 1000.0);
    if (!(ms > 0)) // due, or not a number
        return 0;
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms);
}

void QtScheduler::expired(TimerId id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    Entry& entry = *it->second;
    if (m_clock.monotonic() < entry.deadline) {
        arm(id); // early: wait for the rest
        return;
    }
    // Copied out because the entry may be gone before the call: a one-shot is erased below, and a
    // repeating callback may cancel its own id.
    std::function<void()> fire = entry.fire;
    if (entry.repeats) {
        // Counted from the old deadline so lateness does not add up: with interval 1 and deadline
        // 10, running at 10.2 gives 11, while running at 12.5 gives 13.5.
        entry.deadline += entry.interval;
        // After a long stall, skip the missed beats rather than firing in a burst.
        if (entry.deadline <= m_clock.monotonic())
            entry.deadline = m_clock.monotonic() + entry.interval;
        arm(id);
    } else {
        m_entries.erase(it);
    }
    fire();
}

void QtScheduler::cancel(TimerId id)
{
    m_entries.erase(id);
}

bool QtScheduler::isActive(TimerId id) const
{
    return m_entries.count(id) != 0;
}

} // namespace veltrano
