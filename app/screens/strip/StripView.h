#pragma once

// The strip panel's root view: the full-width strip (a rounded glass bar 88
// high with the power, cadence and heart-rate blocks, the interval block or the
// control notice, and the right side) or the mini strip, over a shadow in the
// panel's 18-point margin. Shadow and glass are one image composed once per
// outline, size and pixel ratio; where no compositor runs the panel has no
// margin, the glass is opaque and has no shadow, and the panel is cut to its
// outline. The view holds the one piece of state of its own: whether the end
// confirmation is open, which a change of ride view closes.

#include "model/StripPanel.h"
#include "ride/StripFrame.h"
#include "screens/strip/StripPaint.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class QVariantAnimation;

namespace veltrano {

class ControlNoticeView;
class HeartBlockView;
class IntervalBlockView;
class MetricBlockView;
class MiniStrip;
class Motion;
class StripPanel;
class StripPowerBlockView;
class StripRight;
class StripSource;

class StripView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double radius = 24;
    static constexpr double hoverSeconds = 0.18;

    // `panel`: the panel that holds the view, told the strip's shape; none in
    // tests and screenshots, which draw as if a compositor ran. The figures
    // roll through `motion`; without one, through Qt's animations.
    StripView(StripSource& source, Motion& motion, StripPanel* panel = nullptr, QWidget* parent = nullptr);
    explicit StripView(StripSource& source, StripPanel* panel = nullptr, QWidget* parent = nullptr);

    bool confirmingEnd() const { return m_confirming; }
    void setConfirmingEnd(bool confirming);

    // Takes a new frame from the source and lays the content out.
    void refresh();
    const std::optional<StripFrame>& frame() const { return m_frame; }
    // 0 while the status corner shows, 1 while the controls show.
    double hoverProgress() const { return m_progress; }

    StripRight* right() const { return m_right; }
    MiniStrip* mini() const { return m_mini; }
    QWidget* full() const { return m_full; }
    // The full strip's blocks.
    StripPowerBlockView* powerBlock() const { return m_power; }
    MetricBlockView* cadenceBlock() const { return m_cadence; }
    HeartBlockView* heartBlock() const { return m_heart; }
    IntervalBlockView* intervalBlock() const { return m_interval; }
    ControlNoticeView* notice() const { return m_notice; }

    // The glass outline in this view's coordinates.
    QPainterPath shape() const;
    // The margin round the glass on every side: the panel's (none without a
    // compositor), else the shadow's.
    int margin() const;
    // Paint events so far, for tests that count renders.
    int paints() const { return m_paints; }
    // The shadow and glass behind the content, composed once per outline, size,
    // ratio and compositor state.
    const StripPaint::Background& background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setProgress(double progress);
    void hoverTo(bool showing);
    void layoutContent();

    StripSource& m_source;
    QPointer<StripPanel> m_panel;
    std::optional<StripFrame> m_frame;
    bool m_confirming = false;
    double m_progress = 0;
    std::optional<bool> m_controlsShown;
    QVariantAnimation* m_hover = nullptr;
    QWidget* m_full = nullptr;
    StripPowerBlockView* m_power = nullptr;
    MetricBlockView* m_cadence = nullptr;
    HeartBlockView* m_heart = nullptr;
    QWidget* m_middle = nullptr;
    IntervalBlockView* m_interval = nullptr;
    ControlNoticeView* m_notice = nullptr;
    StripRight* m_right = nullptr;
    MiniStrip* m_mini = nullptr;
    int m_paints = 0;
    StripPaint::Background m_background;
    QPainterPath m_outline; // as last laid out
    mutable std::pair<QRect, QPainterPath> m_fullShape; // per inner rectangle
};

// The panel's content for the running ride.
class Bluetooth;
class Clock;
class StripController;
// Makes the strip's views for each panel the controller shows.
void installStripView(StripController& strip, Bluetooth& bluetooth, const Clock& clock);

} // namespace veltrano
