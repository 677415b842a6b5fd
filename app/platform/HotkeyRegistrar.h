#pragma once

// Keys grabbed for the whole desktop, so that they act while another program is
// in front. Each grab is one key with one modifier set and the caller's id; the
// handler is told that id once per press of the combination (a held key that the
// keyboard repeats is still one press). Main thread only.
//
// Where the desktop chooses the keys itself (its global-shortcuts portal), every
// ride action is offered to it once for the whole run, with its combination as
// the one preferred, and the desktop (or the rider, in its dialog) binds what it
// will. A grab then only switches its action on: it succeeds whatever the
// desktop bound, and triggers() says what that is.

#include "ride/Hotkeys.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <optional>

namespace veltrano {

class HotkeyRegistrar {
public:
    using Ref = quint64;
    using Handler = std::function<void(quint32 id)>;

    virtual ~HotkeyRegistrar() = default;

    // False where no key can be had for the whole desktop (a Wayland desktop
    // without global shortcuts, no display at all): every grab then fails.
    virtual bool available() const = 0;

    // The handler of every grab; an empty one removes it.
    virtual void setHandler(Handler handler) = 0;

    // Grabs the key of `keysym` (an X keysym) with `modifiers`. None when another
    // program holds the combination or it cannot be grabbed at all.
    virtual std::optional<Ref> grab(quint32 keysym, HotkeyModifiers modifiers, quint32 id) = 0;
    // Ungrabbing an unknown or released ref does nothing.
    virtual void ungrab(Ref ref) = 0;

    // Whether the desktop, not the grab, decides each action's key (see above).
    virtual bool desktopChoosesKeys() const { return false; }
    // Where it does: by hot-key id, the desktop's own words for the key it bound
    // ("Ctrl+Alt+Space"). An action it left unbound, or has not answered for
    // yet, is absent. Empty where grabs decide.
    virtual std::map<quint32, QString> triggers() const { return {}; }
    // Where it does: whether it has yet to answer which keys it bound (it may be
    // asking the rider).
    virtual bool bindingPending() const { return false; }
    // Told whenever available() or triggers() change; an empty one removes it.
    virtual void setChangeHandler(std::function<void()> handler) { (void)handler; }
};

} // namespace veltrano
