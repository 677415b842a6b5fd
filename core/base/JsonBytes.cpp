/*
 * Opens a JSON object for hand-written bytes to follow, and narrows decoded integers to int,
 * failing instead of wrapping.
 */
#include "base/JsonBytes.h"

#include <limits>

namespace veltrano::jsonbytes {

void appendObjectUpToMember(QByteArray& out, const QJsonObject& object, const QString& key)
{
    QByteArray text = json::compact(object);
    Q_ASSERT(text.endsWith('}'));
    text.chop(1);
    out.append(text);
    // {"a":1} becomes {"a":1,"key": while an empty object becomes {"key": without a comma.
    if (!object.isEmpty())
        out.append(',');
    // The key is written without escaping, so it must hold no quotes, backslashes or control
    // characters.
    out.append('"').append(key.toUtf8()).append("\":");
}

int toInt(const QJsonValue& value, const QString& path)
{
    const qint64 number = json::toInteger(value, path);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        json::failDecoding(QStringLiteral("%1: number out of range").arg(path));
    return int(number);
}

int requiredInt(const json::Reader& reader, const QString& key)
{
    return toInt(reader.required(key), reader.childPath(key));
}

std::optional<int> optionalInt(const json::Reader& reader, const QString& key)
{
    if (const auto value = reader.optional(key))
        return toInt(*value, reader.childPath(key));
    return std::nullopt;
}

} // namespace veltrano::jsonbytes
