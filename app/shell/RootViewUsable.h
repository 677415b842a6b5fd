#pragma once

// Tells once when the root view's first real screen has become usable: a
// screen other than loading is in place with no transition running over it,
// the keys go to it (the window's focus is on the screen or inside it), what
// it shows is ready (`ready`, asked again whenever `changed` is emitted), and
// it has been painted so since. The start-up benchmark leaves the program at
// that moment (VELTRANO_EXIT_WHEN_USABLE).

#include <QObject>
#include <QPointer>

#include <functional>

namespace veltrano {

class RootView;

class RootViewUsable final : public QObject {
    Q_OBJECT
public:
    // `ready` answers whether the shown screen's content is in (for instance
    // no load under way); `usable` is called once, from the event loop after
    // the paint that made it so, with the screen's identity.
    RootViewUsable(RootView& root, std::function<bool()> ready, std::function<void(const QString& screenID)> usable);

    // Something `ready` reads has changed: what shows must be painted again.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inScreen(const QObject* object) const;
    void check();

    QPointer<RootView> m_root;
    std::function<bool()> m_ready;
    std::function<void(const QString&)> m_usable;
    // The screen as last seen and whether it was painted, settled and ready, since.
    QPointer<QWidget> m_screen;
    bool m_painted = false;
    bool m_done = false;
};

} // namespace veltrano
