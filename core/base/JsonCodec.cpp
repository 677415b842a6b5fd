/*
 * Turns JSON values into typed ones and back, reporting a mismatch by throwing a DecodeError whose
 * message starts with the path of the offending value. The free functions check and convert a
 * single value; Reader wraps one object, looks members up by key and passes each to those
 * functions along with its path. Cases of a variant are stored as an object with one known key,
 * written by caseObject and read by readCase. Syntax errors are the exception: parseError returns
 * them as text.
 */
#include "base/JsonCodec.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace veltrano::json {

QJsonValue dateValue(Instant instant)
{
    // QJsonDocument writes an integral double without a fraction.
    return QJsonValue(instant);
}

QJsonObject caseObject(const QString& caseName, const QJsonObject& payload)
{
    QJsonObject object;
    object.insert(caseName, payload);
    return object;
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Does not return, which callers rely on: the code after a failed check goes on as if the check
// had held.
void failDecoding(const QString& message)
{
    throw DecodeError{message};
}

namespace {
const char* typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return "a Boolean";
    case QJsonValue::Double: return "a number";
    case QJsonValue::String: return "a text";
    case QJsonValue::Array: return "an array";
    case QJsonValue::Object: return "an object";
    case QJsonValue::Undefined: return "missing";
    }
    return "unknown";
}

// Names both the wanted and the found type, for example "x: expected a number, found null".
[[noreturn]] void wrongType(const QJsonValue& value, const char* expected, const QString& path)
{
    failDecoding(QStringLiteral("%1: expected %2, found %3").arg(path, QLatin1String(expected), QLatin1String(typeName(value))));
}
} // namespace

double toNumber(const QJsonValue& value, const QString& path)
{
    if (!value.isDouble())
        wrongType(value, "a number", path);
    return value.toDouble();
}

qint64 toInteger(const QJsonValue& value, const QString& path)
{
    (void)toNumber(value, path);
    // Exact conversion from the value as parsed: as a double, the largest
    // 64-bit integer (which a saturated counter writes) would show as 2^63 and
    // be out of range. A fraction or a value past the range gives the default,
    // so two different defaults coming back tell the failure.
    const qint64 integer = value.toInteger(0);
    // 2.5 yields 0 from one call and 1 from the other and so fails, while a real 0 yields 0 both
    // times.
    if (integer != value.toInteger(1))
        failDecoding(QStringLiteral("%1: expected an integer").arg(path));
    return integer;
}

bool toBoolean(const QJsonValue& value, const QString& path)
{
    if (!value.isBool())
        wrongType(value, "a Boolean", path);
    return value.toBool();
}

QString toString(const QJsonValue& value, const QString& path)
{
    if (!value.isString())
        wrongType(value, "a text", path);
    return value.toString();
}

// Checks that a text is one of a fixed set of values; the comparison is exact and case-sensitive.
QString rawValue(const QJsonValue& value, const QStringList& rawValues, const QString& path)
{
    const QString text = toString(value, path);
    if (!rawValues.contains(text))
        failDecoding(QStringLiteral("%1: unknown value \"%2\"").arg(path, text));
    return text;
}

// Exactly one of `caseNames` must be a key of the object: none, or two at once, fails. The payload
// must be an object too, because the Reader built for it accepts nothing else, so {"waiting":null}
// is refused.
Case readCase(const QJsonValue& value, const QStringList& caseNames, const QString& path)
{
    if (!value.isObject())
        wrongType(value, "an object", path);
    const QJsonObject object = value.toObject();
    // Keys that name no case are ignored like unknown keys anywhere else, so
    // a file written by a later version that adds one still reads.
    const QString* found = nullptr;
    for (const QString& name : caseNames) {
        if (!object.contains(name))
            continue;
        if (found)
            failDecoding(QStringLiteral("%1: Invalid number of keys found, expected one.").arg(path));
        // Points into `caseNames`, which outlives this use; the name is copied into the Case on
        // return.
        found = &name;
    }
    if (!found)
        failDecoding(QStringLiteral("%1: Invalid number of keys found, expected one.").arg(path));
    return Case{*found, Reader(object.value(*found), path + QLatin1Char('.') + *found)};
}

// Returns an empty text on success and the reason otherwise. `root` is set only on success, so a
// caller must look at the returned text before using it.
QString parseError(const QByteArray& bytes, QJsonValue& root)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset);
    if (document.isObject())
        root = document.object();
    else if (document.isArray())
        root = document.array();
    else
        return QStringLiteral("not JSON");
    return {};
}

// ---- Reader

Reader::Reader(const QJsonValue& value, QString path)
    : m_path(std::move(path))
{
    // Checked on construction, so the lookups below can count on having an object.
    if (!value.isObject())
        wrongType(value, "an object", m_path);
    m_object = value.toObject();
}

// A null member counts as absent here, which gives all the optional getters the same answer for
// null and for a missing key.
bool Reader::has(const QString& key) const
{
    const auto it = m_object.constFind(key);
    return it != m_object.constEnd() && !it->isNull();
}

// Only a missing key fails here. A null passes through and is refused by the type check of the
// caller, with "found null" in the message.
QJsonValue Reader::required(const QString& key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd())
        failDecoding(QStringLiteral("%1: missing").arg(childPath(key)));
    return *it;
}

std::optional<QJsonValue> Reader::optional(const QString& key) const
{
    if (!has(key))
        return std::nullopt;
    return m_object.value(key);
}

double Reader::number(const QString& key) const { return toNumber(required(key), childPath(key)); }
qint64 Reader::integer(const QString& key) const { return toInteger(required(key), childPath(key)); }
bool Reader::boolean(const QString& key) const { return toBoolean(required(key), childPath(key)); }
QString Reader::string(const QString& key) const { return toString(required(key), childPath(key)); }
// The child keeps its full path, so an error deep inside a nested object still names where it
// lies.
Reader Reader::object(const QString& key) const { return Reader(required(key), childPath(key)); }

QJsonArray Reader::array(const QString& key) const
{
    const QJsonValue value = required(key);
    if (!value.isArray())
        wrongType(value, "an array", childPath(key));
    return value.toArray();
}

// Optional covers absence only: a member that is there with the wrong type still throws, as it
// does in the optional getters that follow.
std::optional<double> Reader::optionalNumber(const QString& key) const
{
    if (!has(key))
        return std::nullopt;
    return number(key);
}

std::optional<qint64> Reader::optionalInteger(const QString& key) const
{
    if (!has(key))
        return std::nullopt;
    return integer(key);
}

std::optional<bool> Reader::optionalBoolean(const QString& key) const
{
    if (!has(key))
        return std::nullopt;
    return boolean(key);
}

std::optional<QString> Reader::optionalString(const QString& key) const
{
    if (!has(key))
        return std::nullopt;
    return string(key);
}

std::optional<Reader> Reader::optionalObject(const QString& key) const
{
    if (!has(key))
        return std::nullopt;
    return object(key);
}

std::optional<QJsonArray> Reader::optionalArray(const QString& key) const
{
    if (!has(key))
        return std::nullopt;
    return array(key);
}

} // namespace veltrano::json
