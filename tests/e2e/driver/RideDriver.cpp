// Rides today's planned ride of the demo rider through the app model and
// prints each elapsed second of the ride with the wall time of the manual
// clock ("<elapsed> <instant>"), then waits for a line on its input before it
// rides the next second. The crash tests kill it mid-ride.
//
//   e2e_ride_driver <data folder> <start instant>

#include "../DemoWorld.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

using namespace veltrano;
using namespace veltrano::test;

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    DemoWorld world(QString::fromLocal8Bit(argv[1]), QString::fromLatin1(argv[2]).toDouble());
    AppModel& m = *world.model;
    world.signIn();
    if (!m.workout() || !world.connected())
        return 3;
    awaitTask(m.startRide());
    if (!m.session())
        return 4;
    QTextStream input(stdin);
    while (m.session()) {
        world.advance(1);
        if (!m.session())
            break;
        std::printf("%lld %.3f\n", static_cast<long long>(m.session()->recorder().elapsed()), world.clock.now());
        std::fflush(stdout);
        if (input.readLine().isNull())
            return 0;
    }
    return 0;
}
