#include "ride/HotkeyCenter.h"

namespace veltrano {

HotkeyCenter::HotkeyCenter(HotkeyRegistrar& registrar) : m_registrar(registrar) {}

HotkeyCenter::~HotkeyCenter()
{
    release();
}

void HotkeyCenter::registerKeys()
{
    if (m_registered)
        return;
    m_registered = true;
    m_registrar.setHandler([this](quint32 id) { fire(id); });
    if (m_registrar.desktopChoosesKeys()) {
        // The desktop bound the keys once for the run; the ride switches its
        // actions on, and learns from the desktop which keys they have.
        m_registrar.setChangeHandler([this] {
            takeTriggers();
            // A copy: the owner may replace the callback from inside it.
            const auto changed = onChanged;
            changed();
        });
        for (HotkeyAction action : kHotkeyActions) {
            const quint32 id = hotkeyID(action);
            m_actions[id] = action;
            if (const auto ref = m_registrar.grab(keysym(action), HotkeyModifiers::controlOption, id))
                m_refs.push_back(*ref);
        }
        takeTriggers();
        return;
    }
    for (HotkeyAction action : kHotkeyActions) {
        const quint32 id = hotkeyID(action);
        m_actions[id] = action;
        const auto primary = m_registrar.grab(keysym(action), HotkeyModifiers::controlOption, id);
        std::optional<HotkeyRegistrar::Ref> fallback;
        if (!primary)
            fallback = m_registrar.grab(keysym(action), HotkeyModifiers::controlOptionCommand, id);
        if (const auto ref = primary ? primary : fallback)
            m_refs.push_back(*ref);
        if (const auto modifiers = choose(primary.has_value(), fallback.has_value()))
            m_bindings[action] = *modifiers;
        else
            m_bindings.erase(action);
    }
}

void HotkeyCenter::takeTriggers()
{
    m_bindings.clear();
    m_triggers.clear();
    if (!m_registrar.available())
        return;
    for (const auto& [id, trigger] : m_registrar.triggers()) {
        const auto action = m_actions.find(id);
        if (action == m_actions.end() || trigger.isEmpty())
            continue;
        // The hints show the desktop's words; the set is the one asked for.
        m_bindings[action->second] = HotkeyModifiers::controlOption;
        m_triggers[action->second] = trigger;
    }
}

void HotkeyCenter::release()
{
    for (HotkeyRegistrar::Ref ref : m_refs)
        m_registrar.ungrab(ref);
    if (m_registered) {
        m_registrar.setHandler({});
        m_registrar.setChangeHandler({});
    }
}

void HotkeyCenter::unregister()
{
    release();
    m_refs.clear();
    m_registered = false;
    m_bindings.clear();
    m_triggers.clear();
}

void HotkeyCenter::fire(quint32 id)
{
    const auto found = m_actions.find(id);
    if (found == m_actions.end())
        return;
    // A copy: the action may end the ride and unregister, or replace the callback.
    const auto action = onAction;
    action(found->second);
}

} // namespace veltrano
