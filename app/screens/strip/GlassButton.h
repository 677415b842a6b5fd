#pragma once

// A round ride button on the strip: a symbol over a circle of white at 0.1
// (0.2 under the pointer). It never takes the focus, and shows its tooltip
// although the strip's panel is never the active window. It can be drawn faded
// and scaled about a point of its parent row, for the row's appearance.

#include "ride/StripControls.h"

#include <QAbstractButton>

namespace veltrano {

class GlassButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit GlassButton(QWidget* parent = nullptr);

    void setButton(const StripControls::Button& button);
    const StripControls::Button& button() const { return m_button; }

    // Drawn at `opacity`, scaled by `scale` about `anchor` (in the parent's coordinates).
    void setAppearance(double opacity, double scale, QPointF anchor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    StripControls::Button m_button;
    bool m_hovering = false;
    double m_opacity = 1;
    double m_scale = 1;
    QPointF m_anchor;
};

} // namespace veltrano
