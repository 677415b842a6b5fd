#include "shell/AppScreens.h"

namespace veltrano {

ScreenFactories appScreenFactories(const Clock& clock)
{
    Q_UNUSED(clock);
    ScreenFactories screens;
    // Each screen's view takes its place here, e.g.
    //   screens.today = [&clock](AppModel& model, QWidget* parent) { return new TodayView(model, clock, parent); };
    return screens;
}

} // namespace veltrano
