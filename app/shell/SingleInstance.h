#pragma once

// One running program per user: the first start holds a lock on a file in the
// runtime folder and listens on a local socket beside it; a later start finds
// the lock held, asks the first over the socket to show its window, and leaves.
// The lock is the system's own file lock, which ends with the process however
// it ends: a lock file left by a program that died is taken over.
//
// The socket is a plain Unix stream socket watched by the event loop, so that
// the start-up does not load the network module for this one exchange.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

class QSocketNotifier;

namespace veltrano {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This is the one instance: it listens for later starts.
        first,
        // Another instance runs and was asked to show its window.
        shown,
        // Another instance holds the lock but did not answer in time.
        unresponsive,
        // The lock could not be taken nor its holder reached (no runtime folder,
        // an unreadable lock): run alone.
        alone,
    };

    // `folder`: where the lock and the socket live (the runtime folder).
    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The runtime folder of the user, QStandardPaths::RuntimeLocation.
    static QString runtimeFolder();

    // `answerMs`: how long a later start waits for the first one's answer,
    // the connection included.
    Claim claim(int answerMs = 2000);

    QString lockPath() const;
    QString socketPath() const;

signals:
    // A later start asked for the window.
    void showRequested();

private:
    // A later start's connection, until its request is read.
    struct Peer {
        int fd = -1;
        QSocketNotifier* notifier = nullptr;
        QByteArray request;
    };

    void listen();
    void acceptPeers();
    void readPeer(int fd);
    void dropPeer(int fd);
    Claim ask(int answerMs) const;

    QString m_folder;
    // The held lock file, open; -1 while not held.
    int m_lock = -1;
    // The listening socket; -1 while not listening.
    int m_listener = -1;
    QSocketNotifier* m_listening = nullptr;
    std::vector<Peer> m_peers;
};

} // namespace veltrano
