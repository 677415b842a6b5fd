#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace veltrano::test {

// One python3-dbusmock service on the private bus (which stands in for both the
// session and the system bus, see run-on-private-bus.sh).
class MockService {
public:
    MockService(QString busName, QStringList arguments);
    ~MockService();

    // Starts it unless it runs and waits until its name is on the bus.
    void start();
    // Stops it if it runs and waits until its name is gone.
    void stop();
    QString error() const { return m_error; }

private:
    QString m_busName;
    QStringList m_arguments;
    QProcess m_process;
    QString m_error;
};

// The services the power tests meet, started once per program; each test says
// which of them run.
struct MockServices {
    static MockServices& instance();

    MockService logind;
    MockService gnomeSession;
    MockService powerManagement; // KDE's answer, where GNOME's is missing
};

// A blocking method call on the private bus; fails the test on an error reply.
QList<QVariant> callOnBus(const QString& service, const QString& path, const QString& interface,
                          const QString& method, const QList<QVariant>& arguments = {});

// logind's inhibitors as (what, who, why, mode).
QList<QStringList> logindInhibitors();
// GNOME's inhibitors as (app id, reason, flags).
QList<QStringList> gnomeInhibitors();
// The argument lists of the calls of `method` on the power-management stand-in.
QList<QVariantList> powerManagementCalls(const QString& method);
// logind announces a sleep (true) or a wake (false).
void emitPrepareForSleep(bool start);

} // namespace veltrano::test
