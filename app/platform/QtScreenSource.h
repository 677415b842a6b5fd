#pragma once

// The screens of the Qt application, with Qt's screen signals as changes. On
// X11 the visible frames also leave out what dock windows keep where the
// window manager publishes no work area, and a dock that comes or goes counts
// as a change.

#include "platform/ScreenSource.h"
#include "screens/VisibleFrame.h"

#include <optional>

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

private:
    void watch(QScreen* screen);
    void watchDesktop();
    void readEvents();
    void reread();

    std::optional<Reservations> m_reservations;
    // A connection of its own to the X server, told of the windows that come
    // and go on the desktop and of the work area.
    xcb_connection_t* m_desktop = nullptr;
    uint32_t m_workAreaAtom = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_reread = nullptr;
};

} // namespace veltrano
