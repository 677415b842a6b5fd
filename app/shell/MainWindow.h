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

#include <functional>
#include <memory>
#include <optional>

namespace veltrano {

class FollowsWindowSystem;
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
    // The window manager keeps the window at a size of its own (a tiling one
    // does): it refused the last size the program asked for. The application
    // delegate, which knows what it asked, sets it, and clears it once a
    // request of its own is carried out. While it is set, new size limits go
    // to the window system alone.
    bool sizeHeld() const { return m_sizeHeld; }
    void setSizeHeld(bool held) { m_sizeHeld = held; }
    // Asks the window system for a frame without the widget taking its size
    // first: it follows once the window manager carries the request out. Only
    // what differs from `from` (the frame the window has, unless given) is
    // asked for. On X11 the changes that follow come as `serverResized`, the
    // window manager's reading of the request as `requestRead`; elsewhere the
    // widget takes the frame at once.
    void askGeometry(const QRect& geometry, std::optional<QRect> from = std::nullopt);
    // How the window asks for its frame on X11, from the layers behind it (the
    // program's own start links no X library): the request past Qt (its
    // mark; only what differs from the frame given last), the round trip to
    // the window manager asked for the window (the mark of its answer), and
    // the property that answer changes.
    // Besides: where the server has the window's client area, and a move of
    // it past Qt.
    struct RequestMarks {
        std::function<std::optional<uint32_t>(const QWidget&, const QRect&, const QRect&)> askFrame;
        std::function<std::optional<uint32_t>(const QWidget&)> roundTrip;
        uint32_t roundTripProperty = 0;
        std::function<std::optional<QPoint>(const QWidget&)> place;
        std::function<bool(const QWidget&, const QPoint&)> moveTo;
        // And the window brought to the front without activating it.
        std::function<bool(const QWidget&)> raise;
        // What a change of size uncovers filled with a colour until painted.
        std::function<bool(const QWidget&, const QColor&)> fillUncovered;
    };
    void setRequestMarks(RequestMarks marks);
    // Whether askGeometry is answered later (X11 with the marks set, the
    // window shown).
    bool answersRequests() const;
    // The window's size limits for the given content limits, its menu bar
    // added. With `hintsOnly` (and while the size is held) they go to the
    // window manager alone, and the widget keeps the size it has.
    void setContentLimits(const QSizeF& minimum, const QSizeF& maximum, bool hintsOnly = false);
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
    // A change of the window's size on the server, as it reaches the program:
    // before Qt takes it in, and before the resize it brings. `beforeRequest`:
    // the server made it before it had the latest askGeometry. X11 only.
    void serverResized(const QSize& size, bool beforeRequest);
    // The window manager has read the latest askGeometry (it answered the
    // round trip asked right after it), and the window has `size` on the
    // server. X11, and only from a window manager that answers the round trip
    // for a window it has taken in.
    void requestRead(const QSize& size);
    // Minimised, maximised, full screen or normal, as the window system changed it.
    void stateChanged(Qt::WindowStates oldState, Qt::WindowStates state);
    void hoverChanged(bool hovering);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAgainAt(const QPoint& place);

    MainMenu* m_menu = nullptr;
    RootView* m_root = nullptr;
    bool m_sizeHeld = false;
    FollowsWindowSystem* m_follows = nullptr;
    std::function<std::optional<QPoint>(const QWidget&)> m_serverPlace;
    std::function<bool(const QWidget&, const QPoint&)> m_moveOnServer;
    std::function<bool(const QWidget&)> m_raise;
    std::function<bool(const QWidget&, const QColor&)> m_fillUncovered;
    // Where the client area was put last while the window is out of view:
    // where it shows again.
    std::optional<QPoint> m_placeWhileHidden;
    // Where the window is to show again, until it shows.
    std::optional<QPoint> m_showingAt;
    // The window, shown without activating it, is to come to the front once
    // it shows.
    bool m_raiseWhenShown = false;
    void watchExpose();
};

} // namespace veltrano
