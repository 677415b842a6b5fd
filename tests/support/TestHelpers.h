#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>

#include <functional>
#include <initializer_list>

namespace veltrano::test {

// Runs the event loop until `condition` holds or `timeoutMs` passes; returns
// whether it held. For tests that wait on real sockets, D-Bus or an X server,
// not on time: the default limit is generous, for a loaded machine.
inline bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Bytes from their values, each taken modulo 256: bytes({0x80, 0x05, 0x01}).
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value & 0xFF));
    return out;
}

// For what a process does only once (registering its first fonts, starting
// Qt's fill threads): runAlone() runs the test named `name` ("Suite.Test")
// again in a process of its own and checks that it passed there;
// runningAlone() is true in that process.
void runAlone(const char* name);
bool runningAlone();

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace veltrano::test
