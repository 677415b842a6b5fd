// A ride window on a fixed frame, shown on the X server, for the accessibility
// test to find over AT-SPI. Quits by itself after a minute at most.

#include "platform/ReduceMotion.h"
#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RideSamples.h"
#include "screens/ride/RideWindowView.h"
#include "shell/Fonts.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

using namespace veltrano;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Fonts::load();
    ReduceMotion::shared().setOn(true);
    FixedRideDisplaySource source(RideSamples::frame(RideSamples::ridden(RideSamples::plannedTimeline(), 700), 520));
    RideWindowView view(source);
    view.setWindowTitle(QStringLiteral("Ride window"));
    view.resize(520, view.sizeHint().height());
    view.show();
    QTimer::singleShot(60000, &app, &QApplication::quit);
    std::printf("shown\n");
    std::fflush(stdout);
    return app.exec();
}
