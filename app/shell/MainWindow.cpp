#include "shell/MainWindow.h"

#include "platform/Motion.h"
#include "screens/MainWindowSizing.h"
#include "shell/Look.h"
#include "shell/MainMenu.h"
#include "shell/RootView.h"

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QHideEvent>
#include <QMoveEvent>
#include <QShowEvent>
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

namespace veltrano {

namespace Sizing = MainWindowSizing;

namespace {

QSize whole(const QSizeF& size) { return QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))); }

// Where the loading window goes: the primary screen less what Qt knows to be
// kept. The screens' visible frames come with the layers behind the window;
// the delegate brings the window inside them when it takes it over.
std::optional<QRect> loadingFrame()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return std::nullopt;
}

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

// Whether an event was made once the server had read the marked request.
// Events carry the low 16 bits of the number; a mark is never that far behind.
bool afterMark(uint16_t eventSequence, uint32_t mark)
{
    const auto ahead = uint16_t(eventSequence - uint16_t(mark));
    return ahead < 0x8000;
}

} // namespace

// Follows the window on the X server. Each change of the window's size that a
// configure notice shows reaches the window (`serverResized`), marked where
// the server made it before it had the program's latest request. A notice
// naming the size the window had is no change: a window manager sends those
// for many things (new size hints, a move, a request it did not carry out).
// The window manager's answer to the round trip asked right after the request,
// or its own notice of the request handled with no change of size (which not
// every window manager answers the round trip for), tells that it has read
// the request (`requestRead`).
//
// After each notice the widget takes the size its window has: Qt gives a
// widget the size the program asks for at once, and where the window manager
// keeps the window at another size and answers with the size the window
// already had, Qt sees no change and leaves the widget at the asked size, to
// paint only part of its window while the rest keeps whatever was drawn there
// before.
class FollowsWindowSystem final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit FollowsWindowSystem(MainWindow& window)
        : QObject(&window)
        , m_window(window)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FollowsWindowSystem() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    void setMarks(MainWindow::RequestMarks marks) { m_marks = std::move(marks); }
    bool marks() const { return bool(m_marks.askFrame); }
    // Asks for `geometry` past Qt, when it can.
    bool askFrame(const QRect& geometry, const QRect& from)
    {
        const auto mark = m_marks.askFrame ? m_marks.askFrame(m_window, geometry, from) : std::nullopt;
        if (!mark)
            return false;
        m_request = mark;
        // The round trip. A window manager may answer it for a window it has
        // not taken in yet before it reads the request.
        const QWindow* handle = m_window.windowHandle();
        m_roundTrip = m_marks.roundTrip && handle && handle->isExposed() ? m_marks.roundTrip(m_window) : std::nullopt;
        return true;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        const auto id = xcb_window_t(m_window.internalWinId());
        if (!id)
            return false;
        if (kind == XCB_PROPERTY_NOTIFY) {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (m_roundTrip && property->window == id && property->atom == m_marks.roundTripProperty &&
                afterMark(property->sequence, *m_roundTrip)) {
                m_request.reset();
                m_roundTrip.reset();
                emit m_window.requestRead(m_serverSize.value_or(m_window.size()));
            }
            return false;
        }
        if (kind != XCB_CONFIGURE_NOTIFY)
            return false;
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configure->window != id)
            return false;
        // Each notice names the size the window has. Qt passes on only the
        // last of the notices queued together for a window (the server's
        // change may be followed at once by the window manager's own notice),
        // so a change is a size other than the one last named.
        const double ratio = m_window.devicePixelRatioF();
        const QSize size(int(std::lround(configure->width / ratio)), int(std::lround(configure->height / ratio)));
        const bool changed = !m_serverSize || *m_serverSize != size;
        m_serverSize = size;
        const bool afterRequest = m_request && afterMark(configure->sequence, *m_request);
        if (changed) {
            if (afterRequest)
                m_request.reset();
            emit m_window.serverResized(size, m_request.has_value());
        } else if (afterRequest && (event->response_type & 0x80)) {
            // The window manager's own notice of a request it handled without
            // changing the window's size: it has read the request.
            m_request.reset();
            m_roundTrip.reset();
            emit m_window.requestRead(size);
        }
        if (m_pending)
            return false;
        // Once Qt has taken the notice in.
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
        if (!handle || !m_window.isVisible() || !m_serverSize || m_serverSize->isEmpty())
            return;
        // The server's size, not Qt's: Qt takes the size of a request before
        // any answer to it.
        const QSize size = *m_serverSize;
        if (size == m_window.size())
            return;
        QResizeEvent event(size, m_window.size());
        QCoreApplication::sendEvent(handle, &event);
    }

    MainWindow& m_window;
    bool m_pending = false;
    MainWindow::RequestMarks m_marks;
    // The size the server's latest notice named.
    std::optional<QSize> m_serverSize;
    std::optional<uint32_t> m_request;
    std::optional<uint32_t> m_roundTrip;
};

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Veltrano"));
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        m_follows = new FollowsWindowSystem(*this);
}

void MainWindow::setRequestMarks(RequestMarks marks)
{
    m_serverPlace = marks.place;
    m_moveOnServer = marks.moveTo;
    m_raise = marks.raise;
    m_fillUncovered = marks.fillUncovered;
    if (m_fillUncovered && isVisible())
        m_fillUncovered(*this, Look::color(Theme::Color::background));
    if (m_follows)
        m_follows->setMarks(std::move(marks));
}

bool MainWindow::answersRequests() const { return m_follows && m_follows->marks() && isVisible() && windowHandle(); }

void MainWindow::askGeometry(const QRect& geometry, std::optional<QRect> from)
{
    if (QWindow* handle = windowHandle(); handle && isVisible()) {
        // Past Qt, which would send new size hints with it and take the frame
        // as its own before the window manager carried it out.
        if (m_follows && m_follows->askFrame(geometry, from.value_or(this->geometry())))
            return;
        handle->setGeometry(geometry);
    }
    else
        setGeometry(geometry);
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
    const auto visible = loadingFrame();
    if (visible)
        size = size.boundedTo(visible->size());
    window->setContentLimits(QSizeF(size.width(), std::min(Sizing::minContentHeight,
                                                           double(size.height() - window->menuHeight()))),
                             Sizing::contentSize);
    window->resize(size);
    // Placed by its client area, so that the window's gravity is static: every
    // window manager then reads a position asked for as the client area's.
    if (visible) {
        const QRectF centred(QPointF(visible->center()) - QPointF(size.width() / 2.0, size.height() / 2.0), size);
        window->setGeometry(QRect(Sizing::keptInside(centred, QRectF(*visible)).topLeft().toPoint(), size));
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

void MainWindow::setContentLimits(const QSizeF& minimum, const QSizeF& maximum, bool hintsOnly)
{
    const QSize extra(0, menuHeight());
    QWindow* handle = windowHandle();
    if ((m_sizeHeld || hintsOnly) && handle) {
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
    if (!isVisible() && m_placeWhileHidden)
        showAgainAt(*m_placeWhileHidden);
    const bool shown = isVisible() && !isMinimized();
    if (!isVisible())
        setWindowOpacity(0);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (activate) {
        show();
        // A window in view is brought forward by its activation, which the
        // window manager carries out (EWMH); a raise of its own would be a
        // request for the frame, which a tiling window manager answers too.
        if (!shown)
            raise();
        activateWindow();
    } else {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        raise();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        // A raise of the window's own is refused by a window manager that
        // keeps an inactive application's windows from raising themselves.
        if (m_raise) {
            if (!shown) {
                m_raiseWhenShown = true;
                watchExpose();
            } else {
                m_raise(*this);
            }
        }
    }
    motion.fade(this, 1, showSeconds, Look::easing(Theme::easeInEaseOut));
}

// A window manager that lets the window go (the ride goes to the strip) may
// leave it where its frame was rather than where its client area was, and
// metacity, taking it in again, may move it by its frame once more: the window
// would creep up and left with each trip. So while the window is out of view,
// its place is the program's: where it was when hidden, or where the program
// put it since; it shows there, and is asked back there once if the window
// manager put it elsewhere.
void MainWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous() && m_follows)
        m_placeWhileHidden = geometry().topLeft();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (isVisible() || !m_placeWhileHidden)
        return;
    if (!event->spontaneous())
        m_placeWhileHidden = geometry().topLeft();
    else if (geometry().topLeft() != *m_placeWhileHidden)
        setGeometry(QRect(*m_placeWhileHidden, size()));
}

void MainWindow::showAgainAt(const QPoint& place)
{
    QWindow* handle = windowHandle();
    if (!handle)
        return;
    // Qt passes a hidden widget's place on only where its own idea of the
    // window differs, which the window manager may have changed unseen.
    handle->setGeometry(QRect(place, size()));
    if (m_moveOnServer && m_moveOnServer(*this, place)) {
        m_showingAt = place;
        watchExpose();
    }
}

void MainWindow::watchExpose()
{
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
}

// Once the window shows, the window manager has placed and stacked it: where
// the server has it is asked then, and the place asked for once more where it
// differs; and it is asked to the front where it was to come there.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* handle = windowHandle();
    if (watched == handle && event->type() == QEvent::Expose && handle->isExposed() &&
        (m_showingAt || m_raiseWhenShown)) {
        handle->removeEventFilter(this);
        if (const auto place = std::exchange(m_showingAt, std::nullopt)) {
            const std::optional<QPoint> server = m_serverPlace ? m_serverPlace(*this) : std::nullopt;
            if (server && *server != *place && m_moveOnServer)
                m_moveOnServer(*this, *place);
        }
        if (std::exchange(m_raiseWhenShown, false) && m_raise)
            m_raise(*this);
    }
    return QMainWindow::eventFilter(watched, event);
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

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The window's surface where the window manager has made the window larger
    // and the new size is not painted yet: the screens' own background, not
    // the frame's white. (A window made anew has lost it.)
    if (m_fillUncovered)
        m_fillUncovered(*this, Look::color(Theme::Color::background));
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
