#pragma once

// The running ride's eight global hot keys. Each key is grabbed with Ctrl+Alt or,
// when another program holds that, with Ctrl+Alt+Super; a key held both ways
// stays unbound. `bindings` says which set each action got, for the key hints.
// Where the desktop chooses the keys itself (see HotkeyRegistrar), the actions
// are switched on instead, and an action counts as bound once the desktop says
// which key it gave it: `triggers` holds its words for that key, and `bindings`
// the Ctrl+Alt asked for. The ride session registers when the ride begins and
// unregisters when it tears down, so that other programs can use the keys
// between rides. Main thread only.

#include "platform/HotkeyRegistrar.h"
#include "ride/Hotkeys.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace veltrano {

class HotkeyCenter {
public:
    explicit HotkeyCenter(HotkeyRegistrar& registrar);
    // Gives up every key still held (a center destroyed while registered).
    ~HotkeyCenter();
    HotkeyCenter(const HotkeyCenter&) = delete;
    HotkeyCenter& operator=(const HotkeyCenter&) = delete;

    // Told each pressed action; does nothing until the owner sets it.
    std::function<void(HotkeyAction)> onAction = [](HotkeyAction) {};
    // Told when, while registered, the desktop binds, unbinds or rewords a key
    // (or turns out to have none to give); does nothing until the owner sets it.
    std::function<void()> onChanged = [] {};

    // Installs the handler and grabs the eight keys; nothing when registered already.
    void registerKeys();
    // Gives up the keys and the handler; `bindings` and `triggers` become empty.
    void unregister();

    // The modifier set each action's key is bound with; unbound actions are absent.
    const std::map<HotkeyAction, HotkeyModifiers>& bindings() const { return m_bindings; }
    // The desktop's own words for each bound action's key, where it chose the
    // keys; empty elsewhere.
    const std::map<HotkeyAction, QString>& triggers() const { return m_triggers; }
    bool isRegistered() const { return m_registered; }
    // Registered where the desktop chooses the keys, and it has yet to say which
    // it bound (it may be asking the rider).
    bool awaitingDesktop() const { return m_registered && m_registrar.bindingPending(); }
    // False where global keys cannot exist at all (see HotkeyRegistrar).
    bool available() const { return m_registrar.available(); }

private:
    void fire(quint32 id);
    void takeTriggers();
    void release();

    HotkeyRegistrar& m_registrar;
    std::map<HotkeyAction, HotkeyModifiers> m_bindings;
    std::map<HotkeyAction, QString> m_triggers;
    std::vector<HotkeyRegistrar::Ref> m_refs;
    bool m_registered = false;
    std::map<quint32, HotkeyAction> m_actions;
};

} // namespace veltrano
