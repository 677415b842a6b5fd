#include "screens/WindowSizeAccount.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace veltrano;

namespace {

using Whose = WindowSizeAccount::Whose;

std::string name(const WindowSizeAccount::Verdict& verdict)
{
    std::string text;
    switch (verdict.whose) {
    case Whose::program: text = "program"; break;
    case Whose::takenIn: text = "taken in"; break;
    case Whose::superseded: text = "superseded"; break;
    case Whose::undecided: text = "undecided"; break;
    case Whose::other: text = "other"; break;
    }
    if (verdict.held)
        text += " held " + std::to_string(verdict.held->width()) + "x" + std::to_string(verdict.held->height());
    if (verdict.merged)
        text += " merged";
    return text;
}

// A window manager that answers the program's requests in one of the ways
// window managers do, telling the account what the server tells the program:
// each change of the window's size, and its answer to the round trip asked
// right after each request.
class FakeWindowManager {
public:
    enum class Behaviour {
        // Carries the request out, then answers the round trip.
        atOnce,
        // Carries it out in two changes a frame apart: the width, then the height.
        inTwoSteps,
        // Answers the round trip first, then carries it out.
        readsFirst,
        // Keeps the window as it is and answers the round trip (a tile).
        refuses,
        // Keeps the window as it is and never answers anything.
        neverAnswers,
        // Makes a change of its own before it carries the request out.
        ownChangeFirst,
        // Carries it out no higher than the room it has.
        clamps,
        // Stopped: does nothing until resumed, then carries out each request
        // in turn.
        stalled,
        // Stopped, then carries out the latest request alone.
        stalledMerging,
    };

    FakeWindowManager(Behaviour behaviour, QSize window)
        : m_behaviour(behaviour)
        , m_window(window)
    {
    }

    // The program's request, as the delegate makes it: from the size of the
    // latest request still open, else from the window's.
    void request(const QSize& size)
    {
        const QSize from = m_open.empty() ? m_window : m_open.back();
        if (!account.ask(size, from))
            return;
        m_open.push_back(size);
        if (m_behaviour == Behaviour::stalled || m_behaviour == Behaviour::stalledMerging)
            return;
        answer(size);
    }
    void resume()
    {
        const std::vector<QSize> asked = std::exchange(m_open, {});
        if (asked.empty())
            return;
        if (m_behaviour == Behaviour::stalledMerging) {
            change(asked.back());
        } else {
            for (const QSize& size : asked)
                change(size);
        }
        read();
    }
    // The rider's resize, as a window manager carries it out.
    void rider(const QSize& size) { change(size); }

    QSize window() const { return m_window; }
    WindowSizeAccount account;
    std::vector<std::string> verdicts;

private:
    void answer(const QSize& asked)
    {
        switch (m_behaviour) {
        case Behaviour::atOnce:
            change(asked);
            read();
            break;
        case Behaviour::inTwoSteps:
            change(QSize(asked.width(), m_window.height()));
            change(asked);
            read();
            break;
        case Behaviour::readsFirst:
            read();
            change(asked);
            break;
        case Behaviour::refuses: read(); break;
        case Behaviour::neverAnswers: break;
        case Behaviour::ownChangeFirst:
            change(m_window + QSize(0, 6));
            change(asked);
            read();
            break;
        case Behaviour::clamps:
            change(asked.boundedTo(QSize(10000, 588)));
            read();
            break;
        case Behaviour::stalled:
        case Behaviour::stalledMerging: break;
        }
        m_open.clear();
    }
    void change(const QSize& size)
    {
        // The server tells no change where the size stays.
        if (size == m_window)
            return;
        m_window = size;
        verdicts.push_back(name(account.change(size, false, false)));
    }
    // Only what the answer decides is told.
    void read()
    {
        const WindowSizeAccount::Verdict verdict = account.read(m_window);
        if (verdict.held)
            verdicts.push_back(name(verdict));
    }

    Behaviour m_behaviour;
    QSize m_window;
    std::vector<QSize> m_open;
};

using Behaviour = FakeWindowManager::Behaviour;

// From the ride window to the summary: one request, each window manager's
// answer to it, then the rider's own width. Whatever the window manager did,
// the program's changes are never taken for anyone else's, the window
// manager's own ends up as its own, and the rider's width once the request is
// over is the rider's.
TEST(WindowSizeAccount, EachWindowManagersAnswerToARequestIsSortedByWhatItDidWithIt)
{
    const QSize ride(520, 383);
    const QSize summary(640, 599);
    struct Case {
        const char* what;
        Behaviour behaviour;
        std::vector<std::string> verdicts;
        // The window's size once the window manager is done.
        QSize window;
        // The rider's width given next.
        std::string rider;
    };
    const Case cases[] = {
        {"at once", Behaviour::atOnce, {"program"}, summary, "other"},
        {"in two steps a frame apart", Behaviour::inTwoSteps, {"program", "program"}, summary, "other"},
        {"the round trip answered first", Behaviour::readsFirst, {"other held 520x383", "program"}, summary,
         "other"},
        {"refused, the round trip answered", Behaviour::refuses, {"other held 520x383"}, ride, "other"},
        // Nothing tells whether the window manager will still carry the
        // request out: the rider's change is decided by the next one.
        {"refused, nothing answered", Behaviour::neverAnswers, {}, ride, "undecided"},
        {"a change of its own first", Behaviour::ownChangeFirst, {"undecided", "program"}, summary,
         "other"},
        {"clamped to its room", Behaviour::clamps, {"undecided", "other held 640x588"}, QSize(640, 588), "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindowManager wm(c.behaviour, ride);
        wm.request(summary);
        EXPECT_EQ(wm.verdicts, c.verdicts);
        EXPECT_EQ(wm.window(), c.window);
        EXPECT_FALSE(wm.account.waiting() && c.behaviour != Behaviour::neverAnswers) << "nothing left to wait for";
        wm.verdicts.clear();
        wm.rider(QSize(700, wm.window().height()));
        EXPECT_EQ(wm.verdicts, std::vector<std::string>{c.rider});
        EXPECT_EQ(wm.account.open(), c.behaviour == Behaviour::neverAnswers)
            << "a change of someone else's after the answer ends the request";
    }
}

// The window manager stopped across two changes of place: once it resumes,
// each request it carries out is the program's, in turn or merged into the
// latest, and a change of place back to the window's own size is asked for
// too, so that the stalled request is not the last word.
TEST(WindowSizeAccount, RequestsMadeWhileTheWindowManagerIsStoppedAreAllTheProgramsOnceCarriedOut)
{
    const QSize today(760, 603);
    const QSize browser(900, 719);
    struct Case {
        const char* what;
        Behaviour behaviour;
        std::vector<QSize> asked;
        std::vector<std::string> verdicts;
    };
    const Case cases[] = {
        {"in turn", Behaviour::stalled, {browser, QSize(760, 526)}, {"program", "program"}},
        {"merged", Behaviour::stalledMerging, {browser, QSize(760, 526)}, {"program"}},
        {"back to the window's size", Behaviour::stalled, {browser, today}, {"program", "program"}},
        {"merged back to the window's size: no change, the request read", Behaviour::stalledMerging,
         {browser, today}, {}},
        {"the same request twice goes out once", Behaviour::stalled, {browser, browser}, {"program"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindowManager wm(c.behaviour, today);
        for (const QSize& size : c.asked)
            wm.request(size);
        EXPECT_TRUE(wm.verdicts.empty());
        EXPECT_TRUE(wm.account.waiting());
        wm.resume();
        EXPECT_EQ(wm.verdicts, c.verdicts);
        EXPECT_EQ(wm.window(), c.asked.back()) << "the latest request is the window's size";
        EXPECT_FALSE(wm.account.open());
    }
}

// Changes that are nobody's, or someone else's, around a request.
TEST(WindowSizeAccount, ChangesAroundARequestAreSortedByTheirOrder)
{
    const QSize ride(520, 383);
    struct Step {
        enum { ask, change, changeBefore, takeIn, read } kind;
        QSize size;
        const char* verdict = "";
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the rider's width merged with a request for a new height",
         {{Step::ask, {520, 599}}, {Step::change, {460, 599}, "other merged"}, {Step::change, {470, 599}, "other"}}},
        {"the rider's width, then the request for a new height merged with it",
         {{Step::ask, {520, 599}},
          {Step::change, {460, 383}, "undecided"},
          {Step::change, {460, 599}, "other merged"},
          {Step::read, {460, 599}, "other"}}},
        {"carried out in steps, the rider's width merged with the last",
         {{Step::ask, {640, 599}}, {Step::change, {640, 383}, "program"}, {Step::change, {700, 599}, "other merged"}}},
        {"the rider's width past the request's, merged with the rest of it",
         {{Step::ask, {640, 599}}, {Step::change, {700, 599}, "other merged"}}},
        {"read first and kept, then carried out merged with the rider's width",
         {{Step::ask, {520, 599}},
          {Step::read, {520, 383}, "other held 520x383"},
          {Step::change, {700, 599}, "other merged"}}},
        {"read and kept, then a size of the window manager's own past the request (a tile floated)",
         {{Step::ask, {560, 219}},
          {Step::read, {316, 460}, "other held 316x460"},
          {Step::change, {640, 219}, "other"}}},
        {"the rider's width made before the server had a request for a new height, then merged with it",
         {{Step::ask, {520, 599}}, {Step::changeBefore, {460, 383}, "superseded"}, {Step::change, {460, 599}, "other merged"}}},
        {"a change the server made before it had the request",
         {{Step::ask, {640, 599}}, {Step::changeBefore, {500, 383}, "superseded"}, {Step::change, {640, 599}, "program"}}},
        {"a second change of someone else's ends the request",
         {{Step::ask, {640, 599}},
          {Step::change, {600, 383}, "undecided"},
          {Step::change, {610, 383}, "other"},
          {Step::change, {640, 599}, "other"}}},
        {"the window taken in anew ends every request",
         {{Step::ask, {640, 599}}, {Step::takeIn, {700, 500}, "taken in"}, {Step::change, {640, 599}, "other"}}},
        {"within a point of the request under a fractional scale",
         {{Step::ask, {641, 599}}, {Step::change, {640, 600}, "program"}}},
        {"no request open", {{Step::change, {600, 383}, "other"}, {Step::read, {600, 383}, "other"}}},
        {"a request read and kept, asked again, then carried out",
         {{Step::ask, {640, 599}},
          {Step::read, {520, 383}, "other held 520x383"},
          {Step::ask, {640, 599}},
          {Step::change, {640, 599}, "program"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowSizeAccount account;
        QSize window = ride;
        for (const Step& step : c.steps) {
            std::string verdict;
            switch (step.kind) {
            case Step::ask: EXPECT_TRUE(account.ask(step.size, window)) << "goes out"; continue;
            case Step::change: verdict = name(account.change(step.size, false, false)); break;
            case Step::changeBefore: verdict = name(account.change(step.size, false, true)); break;
            case Step::takeIn: verdict = name(account.change(step.size, true, false)); break;
            case Step::read: verdict = name(account.read(step.size)); break;
            }
            window = step.size;
            EXPECT_EQ(verdict, step.verdict) << step.size.width() << "x" << step.size.height();
        }
    }
}

} // namespace
