#include "shell/AppDelegate.h"

#include "base/Text.h"
#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/Clock.h"
#include "platform/Motion.h"
#include "platform/Preferences.h"
#include "platform/ScreenSource.h"
#include "platform/TerminationSignal.h"
#include "platform/WindowSystem.h"
#include "ride/QuitCoordinator.h"
#include "ride/RideActions.h"
#include "ride/RideSession.h"
#include "screens/SettingsFlow.h"
#include "shell/AboutDialog.h"
#include "shell/Look.h"
#include "shell/MainMenu.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"
#include "shell/RootViewUsable.h"
#include "shell/VeltranoApp.h"

#include <QApplication>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace veltrano {

namespace Sizing = MainWindowSizing;

namespace {

QEasingCurve easeInEaseOut() { return Look::easing(Theme::easeInEaseOut); }

// Calls `then` each time a window comes into view, once the window manager has
// taken it in (again).
class WhenShown final : public QObject {
public:
    WhenShown(QWindow& window, std::function<void()> then)
        : QObject(&window)
        , m_then(std::move(then))
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            // Qt has taken the news in by the time the event comes.
            const bool exposed = static_cast<QWindow*>(watched)->isExposed();
            if (exposed && !m_exposed)
                m_then();
            m_exposed = exposed;
        }
        return false;
    }

private:
    std::function<void()> m_then;
    bool m_exposed = false;
};

} // namespace

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

AppDelegate::~AppDelegate()
{
    if (m_liveResize)
        m_services.scheduler.cancel(*m_liveResize);
    if (m_window)
        m_services.motion.stop(m_window.get());
    // The model outlives the window only as long as its owner keeps it; its hooks
    // hold the delegate weakly.
    m_window.reset();
}

void AppDelegate::launch(std::unique_ptr<MainWindow> window)
{
    // 1. The termination signals quit as Ctrl+Q does.
    QPointer<AppDelegate> self(this);
    onTerminationSignals(*this, [self] {
        if (self)
            self->quit();
    });
    // The session's logout too.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        gui->setQuitOnLastWindowClosed(false);
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { quit(); });
    }

    // 2-4, 11, 13. The window with its menu and root view, centred at the
    // loading place and shown: the program's own, put up before the layers
    // behind it were loaded, else a new one.
    if (window) {
        window->rootView()->setFactories(m_services.screens);
        m_window = std::move(window);
    } else {
        m_window = MainWindow::open(m_services.motion, m_services.screens);
    }
    m_menu = m_window->menu();
    m_root = m_window->rootView();
    connect(m_menu, &MainMenu::triggered, this, &AppDelegate::perform);
    connect(m_menu, &MainMenu::aboutToShow, this, &AppDelegate::applyMenu);
    applyMenu();

    // 5-9. The desktop's title bar (the window names itself), never full screen.
    MainWindow* shown = m_window.get();
    connect(shown, &MainWindow::closeRequested, this, &AppDelegate::quit);
    connect(shown, &MainWindow::resized, this, [this](const QSize& oldSize, const QSize& size) {
        // The content as the window showed it before, whoever sized it.
        m_shownBefore = QSizeF(oldSize.width(), oldSize.height() - menuHeight());
        onResized(size);
    });
    connect(shown, &MainWindow::stateChanged, this, &AppDelegate::onStateChanged);
    shown->setRequestMarks({.askFrame = askWindowFrame,
                            .roundTrip = askFrameExtents,
                            .roundTripProperty = frameExtentsAtom(),
                            .place = windowSystemPlace,
                            .moveTo = placeWindow,
                            .raise = raiseWindow,
                            .fillUncovered = fillUncovered});
    connect(shown, &MainWindow::serverResized, this, &AppDelegate::onServerResized);
    connect(shown, &MainWindow::requestRead, this, &AppDelegate::onRequestRead);
    // 10. The pointer over the window, also while another application is active.
    connect(shown, &MainWindow::hoverChanged, this, [this](bool hovering) {
        if (m_model && m_model->strip())
            m_model->strip()->setWindowHovering(hovering);
    });

    // A window manager that takes the window in anew (after the strip) may
    // have dropped its state: the level is asked for again.
    if (QWindow* handle = shown->windowHandle()) {
        new WhenShown(*handle, [self] {
            if (self)
                self->applyLevel();
        });
    }

    // 14. The size limits and level of the place.
    apply(m_model ? m_model->place() : Place::loading);
}

void AppDelegate::attach(AppModel& model, bool startLaunch)
{
    Q_ASSERT(!m_model && m_window);
    m_model = &model;

    // 12. The window hooks, each holding the delegate weakly.
    QPointer<AppDelegate> self(this);
    model.windowProvider = [self]() -> QWidget* { return self ? self->window() : nullptr; };
    model.showWindow = [self] {
        if (self)
            self->show();
    };
    model.hideWindow = [self] {
        if (self)
            self->fadeOut();
    };
    model.fitWindow = [self](double height) {
        if (self)
            self->fit(height);
    };
    model.placeWindow = [self](Place place) {
        if (self)
            self->apply(place);
    };
    model.windowContentWidth = [self]() -> std::optional<double> {
        if (!self || !self->m_window || self->held())
            return std::nullopt;
        return self->m_content.width();
    };
    if (StripController* strip = model.strip()) {
        strip->onWindowOnTop = [self](bool) {
            if (self)
                self->applyLevel();
        };
        for (auto changed : {&StripController::viewChanged, &StripController::placementChanged,
                             &StripController::windowOnTopChanged})
            connect(strip, changed, this, &AppDelegate::applyMenu);
    }
    for (auto changed : {&AppModel::screenChanged, &AppModel::tokenChanged, &AppModel::placeChanged})
        connect(&model, changed, this, &AppDelegate::applyMenu);
    // ERG's item follows the trainer as the ride window's ERG button does.
    for (auto changed : {&Bluetooth::ergUnavailableChanged, &Bluetooth::trainerLinkChanged})
        connect(&model.bluetooth(), changed, this, &AppDelegate::applyMenu);
    connect(&model, &AppModel::sessionChanged, this, &AppDelegate::watchSession);
    watchSession();

    m_root->setModel(model);
    exitWhenUsable();
    // 14.
    apply(model.place());
    // 15. Run to its end; nothing waits for it.
    if (startLaunch)
        model.launch();
}

void AppDelegate::exitWhenUsable()
{
    // For the start-up benchmark: leave once the named screen is usable (or,
    // with the other variable, once its transition is over too), fail when
    // another one is first.
    QString wanted = qEnvironmentVariable("VELTRANO_EXIT_WHEN_USABLE");
    auto moment = RootViewUsable::Moment::usable;
    if (wanted.isEmpty()) {
        wanted = qEnvironmentVariable("VELTRANO_EXIT_WHEN_SETTLED");
        moment = RootViewUsable::Moment::settled;
    }
    if (wanted.isEmpty())
        return;
    QPointer<AppModel> model(m_model);
    auto* usable = new RootViewUsable(
        *m_root, moment, [model] { return model && !model->busy(); },
        [wanted](const QString& screenID) {
            if (screenID == wanted) {
                // The benchmark times the program to this line.
                std::printf("veltrano: %s reached\n", qPrintable(screenID));
                std::fflush(stdout);
                QCoreApplication::exit(0);
                return;
            }
            std::fprintf(stderr, "veltrano: %s was reached first, not %s\n", qPrintable(screenID),
                         qPrintable(wanted));
            QCoreApplication::exit(3);
        });
    connect(m_model, &AppModel::busyChanged, usable, &RootViewUsable::changed);
}

void AppDelegate::watchSession()
{
    disconnect(m_sessionRecorder);
    disconnect(m_sessionErg);
    if (RideSession* session = m_model ? m_model->session() : nullptr) {
        m_sessionRecorder = connect(session, &RideSession::recorderChanged, this, &AppDelegate::applyMenu);
        m_sessionErg = connect(session, &RideSession::ergOnChanged, this, &AppDelegate::applyMenu);
    }
    applyMenu();
}

// --- the menu ---

MenuFacts AppDelegate::menuFacts() const
{
    MenuFacts facts;
    if (!m_model)
        return facts;
    const AppModel& m = *m_model;
    facts.place = m.place();
    facts.signedIn = m.token().has_value();
    if (const RideSession* session = m.session()) {
        facts.riding = true;
        facts.paused = session->recorder().state().isPaused();
        facts.ergOn = session->ergOn();
        facts.freeRide = session->recorder().isFreeRide();
        const Bluetooth& bluetooth = m.bluetooth();
        facts.ergUnavailable = RideActions::ergUnavailable(bluetooth.ergUnavailable(),
                                                           bluetooth.trainerLink() == LinkState::connected);
    }
    if (const StripController* strip = m.strip()) {
        facts.view = strip->view();
        facts.edge = strip->placement().edge;
        facts.windowOnTop = strip->windowOnTop();
    }
    return facts;
}

void AppDelegate::applyMenu()
{
    if (m_menu)
        m_menu->apply(menuFacts());
}

void AppDelegate::perform(MenuItem item)
{
    const MenuFacts facts = menuFacts();
    if (!MenuState::acts(item, facts))
        return;
    AppModel* m = m_model;
    StripController* strip = m ? m->strip() : nullptr;
    RideSession* session = m ? m->session() : nullptr;

    if (const auto action = MenuState::rideAction(item)) {
        if (session)
            session->perform(*action);
        return;
    }
    if (const auto view = MenuState::rideView(item)) {
        if (strip && session)
            strip->setView(*view);
        return;
    }
    const auto edit = [](const char* slot) {
        if (QWidget* focused = QApplication::focusWidget())
            QMetaObject::invokeMethod(focused, slot);
    };
    switch (item) {
    case MenuItem::about:
        AboutDialog::present(m_window.get());
        break;
    case MenuItem::settings:
        if (m) {
            m->openSettings(SettingsFocus::top);
            show();
        }
        break;
    case MenuItem::hide:
    case MenuItem::minimize:
        if (m_window)
            m_window->showMinimized();
        break;
    case MenuItem::quit: quit(); break;
    case MenuItem::newRide:
        if (m) {
            m->setScreen(Screen::chooseRide());
            show();
        }
        break;
    case MenuItem::undo: edit("undo"); break;
    case MenuItem::cut: edit("cut"); break;
    case MenuItem::copy: edit("copy"); break;
    case MenuItem::paste: edit("paste"); break;
    case MenuItem::selectAll: edit("selectAll"); break;
    case MenuItem::endRide:
        if (m)
            m->endRide();
        break;
    case MenuItem::devices:
        if (m)
            m->openDevices();
        break;
    case MenuItem::stripEdge:
        if (strip)
            strip->toggleEdge();
        break;
    case MenuItem::windowOnTop:
        if (strip)
            strip->toggleWindowOnTop();
        break;
    case MenuItem::showWindow: showMainWindow(); break;
    default: break;
    }
    applyMenu();
}

void AppDelegate::showMainWindow()
{
    const bool riding = m_model && m_model->place() == Place::riding;
    const RideView view = m_model && m_model->strip() ? m_model->strip()->view() : RideView::window;
    if (Sizing::reopens(riding, view))
        show();
}

// --- quitting ---

void AppDelegate::quit()
{
    // A quit under way goes on; a second request changes nothing.
    if (m_quitState != QuitState::idle)
        return;
    switch (m_services.quitter.requestQuit()) {
    case QuitCoordinator::Answer::Now: m_quitState = QuitState::replied; break;
    case QuitCoordinator::Answer::Later: m_quitState = QuitState::waiting; break;
    case QuitCoordinator::Answer::Refused: break;
    }
}

// --- the window ---

int AppDelegate::menuHeight() const { return m_window ? m_window->menuHeight() : 0; }

std::optional<QRect> AppDelegate::visibleFrame() const
{
    if (!m_window)
        return std::nullopt;
    const QScreen* screen = m_window->screen();
    const auto info = m_services.screenSource.namedOrPrimary(screen ? screen->name() : QString());
    return info ? std::optional(info->visibleFrame) : std::nullopt;
}

bool AppDelegate::staysOnTop() const
{
    return m_model && m_model->strip() && Sizing::staysOnTop(m_model->place(), m_model->strip()->windowOnTop());
}

void AppDelegate::show()
{
    if (!m_window)
        return;
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    m_window->present(m_services.motion, Sizing::activatesOnShow(m_model ? m_model->place() : Place::loading, active));
    applyLevel();
}

void AppDelegate::fadeOut()
{
    if (!m_window)
        return;
    QPointer<AppDelegate> self(this);
    m_services.motion.fade(m_window.get(), 0, hideSeconds, easeInEaseOut(), [self] {
        if (!self || !self->m_window)
            return;
        AppModel* m = self->m_model;
        const bool away = m && m->place() == Place::riding && m->strip() && m->strip()->view() != RideView::window;
        if (away)
            self->m_window->hide();
        self->m_window->setWindowOpacity(1);
    });
}

void AppDelegate::applyLevel()
{
    if (!m_window)
        return;
    const bool onTop = staysOnTop();
    // On X11 the window manager's above state of the window there is: a
    // changed on-top flag of Qt's makes the window anew when it next shows
    // (a new X window after each toggle and trip to the strip).
    if (keepAbove(*m_window, onTop))
        return;
    // Elsewhere Qt's flag, never setWindowFlags on a shown window: that
    // re-creates it at once. The widget's own flags follow without telling the
    // window system.
    m_window->overrideWindowFlags(onTop ? m_window->windowFlags() | Qt::WindowStaysOnTopHint
                                        : m_window->windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (QWindow* handle = m_window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void AppDelegate::apply(Place place)
{
    if (!m_window)
        return;
    // A resize of the rider's still under way ends in the place it was made
    // in: remembered there, if anywhere.
    if (place != m_place && m_liveResize) {
        m_services.scheduler.cancel(*m_liveResize);
        endLiveResize();
    }
    m_place = place;
    applyLevel();
    std::optional<QSizeF> saved;
    if (const auto stored = m_services.preferences.value(Sizing::sizeKey(place)))
        saved = Sizing::savedSize(stored->toString());
    m_content = Sizing::openingSize(place, saved, m_content.height());
    askForContent();
}

void AppDelegate::fit(double height)
{
    if (!m_window || !Sizing::sizing(m_place).fitsHeight)
        return;
    const auto room = contentRoom();
    m_content.setHeight(Sizing::contentHeight(height, room ? std::optional(room->height()) : std::nullopt,
                                              Sizing::sizing(m_place)));
    askForContent();
}

QMargins AppDelegate::frameMargins() const
{
    // The larger of Qt's two ideas of the window manager's frame: either may
    // lag behind it for a while after the window was taken in.
    if (!m_window)
        return {};
    const QRect outer = m_window->frameGeometry();
    const QRect inner = m_window->geometry();
    QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
    if (const QWindow* handle = m_window->windowHandle()) {
        const QMargins own = handle->frameMargins();
        margins = QMargins(std::max(margins.left(), own.left()), std::max(margins.top(), own.top()),
                           std::max(margins.right(), own.right()), std::max(margins.bottom(), own.bottom()));
    }
    // Under a fractional scale the frame's pixels come rounded to the nearest
    // whole point: a point more keeps its last pixel row on screen.
    const double ratio = m_window->devicePixelRatioF();
    if (ratio != std::floor(ratio) && !margins.isNull())
        margins += QMargins(1, 1, 1, 1);
    return margins;
}

std::optional<QSizeF> AppDelegate::contentRoom() const
{
    const auto frame = visibleFrame();
    if (!m_window || !frame)
        return std::nullopt;
    // The visible frame less the menu bar and the window's own frame, its title
    // bar included.
    return Sizing::contentRoom(QRectF(*frame), QMarginsF(frameMargins()), menuHeight());
}

void AppDelegate::setLimits(const QSizeF& minimum, const QSizeF& maximum)
{
    if (!m_window)
        return;
    // Qt brings the window inside new limits at once.
    ++m_changing;
    m_window->setContentLimits(minimum, maximum);
    --m_changing;
}

void AppDelegate::askForContent()
{
    if (!m_window)
        return;
    // No larger than the screen has room for, the frame and the menu bar
    // included: the place's minimum gives way on a small screen.
    const auto room = contentRoom();
    if (room)
        m_content = m_content.boundedTo(*room);
    // In the steps of whole pixels a window manager sizes the window in, up to
    // the next one while the screen has room.
    const int menu = menuHeight();
    std::optional<QSize> clientRoom;
    if (room)
        clientRoom = QSize(int(std::floor(room->width())), int(std::floor(room->height())) + menu);
    const QSize stepped =
        Sizing::steppedSize(QSize(int(std::ceil(m_content.width())), int(std::ceil(m_content.height())) + menu),
                            m_window->devicePixelRatioF(), clientRoom);
    m_content = QSizeF(stepped.width(), stepped.height() - menu);
    // One request for every change made before the event loop turns (a place
    // and its content's height).
    if (m_requestQueued)
        return;
    m_requestQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_requestQueued = false;
        sendRequest();
    });
}

void AppDelegate::sendRequest()
{
    if (!m_window)
        return;
    MainWindow* window = m_window.get();
    // The client area for the content, from the current top-left corner, moved
    // as little as needed to keep the whole frame inside the visible frame.
    const QRect current = window->geometry();
    const QRect to = Sizing::clientFrame(m_content, current, frameMargins(), menuHeight(), visibleFrame());
    // A frame with no room for all of the content (one the window manager
    // only now tells) holds what it has room for, the limits with it.
    m_content = m_content.boundedTo(QSizeF(to.width(), to.height() - menuHeight()));
    const Sizing::SizeLimits limits = placeLimits();
    // The window manager owns the frame: the program asks it once for the
    // size the content has at rest.
    if (held()) {
        // The place's limits go to the window manager as hints alone: the
        // widget keeps the size of the window the window manager holds (Qt
        // would pull it inside new limits, a request each time, and a request
        // ends a maximise). A maximised window is the window manager's within
        // them: where the height follows the content, they name the content's
        // height at the width the maximise gave, and the window manager fits
        // the window to them. A window shown again carries them.
        ++m_changing;
        m_window->setContentLimits(limits.minimum, limits.maximum, true);
        --m_changing;
        if (maximised())
            return;
        // One request for each size at most.
        if (to != current && to != m_heldAsked) {
            m_heldAsked = to;
            ask(to);
        }
        return;
    }
    // A request the window manager may still carry out is followed by one
    // for the size wanted now, even where the window has that size.
    if (!m_account.open() && !Sizing::changesSize(current.size(), to.size())) {
        setLimits(limits.minimum, limits.maximum);
        // Brought back inside the screen.
        moveTo(to.topLeft());
        return;
    }
    if (!window->answersRequests()) {
        // Carried out at once.
        setLimits(limits.minimum, limits.maximum);
        ++m_changing;
        window->setGeometry(to);
        --m_changing;
        return;
    }
    // Limits around both sizes while the request goes out, the place's own
    // once the window has the new one: Qt pulls a widget inside new limits
    // from the size it has, a request of its own. The widget takes the size
    // once the window manager carries the request out.
    holdLimits(current.size());
    ask(to);
}

void AppDelegate::ask(const QRect& to)
{
    MainWindow* window = m_window.get();
    // What the window manager is to change: from the frame asked for last
    // where it may still carry that out, else from the window's.
    const QRect from = m_account.open() && m_asked ? *m_asked : window->geometry();
    if (window->answersRequests()) {
        if (!m_account.ask(to.size(), from.size()))
            return;
        m_wantedWhenHeld.reset();
    }
    m_asked = to;
    window->askGeometry(to, from);
}

void AppDelegate::rememberSize()
{
    if (Sizing::remembersSize(m_place))
        m_services.preferences.setValue(Sizing::sizeKey(m_place), Sizing::sizeText(m_content));
}

void AppDelegate::onResized(const QSize& size)
{
    // The program's own calls that size the window at once.
    if (m_changing > 0)
        return;
    // What the window system's change of this size was. (Qt may pass on only
    // the last of several changes.)
    if (takeExpected(size))
        return;
    // Taken already, as the widget had it before its resize came.
    if (std::exchange(m_taken, std::nullopt) == size)
        return;
    takeSize(size, Report::other);
}

void AppDelegate::takeSize(const QSize& size, Report::Kind kind)
{
    switch (kind) {
    case Report::program:
        // The answer to the program's request, carried out: the content's size
        // already. A frame the window manager placed partly off the visible
        // frame (a window it floats) is brought back inside it.
        m_heldBeyondLimits = false;
        settleLimits();
        keepInside();
        return;
    case Report::windowManagers:
        // The window manager's own size for the window it takes in: laid out
        // at, never remembered, and the content's size asked for again where
        // it differs (the frame it adds is known now).
        askForContent();
        return;
    case Report::superseded: return;
    case Report::other: break;
    }
    // A size beyond the window's limits is no rider's through a window manager
    // that keeps them: the window manager holds the window (a tile given back
    // after a floating spell). The first size inside them after that is the
    // window manager's giving the window back (floating it again): no rider's
    // either.
    const QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    const bool beyondLimits = handle && Sizing::breaksLimits(size, handle->minimumSize(), handle->maximumSize());
    if (beyondLimits)
        m_window->setSizeHeld(true);
    const bool givenBack = !beyondLimits && std::exchange(m_heldBeyondLimits, false);
    m_heldBeyondLimits = m_heldBeyondLimits || beyondLimits;
    if (givenBack) {
        m_window->setSizeHeld(false);
        m_heldAsked.reset();
    }
    const Sizing::SizeSource source =
        givenBack ? Sizing::sizeSource({.givenBack = true}) : windowManagersSource();
    takeRidersSize(size, source);
    fitRidersWidth(size, source);
    // A request of the program's this change ended leaves the place's own
    // limits.
    settleLimits();
}

void AppDelegate::expectResize(const QSize& size, Report::Kind kind)
{
    // The program's size stands over what came before it.
    if (kind == Report::program)
        for (Report& earlier : m_reports)
            if (earlier.kind == Report::other)
                earlier.kind = Report::superseded;
    // The widget has the size already: no resize follows.
    if (m_window->size() == size) {
        takeSize(size, kind);
        return;
    }
    m_reports.push_back({size, kind});
    if (m_reports.size() > 16)
        m_reports.pop_front();
    // Qt may give the widget the size without a resize reaching it (a later
    // notice taken in together with an earlier one): once Qt has taken the
    // notice in, a size the widget has is taken.
    QPointer<AppDelegate> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_window)
            self->takeExpected(self->m_window->size());
    });
}

bool AppDelegate::takeExpected(const QSize& size)
{
    const auto report =
        std::find_if(m_reports.begin(), m_reports.end(), [&](const Report& r) { return r.size == size; });
    if (report == m_reports.end())
        return false;
    const Report::Kind kind = report->kind;
    m_reports.erase(m_reports.begin(), report + 1);
    m_taken = size;
    takeSize(size, kind);
    return true;
}

void AppDelegate::onServerResized(const QSize& size, bool beforeRequest)
{
    if (!m_window)
        return;
    // The window manager taking the window in: its size for the window the
    // program showed.
    const QWindow* handle = m_window->windowHandle();
    const bool takenIn = !handle || !handle->isExposed();
    const WindowSizeAccount::Verdict verdict = m_account.change(size, takenIn, beforeRequest);
    switch (verdict.whose) {
    case WindowSizeAccount::Whose::program:
        // The program's size, carried out at once, late or in steps: the
        // content's as the program wants it now.
        m_window->setSizeHeld(false);
        m_heldAsked.reset();
        if (!m_account.open() && m_wantedWhenHeld)
            m_content = *std::exchange(m_wantedWhenHeld, std::nullopt);
        expectResize(size, Report::program);
        return;
    case WindowSizeAccount::Whose::takenIn: expectResize(size, Report::windowManagers); return;
    case WindowSizeAccount::Whose::superseded:
    case WindowSizeAccount::Whose::undecided: expectResize(size, Report::superseded); return;
    case WindowSizeAccount::Whose::other:
        // The window manager carried the program's request out after all,
        // with the rider's change of the rest: it holds nothing.
        if (verdict.merged) {
            m_window->setSizeHeld(false);
            m_heldAsked.reset();
            m_wantedWhenHeld.reset();
        }
        expectResize(size, Report::other);
        return;
    }
}

void AppDelegate::onRequestRead(const QSize& size)
{
    if (!m_window)
        return;
    const WindowSizeAccount::Verdict verdict = m_account.read(size);
    if (verdict.held)
        takeHeld(*verdict.held);
}

void AppDelegate::takeHeld(const QSize& size)
{
    // Laid out at, never remembered; a rider's resize under way goes on. The
    // content the program wanted comes back should the window manager carry
    // the request out after all.
    m_window->setSizeHeld(true);
    if (!m_wantedWhenHeld)
        m_wantedWhenHeld = m_content;
    m_content = contentAt(size);
    if (!m_liveResize)
        m_resizeSource = Sizing::sizeSource({.maximised = maximised(), .held = true});
}

void AppDelegate::keepInside()
{
    if (!m_window || requestPending() || m_requestQueued || held())
        return;
    const QRect current = m_window->geometry();
    const QRect inside = Sizing::clientFrame(QSizeF(current.width(), current.height() - menuHeight()), current,
                                             frameMargins(), menuHeight(), visibleFrame());
    moveTo(inside.topLeft());
}

void AppDelegate::moveTo(const QPoint& place)
{
    const QRect current = m_window->geometry();
    if (place == current.topLeft())
        return;
    ++m_changing;
    m_window->askGeometry(QRect(place, current.size()));
    --m_changing;
}

QSizeF AppDelegate::contentAt(const QSize& size) const
{
    // Within the place's limits; where the height follows the content, the
    // content's height.
    return Sizing::sizing(m_place).clamp(QSizeF(size.width(), size.height() - menuHeight()), m_content.height());
}

void AppDelegate::settleLimits()
{
    if (m_window && !requestPending() && !m_requestQueued && !held())
        holdLimits(m_window->size());
}

void AppDelegate::fitRidersWidth(const QSize& size, Sizing::SizeSource source)
{
    // Where the height follows the content, the rider gives the width alone:
    // the window takes the content's height at it, as at a width the window
    // manager gives back. (A window manager that holds the window keeps its
    // own height.)
    if (Sizing::sizing(m_place).fitsHeight &&
        (source == Sizing::SizeSource::rider || source == Sizing::SizeSource::givenBack) &&
        size.height() != int(std::ceil(m_content.height())) + menuHeight())
        askForContent();
}

void AppDelegate::takeRidersSize(const QSize& size, Sizing::SizeSource source)
{
    // The rider's, or the window manager's: the content follows, within the
    // place's limits, and is remembered once the resize ends where the rider
    // chose it.
    m_resizeSource = source;
    if (!m_liveResize)
        m_beforeResize = m_shownBefore;
    m_content = contentAt(size);
    if (m_liveResize)
        m_services.scheduler.cancel(*m_liveResize);
    QPointer<AppDelegate> self(this);
    m_liveResize = m_services.scheduler.singleShot(liveResizeEnd, [self] {
        if (self)
            self->endLiveResize();
    });
}

Sizing::SizeLimits AppDelegate::placeLimits() const
{
    // The place's minimum gives way to a content the screen has no room for.
    Sizing::SizeLimits limits = Sizing::sizeLimits(m_place, m_content.height());
    limits.minimum = limits.minimum.boundedTo(m_content);
    return limits;
}

void AppDelegate::holdLimits(const QSize& size)
{
    // The place's limits, widened to let the window stay at `size`: Qt would
    // pull it inside them, a request each time.
    const Sizing::SizeLimits limits = placeLimits();
    const QSizeF now(size.width(), size.height() - menuHeight());
    setLimits(QSizeF(std::min(limits.minimum.width(), now.width()), std::min(limits.minimum.height(), now.height())),
              QSizeF(std::max(limits.maximum.width(), now.width()), std::max(limits.maximum.height(), now.height())));
}

bool AppDelegate::held() const { return (m_window && m_window->sizeHeld()) || maximised(); }

bool AppDelegate::maximised() const
{
    return m_window && (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

Sizing::SizeSource AppDelegate::windowManagersSource() const
{
    // A maximise is the zoom of the place it was made in; in a place entered
    // since, its size is the window manager's.
    return Sizing::sizeSource({.maximised = maximised() && m_zoomedAt == m_place, .held = held()});
}

void AppDelegate::endLiveResize()
{
    m_liveResize.reset();
    if (Sizing::remembers(m_place, m_resizeSource))
        rememberSize();
}

void AppDelegate::onStateChanged(Qt::WindowStates oldState, Qt::WindowStates state)
{
    // The window never goes full screen. A maximised window keeps the size the
    // window manager gives it: its size reports are the content's, as a
    // rider's are.
    QPointer<AppDelegate> self(this);
    const Qt::WindowStates zoomed = Qt::WindowMaximized | Qt::WindowFullScreen;
    if ((state & zoomed) && !(oldState & zoomed)) {
        m_zoomedAt = m_place;
        // The maximised size may have come first.
        m_beforeZoom = m_liveResize ? m_beforeResize
                                    : QSizeF(m_window->width(), m_window->height() - menuHeight());
        m_rememberedBeforeZoom = m_services.preferences.value(Sizing::sizeKey(m_place));
    }
    if ((oldState & zoomed) && !(state & zoomed)) {
        m_heldAsked.reset();
        // The place maximised in remembers again what it remembered before:
        // the rider's size, or none where the rider gave none.
        if (Sizing::remembersSize(m_zoomedAt)) {
            const QString key = Sizing::sizeKey(m_zoomedAt);
            if (m_rememberedBeforeZoom)
                m_services.preferences.setValue(key, *m_rememberedBeforeZoom);
            else
                m_services.preferences.remove(key);
        }
        // A size of the zoom still to be written down is over, and so are the
        // window manager's changes on their way to the window: its giving
        // back of the size from before is no rider's.
        if (m_liveResize)
            m_services.scheduler.cancel(*std::exchange(m_liveResize, std::nullopt));
        for (Report& report : m_reports)
            if (report.kind == Report::other)
                report.kind = Report::superseded;
        if (m_window)
            m_window->setSizeHeld(false);
        if (m_zoomedAt == m_place) {
            // The size from before the maximise, which the window manager
            // gives back: asked for too, so that its giving back is the
            // program's, with the place's limits.
            m_content = m_beforeZoom;
            askForContent();
        } else {
            // A place entered while maximised: its own size and limits, asked
            // for now; the window manager's giving back of the old size, made
            // before, is passed over by the request.
            apply(m_place);
        }
    }
    if ((state & Qt::WindowFullScreen) && !(oldState & Qt::WindowFullScreen)) {
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_window)
                self->m_window->setWindowState(self->m_window->windowState() & ~Qt::WindowFullScreen);
        });
    }
}

} // namespace veltrano
