#pragma once

// One answer of the service: its HTTP status and its body as received.

#include <QByteArray>
#include <QString>

#include <optional>

namespace veltrano {

struct APIResponse {
    int status = 0; // 0 when the answer is not an HTTP response
    QByteArray body;

    // The service's error body: {"error": code, "message": sentence}. Both are
    // absent unless the body is a JSON object whose "error" and "message" are
    // each a string, null or missing.
    struct ErrorBody {
        std::optional<QString> error;
        std::optional<QString> message;
        bool operator==(const ErrorBody&) const = default;
    };
    ErrorBody errorBody() const;

    bool operator==(const APIResponse&) const = default;
};

} // namespace veltrano
