#pragma once

class QCoreApplication;

namespace veltrano {

// Turns SIGTERM, SIGINT and SIGHUP into an ordinary quit of the event loop, so
// the program leaves the same way as when the rider quits.
void quitOnTerminationSignals(QCoreApplication& app);

} // namespace veltrano
