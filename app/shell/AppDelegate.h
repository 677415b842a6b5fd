#pragma once

// The application's delegate: owns the one main window with its root view and
// menu, sizes and places the window for each place of the app model, hands the
// model the window operations it calls back through, and sends every way of
// quitting (Ctrl+Q, closing the window, the session's logout, the termination
// signals) into the ride-safe quit.
//
// The app model is built after the window's first frame (its layers open D-Bus,
// the keyring and the radio): launch() takes over the window showing the
// loading screen, attach() then joins the model. Main thread only.

#include "screens/MainWindowSizing.h"
#include "screens/MenuState.h"
#include "screens/WindowSizeAccount.h"
#include "shell/MainWindow.h"
#include "shell/ScreenFactories.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QVariant>

#include <deque>
#include <memory>
#include <optional>

namespace veltrano {

class AppModel;
class MainMenu;
class Motion;
class Preferences;
class QuitCoordinator;
class RootView;
class Scheduler;
class ScreenSource;

class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // What the delegate works with; each outlives it.
    struct Services {
        // Where the remembered window sizes are kept.
        Preferences& preferences;
        // Times the end of a rider's resize.
        Scheduler& scheduler;
        Motion& motion;
        QuitCoordinator& quitter;
        ScreenFactories screens;
        // The screens' visible frames, the one source the strip takes them
        // from too.
        const ScreenSource& screenSource;
    };

    enum class QuitState { idle, waiting, replied };

    // How long after the last size the window system reported without the
    // program's asking a rider's resize counts as ended: when the size is
    // written down.
    static constexpr double liveResizeEnd = 0.25;
    static constexpr double hideSeconds = 0.3;

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Routes the termination signals into the quit and takes the window over:
    // `window` as MainWindow::open() put it up, else a new one opened here.
    void launch(std::unique_ptr<MainWindow> window = nullptr);
    // Joins the model: installs the window hooks, applies the model's place and
    // starts the model's launch when `startLaunch`.
    void attach(AppModel& model, bool startLaunch = true);

    MainWindow* window() const { return m_window.get(); }
    RootView* rootView() const { return m_root; }
    MainMenu* menu() const { return m_menu; }
    AppModel* model() const { return m_model; }

    Place place() const { return m_place; }
    // The wanted content size: the window's client area below the menu bar.
    QSizeF content() const { return m_content; }
    // The window manager holds the window at a size of its own, by its latest
    // answer: it refused the program's last request (a tiling window manager
    // keeps its tile), or shows the window maximised or full screen. The
    // program then asks for each size of its own once at most, and lays out at
    // the window manager's.
    bool held() const;
    // A request of the program's for the window's size has gone to the window
    // system, which has neither carried it out nor read it yet.
    bool requestPending() const { return m_account.waiting(); }
    bool liveResizing() const { return m_liveResize.has_value(); }
    QuitState quitState() const { return m_quitState; }
    bool staysOnTop() const;

    // The facts the menu reads, as they are now.
    MenuFacts menuFacts() const;
    // Carries out a menu command; nothing when it does not act now.
    void perform(MenuItem item);

    // The Window menu's command, and what a second start of the program asks:
    // the window comes back unless a ride shows in the strip or mini view.
    void showMainWindow();
    // The ride-safe quit: at once without a running ride; else once it is
    // saved and the trainer released. Only the first request counts.
    void quit();

private:
    // The window's size, in one pass:
    // - The wanted content (m_content) comes from the place (apply), the
    //   content's height (fit) and the rider's remembered size; one request
    //   for it goes out once the event loop turns (askForContent, sendRequest,
    //   ask), with the place's limits.
    // - Each change of the window's size on the X server (onServerResized) and
    //   the window manager's reading of a request (onRequestRead) is sorted by
    //   m_account: the program's, the window manager's taking the window in,
    //   nobody's, or someone else's (the rider's, or the window manager's for
    //   a window it holds or maximises).
    // - The widget follows the server's size (MainWindow); as each resize
    //   reaches it, what its change was sorted as decides (takeSize): the
    //   program's is laid out at, someone else's becomes the content and,
    //   where the rider gave it, is remembered (takeRidersSize, rememberSize).
    // Off X11 the widget takes each size at once.

    // Window operations.
    void show();
    void fadeOut();
    void applyLevel();
    void apply(Place place);
    void fit(double height);
    // The content's size for the place now; the request for it goes out once
    // the event loop turns, one for every change made meanwhile.
    void askForContent();
    void sendRequest();
    // Asks the window system for `to`, once.
    void ask(const QRect& to);
    void rememberSize();

    void onResized(const QSize& size);
    // A change of the window's size on the server.
    void onServerResized(const QSize& size, bool beforeRequest);
    // The window manager read the latest request; the window has `size`.
    void onRequestRead(const QSize& size);
    // The window manager holds the window at `size`, a size of its own: laid
    // out at, never remembered.
    void takeHeld(const QSize& size);
    // The place's limits, once the window has the size it was given.
    void settleLimits();
    // Moves the window's frame back inside the visible frame, its size kept.
    void keepInside();
    // Asks for the window's client area at `place`, its size kept.
    void moveTo(const QPoint& place);
    // The content for a window of `size`, as the place lays it out.
    QSizeF contentAt(const QSize& size) const;
    void onStateChanged(Qt::WindowStates oldState, Qt::WindowStates state);
    void takeRidersSize(const QSize& size, MainWindowSizing::SizeSource source);
    // After the rider's `size` (or one the window manager gave back): the
    // content's height at its width, where the height follows the content.
    void fitRidersWidth(const QSize& size, MainWindowSizing::SizeSource source);
    bool maximised() const;
    // Where a size the window took without the program's asking comes from.
    MainWindowSizing::SizeSource windowManagersSource() const;
    void endLiveResize();
    void applyMenu();
    void watchSession();
    void exitWhenUsable();

    int menuHeight() const;
    // The visible frame of the window's screen, else of the primary one.
    std::optional<QRect> visibleFrame() const;
    // The largest content the visible frame has room for inside the window's
    // frame and below its menu bar; none without a screen.
    std::optional<QSizeF> contentRoom() const;
    // The window manager's frame around the window; none before it took the
    // window in.
    QMargins frameMargins() const;
    void setLimits(const QSizeF& minimum, const QSizeF& maximum);
    // The place's limits for the content as it is now.
    MainWindowSizing::SizeLimits placeLimits() const;
    void holdLimits(const QSize& size);

    Services m_services;
    QPointer<AppModel> m_model;
    std::unique_ptr<MainWindow> m_window;
    Place m_place = Place::loading;
    QSizeF m_content = MainWindowSizing::contentSize;
    QuitState m_quitState = QuitState::idle;

    RootView* m_root = nullptr;
    MainMenu* m_menu = nullptr;
    // Inside the program's own calls that size the window at once.
    int m_changing = 0;
    // The place the window was last maximised in.
    Place m_zoomedAt = Place::loading;
    // Where the size the window last took without the program's asking came
    // from.
    MainWindowSizing::SizeSource m_resizeSource = MainWindowSizing::SizeSource::rider;
    // Whose each size the window system reports is, by what the window
    // manager did with the program's requests.
    WindowSizeAccount m_account;
    // The frame asked for last.
    std::optional<QRect> m_asked;
    // The content the program wanted when the window manager kept the window
    // at a size of its own: the content again once it carries the request
    // out after all.
    std::optional<QSizeF> m_wantedWhenHeld;
    // The window manager held the window at a size beyond the place's limits
    // (a tile) and has not given it back since.
    bool m_heldBeyondLimits = false;
    bool m_requestQueued = false;
    // What the window system's latest changes of the window's size were, in
    // order, until the resizes they bring reach the window.
    struct Report {
        enum Kind {
            // The program's size, carried out.
            program,
            // The window manager's own size for the program's window (taking
            // it in).
            windowManagers,
            // The rider's or the window manager's, sorted as such.
            other,
            // One the program's answer came after: nobody's now.
            superseded,
        };
        QSize size;
        Kind kind;
    };
    std::deque<Report> m_reports;
    void expectResize(const QSize& size, Report::Kind kind);
    // Takes `size` as what its expected change was sorted as; false where
    // none is expected.
    bool takeExpected(const QSize& size);
    // The size taken last before its resize reached the widget.
    std::optional<QSize> m_taken;
    // The window has `size`, as the window system changed it.
    void takeSize(const QSize& size, Report::Kind kind);
    // The one frame asked for while the window is held.
    std::optional<QRect> m_heldAsked;
    // The content as the window showed it before its latest resize, before
    // the sizes it took lately without the program's asking, and before the
    // last maximise.
    QSizeF m_shownBefore;
    QSizeF m_beforeResize;
    QSizeF m_beforeZoom;
    // What the place maximised in remembered before the maximise: the
    // rider's, if anything.
    std::optional<QVariant> m_rememberedBeforeZoom;
    std::optional<quint64> m_liveResize;
    QMetaObject::Connection m_sessionRecorder;
    QMetaObject::Connection m_sessionErg;
};

} // namespace veltrano
