/*
 * Turns termination signals into calls on the event loop through a non-blocking socket pair: the
 * signal handler writes one byte into one end, and a notifier on the other end reads it and calls
 * the given function. A byte written before the notifier exists stays in the socket's buffer,
 * which is how an early signal waits.
 */
#include "platform/TerminationSignal.h"

#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veltrano {

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Little more than write() is allowed inside a signal handler.
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}
} // namespace

void catchTerminationSignals()
{
    if (signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

void onTerminationSignals(QObject& owner, std::function<void()> handler)
{
    catchTerminationSignals();
    if (signalPipe[1] < 0)
        return;
    // Delivered once the event loop runs, where quitting takes effect.
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &owner);
    QObject::connect(notifier, &QSocketNotifier::activated, &owner, [handler = std::move(handler)] {
        char buffer[16];
        bool caught = false;
        // Empties the socket, so several waiting bytes make one call.
        while (::read(signalPipe[1], buffer, sizeof buffer) > 0)
            caught = true;
        if (caught)
            handler();
    });
}

} // namespace veltrano
