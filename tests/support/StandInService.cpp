/*
 * Runs an HTTP server on a loopback port and answers from a test's scripted answers or, failing
 * those, from built-in ones, keeping a copy of what was asked. A request goes through handle(),
 * which records it, picks the answer, waits if the answer says so, logs it and writes the
 * response. Server threads and test threads meet in State, whose mutex guards the scripts, the
 * records and the demo rider's rides. Script answers before the request that needs them is sent.
 * The demo rider is a second set of defaults with a memory: an upload marks a planned session as
 * ridden, and the plan then shows it as completed.
 */
#include "StandInService.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QtGlobal>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace veltrano::test {

namespace {

constexpr char kEnvironment[] = "ZORV_API_BASE";

QByteArray compactJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Splits before decoding, so an encoded separator stays inside its value: "/a?x=1%262&y" gives (x,
// "1&2") and (y, ""). Order and repeated names are kept, and a plus sign stays a plus sign.
QList<QPair<QString, QString>> queryItems(const std::string& target)
{
    QList<QPair<QString, QString>> items;
    const auto mark = target.find('?');
    if (mark == std::string::npos)
        return items;
    const QByteArray query = QByteArray::fromStdString(target.substr(mark + 1));
    for (const QByteArray& item : query.split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype equals = item.indexOf('=');
        const QByteArray name = equals < 0 ? item : item.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : item.mid(equals + 1);
        items.append({QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value)});
    }
    return items;
}

// The request target up to its query, as sent; anything but printable ASCII is
// percent-encoded so that one request stays one line of a log.
QByteArray loggedPath(const std::string& target)
{
    QByteArray out;
    for (const char c : target.substr(0, target.find('?'))) {
        // A plain char may be signed; without the cast, bytes from 0x80 up would be negative and
        // print as long hex. 0xC3 becomes "%C3", and a line feed, padded to two digits, "%0A".
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F)
            out.append(c);
        else
            out.append('%').append(QByteArray::number(byte, 16).rightJustified(2, '0').toUpper());
    }
    return out;
}

// The claims of a token of the service's form (header.payload.signature); empty
// when the text is not one.
QJsonObject tokenClaims(const QByteArray& token)
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return {};
    // The signature part is not looked at. A payload that is not a JSON object ends as an empty
    // object, so callers test for a missing claim, not for an error.
    const auto payload = QByteArray::fromBase64Encoding(parts[1], QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return payload ? QJsonDocument::fromJson(*payload).object() : QJsonObject();
}

QJsonObject bearerClaims(const RecordedRequest& request)
{
    const QByteArray authorization = request.header("Authorization");
    // 7 is the length of "Bearer ". The scheme must be spelt exactly so, while the header's name
    // may have any case.
    return authorization.startsWith("Bearer ") ? tokenClaims(authorization.mid(7)) : QJsonObject();
}

// The day a FIT activity started, in the rider's time zone: the file's creation
// time moved by the offset between the activity message's local and UTC
// timestamps. Invalid when the bytes are not such a file.
QDate rideDay(const QByteArray& fit)
{
    const auto byte = [&](qsizetype at) { return quint8(fit[at]); };
    // Puts together an unsigned number, least significant byte first. For the bytes 12 34 (hex),
    // big-endian reads 34 first and gives 0x1234; little-endian gives 0x3412. It checks no bounds,
    // so the caller must.
    const auto number = [&](qsizetype at, int size, bool bigEndian) {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value |= quint32(byte(at + (bigEndian ? size - 1 - i : i))) << (8 * i);
        return value;
    };
    // Fourteen bytes cover the fixed header reads below: the header size at 0, the data size at 4
    // and the mark at 8.
    if (fit.size() < 14 || fit.mid(8, 4) != ".FIT")
        return {};
    const qsizetype headerSize = byte(0);
    // Records end where the header says, which leaves out the checksum after them: header 14 and
    // data 100 end at 114 in a file of 116 bytes. The file's real size caps it, so a cut-off file
    // is not read past its end.
    const qsizetype end = std::min<qsizetype>(headerSize + number(4, 4, false), fit.size());
    // The layout of the data messages that follow under one local number. Data messages carry no
    // sizes of their own, so without it they can be neither read nor skipped.
    struct Definition {
        quint16 global = 0;
        bool bigEndian = false;
        std::vector<std::pair<quint8, quint8>> fields; // number, size
        qsizetype developerBytes = 0;
    };
    std::map<int, Definition> definitions;
    std::optional<quint32> created, timestamp, localTimestamp;
    for (qsizetype at = headerSize; at < end;) {
        const quint8 header = byte(at++);
        const bool compressed = header & 0x80;
        // A compressed-timestamp header has its local number in bits 5 and 6, so 0xA3 means local
        // 1. An ordinary header has it in the low four bits, so 0x43 is a definition for local 3.
        const int local = compressed ? (header >> 5) & 0x03 : header & 0x0F;
        if (!compressed && (header & 0x40)) {
            // The fixed part of a definition is five bytes: one reserved, the byte order, two for
            // the global message number and the field count. The byte order has to be read before
            // the message number, which depends on it.
            if (at + 5 > end)
                return {};
            Definition definition;
            definition.bigEndian = byte(at + 1) == 1;
            definition.global = quint16(number(at + 2, 2, definition.bigEndian));
            const int count = byte(at + 4);
            at += 5;
            // A field entry takes three bytes: number, size and base type. The type is skipped,
            // since the size is enough to step over a field.
            if (at + 3 * count > end)
                return {};
            for (int i = 0; i < count; ++i, at += 3)
                definition.fields.emplace_back(byte(at), byte(at + 1));
            // Developer fields have a list of their own. Their sizes are summed, so that a data
            // message can jump over them in one step.
            if (header & 0x20) {
                if (at >= end)
                    return {};
                const int developer = byte(at++);
                if (at + 3 * developer > end)
                    return {};
                for (int i = 0; i < developer; ++i, at += 3)
                    definition.developerBytes += byte(at + 1);
            }
            // A local number may be defined again later in the file; the new layout then replaces
            // the old one for the messages after it.
            definitions[local] = std::move(definition);
            continue;
        }
        const auto found = definitions.find(local);
        // With no layout the message's length is unknown, so the next record cannot be found and
        // reading has to stop.
        if (found == definitions.end())
            return {};
        const Definition& definition = found->second;
        for (const auto& [field, size] : definition.fields) {
            if (at + size > end)
                return {};
            // The wanted times are four-byte fields; other sizes are just stepped over. Message 0
            // is the file id, with its creation time in field 4. Message 34 is the activity, with
            // its UTC time in field 253 and its local time in field 5, where all bits set means no
            // value.
            if (size == 4) {
                const quint32 value = number(at, 4, definition.bigEndian);
                if (definition.global == 0 && field == 4)
                    created = value;
                else if (definition.global == 34 && field == 253)
                    timestamp = value;
                else if (definition.global == 34 && field == 5 && value != 0xFFFFFFFFu)
                    localTimestamp = value;
            }
            at += size;
        }
        at += definition.developerBytes;
    }
    if (!created)
        return {};
    // Signed 64-bit, because west of UTC the local time is the smaller one and an unsigned
    // difference would wrap. A local time 7200 seconds ahead moves a ride created at 23:30 UTC to
    // 01:30 the next day. Without both times the UTC day counts.
    const qint64 offset = timestamp && localTimestamp ? qint64(*localTimestamp) - qint64(*timestamp) : 0;
    constexpr qint64 fitEpoch = 631065600; // 1989-12-31T00:00:00Z
    return QDateTime::fromSecsSinceEpoch(fitEpoch + qint64(*created) + offset, Qt::UTC).date();
}

QJsonObject timedStep(const char* type, int seconds, int lowPercent, int highPercent)
{
    // The same field names as the warm-up step in defaultAnswer(), so both kinds of workout have
    // one shape.
    return {{"step_type", type},          {"duration_type", "time"},      {"duration_value", seconds},
            {"target_type", "power"},     {"target_value_low", lowPercent}, {"target_value_high", highPercent}};
}

} // namespace

StandInAnswer StandInAnswer::json(int status, const QJsonObject& body)
{
    StandInAnswer answer;
    answer.status = status;
    answer.body = compactJson(body);
    return answer;
}

StandInAnswer StandInAnswer::redirect(int status, const QUrl& location)
{
    StandInAnswer answer;
    answer.status = status;
    // The encoded form keeps the header plain ASCII, whatever characters the URL holds.
    answer.headers.append({"Location", location.toEncoded()});
    return answer;
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first match wins. A missing header and one with an empty value both come back empty;
// hasHeader() tells them apart.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// What the handlers and the public methods share. The port and base path are set before the
// listening thread starts and are read without the lock; the members declared after the mutex are
// used under it.
struct StandInService::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    QString basePath;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    // A count, not a flag: a held request waits for a release later than its own arrival, and one
    // release lets go of all those waiting.
    quint64 releases = 0;
    int held = 0;
    QString userID = QStringLiteral("rider-1");
    // Keyed by method and path below the base, without the query, so one script answers a path
    // whatever its query.
    std::map<std::pair<QByteArray, QString>, StandInAnswer> standing;
    std::map<std::pair<QByteArray, QString>, std::deque<StandInAnswer>> once;
    std::vector<RecordedRequest> recorded;
    bool demoRider = false;
    // The demo rider's rides of this run: the planned sessions each rider has
    // ridden, and the answer given to each ride id.
    std::map<QString, std::set<QString>> ridden;
    // Kept by ride id, so that a repeated upload is answered from here and not matched anew.
    std::map<QString, QJsonObject> uploads;
    RequestLog log;

    // This and the answer methods below run with the mutex already held by handle(). They must not
    // lock it again, as a std::mutex is not recursive.
    QString riderOf(const RecordedRequest& request) const;
    StandInAnswer defaultAnswer(const RecordedRequest& request);
    StandInAnswer demoAnswer(const RecordedRequest& request);
    StandInAnswer demoPlan(const RecordedRequest& request) const;
    StandInAnswer demoUpload(const RecordedRequest& request);
    void handle(const httplib::Request& req, httplib::Response& res);
};

// The rider a request is for: the user id in its bearer token, else the one
// the default sign-in answers give.
QString StandInService::State::riderOf(const RecordedRequest& request) const
{
    // A token made before setUserID() still names its old rider, and that one wins over the
    // current id.
    const QString claimed = bearerClaims(request).value(QStringLiteral("user_id")).toString();
    return claimed.isEmpty() ? userID : claimed;
}

StandInAnswer StandInService::State::defaultAnswer(const RecordedRequest& request)
{
    const QByteArray& method = request.method;
    const QString& path = request.path;
    if (demoRider) {
        // Status 0 means the demo rider has no answer of its own, as for "auth/social", and the
        // ordinary defaults below take over.
        if (StandInAnswer answer = demoAnswer(request); answer.status != 0)
            return answer;
    }
    if (method == "POST" && (path == "auth/login" || path == "auth/social" || path == "auth/refresh"))
        return StandInAnswer::json(200, {{"token", makeToken(userID)}});
    if (method == "GET" && path == "auth/me")
        return StandInAnswer::json(200, {{"id", userID}, {"email", "rider@example.org"}, {"name", "Test Rider"}});
    if (method == "DELETE" && path == "auth/account")
        return {204, {}, {}, {}, 0, false, false};
    if (method == "GET" && path == "profile/thresholds")
        return StandInAnswer::json(200, {{"ftp", 250}, {"lthr", 165}});
    if (method == "GET" && path == "plan-calendar") {
        // The asked-for window is echoed with no workouts in it; other query items are ignored.
        QJsonObject body{{"workouts", QJsonArray()}};
        for (const auto& [name, value] : request.query)
            if (name == "start" || name == "end")
                body.insert(name, value);
        return StandInAnswer::json(200, body);
    }
    if (method == "GET" && path.startsWith("workouts/")) {
        const QJsonObject step{{"step_type", "warmup"},       {"duration_type", "time"},
                               {"duration_value", 600},       {"target_type", "power"},
                               {"target_value_low", 50},      {"target_value_high", 60}};
        // 9 is the length of "workouts/", so "workouts/w-9" is answered with the id "w-9".
        return StandInAnswer::json(200, {{"id", path.mid(9)},
                                         {"name", "Stand-in workout"},
                                         {"sport", "bike"},
                                         {"steps", QJsonArray{step}}});
    }
    if (method == "POST" && path == "activities/upload") {
        const QString ride = QString::fromUtf8(request.header("X-Ride-Id"));
        return StandInAnswer::json(201, {{"activity_id", "act-" + ride}, {"matched_workout_id", QJsonValue::Null}, {"strava_linked", false}});
    }
    return StandInAnswer::json(404, {{"error", "not_found"}, {"message", "Not found."}});
}

// The demo rider's answers; status 0 where the ordinary default answers.
StandInAnswer StandInService::State::demoAnswer(const RecordedRequest& request)
{
    const QByteArray& method = request.method;
    const QString& path = request.path;
    if (method == "POST" && path == "auth/login") {
        // The token remembers the e-mail that signed in, for the profile.
        const QJsonObject credentials = QJsonDocument::fromJson(request.body).object();
        QJsonObject claims{{"user_id", userID}, {"exp", qint64(4102444800)}};
        // Without an e-mail in the body the claim is left out, and "auth/me" falls back to a fixed
        // address. The sign-in succeeds either way.
        if (const QString email = credentials.value(QStringLiteral("email")).toString(); !email.isEmpty())
            claims.insert(QStringLiteral("email"), email);
        return StandInAnswer::json(200, {{"token", makeToken(claims)}});
    }
    if (method == "POST" && path == "auth/refresh") {
        // A renewed token keeps what the old one held.
        QJsonObject claims = bearerClaims(request);
        // A request with no readable token has nothing to carry over, so it gets new claims for
        // the current rider.
        if (claims.value(QStringLiteral("user_id")).toString().isEmpty())
            claims = {{"user_id", userID}, {"exp", qint64(4102444800)}};
        return StandInAnswer::json(200, {{"token", makeToken(claims)}});
    }
    if (method == "GET" && path == "auth/me") {
        const QJsonObject claims = bearerClaims(request);
        const QString email = claims.value(QStringLiteral("email")).toString();
        return StandInAnswer::json(200, {{"id", riderOf(request)},
                                         {"email", email.isEmpty() ? QStringLiteral("demo@example.org") : email},
                                         {"name", "Demo Rider"}});
    }
    if (method == "GET" && path == "profile/thresholds")
        return StandInAnswer::json(200, {{"ftp", demoFTP}, {"lthr", demoLTHR}});
    if (method == "GET" && path == "plan-calendar")
        return demoPlan(request);
    // A bare "workouts/" has no id and is left to the ordinary default.
    if (method == "GET" && path.startsWith("workouts/") && path.size() > 9)
        return StandInAnswer::json(200, demoWorkout(path.mid(9)));
    if (method == "POST" && path == "activities/upload")
        return demoUpload(request);
    return {0, {}, {}, {}, 0, false, false};
}

// An upload counts toward the plan as the service counts it: a ride not marked
// extra is matched to the planned session of the day it started on, unless a
// ride of this run was matched to that session already. A ride id sent again
// gets the answer it got the first time.
StandInAnswer StandInService::State::demoUpload(const RecordedRequest& request)
{
    const QString ride = QString::fromUtf8(request.header("X-Ride-Id"));
    // Checked before matching: on a repeat the session is already taken, so the ride would now
    // come back unmatched. Uploads without an id are not remembered and count as new ones.
    if (const auto known = uploads.find(ride); !ride.isEmpty() && known != uploads.end())
        return StandInAnswer::json(201, known->second);
    QJsonValue matched = QJsonValue::Null;
    const QDate day = rideDay(request.body);
    if (request.header("X-Ride-Extra") != "1" && day.isValid()) {
        const QString session = demoSessionID(day.toString(QStringLiteral("yyyy-MM-dd")));
        // The insert reports whether the session was still free: a rider's first ride of a day is
        // matched, a second gets null. The id is made from the day alone, so this works even if
        // the plan was never asked for.
        if (ridden[riderOf(request)].insert(session).second)
            matched = session;
    }
    const QJsonObject result{{"activity_id", "act-" + ride}, {"matched_workout_id", matched}, {"strava_linked", false}};
    if (!ride.isEmpty())
        uploads[ride] = result;
    return StandInAnswer::json(201, result);
}

// The demo rider's plan: the window's today is the day after its start, as the
// app asks for yesterday to six days ahead. A session ridden in this run shows
// as completed.
StandInAnswer StandInService::State::demoPlan(const RecordedRequest& request) const
{
    QString start, end;
    for (const auto& [name, value] : request.query) {
        if (name == "start")
            start = value;
        else if (name == "end")
            end = value;
    }
    const QDate first = QDate::fromString(start, QStringLiteral("yyyy-MM-dd"));
    const QDate last = QDate::fromString(end, QStringLiteral("yyyy-MM-dd"));
    // Also covers a missing start or end, since an empty text is no valid date. A window of a
    // single day passes.
    if (!first.isValid() || !last.isValid() || last < first)
        return StandInAnswer::json(400, {{"error", "bad_request"}, {"message", "start and end must be dates."}});
    QJsonArray sessions;
    const QDate today = first.addDays(1);
    // With start and end on the same day, the day after the start lies outside the window and the
    // list stays empty.
    if (today <= last) {
        const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
        const QString id = demoSessionID(day);
        // Looked up with find(), because indexing would add an entry and this method is const. The
        // id must be built just as in demoUpload(), or a ridden session would never show as
        // completed.
        const auto rides = ridden.find(riderOf(request));
        const bool done = rides != ridden.end() && rides->second.count(id) > 0;
        sessions.append(QJsonObject{{"id", id},
                                    {"name", "Demo ride"},
                                    {"sport", "bike"},
                                    {"session_type", "intervals"},
                                    {"scheduled_date", day},
                                    {"status", done ? "completed" : "planned"},
                                    {"duration_minutes", 1}});
    }
    return StandInAnswer::json(200, {{"start", start}, {"end", end}, {"workouts", sessions}});
}

// Runs on the server's threads, possibly several at once. The mutex is held while the answer is
// chosen and let go while waiting, logging and writing.
void StandInService::State::handle(const httplib::Request& req, httplib::Response& res)
{
    RecordedRequest request;
    request.method = QByteArray::fromStdString(req.method);
    const QString fullPath = QString::fromStdString(req.path);
    // The closing slash stops a base of "/v1" from matching "/v10/x". "/v1/auth/me" becomes
    // "auth/me"; a path outside the base keeps its leading slash and so matches none of the
    // built-in answers.
    const QString prefix = basePath.endsWith('/') ? basePath : basePath + '/';
    request.path = fullPath.startsWith(prefix) ? fullPath.mid(prefix.size()) : fullPath;
    request.target = QByteArray::fromStdString(req.target);
    request.query = queryItems(req.target);
    for (const auto& [name, value] : req.headers)
        request.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    request.body = QByteArray::fromStdString(req.body);

    StandInAnswer answer;
    {
        // Recording and choosing share one lock, so two requests at once cannot take the same
        // one-time answer. A held request is already in the record while it waits.
        std::unique_lock lock(mutex);
        recorded.push_back(request);
        const auto key = std::make_pair(request.method, request.path);
        // One-time answers go first, in the order they were given. A used-up queue falls through
        // to the standing answer, then to the default.
        if (auto it = once.find(key); it != once.end() && !it->second.empty()) {
            answer = it->second.front();
            it->second.pop_front();
        } else if (auto standingIt = standing.find(key); standingIt != standing.end()) {
            answer = standingIt->second;
        } else {
            answer = defaultAnswer(request);
        }
        if (answer.holdUntilReleased) {
            ++held;
            const quint64 seen = releases;
            // Waiting lets go of the mutex, so other requests and the test can go on. The answer
            // is a copy by now, so resetAnswers() no longer changes it.
            wake.wait(lock, [&] { return stopping || releases != seen; });
            --held;
        }
        // The delay starts after any hold. A release wakes this wait too, but the condition sends
        // it back to sleep; only shutdown cuts it short.
        if (answer.delayMs > 0)
            wake.wait_for(lock, std::chrono::milliseconds(answer.delayMs), [&] { return stopping; });
    }

    // The log is copied under the lock and called without it, so it may itself call the service.
    // It runs on the request's thread, after any hold or delay.
    if (RequestLog logLine = [&] { std::lock_guard lock(mutex); return log; }())
        logLine(request.method, loggedPath(req.target), answer.status);

    res.status = answer.status;
    for (const auto& [name, value] : answer.headers)
        res.set_header(name.toStdString(), value.toStdString());
    const std::string contentType = answer.contentType.toStdString();
    if (answer.drop) {
        // Promises at least 64 bytes and then fails before sending one, so the client sees the
        // connection break inside the body. Even an empty body thus has something left to miss.
        const size_t length = size_t(std::max<qsizetype>(answer.body.size(), 64));
        res.set_content_provider(length, contentType, [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    }
    if (!answer.body.isEmpty())
        res.set_content(answer.body.toStdString(), contentType);
}

StandInService::StandInService(const QString& basePath, int port)
    : m_state(std::make_shared<State>())
{
    m_state->basePath = basePath;
    // The handlers live in the server inside State, so a shared pointer in them would keep State
    // alive for ever. The plain pointer holds because the destructor joins the thread first.
    State* state = m_state.get();
    const auto handler = [state](const httplib::Request& req, httplib::Response& res) { state->handle(req, res); };
    state->server.Get(".*", handler);
    state->server.Post(".*", handler);
    state->server.Put(".*", handler);
    state->server.Patch(".*", handler);
    state->server.Delete(".*", handler);
    // One request per connection: an idle kept-alive connection would hold up stop().
    state->server.set_keep_alive_max_count(1);
    if (port == 0) {
        state->port = state->server.bind_to_any_port("127.0.0.1");
        Q_ASSERT(state->port > 0);
    } else {
        // A port that cannot be had becomes -1. No thread is started then, and isListening() tells
        // the caller.
        state->port = state->server.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (state->port <= 0)
        return;
    // Listening blocks, so it has its own thread. The port is bound before that and is known as
    // soon as the constructor returns.
    state->thread = std::thread([state] { state->server.listen_after_bind(); });
    // stop() only reaches a server that is already running.
    while (!state->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StandInService::~StandInService()
{
    {
        std::lock_guard lock(m_state->mutex);
        // Set before the server is stopped: a held request would otherwise wait on, and the join
        // below would never end.
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    m_state->server.stop();
    if (m_state->thread.joinable())
        m_state->thread.join();
    if (m_override)
        qunsetenv(kEnvironment);
}

QUrl StandInService::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_state->port).arg(m_state->basePath));
}

bool StandInService::isListening() const { return m_state->port > 0; }

int StandInService::port() const { return m_state->port; }

void StandInService::useAsOverride()
{
    qputenv(kEnvironment, base().toEncoded());
    m_override = true;
}

void StandInService::answer(const QByteArray& method, const QString& path, StandInAnswer answer)
{
    std::lock_guard lock(m_state->mutex);
    // A later answer for the same method and path replaces the earlier one and serves any number
    // of requests.
    m_state->standing[{method, path}] = std::move(answer);
}

void StandInService::answerOnce(const QByteArray& method, const QString& path, StandInAnswer answer)
{
    std::lock_guard lock(m_state->mutex);
    m_state->once[{method, path}].push_back(std::move(answer));
}

void StandInService::resetAnswers()
{
    // Clears just the scripts: recorded requests, the rider and the demo rider's rides stay.
    std::lock_guard lock(m_state->mutex);
    m_state->standing.clear();
    m_state->once.clear();
}

void StandInService::releaseHeld()
{
    {
        std::lock_guard lock(m_state->mutex);
        // Changed under the lock, so a request between checking the count and going to sleep
        // cannot miss the wake-up.
        ++m_state->releases;
    }
    m_state->wake.notify_all();
}

// Lets a test wait until its request is really held before calling releaseHeld(), as a release
// that comes too early does not count for it.
int StandInService::heldCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->held;
}

std::vector<RecordedRequest> StandInService::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->recorded;
}

std::vector<RecordedRequest> StandInService::requests(const QByteArray& method, const QString& path) const
{
    std::vector<RecordedRequest> out;
    // Goes through a copy, so moving entries out leaves the record whole. The path is the one
    // below the base, such as "auth/me".
    for (RecordedRequest& request : requests())
        if (request.method == method && request.path == path)
            out.push_back(std::move(request));
    return out;
}

void StandInService::clearRequests()
{
    std::lock_guard lock(m_state->mutex);
    m_state->recorded.clear();
}

void StandInService::setUserID(const QString& userID)
{
    std::lock_guard lock(m_state->mutex);
    m_state->userID = userID;
}

void StandInService::useDemoRider()
{
    std::lock_guard lock(m_state->mutex);
    m_state->demoRider = true;
    // Replaces an id set earlier; setUserID() called afterwards still changes it.
    m_state->userID = QStringLiteral("demo-rider");
}

QString StandInService::demoSessionID(const QString& day)
{
    return QStringLiteral("demo-") + day;
}

QJsonObject StandInService::demoWorkout(const QString& id)
{
    // Any id gets this same workout. Its steps last 30, 30 and 15 seconds, 75 in all.
    return {{"id", id},
            {"name", "Demo ride"},
            {"sport", "bike"},
            {"session_type", "intervals"},
            {"description", "Thirty seconds to warm up, thirty seconds of work, fifteen to cool down."},
            {"estimated_duration_seconds", demoWorkoutSeconds},
            {"steps", QJsonArray{timedStep("warmup", 30, 50, 60), timedStep("interval", 30, 90, 100),
                                 timedStep("cooldown", 15, 40, 50)}}};
}

void StandInService::setRequestLog(RequestLog log)
{
    std::lock_guard lock(m_state->mutex);
    m_state->log = std::move(log);
}

QString StandInService::makeToken(const QJsonObject& claims)
{
    const auto encode = [](const QByteArray& bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    // Base64url text has no dots, so tokenClaims() finds exactly three parts. The last is a fixed
    // text, not computed from the claims.
    return encode(R"({"alg":"HS256","typ":"JWT"})") + '.' + encode(compactJson(claims)) + '.'
        + encode("stand-in signature");
}

QString StandInService::makeToken(const QString& userID)
{
    return makeToken(QJsonObject{{"user_id", userID}, {"exp", qint64(4102444800)}});
}

} // namespace veltrano::test
