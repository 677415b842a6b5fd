#pragma once

// How a running ride is presented: in the main window, in the full-width strip
// along a screen edge or in the mini strip centred on that edge. Owns the one
// floating strip panel, places it with its animations and remembers per screen
// which view the rider chose and where the strip sits. Also carries two flags of
// the ride window: whether it floats above other windows and whether the pointer
// is over the main window. Lives on the main thread.

#include "ride/RideView.h"
#include "screens/StripPlacement.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

#include <functional>
#include <optional>

namespace veltrano {

class Motion;
class Preferences;
class RideSession;
class ScreenSource;
class StripPanel;

class StripController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool windowOnTop READ windowOnTop NOTIFY windowOnTopChanged)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool windowHovering READ windowHovering WRITE setWindowHovering NOTIFY windowHoveringChanged)
public:
    // The preference that keeps whether the ride window floats above others.
    static QString windowOnTopKey() { return QStringLiteral("ride.window.onTop"); }

    // The panel's frame and fade animations follow this curve.
    static QEasingCurve curve();
    static constexpr double placeSeconds = 0.32;
    static constexpr double slideSeconds = 0.5;
    // How far beyond its edge the panel starts when it slides in.
    static constexpr int slideDistance = 40;
    // The gap between the strip and the edges of the screen's visible frame.
    static constexpr int screenInset = int(StripPlacement::screenInset);

    StripController(Preferences& preferences, ScreenSource& screens, Motion& motion, QObject* parent = nullptr);
    ~StripController() override;

    StripPlacement placement() const { return m_placement; }
    RideView view() const { return m_view; }
    bool windowOnTop() const { return m_windowOnTop; }
    std::optional<double> miniWidth() const { return m_miniWidth; }
    std::optional<double> miniLimit() const { return m_miniLimit; }
    bool hovering() const { return m_hovering; }
    bool windowHovering() const { return m_windowHovering; }
    // The panel while a ride is shown.
    StripPanel* panel() const { return m_panel; }

    // Told the view whenever the ride is shown or the view changes.
    std::function<void(RideView)> onPresent = [](RideView) {};
    // Told the new windowOnTop whenever it flips.
    std::function<void(bool)> onWindowOnTop = [](bool) {};
    // Makes the strip's view for a new panel (which then owns it); the panel
    // stays empty while this is unset.
    std::function<QWidget*(StripPanel&)> makeContent;

    // Once per ride, after the session has begun: the ride shows in the view and
    // at the place remembered for the current screen. `onEnd` is what the strip's
    // end-ride control calls.
    void show(RideSession* session, std::function<void()> onEnd);
    // The ride ended: the panel goes; view, placement and screen stay.
    void close();
    void setView(RideView view);
    // Moves the strip to the other screen edge.
    void toggleEdge();
    void toggleWindowOnTop();

    // Written by the strip view: the width the mini strip's content measured.
    void setMiniWidth(std::optional<double> width);
    // Written by the panel's hover tracking.
    void setHovering(bool hovering);
    // Written by the main window when the pointer enters and leaves it.
    void setWindowHovering(bool hovering);

signals:
    void placementChanged();
    void viewChanged();
    void windowOnTopChanged();
    void miniWidthChanged();
    void miniLimitChanged();
    void hoveringChanged();
    void windowHoveringChanged();

private:
    template <typename T>
    bool assign(T& field, const T& value, void (StripController::*changed)())
    {
        if (field == value)
            return false;
        field = value;
        emit(this->*changed)();
        return true;
    }

    QString screenName() const;
    StripPlacement load() const;
    RideView storedView() const;
    void update(const std::function<void(StripPlacement&)>& change);
    std::optional<QRect> frame();
    void place();
    void slideIn();
    void dropPanel();

    Preferences& m_preferences;
    ScreenSource& m_screens;
    Motion& m_motion;

    StripPlacement m_placement;
    RideView m_view = RideView::window;
    bool m_windowOnTop = false;
    std::optional<double> m_miniWidth;
    std::optional<double> m_miniLimit;
    bool m_hovering = false;
    bool m_windowHovering = false;

    QPointer<StripPanel> m_panel;
    // The name of the screen the ride is shown on.
    std::optional<QString> m_screen;
    QMetaObject::Connection m_screensChanged;
};

} // namespace veltrano
