#pragma once

// The short texts of plan days, durations, step lengths, targets and workout
// structures on the Today cards, in the workout picks and on the summary.
// Numbers are written as plain decimal digits; dates and weekday names follow
// the rider's locale (QLocale()) in the rider's calendar (LocalCalendar).

#include "base/Instant.h"
#include "workout/Models.h"
#include "workout/Timeline.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace veltrano {

// One line of a workout's structure; a repeat line is drawn stronger.
struct StepLine {
    QString text;
    bool isRepeat = false;

    bool operator==(const StepLine&) const = default;
};

namespace Formats {

// The joiner of facts on one line: space, middle dot, space.
QString separator();

// The text `key` looked up with itself as key: a text that comes from data
// (a built-in workout's name, a step's label) and stays unchanged when the
// catalogue has no entry for it.
QString lookedUp(const QString& key);

// The start of the plan day "yyyy-MM-dd" in the rider's time zone (also when
// that day's midnight was skipped); none for any other text.
std::optional<Instant> date(const QString& day);

// "59 min", "1 h 00 min", "2 h 05 min"; looked up.
QString duration(qint64 minutes);

// "open" (none), "5 min" (whole minutes, looked up) or the clock text "5:30".
QString stepLength(std::optional<qint64> seconds);

// "205 W" for a band of at most 10 W, "200–211 W" for a wider one, "120–140 bpm"
// for a heart-rate band, else empty. Not looked up.
QString target(const Segment& segment);

// Weekday, day and short month of the local date of `date`, in the order and
// punctuation of the rider's locale: "Friday, Mar 7", "Freitag, 7. März".
QString longDay(Instant date);
// The date pattern of longDay for `locale`: its long date form without the year
// and the literal that joins it, with the full month name made short.
QString longDayPattern(const QLocale& locale);

// The full and the abbreviated weekday name of the local date of `date`.
QString weekday(Instant date);
QString shortWeekday(Instant date);

// One line per step of the workout (its structure when not empty, else its
// steps), in order; a step that gives no text gives no line.
std::vector<StepLine> stepLines(const WorkoutDetail& workout, std::optional<qint64> ftp);

} // namespace Formats

} // namespace veltrano
