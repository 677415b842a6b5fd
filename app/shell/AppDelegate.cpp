#include "shell/AppDelegate.h"

#include "base/Text.h"
#include "model/AppModel.h"
#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/Clock.h"
#include "platform/Motion.h"
#include "platform/Preferences.h"
#include "platform/TerminationSignal.h"
#include "platform/WindowSystem.h"
#include "ride/QuitCoordinator.h"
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
#include <QSessionManager>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veltrano {

namespace Sizing = MainWindowSizing;

namespace {

QEasingCurve easeInEaseOut() { return Look::easing(Theme::easeInEaseOut); }

QSize whole(const QSizeF& size) { return QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))); }

} // namespace

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

AppDelegate::~AppDelegate()
{
    for (const auto& timer : {m_liveResize, m_forgetAsked})
        if (timer)
            m_services.scheduler.cancel(*timer);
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
    connect(shown, &MainWindow::resized, this, [this](const QSize&, const QSize& size) { onResized(size); });
    connect(shown, &MainWindow::stateChanged, this, &AppDelegate::onStateChanged);
    // 10. The pointer over the window, also while another application is active.
    connect(shown, &MainWindow::hoverChanged, this, [this](bool hovering) {
        if (m_model && m_model->strip())
            m_model->strip()->setWindowHovering(hovering);
    });

    // 14. The size limits and level of the place.
    ask(shown->size(), shown->size());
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

std::optional<QRect> AppDelegate::visibleFrame() const { return m_window ? m_window->visibleFrame() : std::nullopt; }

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
    // Never setWindowFlags on a shown window: that re-creates it. The widget's
    // own flags follow without telling the window system.
    m_window->overrideWindowFlags(onTop ? m_window->windowFlags() | Qt::WindowStaysOnTopHint
                                        : m_window->windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (QWindow* handle = m_window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void AppDelegate::apply(Place place)
{
    if (!m_window)
        return;
    m_place = place;
    applyLevel();
    std::optional<QSizeF> saved;
    if (const auto stored = m_services.preferences.value(Sizing::sizeKey(place)))
        saved = Sizing::savedSize(stored->toString());
    m_content = Sizing::openingSize(place, saved, m_content.height());
    resize();
}

void AppDelegate::fit(double height)
{
    if (!m_window || !Sizing::sizing(m_place).fitsHeight)
        return;
    std::optional<double> visible;
    if (const auto frame = visibleFrame()) {
        // The room for the content: the visible frame less the menu bar and the
        // window's own frame.
        const QRect outer = m_window->frameGeometry();
        const QRect inner = m_window->geometry();
        visible = frame->height() - menuHeight() - (outer.height() - inner.height());
    }
    m_content.setHeight(Sizing::contentHeight(height, visible, Sizing::sizing(m_place)));
    resize();
}

void AppDelegate::setLimits(const QSizeF& minimum, const QSizeF& maximum)
{
    // A frame animation still under way when the window goes ends from the
    // window's destructor, after the window was let go.
    if (!m_window)
        return;
    // Qt brings the window inside new limits at once.
    ++m_changing;
    m_window->setContentLimits(minimum, maximum);
    --m_changing;
}

void AppDelegate::resize()
{
    if (!m_window)
        return;
    MainWindow* window = m_window.get();
    const Sizing::SizeLimits limits = Sizing::sizeLimits(m_place, m_content.height());
    // A window manager that keeps the window at its own size wins: asking
    // again would only paint frames at sizes the window never takes.
    if (window->sizeHeld()) {
        setLimits(limits.minimum, limits.maximum);
        return;
    }

    // The client area for the content, from the current top-left corner, moved
    // left to stay inside the visible frame (the window's frame included).
    const QSize client = whole(m_content) + QSize(0, menuHeight());
    const QRect current = window->geometry();
    const QRect outer = window->frameGeometry();
    const QMargins frame(current.left() - outer.left(), current.top() - outer.top(), outer.right() - current.right(),
                         outer.bottom() - current.bottom());
    QRectF target = Sizing::topLeftAnchored(current, client);
    std::optional<QRectF> visible;
    if (const auto f = visibleFrame())
        visible = QRectF(*f);
    target = Sizing::keptInside(target.marginsAdded(frame), visible).marginsRemoved(frame);
    const QRect to = target.toRect();

    if (!Sizing::changesSize(current.size(), to.size())) {
        setLimits(limits.minimum, limits.maximum);
        return;
    }
    const bool live = m_liveResize.has_value();
    if (window->isVisible() && (!live || m_animations > 0)) {
        // The limits let the animation pass from the current size; the place's
        // own apply at its end.
        const QSizeF now(current.width(), current.height() - menuHeight());
        setLimits(QSizeF(std::min(limits.minimum.width(), now.width()), std::min(limits.minimum.height(), now.height())),
                  QSizeF(std::max(limits.maximum.width(), now.width()), std::max(limits.maximum.height(), now.height())));
        // Every size between here and there passes by.
        ask(current.size(), to.size());
        ++m_animations;
        QPointer<AppDelegate> self(this);
        m_services.motion.animate(window, to, std::nullopt, showSeconds, easeInEaseOut(), [self] {
            if (!self)
                return;
            // Its sizes may still come back from the window system for a while.
            self->forgetAskedLater();
            if (--self->m_animations == 0) {
                const auto l = Sizing::sizeLimits(self->m_place, self->m_content.height());
                self->setLimits(l.minimum, l.maximum);
            }
        });
        return;
    }
    setLimits(limits.minimum, limits.maximum);
    ask(to.size(), to.size());
    ++m_changing;
    window->setGeometry(to);
    --m_changing;
}

void AppDelegate::rememberSize()
{
    if (Sizing::remembersSize(m_place))
        m_services.preferences.setValue(Sizing::sizeKey(m_place), Sizing::sizeText(m_content));
}

void AppDelegate::onResized(const QSize& size)
{
    // The program's own changes: its animations, a zoom, what its own calls
    // cause at once.
    if (m_animations > 0 || m_zooming)
        return;
    if (m_changing > 0) {
        ask(size, size);
        return;
    }
    // A size the program asked for lately, which the window system reports
    // only now (on a busy server the reports of an animation come in well
    // after it ended), unless the rider is dragging the window's frame.
    if (m_asked.covers(size) && !pointerButtonHeld()) {
        forgetAskedLater();
        return;
    }
    // The rider's: the content follows, within the place's limits (which the
    // window's own limits already hold).
    const WindowSizing s = Sizing::sizing(m_place);
    m_content = s.clamp(QSizeF(size.width(), size.height() - menuHeight()), m_content.height());
    if (m_liveResize)
        m_services.scheduler.cancel(*m_liveResize);
    QPointer<AppDelegate> self(this);
    m_liveResize = m_services.scheduler.singleShot(liveResizeEnd, [self] {
        if (self)
            self->endLiveResize();
    });
}

void AppDelegate::ask(const QSize& from, const QSize& to)
{
    m_asked.ask(from, to);
    m_forgetWaits = 0;
    forgetAskedLater();
}

void AppDelegate::forgetAskedLater()
{
    if (m_forgetAsked)
        m_services.scheduler.cancel(*m_forgetAsked);
    QPointer<AppDelegate> self(this);
    m_forgetAsked = m_services.scheduler.singleShot(lateReports, [self] {
        if (self)
            self->forgetAsked();
    });
}

void AppDelegate::forgetAsked()
{
    m_forgetAsked.reset();
    // Until the window system has carried out the last size asked for, the
    // reports of the changes are still to come.
    const auto last = m_asked.last();
    const auto now = m_window ? windowSystemSize(*m_window) : std::nullopt;
    if (last && now && *now != *last && ++m_forgetWaits < lateReportWaits) {
        forgetAskedLater();
        return;
    }
    m_forgetWaits = 0;
    m_asked.clear();
    // A report that came late and out of order (a window manager's notice
    // trailing the server's) leaves the window believing in a size it no
    // longer has: it takes the content's size again.
    if (!m_window || m_animations > 0 || m_zooming || m_liveResize)
        return;
    const QSize wanted = whole(m_content) + QSize(0, menuHeight());
    if (m_window->size() == wanted)
        return;
    ++m_changing;
    m_window->resize(wanted);
    --m_changing;
}

void AppDelegate::endLiveResize()
{
    m_liveResize.reset();
    if (m_animations == 0)
        rememberSize();
}

void AppDelegate::onStateChanged(Qt::WindowStates oldState, Qt::WindowStates state)
{
    QPointer<AppDelegate> self(this);
    if ((state & Qt::WindowFullScreen) && !(oldState & Qt::WindowFullScreen)) {
        // The window never goes full screen.
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_window)
                self->m_window->setWindowState(self->m_window->windowState() & ~Qt::WindowFullScreen);
        });
    }
    if ((state & Qt::WindowMaximized) && !(oldState & Qt::WindowMaximized)) {
        // Maximising is the zoom to the place's largest size.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->zoom();
        });
    }
}

void AppDelegate::zoom()
{
    if (!m_window)
        return;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMaximized);
    m_zooming = true;
    m_content = Sizing::zoomSize(m_place, m_content.height());
    resize();
    QPointer<AppDelegate> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_zooming = false;
        self->rememberSize();
    });
}

} // namespace veltrano
