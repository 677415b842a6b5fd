#pragma once

// The screens of the Qt application, with Qt's screen signals as changes: the
// one visible frame of each screen, for the main window and the strip alike.
// On X11 the visible frames also leave out what dock windows keep where the
// window manager publishes no work area, and a dock that comes, goes or changes
// its strut counts as a change.
//
// The desktop is watched at little cost: where a work area is published, only
// the root window's properties (the work area's changes); where none is, the
// root's properties (a work area that appears, windows taken in or let go) and
// the windows that carry a strut. Other windows' moves and short-lived windows
// (tooltips, menus) wake nothing.

#include "platform/ScreenSource.h"
#include "screens/VisibleFrame.h"

#include <cstdint>
#include <optional>
#include <vector>

class QScreen;
class QSocketNotifier;
class QTimer;
struct xcb_connection_t;

namespace veltrano {

class QtScreenSource final : public ScreenSource {
    Q_OBJECT
public:
    explicit QtScreenSource(QObject* parent = nullptr);
    ~QtScreenSource() override;

    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> primary() const override;

    // `screen` with its visible frame less `reservations` (in the X server's
    // pixels) where they apply.
    static ScreenInfo info(const QScreen& screen, const std::optional<Reservations>& reservations = std::nullopt);

    // How often the X server's word about the desktop woke the watcher, and
    // how often it read the reservations again since it was made.
    quint64 wakes() const { return m_wakes; }
    quint64 rereads() const { return m_rereads; }

private:
    void watch(QScreen* screen);
    void watchDesktop();
    // Told of the windows that carry a strut, and of those alone.
    void watchStruts(const std::vector<uint32_t>& windows);
    void readEvents();
    void reread();

    std::optional<Reservations> m_reservations;
    // A connection of its own to the X server, told of the root window's
    // properties and, where no work area is published, of the strut windows.
    xcb_connection_t* m_desktop = nullptr;
    uint32_t m_root = 0;
    uint32_t m_workAreaAtom = 0;
    uint32_t m_clientListAtom = 0;
    uint32_t m_strutAtom = 0;
    uint32_t m_partialStrutAtom = 0;
    std::vector<uint32_t> m_strutWindows;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_reread = nullptr;
    quint64 m_wakes = 0;
    quint64 m_rereads = 0;
};

} // namespace veltrano
