#pragma once

// The one JSON codec of the program's own files (checkpoints, "uploads.json",
// "last-ride.json", battery records).
//
// - Objects use the field names as keys; lists are arrays.
// - An optional without a value is left out; on reading, a missing key or null
//   gives no value. A missing required key fails the whole file; unknown keys
//   are ignored.
// - Dates are numbers of seconds since 2001-01-01T00:00:00Z; an integral date is
//   written without a fraction.
// - Enumerations with text raw values are their raw value. Enumerations with
//   payloads are objects with one key, the case name, whose value is an object
//   of the payload: {"ready":{}}, {"waiting":{"offline":true}},
//   {"paused":{"_0":"auto"}}. On reading, exactly one of the type's case names
//   must be present; other keys are ignored, as in any object.
//
// Decoders throw DecodeError from the Reader helpers; decode() turns that into a
// Result, so a bad file never escapes as an exception.

#include "base/Instant.h"
#include "base/Result.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace veltrano::json {

struct DecodeError {
    QString message;
};

// ---- writing

QJsonValue dateValue(Instant instant);
QJsonObject caseObject(const QString& caseName, const QJsonObject& payload = {});
QByteArray compact(const QJsonObject& object);
QByteArray compact(const QJsonArray& array);

class Writer {
public:
    Writer& set(const QString& key, const QJsonValue& value)
    {
        m_object.insert(key, value);
        return *this;
    }
    Writer& setDate(const QString& key, Instant value) { return set(key, dateValue(value)); }
    template <typename T>
    Writer& setOptional(const QString& key, const std::optional<T>& value)
    {
        if (value)
            m_object.insert(key, QJsonValue(*value));
        return *this;
    }
    Writer& setOptionalDate(const QString& key, const std::optional<Instant>& value)
    {
        if (value)
            setDate(key, *value);
        return *this;
    }
    const QJsonObject& object() const { return m_object; }
    operator QJsonValue() const { return m_object; }

private:
    QJsonObject m_object;
};

// ---- reading

[[noreturn]] void failDecoding(const QString& message);

class Reader {
public:
    // Fails unless `value` is an object.
    explicit Reader(const QJsonValue& value, QString path = QStringLiteral("$"));

    // True when the key is present and not null.
    bool has(const QString& key) const;
    QJsonValue required(const QString& key) const;
    std::optional<QJsonValue> optional(const QString& key) const;

    double number(const QString& key) const;
    qint64 integer(const QString& key) const;
    bool boolean(const QString& key) const;
    QString string(const QString& key) const;
    Instant date(const QString& key) const { return number(key); }
    Reader object(const QString& key) const;
    QJsonArray array(const QString& key) const;

    std::optional<double> optionalNumber(const QString& key) const;
    std::optional<qint64> optionalInteger(const QString& key) const;
    std::optional<bool> optionalBoolean(const QString& key) const;
    std::optional<QString> optionalString(const QString& key) const;
    std::optional<Instant> optionalDate(const QString& key) const { return optionalNumber(key); }
    std::optional<Reader> optionalObject(const QString& key) const;
    std::optional<QJsonArray> optionalArray(const QString& key) const;

    // Decodes every element of the array at `key` with `element(const QJsonValue&, QString path)`.
    template <typename F>
    auto list(const QString& key, F&& element) const
    {
        return listOf(array(key), childPath(key), std::forward<F>(element));
    }

    template <typename F>
    static auto listOf(const QJsonArray& array, const QString& path, F&& element)
    {
        using T = decltype(element(QJsonValue(), QString()));
        std::vector<T> out;
        out.reserve(size_t(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i)
            out.push_back(element(array.at(i), path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')));
        return out;
    }

    const QJsonObject& raw() const { return m_object; }
    const QString& path() const { return m_path; }
    QString childPath(const QString& key) const { return m_path + QLatin1Char('.') + key; }

private:
    QJsonObject m_object;
    QString m_path;
};

// Scalar readers for array elements and payload values.
double toNumber(const QJsonValue& value, const QString& path);
qint64 toInteger(const QJsonValue& value, const QString& path);
bool toBoolean(const QJsonValue& value, const QString& path);
QString toString(const QJsonValue& value, const QString& path);

// An enumeration with text raw values: the raw value must be one of `rawValues`.
QString rawValue(const QJsonValue& value, const QStringList& rawValues, const QString& path);

// An enumeration with payloads: exactly one of `caseNames` must be a key of the
// object; keys that name no case are ignored.
struct Case {
    QString name;
    Reader payload;
};
Case readCase(const QJsonValue& value, const QStringList& caseNames, const QString& path);

// Parses `bytes` and runs `decodeRoot(const QJsonValue&)` on the document's root;
// any syntax or decoding error becomes the failure text.
QString parseError(const QByteArray& bytes, QJsonValue& root);

template <typename F>
auto decode(const QByteArray& bytes, F&& decodeRoot) -> Result<decltype(decodeRoot(QJsonValue())), QString>
{
    QJsonValue root;
    if (QString error = parseError(bytes, root); !error.isEmpty())
        return fail(error);
    try {
        return decodeRoot(root);
    } catch (const DecodeError& error) {
        return fail(error.message);
    }
}

} // namespace veltrano::json
