#pragma once

// What the strip views read and what their controls do. One frame is taken per
// render; `changed` asks for a new render. The live source follows the ride
// session, the strip controller and the Bluetooth manager; tests and the
// screenshot program hand the views fixed frames.

#include "model/StripController.h"
#include "model/StripPanel.h"
#include "ride/Hotkeys.h"
#include "ride/RideView.h"
#include "ride/StripFrame.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace veltrano {

class Bluetooth;
class Clock;
class RideSession;
class StripController;

class StripSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual StripFrame frame() const = 0;
    // Whether pulses, springs and transitions are left out.
    virtual bool reduceMotion() const = 0;

    // A ride action, exactly as its hot key would do it.
    virtual void perform(HotkeyAction action) = 0;
    virtual void toggleEdge() = 0;
    virtual void setView(RideView view) = 0;
    // The mini strip's natural width, for the panel's size.
    virtual void setMiniWidth(std::optional<double> width) = 0;
    virtual void end() = 0;
    // The control notice's two ways out.
    virtual void retryControl() = 0;
    virtual void rideWithoutErg() = 0;

signals:
    // Something the frame holds changed.
    void changed();
    // The ride view changed: an open end confirmation closes.
    void viewChanged();
};

// The running ride: re-renders on the change signals of the session, the
// controller and the Bluetooth manager, once per pass of the event loop at most.
class LiveStripSource final : public StripSource {
    Q_OBJECT
public:
    LiveStripSource(RideSession& session, StripController& strip, Bluetooth& bluetooth, const Clock& clock,
                    std::function<void()> onEnd, QObject* parent = nullptr);

    StripFrame frame() const override;
    bool reduceMotion() const override;
    void perform(HotkeyAction action) override;
    void toggleEdge() override;
    void setView(RideView view) override;
    void setMiniWidth(std::optional<double> width) override;
    void end() override;
    void retryControl() override;
    void rideWithoutErg() override;

    // The power figure: "—" without a reading; the reading while paused; else
    // the average of the last three seconds, or the reading without one.
    static QString powerFigure(const RideSession& session, const SensorReading& reading);

private:
    void schedule();

    QPointer<RideSession> m_session;
    QPointer<StripController> m_strip;
    Bluetooth& m_bluetooth;
    const Clock& m_clock;
    std::function<void()> m_onEnd;
    bool m_pending = false;
};

// A frame set by hand; the actions are recorded.
class FixedStripSource final : public StripSource {
    Q_OBJECT
public:
    explicit FixedStripSource(StripFrame frame, QObject* parent = nullptr)
        : StripSource(parent)
        , m_frame(std::move(frame))
    {
    }

    StripFrame frame() const override { return m_frame; }
    bool reduceMotion() const override { return reduce; }
    void setFrame(StripFrame frame)
    {
        const bool viewChange = frame.view != m_frame.view;
        m_frame = std::move(frame);
        emit changed();
        if (viewChange)
            emit viewChanged();
    }

    void perform(HotkeyAction action) override { performed.push_back(action); }
    void toggleEdge() override { ++edgeToggles; }
    void setView(RideView view) override { views.push_back(view); }
    void setMiniWidth(std::optional<double> width) override { miniWidth = width; }
    void end() override { ++ends; }
    void retryControl() override { ++retries; }
    void rideWithoutErg() override { ++withoutErg; }

    bool reduce = true;
    std::vector<HotkeyAction> performed;
    std::vector<RideView> views;
    int edgeToggles = 0;
    int ends = 0;
    int retries = 0;
    int withoutErg = 0;
    std::optional<double> miniWidth;

private:
    StripFrame m_frame;
};

} // namespace veltrano
