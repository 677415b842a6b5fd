/*
 * Keeps grabs in memory and plays the part of both the desktop and other programs. grab() decides
 * from the flags, the held set and the live grabs; press() looks the combination up among those
 * grabs and calls the handler. setAvailable(), setTrigger() and setBindingPending() store their
 * value before calling changed(), so a change handler, which runs inside the call, reads the new
 * state.
 */
#include "platform/FakeHotkeyRegistrar.h"

namespace veltrano {

std::optional<HotkeyRegistrar::Ref> FakeHotkeyRegistrar::grab(quint32 keysym, HotkeyModifiers modifiers, quint32 id)
{
    m_attempts.push_back({keysym, modifiers, id});
    // A combination held elsewhere blocks the grab only while grabs decide the keys.
    if (!m_available || (!m_desktopChooses && m_held.count({keysym, modifiers}) != 0))
        return std::nullopt;
    // A combination can be grabbed once at a time, whatever the id, so press() has at most one
    // match.
    for (const auto& [ref, grab] : m_grabs) {
        if (grab.keysym == keysym && grab.modifiers == modifiers)
            return std::nullopt;
    }
    // Refs only grow, which lets grabs() return the map's order as the order made.
    const Ref ref = m_next++;
    m_grabs.emplace(ref, Grab{keysym, modifiers, id});
    return ref;
}

void FakeHotkeyRegistrar::ungrab(Ref ref)
{
    ++m_ungrabs;
    m_grabs.erase(ref);
}

void FakeHotkeyRegistrar::setAvailable(bool available)
{
    m_available = available;
    changed();
}

void FakeHotkeyRegistrar::setTrigger(quint32 id, std::optional<QString> trigger)
{
    if (trigger)
        m_triggers[id] = *trigger;
    else
        m_triggers.erase(id);
    changed();
}

void FakeHotkeyRegistrar::setBindingPending(bool pending)
{
    m_pending = pending;
    changed();
}

void FakeHotkeyRegistrar::changed()
{
    // A copy: the handler may replace itself.
    if (const auto handler = m_changeHandler)
        handler();
}

void FakeHotkeyRegistrar::setHeld(quint32 keysym, HotkeyModifiers modifiers, bool held)
{
    if (held)
        m_held.insert({keysym, modifiers});
    else
        m_held.erase({keysym, modifiers});
}

bool FakeHotkeyRegistrar::press(quint32 keysym, HotkeyModifiers modifiers)
{
    for (const auto& [ref, grab] : m_grabs) {
        if (grab.keysym == keysym && grab.modifiers == modifiers) {
            // A copy: the handler may ungrab or replace itself.
            const quint32 id = grab.id;
            if (const Handler handler = m_handler)
                handler(id);
            // Leaves the loop at once, since the handler may have erased the grab the iterator
            // stands on. The press counts as caught even with no handler set.
            return true;
        }
    }
    return false;
}

std::vector<FakeHotkeyRegistrar::Grab> FakeHotkeyRegistrar::grabs() const
{
    std::vector<Grab> out;
    for (const auto& [ref, grab] : m_grabs)
        out.push_back(grab);
    return out;
}

} // namespace veltrano
