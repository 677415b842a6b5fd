#pragma once

// Whose each size of the main window is. The window manager owns the frame:
// the program asks it for sizes, and the server tells every change of the
// window's size that follows, the program's, the window manager's own and the
// rider's alike. This account keeps the program's requests the window manager
// has not carried out yet and sorts each change by what is known of it then:
// the order in which the server tells things (a change made before the server
// had the latest request, the window manager's answer to the round trip asked
// right after each request), never how long anything took. A change that
// cannot be sorted as it comes is decided by what the window manager does next
// with the request: carried out after all, it was nobody's; left undone, it
// was the window manager's answer.
//
// Sizes are the window's client area in points; the window manager's steps
// of whole pixels make a size within a point of the one asked for the same.
// Pure.

#include <QSize>

#include <deque>
#include <optional>

namespace veltrano {

class WindowSizeAccount {
public:
    enum class Whose {
        // A request of the program's carried out, whole or a step of it: the
        // window lays out at it; nothing is remembered.
        program,
        // The window manager's own size for a window it takes in (at its first
        // show, or back from being hidden).
        takenIn,
        // Made before the server had the program's latest request, or passed
        // over by a request carried out after it: nobody's now.
        superseded,
        // Someone else's change while the window manager has not read the
        // program's latest request: its own before the request, a clamp of
        // it, or the rider's. Decided once the window manager is done with the
        // request.
        undecided,
        // The rider's, or the window manager's own for a window it holds:
        // which of the two, the window's state tells.
        other,
    };

    struct Verdict {
        Whose whose = Whose::other;
        // An undecided size this decides: the window manager's own (it holds
        // the window at it).
        std::optional<QSize> held;
        // Someone else's change merged with the program's request, which the
        // window manager carried out after all: it holds nothing.
        bool merged = false;
    };

    // The program asks for `size` for a window that has `from` (its size, or
    // the size of the latest request still open, which the window manager may
    // yet carry out). False where the latest request, still on its way, asks
    // for `size` already: there is nothing to send. One the window manager
    // read or someone else's change crossed goes out again.
    bool ask(const QSize& size, const QSize& from);

    // The window manager answered the round trip asked right after the latest
    // request: it has read that request, and the window has `now`. Where that
    // is not the size asked, it keeps the window at a size of its own for now
    // (it may still carry the request out); an undecided size is its own.
    Verdict read(const QSize& now);

    // The server changed the window's size to `size`. `takenIn`: the window
    // manager is taking the window in. `beforeLatest`: the change was made
    // before the server had the program's latest request.
    Verdict change(const QSize& size, bool takenIn, bool beforeLatest);

    // A request the window manager has neither carried out nor read.
    bool waiting() const;
    // Requests a later change may still carry out.
    bool open() const { return !m_asks.empty(); }
private:
    struct Ask {
        QSize size;
        // The window's size when it was asked for: what the request changes.
        QSize from;
        bool read = false;
    };
    void close();

    std::deque<Ask> m_asks;
    // The size the server named last.
    std::optional<QSize> m_size;
    // Someone else's change since the latest request, not decided yet.
    std::optional<QSize> m_undecided;
    bool m_crossed = false;
};

} // namespace veltrano
