#pragma once

// Tells once when the root view's first real screen has become usable, or
// settled. Both ask that a screen other than loading is in place, that the
// keys go to it (the window's focus is on the screen or inside it), that what
// it shows is ready (`ready`, asked again whenever `changed` is emitted), and
// that the window has painted it so since:
// - usable: the window's last frame shows it at least as much as the screen it
//   replaces (a transition may still play over it: the live screen beneath
//   takes the pointer and keys from the transition's start);
// - settled: no transition runs over it any more.
// The start-up benchmark leaves the program at that moment
// (VELTRANO_EXIT_WHEN_USABLE, VELTRANO_EXIT_WHEN_SETTLED).

#include <QObject>
#include <QPointer>

#include <functional>

namespace veltrano {

class RootView;

class RootViewUsable final : public QObject {
    Q_OBJECT
public:
    enum class Moment { usable, settled };

    // `ready` answers whether the shown screen's content is in (for instance
    // no load under way); `reached` is called once, from the event loop after
    // the paint that made it so, with the screen's identity.
    RootViewUsable(RootView& root, Moment moment, std::function<bool()> ready,
                   std::function<void(const QString& screenID)> reached);

    // Something `ready` reads has changed: what shows must be painted again.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inScreen(const QObject* object) const;
    // The screen shows as the moment asks, leaving focus and paint aside.
    bool shows() const;
    void check();

    QPointer<RootView> m_root;
    Moment m_moment;
    std::function<bool()> m_ready;
    std::function<void(const QString&)> m_reached;
    // The screen as last seen and whether it was painted so since.
    QPointer<QWidget> m_screen;
    bool m_painted = false;
    bool m_done = false;
};

} // namespace veltrano
