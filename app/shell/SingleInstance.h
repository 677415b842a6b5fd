#pragma once

// One running program per data folder, the folder that holds the rides and
// their checkpoints: the first start holds a lock on a file there and listens
// on a local socket in its runtime folder; a later start finds the lock held,
// reads from the lock file where the first one listens, asks it over the
// socket to show its window, and leaves. Two starts that see different runtime
// folders (another login shell, su, a sandbox) still meet at the lock, so one
// ride is never resumed twice.
//
// The lock is the system's own file lock, which ends with the process however
// it ends: a lock file left by a program that died is taken over.
//
// Only the user's own files and programs are trusted: the lock file must be
// the user's (mode 0600, no link), the socket it names the user's, and the
// program answering on it the user's, else a later start does not take it for
// the first one. The socket lives in the runtime folder (mode 0700), or, where
// there is none or its path is too long for a socket, in a private folder of
// its own under the temporary folder.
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
        // The lock could not be taken nor its holder reached (no data folder,
        // a lock file that is not the user's): run alone.
        alone,
    };

    // `dataFolder`: the application's folder, where the lock lives.
    // `runtimeFolder`: where this instance's socket lives.
    SingleInstance(QString dataFolder, QString runtimeFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The application's folder, the one the ride store uses, with the folder
    // of the former name moved into place first.
    static QString dataFolder();
    // The runtime folder of the user, QStandardPaths::RuntimeLocation.
    static QString runtimeFolder();

    // `answerMs`: how long a later start waits for the first one's answer,
    // the connection included.
    Claim claim(int answerMs = 2000);

    QString lockPath() const;
    // Where this instance listens; empty while it does not.
    QString socketPath() const { return m_socketPath; }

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
    bool bindSocket(const QString& path);
    void acceptPeers();
    void readPeer(int fd);
    void dropPeer(int fd);
    Claim ask(int answerMs) const;

    QString m_dataFolder;
    QString m_runtimeFolder;
    // The held lock file, open; -1 while not held.
    int m_lock = -1;
    // The listening socket; -1 while not listening.
    int m_listener = -1;
    QString m_socketPath;
    // The private folder made for the socket when the runtime folder would not
    // do; empty when none was made.
    QString m_privateFolder;
    QSocketNotifier* m_listening = nullptr;
    std::vector<Peer> m_peers;
};

} // namespace veltrano
