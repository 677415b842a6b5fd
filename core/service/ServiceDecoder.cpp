/*
 * Turns JSON objects into the workout, plan, threshold and token types. An ObjectReader first
 * loads an object into a table under converted names; a read specialisation then pulls its fields
 * from that table by camelCase name, and nested objects and list elements get readers of their
 * own. Each child reader extends the path of its parent, so an error thrown deep inside names the
 * spot, as in "$.steps[2].target.low: missing". A workout's two step lists are also measured by
 * expand before the workout is returned.
 */
#include "service/ServiceDecoder.h"

#include "workout/Timeline.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace veltrano::service {

QString convertKey(const QString& key)
{
    qsizetype first = 0;
    while (first < key.size() && key.at(first) == QLatin1Char('_'))
        ++first;
    // A key made only of underscores has no piece to convert. Returning here also guarantees that
    // the backward scan below meets another character before it runs off the start.
    if (first == key.size())
        return key;
    qsizetype last = key.size() - 1;
    while (key.at(last) == QLatin1Char('_'))
        --last;

    // For "_ride__id_", first is 1 and last is 8, so "ride__id" is split into "ride" and "id", and
    // the result is "_rideId_".
    const QStringList pieces = key.mid(first, last - first + 1).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    // Lower-casing a lone piece would turn a key that is already "stepType" into "steptype", which
    // no longer matches its field.
    if (pieces.size() == 1)
        return key;

    QString out = key.left(first) + pieces.first().toLower();
    for (qsizetype i = 1; i < pieces.size(); ++i)
        out += pieces.at(i).left(1).toUpper() + pieces.at(i).mid(1).toLower();
    return out + key.mid(last + 1);
}

ObjectReader::ObjectReader(const QJsonValue& value, QString path)
    : m_path(std::move(path))
{
    // This has to come before toObject, which gives an empty object for any other type; the error
    // would then wrongly speak of missing fields.
    if (!value.isObject())
        json::failDecoding(QStringLiteral("%1: expected an object").arg(m_path));
    const QJsonObject object = value.toObject();
    m_fields.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        // When two keys convert to the same name, the first one stays.
        const QString name = convertKey(it.key());
        if (!m_fields.contains(name))
            m_fields.insert(name, it.value());
    }
}

// The one test of presence: a null counts as missing, so the required getters fail on it and the
// optional ones return nothing.
bool ObjectReader::has(const QString& field) const
{
    const auto it = m_fields.constFind(field);
    return it != m_fields.constEnd() && !it->isNull() && !it->isUndefined();
}

QJsonValue ObjectReader::required(const QString& field) const
{
    if (!has(field))
        json::failDecoding(QStringLiteral("%1: missing").arg(childPath(field)));
    return m_fields.value(field);
}

QJsonArray ObjectReader::array(const QString& field) const
{
    const QJsonValue value = required(field);
    // Without this check toArray would turn a value of another type into an empty list, and the
    // document would pass as having no elements.
    if (!value.isArray())
        json::failDecoding(QStringLiteral("%1: expected a list").arg(childPath(field)));
    return value.toArray();
}

QString ObjectReader::string(const QString& field) const { return json::toString(required(field), childPath(field)); }
qint64 ObjectReader::integer(const QString& field) const { return json::toInteger(required(field), childPath(field)); }
double ObjectReader::number(const QString& field) const { return json::toNumber(required(field), childPath(field)); }
bool ObjectReader::boolean(const QString& field) const { return json::toBoolean(required(field), childPath(field)); }
ObjectReader ObjectReader::object(const QString& field) const { return ObjectReader(required(field), childPath(field)); }

// This and the optional getters below ask has first, then go through the required getter, so a
// present value of the wrong type still throws.
std::optional<QString> ObjectReader::optionalString(const QString& field) const
{
    return has(field) ? std::optional(string(field)) : std::nullopt;
}
std::optional<qint64> ObjectReader::optionalInteger(const QString& field) const
{
    return has(field) ? std::optional(integer(field)) : std::nullopt;
}
std::optional<double> ObjectReader::optionalNumber(const QString& field) const
{
    return has(field) ? std::optional(number(field)) : std::nullopt;
}
std::optional<bool> ObjectReader::optionalBoolean(const QString& field) const
{
    return has(field) ? std::optional(boolean(field)) : std::nullopt;
}
std::optional<ObjectReader> ObjectReader::optionalObject(const QString& field) const
{
    return has(field) ? std::optional(object(field)) : std::nullopt;
}

// ---- documents

template <>
ResolvedTarget read<ResolvedTarget>(const ObjectReader& o)
{
    // Values are matched to the struct by position. Swapping low and high would still compile, so
    // keep the order of the declaration.
    return ResolvedTarget{o.string("kind"), o.number("low"), o.number("high")};
}

template <>
WorkoutStep read<WorkoutStep>(const ObjectReader& o)
{
    WorkoutStep step;
    step.stepType = o.string("stepType");
    step.durationType = o.string("durationType");
    step.durationValue = o.optionalNumber("durationValue");
    step.estimatedSeconds = o.optionalNumber("estimatedSeconds");
    step.targetType = o.optionalString("targetType");
    step.targetValueLow = o.optionalNumber("targetValueLow");
    step.targetValueHigh = o.optionalNumber("targetValueHigh");
    step.notes = o.optionalString("notes");
    step.zone = o.optionalString("zone");
    step.repeatCount = o.optionalInteger("repeatCount");
    step.displayTarget = o.optionalString("displayTarget");
    if (const auto target = o.optionalObject("target"))
        step.target = read<ResolvedTarget>(*target);
    // Children of a group are read by this same function. A missing list stays absent, while an
    // empty one becomes an empty vector.
    step.steps = o.optionalList("steps", read<WorkoutStep>);
    return step;
}

template <>
WorkoutDetail read<WorkoutDetail>(const ObjectReader& o)
{
    WorkoutDetail workout;
    workout.id = o.string("id");
    workout.name = o.string("name");
    workout.sport = o.string("sport");
    workout.sessionType = o.optionalString("sessionType");
    workout.description = o.optionalString("description");
    workout.estimatedDurationSeconds = o.optionalInteger("estimatedDurationSeconds");
    workout.steps = o.optionalList("steps", read<WorkoutStep>);
    workout.structure = o.optionalList("structure", read<WorkoutStep>);
    // Each list is held to the limits on its own; their totals are not added together. The
    // pointers avoid copying the step trees.
    for (const auto* list : {&workout.steps, &workout.structure}) {
        if (*list) {
            if (auto error = expansionError(**list))
                json::failDecoding(o.path() + QStringLiteral(": ") + *error);
        }
    }
    return workout;
}

template <>
PlannedSession read<PlannedSession>(const ObjectReader& o)
{
    PlannedSession session;
    session.id = o.string("id");
    session.name = o.string("name");
    session.sport = o.string("sport");
    session.sessionType = o.optionalString("sessionType");
    session.scheduledDate = o.string("scheduledDate");
    session.status = o.string("status");
    session.durationMinutes = o.optionalInteger("durationMinutes");
    session.targetTss = o.optionalInteger("targetTss");
    return session;
}

template <>
PlanCalendar read<PlanCalendar>(const ObjectReader& o)
{
    // The list itself is required: a plan without sessions must arrive as an empty list, since a
    // null fails.
    return PlanCalendar{o.string("start"), o.string("end"), o.list("workouts", read<PlannedSession>)};
}

template <>
Thresholds read<Thresholds>(const ObjectReader& o)
{
    // All four values have the same type, so only their order ties them to the right fields. An
    // object with none of them is still accepted.
    return Thresholds{o.optionalInteger("ftp"), o.optionalInteger("autoFtp"), o.optionalInteger("lthr"),
                      o.optionalInteger("autoLthr")};
}

template <>
AuthToken read<AuthToken>(const ObjectReader& o)
{
    return AuthToken{o.string("token")};
}

// ---- limits

namespace {

// Totals of one step list with its repeats multiplied out.
struct Expansion {
    double segments = 0;
    double seconds = 0;
};

// Totals are kept as reals and the walk stops as soon as a limit is passed, so
// neither huge repeat counts nor huge lengths can overflow or take long.
std::optional<Expansion> expand(const std::vector<WorkoutStep>& steps, int depth, QString& error)
{
    // The top list has depth 0, so steps inside 32 groups still pass and a list one level deeper
    // is refused before it is walked.
    if (depth > kMaxStepNesting) {
        error = QStringLiteral("groups nested more than %1 deep").arg(kMaxStepNesting);
        return std::nullopt;
    }
    Expansion total;
    for (const WorkoutStep& step : steps) {
        if (step.stepType == QLatin1String("repeat")) {
            const qint64 count = step.repeatCount.value_or(1);
            // A missing count means once. A group with a count below 1 or without a list adds
            // nothing and is not an error.
            if (count < 1 || !step.steps)
                continue;
            const auto inner = expand(*step.steps, depth + 1, error);
            if (!inner)
                return std::nullopt;
            // Four repeats of a 300 s and a 120 s step give 4 * 2 = 8 segments and 4 * 420 = 1680
            // seconds.
            total.segments += double(count) * inner->segments;
            total.seconds += double(count) * inner->seconds;
        } else {
            // A step without a known length still counts as a segment but adds no seconds.
            total.segments += 1;
            total.seconds += double(Timeline::seconds(step).value_or(0));
        }
        // Reaching a limit exactly is allowed; only going past it fails.
        if (total.segments > double(kMaxWorkoutSegments)) {
            error = QStringLiteral("more than %1 segments").arg(kMaxWorkoutSegments);
            return std::nullopt;
        }
        if (total.seconds > double(kMaxWorkoutSeconds)) {
            error = QStringLiteral("longer than %1 seconds").arg(kMaxWorkoutSeconds);
            return std::nullopt;
        }
    }
    return total;
}

} // namespace

std::optional<QString> expansionError(const std::vector<WorkoutStep>& steps)
{
    // Only the failure matters here, so the totals are dropped. Wherever expand returns nothing,
    // it or its inner call has set the text.
    QString error;
    if (!expand(steps, 0, error))
        return error;
    return std::nullopt;
}

} // namespace veltrano::service
