#include "ride/HotkeyCenter.h"

namespace veltrano {

HotkeyCenter::HotkeyCenter(HotkeyRegistrar& registrar) : m_registrar(registrar) {}

HotkeyCenter::~HotkeyCenter()
{
    for (HotkeyRegistrar::Ref ref : m_refs)
        m_registrar.ungrab(ref);
    if (m_registered)
        m_registrar.setHandler({});
}

void HotkeyCenter::registerKeys()
{
    if (m_registered)
        return;
    m_registered = true;
    m_registrar.setHandler([this](quint32 id) { fire(id); });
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

void HotkeyCenter::unregister()
{
    for (HotkeyRegistrar::Ref ref : m_refs)
        m_registrar.ungrab(ref);
    if (m_registered)
        m_registrar.setHandler({});
    m_refs.clear();
    m_registered = false;
    m_bindings.clear();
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
