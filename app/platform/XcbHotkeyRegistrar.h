#pragma once

// Global keys on X11: key grabs on the root window through an own xcb connection.
// Each combination is grabbed four times, as it is and with Caps Lock, Num Lock
// or both on, so the locks do not stop it; when any of the four is held by
// another client the others are given up and the grab counts as taken. XKB's
// detectable auto-repeat and HotkeyPresses make a held key one press.
//
// In a Wayland session (WAYLAND_DISPLAY set or XDG_SESSION_TYPE=wayland) a grab
// would only catch keys while an X program is in front, and without a display
// there is nothing to grab: the registrar is then unavailable and grabs nothing.

#include "platform/HotkeyRegistrar.h"

#include <QObject>
#include <QProcessEnvironment>

#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;
typedef struct _XCBKeySymbols xcb_key_symbols_t;

namespace veltrano {

class XcbHotkeyRegistrar final : public QObject, public HotkeyRegistrar {
    Q_OBJECT
public:
    explicit XcbHotkeyRegistrar(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                                QObject* parent = nullptr);
    ~XcbHotkeyRegistrar() override;

    // Whether `environment` describes a session in which X key grabs act for the
    // whole desktop: an X display and no sign of Wayland.
    static bool grabsAreGlobal(const QProcessEnvironment& environment);

    bool available() const override;
    void setHandler(Handler handler) override;
    std::optional<Ref> grab(quint32 keysym, HotkeyModifiers modifiers, quint32 id) override;
    void ungrab(Ref ref) override;

    // Waits until the X server has handled every earlier request, then handles
    // the key events it sent before: for callers that need them handled now.
    void sync();

private:
    struct Grab {
        std::vector<quint8> keycodes;
        quint16 modifiers;
        quint32 id;
    };

    void connectTo(const QString& display);
    quint16 modifierBit(std::initializer_list<quint32> keysyms) const;
    std::vector<quint8> keycodesOf(quint32 keysym) const;
    std::vector<quint16> lockVariants() const;
    void ungrabKeys(const Grab& grab);
    void scheduleDrain();
    void drain();
    void handleKey(bool pressed, quint8 keycode, quint16 state);

    xcb_connection_t* m_connection = nullptr;
    xcb_key_symbols_t* m_symbols = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    quint32 m_root = 0;
    quint16 m_alt = 0;
    quint16 m_super = 0;
    quint16 m_numLock = 0;
    bool m_drainScheduled = false;

    Handler m_handler;
    std::map<Ref, Grab> m_grabs;
    Ref m_next = 1;
    HotkeyPresses m_presses;
};

} // namespace veltrano
