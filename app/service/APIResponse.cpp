/*
 * Parses a raw answer body as JSON afresh on each call to extract its error texts, without
 * consulting the status.
 */
#include "service/APIResponse.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace veltrano {

APIResponse::ErrorBody APIResponse::errorBody() const
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    const QJsonValue error = object.value(QStringLiteral("error"));
    const QJsonValue message = object.value(QStringLiteral("message"));
    const auto textOrNothing = [](const QJsonValue& v) { return v.isUndefined() || v.isNull() || v.isString(); };
    // One wrongly typed member discards both: {"error": "x", "message": 5} loses "x" too.
    if (!textOrNothing(error) || !textOrNothing(message))
        return {};
    ErrorBody out;
    // Null or missing stays absent; an empty string counts as present.
    if (error.isString())
        out.error = error.toString();
    if (message.isString())
        out.message = message.toString();
    return out;
}

} // namespace veltrano
