#include "screens/WindowSizeAccount.h"

#include <cstdlib>
#include <tuple>

namespace veltrano {

namespace {

// Within a point each way: a window manager's steps of whole pixels under a
// fractional scale.
bool same(int a, int b) { return std::abs(a - b) <= 1; }
bool same(const QSize& a, const QSize& b) { return same(a.width(), b.width()) && same(a.height(), b.height()); }

WindowSizeAccount::Verdict verdict(WindowSizeAccount::Whose whose) { return {whose, std::nullopt, false}; }

} // namespace

bool WindowSizeAccount::ask(const QSize& size, const QSize& from)
{
    if (!m_asks.empty() && m_asks.back().size == size) {
        // On its way still.
        if (waiting())
            return false;
        // Read, or crossed by someone else's change, and not carried out: it
        // goes out again.
        m_asks.pop_back();
    }
    m_asks.push_back({size, from});
    // Someone else's change before this request is over with it.
    m_undecided.reset();
    m_crossed = false;
    if (!m_size)
        m_size = from;
    return true;
}

WindowSizeAccount::Verdict WindowSizeAccount::read(const QSize& now)
{
    m_size = now;
    if (m_asks.empty())
        return verdict(Whose::other);
    Ask& latest = m_asks.back();
    latest.read = true;
    if (m_undecided) {
        // The window manager is done with the request and left the window at
        // the size it changed it to since: its answer (a clamp), or its own.
        const QSize held = *m_undecided;
        close();
        return {Whose::other, held, false};
    }
    if (same(latest.size, now)) {
        close();
        return verdict(Whose::program);
    }
    // Kept as it was, for now: a window manager may answer the round trip
    // before it carries the request out, so the request stays open.
    return {Whose::other, now, false};
}

WindowSizeAccount::Verdict WindowSizeAccount::change(const QSize& size, bool takenIn, bool beforeLatest)
{
    const QSize previous = m_size.value_or(size);
    m_size = size;
    if (takenIn) {
        close();
        return verdict(Whose::takenIn);
    }
    // A request carried out, late or at once; those before it are over.
    for (auto ask = m_asks.begin(); ask != m_asks.end(); ++ask) {
        if (same(ask->size, size)) {
            m_asks.erase(m_asks.begin(), ask + 1);
            m_undecided.reset();
            m_crossed = false;
            return verdict(Whose::program);
        }
    }
    if (m_asks.empty())
        return verdict(Whose::other);
    // The request the server had not yet had decides what the window shows.
    if (beforeLatest)
        return verdict(Whose::superseded);
    const Ask& latest = m_asks.back();
    // What the request changes, and whether this change did it.
    bool remaining = false;
    bool done = true;
    bool someDone = false;
    bool beyond = false;
    bool towards = true;
    for (const auto& [want, was, now] : {std::tuple(latest.size.width(), latest.from.width(), size.width()),
                                         std::tuple(latest.size.height(), latest.from.height(), size.height())}) {
        if (!same(was, want)) {
            remaining = true;
            done = done && same(now, want);
            someDone = someDone || same(now, want);
            beyond = beyond || (!same(now, want) && now > want);
        }
        towards = towards && (same(now, want) || same(now, was));
    }
    // What the program asked for, and more of someone else's: the window
    // manager merged a change of the rider's with the request. So too where
    // it carried out part of a request it had not told it read and went past
    // the rest: a window manager that holds a window back from a size (its
    // room) never makes it larger than asked. (One that read the request and
    // kept the window may later give it any size of its own: a tiling one
    // floating it.)
    if ((remaining && done) || (someDone && beyond && !latest.read)) {
        close();
        return {Whose::other, std::nullopt, true};
    }
    // A window manager that carries a request out in steps.
    if (!m_crossed && towards && size != previous)
        return verdict(Whose::program);
    if (!latest.read && !m_crossed) {
        m_crossed = true;
        m_undecided = size;
        return verdict(Whose::undecided);
    }
    // A second change of someone else's, or one after the window manager was
    // done with the request: the request is over.
    close();
    return verdict(Whose::other);
}

bool WindowSizeAccount::waiting() const { return !m_asks.empty() && !m_asks.back().read && !m_crossed; }

void WindowSizeAccount::close()
{
    m_asks.clear();
    m_undecided.reset();
    m_crossed = false;
}

} // namespace veltrano
