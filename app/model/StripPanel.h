#pragma once

// The floating window that holds the strip: frameless, above other windows on
// every desktop, never taking the focus or activating the application. Over a
// compositor it has a transparent margin in which the strip draws its shadow;
// without one it is the strip alone.

#include "screens/PanelSurface.h"

#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace veltrano {

class RideSession;

class StripPanel final : public QWidget {
    Q_OBJECT
public:
    StripPanel(RideSession* session, std::function<void()> onEnd);

    RideSession* session() const { return m_session; }
    // What the strip's end-ride control calls.
    const std::function<void()>& onEnd() const { return m_onEnd; }
    // Whether the window system composites windows, as last found (at each
    // show, and each second while shown): the panel is translucent then, else
    // cut to the strip's shape and drawn opaque without its shadow.
    bool translucent() const { return m_translucent; }
    // How the panel shows now: its margin, shadow and glass.
    PanelSurface surface() const { return PanelSurface::of(m_translucent); }
    // The margin round the strip's content on every side, as the surface has it.
    int margin() const { return int(surface().margin); }

    // The strip's view; it fills the panel. The panel owns it.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // The strip's outline in the panel's coordinates: what stays of the panel
    // without a compositor. Until it is given, the rounded inner rectangle.
    void setShape(const QPainterPath& shape);
    QPainterPath shape() const;

    // Shows the panel above everything on every desktop without taking focus.
    void setVisible(bool visible) override;
    // Asks whether a compositor runs now, and follows it: translucent with the
    // shadow's margin, or the strip alone (telling translucentChanged).
    void followCompositor();

signals:
    // Whether the panel is translucent changed, and with it its margin: the
    // panel is to be placed again.
    void translucentChanged(bool translucent);
    // The pointer entered (true) or left (false) the panel, margin included.
    void hoverChanged(bool hovering);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void markForEveryDesktop();
    void matchVisual();
    void updateMask();
    void noteRequest();

    RideSession* m_session;
    std::function<void()> m_onEnd;
    bool m_translucent = true;
    QPointer<QWidget> m_content;
    std::optional<QPainterPath> m_shape;
    QTimer m_compositorCheck;
    // The frame the panel was last given, and whether the window manager,
    // having put the panel elsewhere, was asked once again for it.
    std::optional<QRect> m_requested;
    bool m_askedAgain = false;
};

} // namespace veltrano
