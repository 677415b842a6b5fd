#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <memory>

namespace veltrano::test {

// A private bus standing in for the system bus, with the fake BlueZ on it. The
// process's system-bus address points at it for as long as the program runs.
class FakeBluez {
public:
    // Starts both once per program; later calls return the running one.
    // Every call forgets the replies set and the writes logged by earlier tests.
    static FakeBluez* start();
    ~FakeBluez();

    void push(const QString& address, quint16 characteristic, const QByteArray& value);
    void dropLink(const QString& address);
    void setReply(const QString& address, quint8 op, quint8 code);
    QList<QByteArray> writes(const QString& address, quint16 characteristic);
    void setPowered(bool powered);
    void setConnectable(const QString& address, bool connectable);
    int connects(const QString& address);
    void advertise(const QString& address, int rssi);
    // Removes the device as the desktop's Bluetooth settings do (the adapter's
    // RemoveDevice): BlueZ no longer knows it until it is sighted again.
    void removeDevice(const QString& address);
    // BlueZ sights both devices and keeps them, as after an earlier scan.
    void discoverAll();
    // The next question for all of BlueZ's objects is answered `ms` later; the
    // fake goes on serving every other call meanwhile.
    void answerLate(int ms);

    QString error() const { return m_error; }

private:
    bool launch();
    bool call(const QString& method, const QList<QVariant>& args, QList<QVariant>* out = nullptr);

    QProcess m_bus;
    QProcess m_bluez;
    QString m_error;
};

} // namespace veltrano::test
