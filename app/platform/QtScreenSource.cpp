/*
 * Turns two sources of news into the one changed() signal: Qt's own screen signals, and events
 * read from a separate X connection. The constructor selects the events first and then reads the
 * reservations, so they are the baseline for later comparisons. From there an event goes from the
 * socket notifier to readEvents, which starts a short timer, and the timer runs reread, which
 * emits only when the reservations differ. The screen queries compute their answers afresh from
 * Qt's current geometry and the stored reservations. Without an X connection only Qt's signals
 * count.
 */
#include "platform/QtScreenSource.h"

#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace veltrano {

QtScreenSource::QtScreenSource(QObject* parent)
    : ScreenSource(parent)
{
    // A screen that arrives later needs its own geometry connections, which the loop below makes
    // only for the screens present now.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        emit changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenSource::changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenSource::changed);
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    // Watched before it is read, so that no change between goes unnoticed.
    if (x11Connection())
        watchDesktop();
    std::vector<uint32_t> strutWindows;
    m_reservations = desktopReservations(&strutWindows);
    watchStruts(strutWindows);
}

QtScreenSource::~QtScreenSource()
{
    // The notifier watches the connection's descriptor, so it goes before xcb_disconnect closes
    // that descriptor. Left to the parent's clean-up, it would outlive it.
    delete m_notifier;
    if (m_desktop)
        xcb_disconnect(m_desktop);
}

void QtScreenSource::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenSource::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenSource::changed);
}

// The root window's properties: the work area, and the list of the windows the
// window manager has taken in, which changes when a dock comes or goes. Not
// the root's children: every move of every window, every tooltip would wake
// the program.
void QtScreenSource::watchDesktop()
{
    // Null arguments take the display from the environment. xcb_connect reports failure through
    // the connection's error state and not by a null pointer, and even a failed connection has to
    // be disconnected. Resetting m_desktop to null then tells watchStruts and the destructor that
    // there is nothing to use.
    m_desktop = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_desktop)) {
        xcb_disconnect(m_desktop);
        m_desktop = nullptr;
        return;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_desktop)).data->root;
    // Event masks are kept per client, so selecting on this connection leaves Qt's own selection
    // on the root window alone.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_desktop, m_root, XCB_CW_EVENT_MASK, &mask);
    const std::pair<const char*, uint32_t*> atoms[] = {{"_NET_WORKAREA", &m_workAreaAtom},
                                                       {"_NET_CLIENT_LIST", &m_clientListAtom},
                                                       {"_NET_WM_STRUT", &m_strutAtom},
                                                       {"_NET_WM_STRUT_PARTIAL", &m_partialStrutAtom}};
    // All four requests go out before the first reply is awaited, which costs about one round trip
    // instead of four. An atom whose reply fails stays 0 and matches no property.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const auto& [name, atom] : atoms)
        cookies.push_back(xcb_intern_atom(m_desktop, 0, uint16_t(std::strlen(name)), name));
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        if (auto* reply = xcb_intern_atom_reply(m_desktop, cookies[i], nullptr)) {
            *atoms[i].second = reply->atom;
            std::free(reply);
        }
    }
    xcb_flush(m_desktop);

    // A dock often sets its strut just after it maps: read a moment later, once
    // for a burst of events.
    m_reread = new QTimer(this);
    // Starting a running timer again restarts it, so the read happens 50 ms after the last
    // relevant event of a burst.
    m_reread->setSingleShot(true);
    m_reread->setInterval(50);
    connect(m_reread, &QTimer::timeout, this, &QtScreenSource::reread);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_desktop), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QtScreenSource::readEvents);
}

// Moves the event selection from the previous set of strut windows to the new one. Windows in both
// sets are left untouched, and the new set is stored for the next comparison.
void QtScreenSource::watchStruts(const std::vector<uint32_t>& windows)
{
    if (!m_desktop)
        return;
    // Shown, hidden, gone, put into a frame or out of it, and a changed strut.
    const uint32_t watched = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    const auto has = [](const std::vector<uint32_t>& list, uint32_t window) {
        return std::find(list.begin(), list.end(), window) != list.end();
    };
    // A window dropped from the list may already be destroyed. The request is unchecked, so its
    // error arrives among the events with response type 0, and readEvents passes over it.
    for (const uint32_t window : m_strutWindows)
        if (!has(windows, window))
            xcb_change_window_attributes(m_desktop, window, XCB_CW_EVENT_MASK, &none);
    for (const uint32_t window : windows)
        if (!has(m_strutWindows, window))
            xcb_change_window_attributes(m_desktop, window, XCB_CW_EVENT_MASK, &watched);
    m_strutWindows = windows;
    xcb_flush(m_desktop);
}

void QtScreenSource::readEvents()
{
    ++m_wakes;
    // The client list matters only while no work area is published. Where one is, windows opening
    // and closing must not cause a new read.
    const bool noWorkArea = m_reservations && !m_reservations->workArea;
    bool relevant = false;
    // The notifier reports the socket and not xcb's queue, so the queue is emptied on every wake.
    // Each event is allocated by xcb and freed here.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_desktop)) {
        // The top bit marks an event sent by another client; masking it off lets such events match
        // too.
        switch (event->response_type & 0x7f) {
        // Only the strut windows are told of.
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
        case XCB_REPARENT_NOTIFY:
            relevant = true;
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (property->window == m_root)
                relevant |= property->atom == m_workAreaAtom || (noWorkArea && property->atom == m_clientListAtom);
            else
                relevant |= property->atom == m_strutAtom || property->atom == m_partialStrutAtom;
            break;
        }
        default:
            break;
        }
        std::free(event);
    }
    // The descriptor of a broken connection can stay readable, which would wake the program
    // without end.
    if (xcb_connection_has_error(m_desktop))
        m_notifier->setEnabled(false);
    if (relevant)
        m_reread->start();
}

void QtScreenSource::reread()
{
    ++m_rereads;
    std::vector<uint32_t> strutWindows;
    const auto reservations = desktopReservations(&strutWindows);
    // Done before the comparison, because the strut windows can be replaced by others while the
    // reservations stay equal.
    watchStruts(strutWindows);
    if (reservations == m_reservations)
        return;
    m_reservations = reservations;
    emit changed();
}

// Qt's available geometry is used unchanged when there are no reservations or when they include a
// work area. Otherwise the frame is converted to the server's pixels, reduced there, and converted
// back.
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
        // With a ratio of 2, a screen at (1920, 0) of 1280 by 720 points becomes 2560 by 1440
        // pixels at the same origin. Should the native frame come back 1379 pixels tall, that is
        // 689.5 points, and the height becomes 689.
        const QRect native = visibleFrame(toNative(geometry), toNative(visible), *reservations);
        // Whole points inside what the native frame covers.
        const QPointF from = QPointF(origin) + QPointF(native.topLeft() - origin) / ratio;
        const QPointF to = from + QPointF(native.width(), native.height()) / ratio;
        // The start rounds up and the end rounds down, so the result never reaches into a reserved
        // strip. The small tolerance keeps an edge that division left just off a whole number from
        // losing a point.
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
