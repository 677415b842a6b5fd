#pragma once

// A stand-in for the coaching service on 127.0.0.1, for tests that run the real
// client against HTTP. It serves every endpoint the app calls with a plausible
// default answer; a test scripts the answers it needs per method and path
// (status, body, headers, delay, a dropped connection, holding a request until
// released) and reads back every request it received.
//
//   test::StandInService service;           // listens on a free port
//   service.useAsOverride();                // ZORV_API_BASE points at it
//   service.answer("POST", "auth/login", {401});
//   ... run the client ...
//   service.requests().front().header("Authorization")
//
// Paths are relative to the base, without the leading "/", decoded as received.
// tools/standin-service runs it as a program with the demo rider (make demo).

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veltrano::test {

struct StandInAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;          // real time before answering (for client time-outs)
    bool drop = false;        // send the head, then close the connection mid-body
    bool holdUntilReleased = false; // answer only after releaseHeld()

    static StandInAnswer json(int status, const QJsonObject& body);
    static StandInAnswer redirect(int status, const QUrl& location);
};

struct RecordedRequest {
    QByteArray method;
    QString path;          // relative to the base, decoded
    QByteArray target;     // the request target as sent, still encoded, with the query
    QList<QPair<QString, QString>> query; // in the order sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool hasHeader(const QByteArray& name) const;
    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
};

class StandInService {
public:
    // `basePath` is the path of the service under the host, as the production one.
    // It listens on `port`, or on a free port the system picks when 0; see
    // isListening() for a given port that is taken.
    explicit StandInService(const QString& basePath = QStringLiteral("/api/v1"), int port = 0);
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    bool isListening() const;
    QUrl base() const;
    int port() const;
    // Sets ZORV_API_BASE to base(); the destructor unsets it again.
    void useAsOverride();

    // The answer to every later request of `method` and `path` (replacing an earlier one).
    void answer(const QByteArray& method, const QString& path, StandInAnswer answer);
    // One-time answers, used in order before the standing answer.
    void answerOnce(const QByteArray& method, const QString& path, StandInAnswer answer);
    // Back to the default answers; recorded requests are kept.
    void resetAnswers();

    // Lets every request held by holdUntilReleased go on.
    void releaseHeld();
    int heldCount() const;

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests(const QByteArray& method, const QString& path) const;
    void clearRequests();

    // The user id put into the tokens of the default sign-in answers.
    void setUserID(const QString& userID);

    // The demo rider, as default answers (answer() and answerOnce() still come
    // first): any e-mail and password sign in as user "demo-rider", profile
    // "Demo Rider" with the e-mail that signed in (the token carries it; a token
    // without one gives demo@example.org), FTP 200 W, LTHR 165 bpm. Every plan
    // window holds one planned bike session on the window's today (the day after
    // its start), demoSessionID(today), and every workout is the demo workout:
    // 75 s, a 30 s warm-up at 50-60 % of FTP, 30 s at 90-100 % and a 15 s
    // cool-down at 40-50 %.
    // An uploaded ride not marked extra is matched to the session of the day it
    // started on (read from its FIT file, in the rider's time zone) when no ride
    // of this service's life was matched to that session yet; the plan then
    // shows that session as completed. A ride id sent again gets its first answer.
    void useDemoRider();
    static constexpr int demoFTP = 200;
    static constexpr int demoLTHR = 165;
    static constexpr int demoWorkoutSeconds = 75;
    static QString demoSessionID(const QString& day); // "demo-<yyyy-MM-dd>"
    static QJsonObject demoWorkout(const QString& id);

    // Called on the server's thread after each answer with its method, its path
    // as sent (still encoded, without the query; bytes outside printable ASCII
    // percent-encoded) and its status. Never given headers, bodies or queries.
    using RequestLog = std::function<void(const QByteArray& method, const QByteArray& path, int status)>;
    void setRequestLog(RequestLog log);
    // A token of the service's form: header.payload.signature, the payload holding
    // `claims` (base64url, unpadded). The signature is not a real one.
    static QString makeToken(const QJsonObject& claims);
    static QString makeToken(const QString& userID);

private:
    struct State;
    std::shared_ptr<State> m_state;
    bool m_override = false;
};

} // namespace veltrano::test
