#pragma once

// The window sizes the program itself asked for lately. The window system
// reports a window's sizes late on a busy server or behind a slow window
// manager, and not always in order (a window manager's own notices may trail
// the server's): a size that arrives after the program's animation has ended
// may still be one of that animation's steps, not a size the rider chose.
// Pure.

#include <QList>
#include <QSize>

#include <optional>

namespace veltrano {

class AskedSizes {
public:
    // The program moves the window from `from` to `to`: every size between the
    // two, in each dimension, may be reported (an animation passes through
    // them, and a report may mix a later width with an earlier height). A
    // change made at once asks for `to` alone.
    void ask(const QSize& from, const QSize& to);
    void ask(const QSize& to) { ask(to, to); }

    // Whether a reported size may come from a change asked for, to a point
    // either way (a window manager's rounding to whole pixels under a
    // fractional scale): then it is no rider's.
    bool covers(const QSize& size) const;

    // The size the last change ends at; none when nothing is asked.
    std::optional<QSize> last() const;

    // Forgets every change, once their reports are over.
    void clear() { m_changes.clear(); }
    bool empty() const { return m_changes.isEmpty(); }

    bool operator==(const AskedSizes&) const = default;

private:
    struct Change {
        QSize from;
        QSize to;
        bool operator==(const Change&) const = default;
    };
    QList<Change> m_changes;
};

} // namespace veltrano
