// The stand-in coaching service on 127.0.0.1 with the demo rider: any e-mail and
// password sign in, and today's plan holds a 75-second ride, which an upload of
// the ride marks done. What it has been sent lasts as long as it runs. The first
// line on standard output is the service's base address; then one line per
// request (method, path, status). It runs until SIGINT, SIGTERM or SIGHUP.
//
//   standin-service [--port N]

#include "StandInService.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <pthread.h>

namespace {

void usage(std::FILE* out)
{
    std::fputs("Usage: standin-service [--port N]\n"
               "The stand-in coaching service on 127.0.0.1 with a demo rider; port N, or a free one.\n",
               out);
}

// A port given on the command line: 1 to 65535, digits only.
int parsePort(const char* text)
{
    bool ok = false;
    const QByteArray digits(text);
    const int port = digits.toInt(&ok);
    for (const char c : digits)
        if (c < '0' || c > '9')
            ok = false;
    return ok && port >= 1 && port <= 65535 ? port : 0;
}

} // namespace

int main(int argc, char** argv)
{
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = parsePort(argv[++i]);
            if (port == 0) {
                std::fputs("standin-service: --port takes a number from 1 to 65535\n", stderr);
                return 2;
            }
            continue;
        }
        usage(stderr);
        return 2;
    }

    // The signals that end it are taken by sigwait below: blocked before the
    // server's threads start, so none of them receives one. A closed output
    // leaves the service answering.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    veltrano::test::StandInService service(QStringLiteral("/api/v1"), port);
    if (!service.isListening()) {
        std::fprintf(stderr, "standin-service: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    service.useDemoRider();
    std::mutex output;
    service.setRequestLog([&output](const QByteArray& method, const QByteArray& path, int status) {
        std::lock_guard lock(output);
        std::printf("%s %s %d\n", method.constData(), path.constData(), status);
        std::fflush(stdout);
    });
    std::printf("%s\n", service.base().toEncoded().constData());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
