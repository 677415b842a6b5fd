#pragma once

// The service client's typed failures and the sentence each one shows the rider.

#include <QString>

namespace veltrano {

class APIError {
public:
    // In this order; only `server` carries a payload.
    enum class Kind { server, unauthorized, needsTerms, offline, unreadable };

    static APIError server(int status, QString message) { return APIError(Kind::server, status, std::move(message)); }
    static APIError unauthorized() { return APIError(Kind::unauthorized); }
    static APIError needsTerms() { return APIError(Kind::needsTerms); }
    static APIError offline() { return APIError(Kind::offline); }
    static APIError unreadable() { return APIError(Kind::unreadable); }

    Kind kind() const { return m_kind; }
    // The payload of `server`; 0 and empty for the other cases.
    int status() const { return m_status; }
    const QString& serverMessage() const { return m_serverMessage; }

    // The sentence shown to the rider: the service's own message for `server`,
    // else a text of the app.
    QString message() const;

    // The fallback sentence of `server` when the service sent no message.
    static QString genericMessage();

    bool operator==(const APIError&) const = default;

private:
    explicit APIError(Kind kind, int status = 0, QString message = {})
        : m_kind(kind)
        , m_status(status)
        , m_serverMessage(std::move(message))
    {
    }

    Kind m_kind;
    int m_status;
    QString m_serverMessage;
};

} // namespace veltrano
