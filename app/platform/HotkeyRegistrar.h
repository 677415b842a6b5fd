#pragma once

// Keys grabbed for the whole desktop, so that they act while another program is
// in front. Each grab is one key with one modifier set and the caller's id; the
// handler is told that id once per press of the combination (a held key that the
// keyboard repeats is still one press). Main thread only.

#include "ride/Hotkeys.h"

#include <QtGlobal>

#include <functional>
#include <optional>

namespace veltrano {

class HotkeyRegistrar {
public:
    using Ref = quint64;
    using Handler = std::function<void(quint32 id)>;

    virtual ~HotkeyRegistrar() = default;

    // False where no key can be grabbed for the whole desktop (a Wayland session,
    // no X display): every grab then fails.
    virtual bool available() const = 0;

    // The handler of every grab; an empty one removes it.
    virtual void setHandler(Handler handler) = 0;

    // Grabs the key of `keysym` (an X keysym) with `modifiers`. None when another
    // program holds the combination or it cannot be grabbed at all.
    virtual std::optional<Ref> grab(quint32 keysym, HotkeyModifiers modifiers, quint32 id) = 0;
    // Ungrabbing an unknown or released ref does nothing.
    virtual void ungrab(Ref ref) = 0;
};

} // namespace veltrano
