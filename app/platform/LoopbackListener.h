#pragma once

// A one-shot HTTP listener for the redirect of a browser sign-in: bound to
// 127.0.0.1 only, on a port the system picks. It answers GET requests for one
// path; the first such request that `accept` approves is answered with a short
// page telling the rider to return to the app, reported through `received`, and
// ends the listening. Every other request is answered with an error and changes
// nothing. Connections never reach anything but this object.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace veltrano {

class LoopbackListener final : public QObject {
    Q_OBJECT
public:
    // Decides whether a request for the expected path answers this sign-in.
    using Accept = std::function<bool(const QUrl&)>;

    // `path` starts with "/".
    explicit LoopbackListener(QString path, QObject* parent = nullptr);
    ~LoopbackListener() override;

    void setAccept(Accept accept) { m_accept = std::move(accept); }

    // Starts listening on 127.0.0.1 and an ephemeral port; false when that fails.
    bool listen();
    bool isListening() const;
    // "http://127.0.0.1:<port><path>" while listening; empty before.
    QUrl url() const { return m_url; }

    // Stops listening and drops every connection that has not been answered yet.
    void close();

signals:
    // The approved request's URL (scheme, host and port of `url()`, the request's
    // path and query). Emitted once.
    void received(const QUrl& url);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, int status, const QByteArray& reason, const QString& message);

    QString m_path;
    QUrl m_url;
    Accept m_accept;
    QTcpServer* m_server = nullptr;
    bool m_done = false;
};

} // namespace veltrano
