/*
 * Collects one HTTP request head per connection, checks it step by step and answers with a small
 * page before closing the connection. listen() comes first, since the URL needs the port;
 * onNewConnection() then hands sockets to onReadyRead(), which may run several times until a head
 * is complete. What a connection has sent so far and whether it was answered are kept as
 * properties on its socket. The first approved request sets m_done, after which new connections
 * are dropped and further data is discarded.
 */
#include "platform/LoopbackListener.h"

#include "base/Text.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace veltrano {

namespace {

// A browser's request head is far smaller; anything larger is not a browser we sent.
constexpr qsizetype kMaxRequestHead = 16 * 1024;
constexpr char kBufferProperty[] = "veltranoRequestHead";
constexpr char kAnsweredProperty[] = "veltranoAnswered";

} // namespace

LoopbackListener::LoopbackListener(QString path, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
{
}

LoopbackListener::~LoopbackListener() = default;

bool LoopbackListener::listen()
{
    // The server object remains after close(), so a later call returns false and does not listen
    // again.
    if (m_server)
        return m_server->isListening();
    m_server = new QTcpServer(this);
    if (!m_server->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackListener::onNewConnection);
    m_url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()) + m_path);
    return true;
}

bool LoopbackListener::isListening() const
{
    return m_server && m_server->isListening();
}

void LoopbackListener::close()
{
    if (!m_server)
        return;
    m_server->close();
    // Closing the server leaves accepted sockets open. Answered ones are spared so that their page
    // can still go out; they delete themselves once disconnected.
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>()) {
        if (!socket->property(kAnsweredProperty).toBool()) {
            socket->abort();
            socket->deleteLater();
        }
    }
}

void LoopbackListener::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_done) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may have arrived before readyRead was connected, and no further signal is certain
        // to come for them.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void LoopbackListener::onReadyRead(QTcpSocket* socket)
{
    if (m_done || socket->property(kAnsweredProperty).toBool()) {
        socket->readAll();
        return;
    }
    QByteArray head = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        // Checked only while the blank line is missing: 16384 bytes are kept for the next read,
        // 16385 get a 431.
        if (head.size() > kMaxRequestHead)
            respond(socket, 431, "Request Header Fields Too Large", text("This page is not part of the sign-in."));
        else
            socket->setProperty(kBufferProperty, head);
        return;
    }
    socket->setProperty(kBufferProperty, QVariant());

    // `GET /a?x=1 HTTP/1.1` gives three parts with `/a?x=1` as the target; a doubled space gives
    // four and is refused.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.") || !requestLine[1].startsWith('/')) {
        respond(socket, 400, "Bad Request", text("This page is not part of the sign-in."));
        return;
    }
    if (requestLine[0] != "GET") {
        respond(socket, 405, "Method Not Allowed", text("This page is not part of the sign-in."));
        return;
    }
    const QByteArray& target = requestLine[1];
    const qsizetype question = target.indexOf('?');
    const QByteArray path = question < 0 ? target : target.left(question);
    if (path != m_path.toLatin1()) {
        respond(socket, 404, "Not Found", text("This page is not part of the sign-in."));
        return;
    }
    // Starts from our own URL, so the request's Host header has no say in what is reported.
    QUrl url = m_url;
    if (question >= 0)
        url.setQuery(QString::fromLatin1(target.mid(question + 1)), QUrl::TolerantMode);
    if (!url.isValid() || (m_accept && !m_accept(url))) {
        respond(socket, 400, "Bad Request", text("This page is not part of the sign-in."));
        return;
    }

    m_done = true;
    respond(socket, 200, "OK", text("You can close this page and return to Veltrano."));
    // respond() has marked this socket as answered, so close() spares it. The signal comes last,
    // when listening has ended and no member is used any more.
    close();
    emit received(url);
}

void LoopbackListener::respond(QTcpSocket* socket, int status, const QByteArray& reason, const QString& message)
{
    const QByteArray body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Veltrano</title></head>"
                            "<body><p>"
                            + message.toHtmlEscaped().toUtf8() + "</p></body></html>\n";
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    response += "Content-Type: text/html; charset=utf-8\r\n";
    // Counted on the encoded UTF-8 bytes, as the header requires, not on characters.
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    response += "Cache-Control: no-store\r\n";
    response += "Connection: close\r\n\r\n";
    response += body;
    socket->setProperty(kAnsweredProperty, true);
    socket->write(response);
    socket->flush();
    // Lets unsent bytes go out before the connection closes, which abort() would not.
    socket->disconnectFromHost();
}

} // namespace veltrano
