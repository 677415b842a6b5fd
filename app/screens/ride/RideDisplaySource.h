#pragma once

// What a ride display reads and what it can ask for. The frame gathers
// everything one render reads; `changed` says a new render is due, at most once
// per pass of the event loop however many inputs moved in it. The live source
// wraps the ride session, the strip controller and the Bluetooth manager; the
// fixed one serves a set frame to tests and screenshots and records the actions.

#include "ride/Hotkeys.h"
#include "ride/RideFrame.h"
#include "ride/RideView.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace veltrano {

class Bluetooth;
class Clock;
class RideSession;
class StripController;

class RideDisplaySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False once what it reads is gone (the ride ended): nothing to render.
    virtual bool alive() const { return true; }
    virtual RideFrame frame() const = 0;

    // A ride action, as the keys and the Ride menu take it.
    virtual void perform(HotkeyAction action) = 0;
    // The rider confirmed the end of the ride.
    virtual void endRide() = 0;
    virtual void setView(RideView view) = 0;
    virtual void toggleWindowOnTop() = 0;
    // The control notice's two ways out.
    virtual void retryControl() = 0;
    virtual void rideWithoutErg() = 0;

signals:
    void changed();
    // The ride view changed (the window drops a pending end confirmation).
    void viewChanged();

protected:
    // Asks for one render at the end of this pass of the event loop.
    void scheduleRender();

private:
    bool m_pending = false;
};

class LiveRideDisplaySource final : public RideDisplaySource {
    Q_OBJECT
public:
    // Without a strip controller the ride shows in the window, not on top.
    LiveRideDisplaySource(RideSession& session, StripController* strip, Bluetooth& bluetooth, const Clock& clock,
                          std::function<void()> onEnd, QObject* parent = nullptr);

    bool alive() const override;
    RideFrame frame() const override;
    void perform(HotkeyAction action) override;
    void endRide() override;
    void setView(RideView view) override;
    void toggleWindowOnTop() override;
    void retryControl() override;
    void rideWithoutErg() override;

private:
    QPointer<RideSession> m_session;
    QPointer<StripController> m_strip;
    bool m_hasStrip;
    QPointer<Bluetooth> m_bluetooth;
    const Clock& m_clock;
    std::function<void()> m_onEnd;
};

class FixedRideDisplaySource final : public RideDisplaySource {
    Q_OBJECT
public:
    enum class Action { perform, endRide, setView, toggleWindowOnTop, retryControl, rideWithoutErg };
    struct Call {
        Action action;
        std::optional<HotkeyAction> hotkey;
        std::optional<RideView> view;
        bool operator==(const Call&) const = default;
    };

    explicit FixedRideDisplaySource(RideFrame frame, QObject* parent = nullptr);

    RideFrame frame() const override { return m_frame; }
    void setFrame(RideFrame frame);
    // A view change as the strip controller reports it.
    void changeView(RideView view);

    void perform(HotkeyAction action) override { m_calls.push_back({Action::perform, action, std::nullopt}); }
    void endRide() override { m_calls.push_back({Action::endRide, std::nullopt, std::nullopt}); }
    void setView(RideView view) override { m_calls.push_back({Action::setView, std::nullopt, view}); }
    void toggleWindowOnTop() override { m_calls.push_back({Action::toggleWindowOnTop, std::nullopt, std::nullopt}); }
    void retryControl() override { m_calls.push_back({Action::retryControl, std::nullopt, std::nullopt}); }
    void rideWithoutErg() override { m_calls.push_back({Action::rideWithoutErg, std::nullopt, std::nullopt}); }

    const std::vector<Call>& calls() const { return m_calls; }

private:
    RideFrame m_frame;
    std::vector<Call> m_calls;
};

} // namespace veltrano
