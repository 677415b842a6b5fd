#pragma once

class QCoreApplication;

namespace veltrano {

// Catches SIGTERM, SIGINT and SIGHUP from the very start of the process; call it
// before the application object exists. A signal caught this early waits.
void catchTerminationSignals();

// Turns every caught termination signal, earlier ones included, into an ordinary
// quit of the event loop, so the program leaves as when the rider quits.
void quitOnTerminationSignals(QCoreApplication& app);

} // namespace veltrano
