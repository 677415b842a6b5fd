#pragma once

// A registrar for tests: grabs succeed unless the combination is marked held by
// another program (or the registrar is made unavailable), every call is recorded,
// and press() stands in for the rider pressing a combination. Made to stand in
// for a desktop that chooses the keys itself, every grab succeeds and the
// desktop's triggers are set by hand.

#include "platform/HotkeyRegistrar.h"

#include <QString>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace veltrano {

class FakeHotkeyRegistrar final : public HotkeyRegistrar {
public:
    struct Grab {
        quint32 keysym;
        HotkeyModifiers modifiers;
        quint32 id;
        bool operator==(const Grab&) const = default;
    };

    bool available() const override { return m_available; }
    void setHandler(Handler handler) override { m_handler = std::move(handler); }
    std::optional<Ref> grab(quint32 keysym, HotkeyModifiers modifiers, quint32 id) override;
    void ungrab(Ref ref) override;
    bool desktopChoosesKeys() const override { return m_desktopChooses; }
    std::map<quint32, QString> triggers() const override { return m_triggers; }
    bool bindingPending() const override { return m_pending; }
    void setChangeHandler(std::function<void()> handler) override { m_changeHandler = std::move(handler); }

    // Tells the change handler.
    void setAvailable(bool available);
    void setDesktopChoosesKeys(bool chooses) { m_desktopChooses = chooses; }
    // The desktop binds the action of `id` to the key it words `trigger`, or
    // unbinds it (none); the change handler is told.
    void setTrigger(quint32 id, std::optional<QString> trigger);
    // The desktop is still asking the rider (true) or has answered; the change
    // handler is told.
    void setBindingPending(bool pending);
    // Another program holds (or gives up) the combination.
    void setHeld(quint32 keysym, HotkeyModifiers modifiers, bool held = true);

    // The rider presses the combination: the handler is told the id of a grab of
    // it. Returns whether a grab caught the press.
    bool press(quint32 keysym, HotkeyModifiers modifiers);

    bool hasHandler() const { return bool(m_handler); }
    bool hasChangeHandler() const { return bool(m_changeHandler); }
    // The grabs held now, in the order they were made.
    std::vector<Grab> grabs() const;
    // Every grab asked for, successful or not, in order.
    const std::vector<Grab>& attempts() const { return m_attempts; }
    int ungrabCount() const { return m_ungrabs; }

private:
    void changed();

    bool m_available = true;
    bool m_desktopChooses = false;
    bool m_pending = false;
    Handler m_handler;
    std::function<void()> m_changeHandler;
    std::map<quint32, QString> m_triggers;
    std::set<std::pair<quint32, HotkeyModifiers>> m_held;
    std::map<Ref, Grab> m_grabs;
    std::vector<Grab> m_attempts;
    Ref m_next = 1;
    int m_ungrabs = 0;
};

} // namespace veltrano
