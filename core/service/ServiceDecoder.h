#pragma once

// The one reader of the coaching service's JSON documents.
//
// - Keys arrive in snake_case and are converted before they are matched to
//   field names: leading and trailing underscores are kept as they are, the rest
//   is split at underscores (empty pieces dropped); a single piece leaves the key
//   unchanged, otherwise the first piece is lower-cased and every further piece
//   capitalised ("target_value_low" -> "targetValueLow"). The converted key must
//   equal the field name exactly.
// - A required field must be present, not null and of the right JSON type. An
//   optional field is absent when its key is missing or null; any other value of
//   the wrong type fails. Integers must be integral numbers; a Boolean is not a
//   number. Unknown keys are ignored, unknown vocabulary is carried as text.
// - One failing element fails the whole document; nothing partial is returned.
// - A workout may expand to at most kMaxWorkoutSegments segments and
//   kMaxWorkoutSeconds seconds, with groups nested at most kMaxStepNesting deep;
//   a larger one is refused like any other unreadable document, before anything
//   is expanded.
//
// Usage: decodeDocument<PlanCalendar>(bytes) -> Result<PlanCalendar, QString>.
// New document types specialise service::read<T> next to their declaration and
// build on ObjectReader.

#include "base/JsonCodec.h"
#include "workout/Models.h"
#include "base/Result.h"

#include <QHash>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace veltrano::service {

inline constexpr qint64 kMaxWorkoutSegments = 10000;
inline constexpr qint64 kMaxWorkoutSeconds = 24 * 3600;
inline constexpr int kMaxStepNesting = 32;

// The snake_case conversion applied to every key.
QString convertKey(const QString& key);

// The fields of one JSON object, keyed by their converted names. Every getter
// throws json::DecodeError on failure; decodeDocument turns that into a Result.
class ObjectReader {
public:
    // Fails unless `value` is an object.
    explicit ObjectReader(const QJsonValue& value, QString path = QStringLiteral("$"));

    QString string(const QString& field) const;
    std::optional<QString> optionalString(const QString& field) const;
    qint64 integer(const QString& field) const;
    std::optional<qint64> optionalInteger(const QString& field) const;
    double number(const QString& field) const;
    std::optional<double> optionalNumber(const QString& field) const;
    bool boolean(const QString& field) const;
    std::optional<bool> optionalBoolean(const QString& field) const;
    ObjectReader object(const QString& field) const;
    std::optional<ObjectReader> optionalObject(const QString& field) const;

    // A list whose every element is read with `element(const ObjectReader&)`.
    template <typename F>
    auto list(const QString& field, F&& element) const
    {
        return listOf(array(field), childPath(field), std::forward<F>(element));
    }
    template <typename F>
    auto optionalList(const QString& field, F&& element) const
        -> std::optional<std::vector<std::decay_t<decltype(element(std::declval<const ObjectReader&>()))>>>
    {
        if (!has(field))
            return std::nullopt;
        return list(field, std::forward<F>(element));
    }

    bool has(const QString& field) const;
    const QString& path() const { return m_path; }
    QString childPath(const QString& field) const { return m_path + QLatin1Char('.') + field; }

private:
    QJsonValue required(const QString& field) const;
    QJsonArray array(const QString& field) const;

    template <typename F>
    static auto listOf(const QJsonArray& array, const QString& path, F&& element)
    {
        using T = decltype(element(std::declval<const ObjectReader&>()));
        std::vector<T> out;
        out.reserve(size_t(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i)
            out.push_back(element(ObjectReader(array.at(i), path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'))));
        return out;
    }

    QHash<QString, QJsonValue> m_fields;
    QString m_path;
};

// Reads a document type from one object; specialised for each type.
template <typename T>
T read(const ObjectReader& object);

template <>
ResolvedTarget read<ResolvedTarget>(const ObjectReader& object);
template <>
WorkoutStep read<WorkoutStep>(const ObjectReader& object);
template <>
WorkoutDetail read<WorkoutDetail>(const ObjectReader& object);
template <>
PlannedSession read<PlannedSession>(const ObjectReader& object);
template <>
PlanCalendar read<PlanCalendar>(const ObjectReader& object);
template <>
Thresholds read<Thresholds>(const ObjectReader& object);
template <>
AuthToken read<AuthToken>(const ObjectReader& object);

// Why `steps` are too large to ride (segments, seconds or nesting past the
// limits above), or nothing when they fit. Linear in the size of the list,
// whatever the repeat counts.
std::optional<QString> expansionError(const std::vector<WorkoutStep>& steps);

// A whole document from the service's bytes; any failure is the error text.
template <typename T>
Result<T, QString> decodeDocument(const QByteArray& bytes)
{
    return json::decode(bytes, [](const QJsonValue& root) { return read<T>(ObjectReader(root)); });
}

} // namespace veltrano::service
