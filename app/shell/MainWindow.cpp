#include "shell/MainWindow.h"

#include "platform/Motion.h"
#include "screens/MainWindowSizing.h"
#include "shell/Look.h"
#include "shell/MainMenu.h"
#include "shell/RootView.h"

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMetaMethod>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace veltrano {

namespace Sizing = MainWindowSizing;

namespace {

QSize whole(const QSizeF& size) { return QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))); }

// Passes the first paint of a widget on, once; a second later at the latest.
class FirstFrame final : public QObject {
public:
    FirstFrame(QWidget& window, std::function<void()> then)
        : QObject(&window)
        , m_then(std::move(then))
    {
        window.installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { fire(); });
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // After the paint, from the event loop.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { fire(); });
        return false;
    }

private:
    void fire()
    {
        if (!m_then)
            return;
        parent()->removeEventFilter(this);
        std::exchange(m_then, nullptr)();
        deleteLater();
    }

    std::function<void()> m_then;
};

// Keeps a top-level widget as large as its window on the X server. Qt gives the
// widget the size the program asks for at once; when the window manager keeps
// the window at another size instead (a tiling one does) and answers with the
// size the window already had, Qt sees no change and leaves the widget at the
// asked size, so that it paints only part of its window and the rest keeps
// whatever was drawn there before. On each of the window manager's answers the
// widget takes the size its window has, and `held` is set when the window
// manager kept the window at its own size against the program's asking.
// `notices` counts the answers, every one of them, also those Qt drops, and
// `answers` keeps the latest of them with the size each named.
class FollowsWindowSystem final : public QObject, public QAbstractNativeEventFilter {
public:
    FollowsWindowSystem(QWidget& window, bool& held, quint64& notices, std::deque<MainWindow::Answer>& answers)
        : QObject(&window)
        , m_window(window)
        , m_held(held)
        , m_notices(notices)
        , m_answers(answers)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FollowsWindowSystem() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
            return false;
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (!m_window.internalWinId() || configure->window != xcb_window_t(m_window.internalWinId()))
            return false;
        ++m_notices;
        const double ratio = m_window.devicePixelRatioF();
        m_answers.push_back({m_notices, QSize(int(std::lround(configure->width / ratio)),
                                              int(std::lround(configure->height / ratio)))});
        if (m_answers.size() > 64)
            m_answers.pop_front();
        if (m_pending)
            return false;
        // Once Qt has taken the answer in.
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            follow();
        });
        return false;
    }

private:
    void follow()
    {
        QWindow* handle = m_window.windowHandle();
        if (!handle || !m_window.isVisible())
            return;
        const QSize size = handle->geometry().size();
        if (size.isEmpty())
            return;
        if (size == m_window.size())
            return;
        // A size the window manager rounded to its own steps (whole pixels
        // under a fractional scale) is the one asked, carried out.
        if (!Sizing::carriesOut(m_window.size(), size))
            m_held = true;
        QResizeEvent event(size, m_window.size());
        QCoreApplication::sendEvent(handle, &event);
    }

    QWidget& m_window;
    bool& m_held;
    quint64& m_notices;
    std::deque<MainWindow::Answer>& m_answers;
    bool m_pending = false;
};

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Veltrano"));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_configureNotices = 0;
        new FollowsWindowSystem(*this, m_sizeHeld, *m_configureNotices, m_answers);
    }
}

void MainWindow::askGeometry(const QRect& geometry)
{
    if (QWindow* handle = windowHandle(); handle && isVisible())
        handle->setGeometry(geometry);
    else
        setGeometry(geometry);
}

bool MainWindow::answered(const QSize& size, quint64 since) const
{
    return std::any_of(m_answers.begin(), m_answers.end(), [&](const Answer& answer) {
        return answer.notice > since && Sizing::carriesOut(size, answer.size);
    });
}

std::unique_ptr<MainWindow> MainWindow::open(Motion& motion, ScreenFactories screens)
{
    auto window = std::make_unique<MainWindow>();
    // The menu, in the window's own menu bar, and the root view.
    QMenuBar* bar = new QMenuBar(window.get());
    bar->setNativeMenuBar(false);
    window->setMenuBar(bar);
    window->m_menu = new MainMenu(*bar);
    window->m_menu->apply(MenuFacts{});
    window->m_root = new RootView(std::move(screens), motion);
    window->setCentralWidget(window->m_root);

    // The loading place's size, centred on its screen, no larger than the
    // screen and with its top-left corner on it. The window manager's frame is not known
    // before it takes the window in; the first size the delegate applies makes
    // room for it.
    QSize size = whole(Sizing::contentSize) + QSize(0, window->menuHeight());
    const auto visible = window->visibleFrame();
    if (visible)
        size = size.boundedTo(visible->size());
    window->setContentLimits(QSizeF(size.width(), std::min(Sizing::minContentHeight,
                                                           double(size.height() - window->menuHeight()))),
                             Sizing::contentSize);
    window->resize(size);
    if (visible) {
        const QRectF centred(QPointF(visible->center()) - QPointF(size.width() / 2.0, size.height() / 2.0), size);
        window->move(Sizing::keptInside(centred, QRectF(*visible)).topLeft().toPoint());
    }

    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    window->present(motion, Sizing::activatesOnShow(Place::loading, active));
    return window;
}

int MainWindow::menuHeight() const
{
    QMenuBar* bar = qobject_cast<QMenuBar*>(menuWidget());
    if (!bar || bar->isNativeMenuBar())
        return 0;
    return bar->sizeHint().height();
}

std::optional<QRect> MainWindow::visibleFrame() const
{
    QScreen* screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

void MainWindow::setContentLimits(const QSizeF& minimum, const QSizeF& maximum)
{
    const QSize extra(0, menuHeight());
    QWindow* handle = windowHandle();
    if (m_sizeHeld && handle) {
        // The hints still go to the window manager, but the widget stays as
        // large as the window it holds.
        handle->setMinimumSize(whole(minimum) + extra);
        handle->setMaximumSize(whole(maximum) + extra);
        return;
    }
    setMinimumSize(whole(minimum) + extra);
    setMaximumSize(whole(maximum) + extra);
    // After a hold the window's limits may differ from the widget's, which Qt
    // passes on only when they change.
    if (handle) {
        handle->setMinimumSize(minimumSize());
        handle->setMaximumSize(maximumSize());
    }
}

void MainWindow::present(Motion& motion, bool activate)
{
    if (!isVisible())
        setWindowOpacity(0);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (activate) {
        show();
        raise();
        activateWindow();
    } else {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        raise();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    motion.fade(this, 1, showSeconds, Look::easing(Theme::easeInEaseOut));
}

void MainWindow::whenFirstFramed(std::function<void()> then) { new FirstFrame(*this, std::move(then)); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Once someone handles the request (the application delegate: closing
    // quits, through the ride-safe quit), the window stays until the quit.
    if (!isSignalConnected(QMetaMethod::fromSignal(&MainWindow::closeRequested))) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    emit closeRequested();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    emit resized(event->oldSize(), event->size());
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        emit stateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState(), windowState());
}

void MainWindow::enterEvent(QEnterEvent* event)
{
    QMainWindow::enterEvent(event);
    emit hoverChanged(true);
}

void MainWindow::leaveEvent(QEvent* event)
{
    QMainWindow::leaveEvent(event);
    emit hoverChanged(false);
}

} // namespace veltrano
