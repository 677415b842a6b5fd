#pragma once

// The floating window that holds the strip: frameless, above other windows on
// every desktop, never taking the focus or activating the application, with a
// transparent margin in which the strip draws its shadow.

#include <QWidget>

#include <functional>

namespace veltrano {

class RideSession;

class StripPanel final : public QWidget {
    Q_OBJECT
public:
    // The transparent margin around the strip's content on every side.
    static constexpr int shadowMargin = 18;

    StripPanel(RideSession* session, std::function<void()> onEnd);

    RideSession* session() const { return m_session; }
    // What the strip's end-ride control calls.
    const std::function<void()>& onEnd() const { return m_onEnd; }
    // Whether the window system composites windows: the panel is translucent
    // then, else cut to the strip's shape without the shadow margin.
    bool translucent() const { return m_translucent; }

    // Shows the panel above everything on every desktop without taking focus.
    void setVisible(bool visible) override;

signals:
    // The pointer entered (true) or left (false) the panel, margin included.
    void hoverChanged(bool hovering);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void markForEveryDesktop();

    RideSession* m_session;
    std::function<void()> m_onEnd;
    bool m_translucent;
};

} // namespace veltrano
