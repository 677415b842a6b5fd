/*
 * Drives a LoopbackListener over real TCP connections from the test's own thread, so each wait
 * spins the event loop through processEventsUntil instead of blocking; a blocking wait would also
 * stall the listener. Ordinary GETs go through Qt's HTTP client in Browser, while requests that
 * client would not produce, such as a malformed or endless head, go through exchange as raw bytes.
 * A spy on received shows whether a request got through. The port is read from url() after
 * listen() has succeeded.
 */
#include "platform/LoopbackListener.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>

#include <memory>

using namespace veltrano;
using veltrano::test::processEventsUntil;

namespace {

// Sends raw bytes to the listener and returns everything it answers before closing.
QByteArray exchange(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!processEventsUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return {};
    socket.write(request);
    QByteArray answer;
    // Done only when the peer disconnects, so a listener that answered but kept the connection
    // open would hold this until the wait gives up.
    processEventsUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    return answer + socket.readAll();
}

struct Browser {
    QNetworkAccessManager network;

    // Status and body of a GET, as a browser following the redirect would send it.
    std::pair<int, QByteArray> get(const QUrl& url)
    {
        // The caller owns a reply that QNetworkAccessManager returns, hence the unique_ptr.
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        processEventsUntil([&] { return reply->isFinished(); });
        // Without an HTTP answer the attribute is an invalid QVariant and toInt() gives 0, which
        // matches none of the expected statuses.
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }
};

QUrl withQuery(QUrl url, const QString& query)
{
    // The default tolerant parsing keeps escapes such as %2F as they are.
    url.setQuery(query);
    return url;
}

} // namespace

TEST(LoopbackListener, AnswersTheApprovedRequestOnceAndStops)
{
    LoopbackListener listener(QStringLiteral("/oauth2redirect"));
    listener.setAccept([](const QUrl& url) { return url.query().contains(QStringLiteral("state=good")); });
    ASSERT_TRUE(listener.listen());
    const QUrl url = listener.url();
    EXPECT_EQ(url.scheme(), QStringLiteral("http"));
    EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(url.port(), 0);
    EXPECT_EQ(url.path(), QStringLiteral("/oauth2redirect"));

    QSignalSpy received(&listener, &LoopbackListener::received);
    Browser browser;

    // Other paths, other methods and requests the owner does not approve change nothing.
    EXPECT_EQ(browser.get(withQuery(url.resolved(QUrl("/favicon.ico")), "state=good")).first, 404);
    EXPECT_EQ(browser.get(withQuery(url.resolved(QUrl("/oauth2redirect/x")), "state=good")).first, 404);
    EXPECT_EQ(browser.get(withQuery(url, "state=bad&code=1")).first, 400);
    EXPECT_TRUE(exchange(url.port(), "POST /oauth2redirect?state=good HTTP/1.1\r\nHost: x\r\n\r\n")
                    .startsWith("HTTP/1.1 405 "));
    // No blank line ever ends this head, so the 431 has to come from its size, not from a finished
    // request.
    EXPECT_TRUE(exchange(url.port(), "GET /oauth2redirect?state=good HTTP/1.1\r\n" + QByteArray(20000, 'x'))
                    .startsWith("HTTP/1.1 431 "));
    EXPECT_TRUE(exchange(url.port(), "nonsense\r\n\r\n").startsWith("HTTP/1.1 400 "));
    EXPECT_EQ(received.count(), 0);
    EXPECT_TRUE(listener.isListening());

    const auto [status, page] = browser.get(withQuery(url, "state=good&code=4%2Fa%2Bb"));
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(page.contains("You can close this page and return to Veltrano.")) << page.constData();
    // ASSERT, because at(0) below needs an entry.
    ASSERT_EQ(received.count(), 1);
    const QUrl got = received.at(0).at(0).toUrl();
    EXPECT_EQ(got.adjusted(QUrl::RemoveQuery), url);
    // Compared fully encoded: a %2B decoded to a plus sign could later be read as a space and
    // spoil the code.
    EXPECT_EQ(got.query(QUrl::FullyEncoded), QStringLiteral("state=good&code=4%2Fa%2Bb"));

    // One-shot: nothing listens any more.
    EXPECT_FALSE(listener.isListening());
    QTcpSocket late;
    late.connectToHost(QHostAddress(QHostAddress::LocalHost), url.port());
    // A refused connection falls back to the unconnected state.
    EXPECT_TRUE(processEventsUntil([&] { return late.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(received.count(), 1);
}

TEST(LoopbackListener, ClosingDropsWaitingConnections)
{
    LoopbackListener listener(QStringLiteral("/cb"));
    ASSERT_TRUE(listener.listen());
    QSignalSpy received(&listener, &LoopbackListener::received);

    QTcpSocket half;
    half.connectToHost(QHostAddress(QHostAddress::LocalHost), listener.url().port());
    ASSERT_TRUE(processEventsUntil([&] { return half.state() == QAbstractSocket::ConnectedState; }));
    half.write("GET /cb?state=x HTTP/1.1\r\n"); // head not finished yet
    // Gives the written bytes a turn of the event loop before the listener closes.
    QCoreApplication::processEvents();

    listener.close();
    EXPECT_FALSE(listener.isListening());
    // Seen from the client: close() must end the accepted connection as well as stop the
    // listening.
    EXPECT_TRUE(processEventsUntil([&] { return half.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(received.count(), 0);
}

TEST(LoopbackListener, IsReachableOnlyThroughTheLoopbackAddress)
{
    LoopbackListener listener(QStringLiteral("/cb"));
    ASSERT_TRUE(listener.listen());
    const quint16 port = listener.url().port();
    // On a machine with no IPv4 address beyond loopback the loop checks nothing and the test
    // passes.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QTcpSocket socket;
        socket.connectToHost(address, port);
        // Either outcome ends the wait. Where a firewall drops packets silently the limit does,
        // and a socket still connecting then passes as not connected.
        processEventsUntil([&] { return socket.state() != QAbstractSocket::ConnectingState
                                        && socket.state() != QAbstractSocket::HostLookupState; },
                           2000);
        EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState) << address.toString().toStdString();
    }
}
