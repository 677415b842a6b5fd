#include "model/StripPanel.h"

#include "platform/WindowSystem.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace veltrano {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t out = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return out;
}

} // namespace

// A window of its own, not a tool window of the main one: Qt makes a tool
// window transient for the application's group, and kwin hides the utility
// windows of a group whose application is not the active one, so the panel
// would go whenever the rider works in another program. The window manager
// still learns that it is a utility window (markForEveryDesktop).
StripPanel::StripPanel(RideSession* session, std::function<void()> onEnd)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_session(session)
    , m_onEnd(std::move(onEnd))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);

    // Placed from the start with the margin the desktop calls for, and made
    // with the visual that goes with it.
    m_translucent = compositing();
    matchVisual();
    m_compositorCheck.setInterval(1000);
    m_compositorCheck.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_compositorCheck, &QTimer::timeout, this, &StripPanel::followCompositor);

    // The strip's content goes here; until then a transparent placeholder.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("stripContent"));
    content->setAttribute(Qt::WA_TranslucentBackground);
    layout->addWidget(content);
    m_content = content;
}

void StripPanel::setContent(QWidget* content)
{
    if (m_content == content)
        return;
    delete m_content.data();
    m_content = content;
    content->setParent(this);
    layout()->addWidget(content);
}

void StripPanel::setShape(const QPainterPath& shape)
{
    if (m_shape == shape)
        return;
    m_shape = shape;
    updateMask();
}

QPainterPath StripPanel::shape() const
{
    if (m_shape)
        return *m_shape;
    QPainterPath inner;
    const int m = margin();
    inner.addRoundedRect(QRectF(rect()).adjusted(m, m, -m, -m), 24, 24);
    return inner;
}

void StripPanel::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // A compositor may have started or stopped since the last show.
        followCompositor();
        markForEveryDesktop();
    }
    QWidget::setVisible(visible);
    // And it may while the panel shows: asked once a second, at a wake-up the
    // system may fold into others.
    if (visible)
        m_compositorCheck.start();
    else
        m_compositorCheck.stop();
}

void StripPanel::followCompositor()
{
    const bool translucent = compositing();
    if (translucent == m_translucent)
        return;
    m_translucent = translucent;
    matchVisual();
    updateMask();
    update();
    emit translucentChanged(m_translucent);
}

// With a compositor the window has an alpha channel, for the see-through
// margin. Without one it must have the screen's own visual: the X server shows
// a window of another visual inside a frame of that visual too (the window
// manager's), whose background, not the window below, fills what the panel's
// shape cuts away. A window's visual is fixed when it is made, so the window is
// made anew on a change, out of sight for that moment if it shows.
void StripPanel::matchVisual()
{
    if (testAttribute(Qt::WA_TranslucentBackground) == m_translucent)
        return;
    const bool shown = isVisible();
    if (shown)
        QWidget::setVisible(false);
    if (testAttribute(Qt::WA_WState_Created))
        destroy();
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    if (shown) {
        markForEveryDesktop();
        QWidget::setVisible(true);
    }
}

void StripPanel::updateMask()
{
    if (m_translucent) {
        if (!mask().isEmpty())
            clearMask();
        return;
    }
    setMask(QRegion(shape().toFillPolygon().toPolygon()));
}

// The window manager drops a window's desktop and state when it is hidden, so
// they are written again before every show, while the window is unmapped, and
// with them its type (the window may have been made anew).
void StripPanel::markForEveryDesktop()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto window = xcb_window_t(winId());

    // A utility window, written here as Qt writes a plain window's type.
    const xcb_atom_t types[] = {atom(connection, "_NET_WM_WINDOW_TYPE_UTILITY"),
                                atom(connection, "_NET_WM_WINDOW_TYPE_NORMAL")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 2, types);

    const uint32_t everyDesktop = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);

    const xcb_atom_t stateAtom = atom(connection, "_NET_WM_STATE");
    std::vector<xcb_atom_t> states;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, stateAtom, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        states.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    for (const char* name : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                             "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t state = atom(connection, name);
        if (std::find(states.begin(), states.end(), state) == states.end())
            states.push_back(state);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, stateAtom, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());
    xcb_flush(connection);
}

void StripPanel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit hoverChanged(true);
}

void StripPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit hoverChanged(false);
}

// A window manager may put a window it takes in somewhere other than where the
// window asked to be (i3 shifts a floating window by the title bar it would
// have drawn, also for a frameless one), yet follows a later request to the
// letter. So the panel asks once more for the frame it was last given, size
// and all: the X server answers every frame of a slide, the answers to earlier
// frames may come in after the last was asked for, and until its own answer
// comes Qt holds such an earlier frame for the window's, so that asking for the
// position alone would ask for an earlier frame's size.
void StripPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!event->spontaneous()) {
        noteRequest();
        return;
    }
    if (m_requested && pos() != m_requested->topLeft() && !m_askedAgain && isVisible()) {
        m_askedAgain = true;
        QTimer::singleShot(0, this, [this] {
            if (m_requested && geometry() != *m_requested && isVisible())
                setGeometry(*m_requested);
        });
    }
}

void StripPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!event->spontaneous())
        noteRequest();
    // The content gives its shape again once it has laid itself out; until
    // then the default follows the size.
    if (!m_shape)
        updateMask();
}

// The panel was given a frame: where it goes, and what the window manager is
// asked for once more should it put the panel elsewhere.
void StripPanel::noteRequest()
{
    m_requested = geometry();
    m_askedAgain = false;
}

} // namespace veltrano
