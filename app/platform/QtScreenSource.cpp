#include "platform/QtScreenSource.h"

#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace veltrano {

QtScreenSource::QtScreenSource(QObject* parent)
    : ScreenSource(parent)
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        emit changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenSource::changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenSource::changed);
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    m_reservations = desktopReservations();
    if (m_reservations)
        watchDesktop();
}

QtScreenSource::~QtScreenSource()
{
    delete m_notifier;
    if (m_desktop)
        xcb_disconnect(m_desktop);
}

void QtScreenSource::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenSource::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenSource::changed);
}

// Windows mapped, unmapped or destroyed at the top of the tree (a dock, or the
// frame a window manager put it in), and the root's work area. Everything else
// the server sends this connection is read and dropped.
void QtScreenSource::watchDesktop()
{
    m_desktop = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_desktop)) {
        xcb_disconnect(m_desktop);
        m_desktop = nullptr;
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_desktop)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_desktop, root, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "_NET_WORKAREA";
    if (auto* reply = xcb_intern_atom_reply(m_desktop, xcb_intern_atom(m_desktop, 0, uint16_t(std::strlen(name)), name),
                                            nullptr)) {
        m_workAreaAtom = reply->atom;
        std::free(reply);
    }
    xcb_flush(m_desktop);

    // A dock often sets its strut just after it maps: read a moment later, once
    // for a burst of events.
    m_reread = new QTimer(this);
    m_reread->setSingleShot(true);
    m_reread->setInterval(50);
    connect(m_reread, &QTimer::timeout, this, &QtScreenSource::reread);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_desktop), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QtScreenSource::readEvents);
}

void QtScreenSource::readEvents()
{
    bool relevant = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_desktop)) {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
            relevant = true;
            break;
        case XCB_PROPERTY_NOTIFY:
            relevant |= reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == m_workAreaAtom;
            break;
        default:
            break;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_desktop))
        m_notifier->setEnabled(false);
    if (relevant)
        m_reread->start();
}

void QtScreenSource::reread()
{
    const auto reservations = desktopReservations();
    if (reservations == m_reservations)
        return;
    m_reservations = reservations;
    emit changed();
}

ScreenInfo QtScreenSource::info(const QScreen& screen, const std::optional<Reservations>& reservations)
{
    const QString name = screen.name();
    QRect visible = screen.availableGeometry();
    if (reservations && !reservations->workArea) {
        // Qt keeps a screen's origin in the server's pixels and divides its
        // size by the scale; positions inside it scale about that origin.
        const double ratio = screen.devicePixelRatio();
        const QRect geometry = screen.geometry();
        const QPoint origin = geometry.topLeft();
        const auto toNative = [&](const QRect& r) {
            return QRect(origin + (r.topLeft() - origin) * ratio, r.size() * ratio);
        };
        const QRect native = visibleFrame(toNative(geometry), toNative(visible), *reservations);
        // Whole points inside what the native frame covers.
        const QPointF from = QPointF(origin) + QPointF(native.topLeft() - origin) / ratio;
        const QPointF to = from + QPointF(native.width(), native.height()) / ratio;
        const QPoint topLeft(int(std::ceil(from.x() - 1e-9)), int(std::ceil(from.y() - 1e-9)));
        const QPoint end(int(std::floor(to.x() + 1e-9)), int(std::floor(to.y() + 1e-9)));
        visible = QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())) & geometry;
    }
    return {name.isEmpty() ? QStringLiteral("main") : name, visible};
}

QList<ScreenInfo> QtScreenSource::screens() const
{
    QList<ScreenInfo> out;
    for (const QScreen* screen : QGuiApplication::screens())
        out.append(info(*screen, m_reservations));
    return out;
}

std::optional<ScreenInfo> QtScreenSource::primary() const
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return info(*screen, m_reservations);
    return std::nullopt;
}

} // namespace veltrano
