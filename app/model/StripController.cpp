/*
 * Keeps a ride's presentation in step with the stored preferences, the connected screens and the
 * floating panel. Showing a ride picks a screen, reads the view and placement saved under its
 * name, then builds the panel and positions it. Later changes to the view or edge go through one
 * update step that stores the placement and calls place(), which takes its target from frame().
 * slideIn() is used when the panel has to appear from hidden. The screen name must be settled
 * before anything is loaded or saved, because the preference keys are built from it.
 */
#include "model/StripController.h"

#include "model/StripPanel.h"
#include "platform/Motion.h"
#include "platform/Preferences.h"
#include "platform/ScreenSource.h"

#include <algorithm>

namespace veltrano {

QEasingCurve StripController::curve()
{
    return cubicCurve({0.2, 0.9}, {0.25, 1.0});
}

StripController::StripController(Preferences& preferences, ScreenSource& screens, Motion& motion, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_screens(screens)
    , m_motion(motion)
{
    if (const auto stored = m_preferences.value(windowOnTopKey()))
        m_windowOnTop = stored->toBool();
}

StripController::~StripController()
{
    // The panel has no parent widget, so nothing else would delete it. A panel already handed to
    // deleteLater() is no longer held here and is not deleted twice.
    delete m_panel.data();
}

QString StripController::screenName() const
{
    // With no screen known, the preferences are kept under "main".
    return m_screen.value_or(QStringLiteral("main"));
}

StripPlacement StripController::load() const
{
    const auto stored = m_preferences.value(StripPlacement::defaultsKey(screenName()));
    if (!stored)
        return {};
    // Stored bytes that can't be decoded count as nothing stored and give the default placement.
    const auto decoded = StripPlacement::decoded(stored->toByteArray());
    return decoded ? decoded.value() : StripPlacement{};
}

RideView StripController::storedView() const
{
    const auto stored = m_preferences.value(rideViewDefaultsKey(screenName()));
    if (!stored)
        return RideView::window;
    return rideViewFromRawValue(stored->toString()).value_or(RideView::window);
}

void StripController::show(RideSession* session, std::function<void()> onEnd)
{
    dropPanel();
    if (const auto primary = m_screens.primary())
        m_screen = primary->name;
    else if (const auto all = m_screens.screens(); !all.isEmpty())
        m_screen = all.first().name;
    else
        m_screen.reset();

    const RideView view = storedView();
    StripPlacement placement = load();
    // The view decides compact, whatever the stored placement says, so the two can't disagree.
    placement.compact = view == RideView::mini;
    assign(m_placement, placement, &StripController::placementChanged);
    assign(m_view, view, &StripController::viewChanged);
    // The width measured for an earlier ride doesn't apply to the new content. No panel exists at
    // this point, so the place() this may trigger does nothing.
    setMiniWidth(std::nullopt);
    setHovering(false);

    m_panel = new StripPanel(session, std::move(onEnd));
    connect(m_panel, &StripPanel::hoverChanged, this, &StripController::setHovering);
    // A compositor that starts or stops gives the panel its margin or takes it.
    connect(m_panel, &StripPanel::translucentChanged, this, &StripController::place);
    if (makeContent) {
        if (QWidget* content = makeContent(*m_panel))
            m_panel->setContent(content);
    }

    // The panel gets its frame in the window view too, but stays hidden there until setView()
    // slides it in.
    place();
    if (m_view != RideView::window)
        slideIn();
    onPresent(m_view);
    // One connection for the ride shown now, whatever an earlier show left.
    disconnect(m_screensChanged);
    m_screensChanged = connect(&m_screens, &ScreenSource::changed, this, &StripController::place);
}

void StripController::close()
{
    dropPanel();
    setHovering(false);
    setMiniWidth(std::nullopt);
    disconnect(m_screensChanged);
}

// The panel goes at the next turn of the event loop: close() may come from a
// control on the panel itself.
void StripController::dropPanel()
{
    if (!m_panel)
        return;
    // Cut off first, since the panel lives on until the event loop deletes it and its hover or
    // compositor signals would still arrive here.
    disconnect(m_panel, nullptr, this, nullptr);
    m_motion.stop(m_panel);
    m_panel->hide();
    m_panel->deleteLater();
    // The pointer would clear itself only on deletion; clearing it now makes place() and slideIn()
    // treat the panel as gone at once.
    m_panel = nullptr;
}

void StripController::setView(RideView view)
{
    // Choosing the window view again still tells onPresent, but stores and moves nothing.
    if (view == m_view) {
        if (view == RideView::window)
            onPresent(view);
        return;
    }
    const RideView old = m_view;
    assign(m_view, view, &StripController::viewChanged);
    m_preferences.setValue(rideViewDefaultsKey(screenName()), rawValue(view));
    setHovering(false);
    update([&](StripPlacement& placement) { placement.compact = view == RideView::mini; });

    if (view == RideView::window) {
        if (m_panel) {
            m_motion.stop(m_panel);
            m_panel->hide();
        }
    } else if (old == RideView::window && m_panel) {
        // Only a panel coming from the window view is hidden and needs to slide in; between strip
        // and mini, update() has already sent it to its new frame.
        slideIn();
    }
    onPresent(view);
}

void StripController::toggleEdge()
{
    update([](StripPlacement& placement) {
        placement.edge =
            placement.edge == StripPlacement::Edge::bottom ? StripPlacement::Edge::top : StripPlacement::Edge::bottom;
    });
}

void StripController::update(const std::function<void(StripPlacement&)>& change)
{
    // Changed on a copy, so that assign() can compare old with new and signal only a real
    // difference. The placement is stored and the panel placed in either case.
    StripPlacement placement = m_placement;
    change(placement);
    assign(m_placement, placement, &StripController::placementChanged);
    m_preferences.setValue(StripPlacement::defaultsKey(screenName()), m_placement.encoded());
    place();
}

void StripController::toggleWindowOnTop()
{
    assign(m_windowOnTop, !m_windowOnTop, &StripController::windowOnTopChanged);
    m_preferences.setValue(windowOnTopKey(), m_windowOnTop);
    onWindowOnTop(m_windowOnTop);
}

void StripController::setMiniWidth(std::optional<double> width)
{
    // The width is stored in every view, but moves the panel only in the mini view and only when
    // it differs.
    if (assign(m_miniWidth, width, &StripController::miniWidthChanged) && m_view == RideView::mini)
        place();
}

void StripController::setHovering(bool hovering)
{
    assign(m_hovering, hovering, &StripController::hoveringChanged);
}

void StripController::setWindowHovering(bool hovering)
{
    assign(m_windowHovering, hovering, &StripController::windowHoveringChanged);
}

// Works out where the panel belongs, or nothing when no screen is found. It also updates m_screen
// and the mini width limit on the way.
std::optional<QRect> StripController::frame()
{
    const QList<ScreenInfo> all = m_screens.screens();
    const auto named = [&](const QString& name) -> std::optional<ScreenInfo> {
        const auto it = std::find_if(all.begin(), all.end(), [&](const ScreenInfo& s) { return s.name == name; });
        return it == all.end() ? std::nullopt : std::optional(*it);
    };
    // The ride's screen went away: it moves to the primary screen.
    if (m_screen && !named(*m_screen)) {
        // Only the name changes: the current placement and view carry over, and later changes are
        // saved under the new screen's name.
        const auto primary = m_screens.primary();
        m_screen = primary ? std::optional(primary->name) : std::nullopt;
    }
    const std::optional<ScreenInfo> screen = m_screen ? named(*m_screen) : m_screens.primary();
    if (!screen)
        return std::nullopt;

    const QRectF visible = screen->visibleFrame;
    assign(m_miniLimit, std::optional(visible.width() - 2 * screenInset), &StripController::miniLimitChanged);
    const PanelSurface surface = m_panel ? m_panel->surface() : PanelSurface::of(true);
    return m_placement.panelFrame(visible, m_view == RideView::mini ? m_miniWidth : std::nullopt, surface).toRect();
}

// Under Reduce Motion the panel takes its new frame at once; a fade under way
// goes on either way.
void StripController::place()
{
    if (!m_panel)
        return;
    if (const auto target = frame())
        m_motion.animate(m_panel, *target, std::nullopt, m_motion.reduceMotion() ? 0 : placeSeconds, curve());
}

// Brings the panel in from beyond the edge it sits on, fading it in; under
// Reduce Motion it only fades in, where it stays.
void StripController::slideIn()
{
    // A compositor may have started or stopped since the panel last showed:
    // its frame follows from that.
    if (m_panel)
        m_panel->followCompositor();
    // Taken after followCompositor(), which can change the margin the frame depends on.
    const auto target = frame();
    if (!m_panel || !target)
        return;
    // With a slide distance of 40, a target top of 10 at the top edge starts at -30, and one of
    // 900 at the bottom edge starts at 940.
    const int beyond = m_motion.reduceMotion()                          ? 0
                       : m_placement.edge == StripPlacement::Edge::top ? -slideDistance
                                                                       : slideDistance;
    // An earlier place() may still be moving the panel and would override the starting position
    // set next.
    m_motion.stop(m_panel);
    m_panel->setGeometry(target->translated(0, beyond));
    // Made transparent before it is shown, so it doesn't flash at full opacity.
    m_panel->setWindowOpacity(0);
    m_panel->show();
    m_panel->raise();
    m_motion.animate(m_panel, *target, 1.0, slideSeconds, curve());
}

} // namespace veltrano
