#pragma once

#include <functional>

class QObject;

namespace veltrano {

// Catches SIGTERM, SIGINT and SIGHUP from the very start of the process; call it
// before the application object exists. A signal caught this early waits.
void catchTerminationSignals();

// Hands every caught termination signal, earlier ones included, to `handler` on
// the event loop, so that the program leaves as when the rider quits. Signals that
// arrive together make one call. Handed over for as long as `owner` lives.
void onTerminationSignals(QObject& owner, std::function<void()> handler);

} // namespace veltrano
