/*
 * Turns decoded models back into compact JSON, mostly by filling a QJsonObject and passing it to
 * document(). Values that are missing leave their key out instead of writing null. Steps can hold
 * steps, so stepArray and stepObject call each other down to the innermost list. The seed writer
 * decodes each result again and compares it with the model, so a key has to be spelled here just
 * as the reader expects it.
 */
#pragma once

// The coaching service's documents written as the service sends them (keys in
// snake_case), for the seed corpus and for reading a decoded document back.
// The program itself only reads these documents.

#include "service/APIResponse.h"
#include "service/AccountProfile.h"
#include "workout/Models.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace veltrano::fuzz {

// Tests whether a value is present, not what it is: a zero or an empty string is still written. T
// has to be a type that QJsonValue can be built from.
template <typename T>
void setOptional(QJsonObject& object, const char* key, const std::optional<T>& value)
{
    if (value)
        object.insert(QLatin1String(key), QJsonValue(*value));
}

// Declared ahead because stepArray and stepObject need each other.
inline QJsonObject stepObject(const WorkoutStep& step);

// Keeps the order of the steps; an empty list gives [].
inline QJsonArray stepArray(const std::vector<WorkoutStep>& steps)
{
    QJsonArray array;
    for (const WorkoutStep& step : steps)
        array.append(stepObject(step));
    return array;
}

// The two types are always written, everything else only when set. The seed's repeat step becomes
// step_type "repeat", duration_type "open", repeat_count 3 and a steps array with its two
// children.
inline QJsonObject stepObject(const WorkoutStep& step)
{
    QJsonObject o{{QStringLiteral("step_type"), step.stepType}, {QStringLiteral("duration_type"), step.durationType}};
    setOptional(o, "duration_value", step.durationValue);
    setOptional(o, "estimated_seconds", step.estimatedSeconds);
    setOptional(o, "target_type", step.targetType);
    setOptional(o, "target_value_low", step.targetValueLow);
    setOptional(o, "target_value_high", step.targetValueHigh);
    setOptional(o, "notes", step.notes);
    setOptional(o, "zone", step.zone);
    setOptional(o, "repeat_count", step.repeatCount);
    setOptional(o, "display_target", step.displayTarget);
    // A resolved target is an object of its own, separate from the flat target_ keys, and a step
    // may have either, both or neither.
    if (step.target)
        o.insert(QStringLiteral("target"), QJsonObject{{QStringLiteral("kind"), step.target->kind},
                                                       {QStringLiteral("low"), step.target->low},
                                                       {QStringLiteral("high"), step.target->high}});
    if (step.steps)
        o.insert(QStringLiteral("steps"), stepArray(*step.steps));
    return o;
}

// QJsonObject keeps its keys sorted, so the bytes do not depend on the order in which they were
// inserted.
inline QByteArray document(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QByteArray workoutDocument(const WorkoutDetail& workout)
{
    QJsonObject o{{QStringLiteral("id"), workout.id}, {QStringLiteral("name"), workout.name},
                  {QStringLiteral("sport"), workout.sport}};
    setOptional(o, "session_type", workout.sessionType);
    setOptional(o, "description", workout.description);
    setOptional(o, "estimated_duration_seconds", workout.estimatedDurationSeconds);
    // Present but empty is written as [], which reads back differently from a missing list, so
    // both lists are tested for presence only.
    if (workout.steps)
        o.insert(QStringLiteral("steps"), stepArray(*workout.steps));
    if (workout.structure)
        o.insert(QStringLiteral("structure"), stepArray(*workout.structure));
    return document(o);
}

// A plan without sessions still gets its workouts key, with an empty array.
inline QByteArray planDocument(const PlanCalendar& plan)
{
    QJsonArray workouts;
    for (const PlannedSession& s : plan.workouts) {
        QJsonObject o{{QStringLiteral("id"), s.id}, {QStringLiteral("name"), s.name}, {QStringLiteral("sport"), s.sport},
                      {QStringLiteral("scheduled_date"), s.scheduledDate}, {QStringLiteral("status"), s.status}};
        setOptional(o, "session_type", s.sessionType);
        setOptional(o, "duration_minutes", s.durationMinutes);
        setOptional(o, "target_tss", s.targetTss);
        workouts.append(o);
    }
    return document(QJsonObject{{QStringLiteral("start"), plan.start}, {QStringLiteral("end"), plan.end},
                                {QStringLiteral("workouts"), workouts}});
}

// Every value is optional, so thresholds with none set give {}.
inline QByteArray thresholdsDocument(const Thresholds& thresholds)
{
    QJsonObject o;
    setOptional(o, "ftp", thresholds.ftp);
    setOptional(o, "auto_ftp", thresholds.autoFtp);
    setOptional(o, "lthr", thresholds.lthr);
    setOptional(o, "auto_lthr", thresholds.autoLthr);
    return document(o);
}

inline QByteArray tokenDocument(const AuthToken& token)
{
    return document(QJsonObject{{QStringLiteral("token"), token.token}});
}

// The profile has a writer of its own, so its key names are not repeated here.
inline QByteArray profileDocument(const AccountProfile& profile)
{
    return profile.toJson();
}

// Either part may be missing, and a body with neither gives {}.
inline QByteArray errorDocument(const APIResponse::ErrorBody& body)
{
    QJsonObject o;
    setOptional(o, "error", body.error);
    setOptional(o, "message", body.message);
    return document(o);
}

} // namespace veltrano::fuzz
