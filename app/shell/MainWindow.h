#pragma once

// The one main window: the root view as its central widget under the window's
// own menu bar, with the desktop's title bar. It reports what happens to it
// (resizes, state changes, the pointer coming and going, a close request) and
// carries out the window operations asked of it; the application delegate
// decides what follows.
//
// The program puts the window up itself, at the loading place (open()), before
// the layers behind it are loaded; the delegate then takes it over.

#include "shell/ScreenFactories.h"

#include <QMainWindow>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace veltrano {

class MainMenu;
class Motion;
class RootView;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // How long the window takes to fade in.
    static constexpr double showSeconds = 0.25;

    explicit MainWindow(QWidget* parent = nullptr);

    // The window as it first shows: its menu (every command as without a
    // model), a root view made from `screens` showing the loading screen, the
    // loading place's size centred on its screen, shown and fading in.
    static std::unique_ptr<MainWindow> open(Motion& motion, ScreenFactories screens = {});

    // Those of open(); none on a window made otherwise.
    MainMenu* menu() const { return m_menu; }
    RootView* rootView() const { return m_root; }

    // The height the menu bar adds above the content.
    int menuHeight() const;
    // The part of the window's screen (else the primary one's) that windows may use.
    std::optional<QRect> visibleFrame() const;
    // The window manager keeps the window at a size of its own (a tiling one
    // does): it refused the last size the program asked for. Set as soon as an
    // answer shows the refusal; the application delegate, which knows what it
    // asked, also sets it, and clears it once a request of its own is carried
    // out. A size the window manager gives the window of its own accord
    // changes nothing.
    bool sizeHeld() const { return m_sizeHeld; }
    void setSizeHeld(bool held) { m_sizeHeld = held; }
    // Asks the window system for a frame without the widget taking its size
    // first: it follows once the window manager carries the request out.
    void askGeometry(const QRect& geometry);
    // How many configure notices about the window have reached the program so
    // far: the server's of each change carried out, and the window manager's
    // own answer to a request it does not carry out (which Qt drops when the
    // size it names is the one Qt last heard of). None off X11.
    std::optional<quint64> configureNotices() const { return m_configureNotices; }
    // Whether one of the window system's latest notices after the `since`-th
    // named `size`, as the window manager carries a size out: the window
    // manager carried out a request for it.
    bool answered(const QSize& size, quint64 since) const;
    struct Answer {
        quint64 notice;
        QSize size;
    };
    // The window's size limits for the given content limits, its menu bar added.
    void setContentLimits(const QSizeF& minimum, const QSizeF& maximum);
    // Shows the window (taking the keyboard when `activate`, else without
    // activating it), out of a minimised state, fading in when it was hidden.
    void present(Motion& motion, bool activate);

    // Calls `then` from the event loop once the window has painted its first
    // frame; a second later at the latest, for a window that does not paint
    // (started hidden or minimised).
    void whenFirstFramed(std::function<void()> then);

signals:
    // Asked to close (the title bar's close button, the window manager). While
    // this is connected the close itself is refused.
    void closeRequested();
    void resized(const QSize& oldSize, const QSize& size);
    // Minimised, maximised, full screen or normal, as the window system changed it.
    void stateChanged(Qt::WindowStates oldState, Qt::WindowStates state);
    void hoverChanged(bool hovering);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MainMenu* m_menu = nullptr;
    RootView* m_root = nullptr;
    bool m_sizeHeld = false;
    std::optional<quint64> m_configureNotices;
    std::deque<Answer> m_answers;
};

} // namespace veltrano
