// The ride window's states: a running planned ride, a free ride, paused, ERG
// off and the control notice at the three widths, the key hints with each way
// the keys end up bound, and the compact window with its floating controls
// waiting for the end to be confirmed.

#include "Screenshots.h"

#include "platform/ReduceMotion.h"
#include "screens/ride/RideControls.h"
#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RideSamples.h"
#include "screens/ride/RideWindowView.h"

namespace veltrano::screenshots {

namespace {

std::unique_ptr<QWidget> windowOf(RideFrame frame)
{
    auto* source = new FixedRideDisplaySource(frame);
    auto view = std::make_unique<RideWindowView>(*source);
    source->setParent(view.get());
    view->resize(int(frame.width), view->sizeHint().height());
    return view;
}

RideFrame planned(double width)
{
    return RideSamples::frame(RideSamples::ridden(RideSamples::plannedTimeline(), 1000), width);
}

} // namespace

void addRideStates(States& states, const Context&)
{
    // The program renders without motion: the floating controls show at once.
    ReduceMotion::shared().setOn(true);
    for (const int width : {400, 520, 760}) {
        const QString suffix = QStringLiteral("-%1").arg(width);
        states.push_back({QStringLiteral("ride-window-planned") + suffix, [width] { return windowOf(planned(width)); }});
        states.push_back({QStringLiteral("ride-window-free") + suffix, [width] {
                              return windowOf(RideSamples::frame(RideSamples::ridden(Timeline{}, 1500, false), width,
                                                                 250));
                          }});
        states.push_back({QStringLiteral("ride-window-paused") + suffix, [width] {
                              RideRecorder paused = RideSamples::ridden(RideSamples::plannedTimeline(), 1000).togglePause();
                              RideFrame f = RideSamples::frame(paused, width);
                              // Both batteries critically low: the marks show.
                              BatteryDisplay low;
                              low.percent = 8;
                              f.trainerBattery = low;
                              f.strapBattery = low;
                              return windowOf(f);
                          }});
        states.push_back({QStringLiteral("ride-window-erg-off") + suffix, [width] {
                              RideFrame f = planned(width);
                              f.ergOn = false;
                              f.state = StripState::make(f.recorder, true, f.ftp, false);
                              return windowOf(f);
                          }});
        states.push_back({QStringLiteral("ride-window-notice") + suffix, [width] {
                              RideFrame f = planned(width);
                              f.controlDenied = true;
                              return windowOf(f);
                          }});
    }
    // The key hints however the keys end up bound, at the narrowest width that
    // shows them and at the widest.
    for (const RideSamples::KeyBinding binding : RideSamples::kKeyBindings) {
        for (const int width : {520, 760}) {
            states.push_back({QStringLiteral("ride-window-keys-%1-%2").arg(RideSamples::name(binding)).arg(width),
                              [binding, width] {
                                  RideFrame f = planned(width);
                                  f.keys = RideSamples::keys(binding);
                                  return windowOf(f);
                              }});
        }
    }
    // Paused by the rider on a key the desktop chose: the place names it.
    states.push_back({QStringLiteral("ride-window-keys-desktop-words-paused-520"), [] {
                          RideRecorder paused = RideSamples::ridden(RideSamples::plannedTimeline(), 1000).togglePause();
                          RideFrame f = RideSamples::frame(paused, 520);
                          f.keys = RideSamples::keys(RideSamples::KeyBinding::desktopWords);
                          return windowOf(f);
                      }});
    states.push_back({QStringLiteral("ride-window-compact-confirming-400"), [] {
                          RideFrame f = planned(400);
                          f.windowHovering = true;
                          auto widget = windowOf(f);
                          auto* view = static_cast<RideWindowView*>(widget.get());
                          view->overlayControls()->roundEndButton()->click();
                          return widget;
                      }});
}

} // namespace veltrano::screenshots
