#include "platform/XcbHotkeyRegistrar.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// The XKB binding names a field `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>

namespace veltrano {

namespace {

constexpr quint32 kAltL = 0xffe9, kAltR = 0xffea;     // XK_Alt_L, XK_Alt_R
constexpr quint32 kSuperL = 0xffeb, kSuperR = 0xffec; // XK_Super_L, XK_Super_R
constexpr quint32 kNumLock = 0xff7f;                  // XK_Num_Lock

template <typename T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter<T>>;

} // namespace

XcbHotkeyRegistrar::XcbHotkeyRegistrar(const QProcessEnvironment& environment, QObject* parent) : QObject(parent)
{
    if (grabsAreGlobal(environment))
        connectTo(environment.value(QStringLiteral("DISPLAY")));
}

XcbHotkeyRegistrar::~XcbHotkeyRegistrar()
{
    m_notifier.reset();
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
    // Closing the connection would give up every grab of it too, but only once
    // the server has noticed the close: given up first, the keys are free for
    // the next program by the time this returns.
    if (m_connection) {
        for (const auto& [ref, grab] : m_grabs)
            ungrabKeys(grab);
        XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        xcb_disconnect(m_connection);
    }
}

bool XcbHotkeyRegistrar::grabsAreGlobal(const QProcessEnvironment& environment)
{
    if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return false;
    if (environment.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0)
        return false;
    return !environment.value(QStringLiteral("DISPLAY")).isEmpty();
}

void XcbHotkeyRegistrar::connectTo(const QString& display)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = screens.data->root;
    m_symbols = xcb_key_symbols_alloc(m_connection);
    m_alt = modifierBit({kAltL, kAltR});
    m_super = modifierBit({kSuperL, kSuperR});
    m_numLock = modifierBit({kNumLock});

    // Detectable auto-repeat: a held key sends presses only, with one release at
    // the end, instead of a release and a press for every repeat.
    if (const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(m_connection, &xcb_xkb_id); xkb && xkb->present) {
        XcbReply<xcb_xkb_use_extension_reply_t> use(
            xcb_xkb_use_extension_reply(m_connection, xcb_xkb_use_extension(m_connection, 1, 0), nullptr));
        if (use && use->supported) {
            const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
            XcbReply<xcb_xkb_per_client_flags_reply_t>(xcb_xkb_per_client_flags_reply(
                m_connection, xcb_xkb_per_client_flags(m_connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
        }
    }

    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &XcbHotkeyRegistrar::drain);
    // The round trips above may have queued events already.
    scheduleDrain();
}

bool XcbHotkeyRegistrar::available() const
{
    return m_connection != nullptr;
}

void XcbHotkeyRegistrar::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

quint16 XcbHotkeyRegistrar::modifierBit(std::initializer_list<quint32> keysyms) const
{
    std::vector<quint8> keycodes;
    for (quint32 keysym : keysyms) {
        const auto some = keycodesOf(keysym);
        keycodes.insert(keycodes.end(), some.begin(), some.end());
    }
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!mapping || keycodes.empty())
        return 0;
    const xcb_keycode_t* table = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    // Rows 0 to 2 are Shift, Lock and Control; Mod1 to Mod5 follow.
    for (int row = 3; row < 8; ++row) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = table[row * perModifier + i];
            if (keycode != 0 && std::find(keycodes.begin(), keycodes.end(), keycode) != keycodes.end())
                return quint16(1u << row);
        }
    }
    return 0;
}

std::vector<quint8> XcbHotkeyRegistrar::keycodesOf(quint32 keysym) const
{
    std::vector<quint8> out;
    XcbReply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(m_symbols, keysym));
    for (const xcb_keycode_t* k = keycodes.get(); k && *k != XCB_NO_SYMBOL; ++k) {
        if (std::find(out.begin(), out.end(), *k) == out.end())
            out.push_back(*k);
    }
    return out;
}

std::vector<quint16> XcbHotkeyRegistrar::lockVariants() const
{
    std::vector<quint16> out{0, XCB_MOD_MASK_LOCK};
    if (m_numLock != 0) {
        out.push_back(m_numLock);
        out.push_back(quint16(m_numLock | XCB_MOD_MASK_LOCK));
    }
    return out;
}

std::optional<HotkeyRegistrar::Ref> XcbHotkeyRegistrar::grab(quint32 keysym, HotkeyModifiers modifiers, quint32 id)
{
    if (!m_connection)
        return std::nullopt;
    // Without a distinct Alt (and Super) bit the grab would catch a different combination.
    const bool withSuper = modifiers == HotkeyModifiers::controlOptionCommand;
    if (m_alt == 0 || (withSuper && (m_super == 0 || m_super == m_alt)))
        return std::nullopt;
    const quint16 mask = quint16(XCB_MOD_MASK_CONTROL | m_alt | (withSuper ? m_super : 0));
    Grab grab{keycodesOf(keysym), mask, id};
    if (grab.keycodes.empty())
        return std::nullopt;
    for (const auto& [ref, other] : m_grabs) {
        if (other.modifiers == mask && other.keycodes == grab.keycodes)
            return std::nullopt;
    }

    std::vector<xcb_void_cookie_t> cookies;
    for (quint8 keycode : grab.keycodes) {
        for (quint16 lock : lockVariants())
            cookies.push_back(xcb_grab_key_checked(m_connection, 0, m_root, quint16(mask | lock), keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool taken = false;
    for (xcb_void_cookie_t cookie : cookies) {
        // BadAccess: another client holds this combination.
        if (XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie)); error)
            taken = true;
    }
    scheduleDrain();
    if (taken) {
        ungrabKeys(grab);
        return std::nullopt;
    }
    const Ref ref = m_next++;
    m_grabs.emplace(ref, std::move(grab));
    return ref;
}

void XcbHotkeyRegistrar::ungrab(Ref ref)
{
    const auto found = m_grabs.find(ref);
    if (found == m_grabs.end())
        return;
    ungrabKeys(found->second);
    // Its release may never come now; the next grab of the key starts afresh.
    for (quint8 keycode : found->second.keycodes)
        m_presses = m_presses.release(keycode);
    m_grabs.erase(found);
}

void XcbHotkeyRegistrar::ungrabKeys(const Grab& grab)
{
    // Ungrabbing only ever gives up this connection's own grabs.
    for (quint8 keycode : grab.keycodes) {
        for (quint16 lock : lockVariants())
            xcb_ungrab_key(m_connection, keycode, m_root, quint16(grab.modifiers | lock));
    }
    xcb_flush(m_connection);
}

void XcbHotkeyRegistrar::sync()
{
    if (!m_connection)
        return;
    XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    drain();
}

void XcbHotkeyRegistrar::scheduleDrain()
{
    // xcb reads events into its queue while waiting for a reply, where the socket
    // notifier does not see them.
    if (m_drainScheduled)
        return;
    m_drainScheduled = true;
    QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
}

void XcbHotkeyRegistrar::drain()
{
    m_drainScheduled = false;
    if (!m_connection)
        return;
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS: {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            handleKey(true, key->detail, key->state);
            break;
        }
        case XCB_KEY_RELEASE: {
            const auto* key = reinterpret_cast<const xcb_key_release_event_t*>(event.get());
            handleKey(false, key->detail, key->state);
            break;
        }
        case XCB_MAPPING_NOTIFY:
            // Later grabs look keys up in the new keyboard map.
            xcb_refresh_keyboard_mapping(m_symbols, reinterpret_cast<xcb_mapping_notify_event_t*>(event.get()));
            break;
        default:
            break; // errors of unchecked ungrabs
        }
    }
    if (xcb_connection_has_error(m_connection) && m_notifier)
        m_notifier->setEnabled(false);
}

void XcbHotkeyRegistrar::handleKey(bool pressed, quint8 keycode, quint16 state)
{
    if (!pressed) {
        m_presses = m_presses.release(keycode);
        return;
    }
    // Only the modifier bits, without the locks; the rest are pointer buttons.
    const quint16 modifiers = quint16(state & 0xff & ~(XCB_MOD_MASK_LOCK | m_numLock));
    for (const auto& [ref, grab] : m_grabs) {
        if (grab.modifiers != modifiers
            || std::find(grab.keycodes.begin(), grab.keycodes.end(), keycode) == grab.keycodes.end())
            continue;
        const auto step = m_presses.press(keycode);
        m_presses = step.presses;
        // Copies: the handler may ungrab or replace itself.
        if (const Handler handler = m_handler; step.acts && handler) {
            const quint32 id = grab.id;
            handler(id);
        }
        return;
    }
}

} // namespace veltrano
