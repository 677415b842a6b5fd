#pragma once

// What the main window shows while a ride runs: a toolbar (the ride's title,
// the on-top pin, the view switcher) over the power and place blocks, the
// readouts, the workout chart (or the control notice in its place) and, when
// the window is wide enough, the ride controls with a one-line footnote. In the
// narrowest width class the controls float over the content's bottom in a glass
// capsule while the pointer is over the window or an end waits for
// confirmation. Every size follows the metrics row of the view's width class,
// and the view's height follows them too.
//
// The view reads a RideDisplaySource and renders again whenever it says so, and
// when its own width, hover or end confirmation changes; every ride action goes
// back through the source. A render that brings a new second's strip state
// animates its changes with the shared spring (the figures roll), unless
// Reduce Motion is on; the blocks' models change at once either way.

#include "ride/RideFrame.h"

#include <QWidget>

class QAbstractButton;
class QGraphicsOpacityEffect;
class QShortcut;
class QVariantAnimation;

namespace veltrano {

class ChartBlockView;
class ControlNoticeView;
class Motion;
class PlaceBlockView;
class PowerBlockView;
class ReadoutView;
class RideControls;
class RideDisplaySource;
class ViewSwitcher;

class RideWindowView : public QWidget {
    Q_OBJECT
public:
    // Animations run through `motion`; without one, through Qt's animations.
    RideWindowView(RideDisplaySource& source, Motion& motion, QWidget* parent = nullptr);
    explicit RideWindowView(RideDisplaySource& source, QWidget* parent = nullptr);

    // The last frame rendered, with this view's own width, hover and confirmation.
    const RideFrame& frame() const { return m_frame; }
    const WindowModel& model() const { return m_model; }
    bool confirmingEnd() const { return m_confirming; }
    // Whether the compact controls are meant to show (they fade in and out).
    bool overlayShown() const { return m_model.overlayControls; }

    QWidget* titleLabel() const { return m_title; }
    QAbstractButton* pinButton() const { return m_pin; }
    ViewSwitcher* viewSwitcher() const { return m_switcher; }
    PowerBlockView* powerBlock() const { return m_power; }
    PlaceBlockView* placeBlock() const { return m_place; }
    ReadoutView* cadenceReadout() const { return m_cadence; }
    ReadoutView* heartReadout() const { return m_heart; }
    ChartBlockView* chartBlock() const { return m_chart; }
    ControlNoticeView* notice() const { return m_notice; }
    RideControls* inlineControls() const { return m_controls; }
    RideControls* overlayControls() const { return m_overlayControls; }
    QWidget* overlay() const { return m_overlay; }
    QWidget* footnote() const { return m_footnote; }

    QSize sizeHint() const override;

public slots:
    void render();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setConfirming(bool confirming);
    void place();
    void showOverlay(bool shown);
    void hideOverlay();

    RideDisplaySource& m_source;
    Motion& m_motion;
    RideFrame m_frame;
    WindowModel m_model;
    double m_width = 520; // until the first measurement
    bool m_hovering = false;
    bool m_confirming = false;

    QWidget* m_title;
    QAbstractButton* m_pin;
    ViewSwitcher* m_switcher;
    PowerBlockView* m_power;
    PlaceBlockView* m_place;
    ReadoutView* m_cadence;
    ReadoutView* m_heart;
    ChartBlockView* m_chart;
    ControlNoticeView* m_notice;
    RideControls* m_controls;
    QWidget* m_footnote;
    QWidget* m_overlay;
    RideControls* m_overlayControls;
    QGraphicsOpacityEffect* m_overlayOpacity;
    QVariantAnimation* m_fade;
    QShortcut* m_escape;
};

} // namespace veltrano
