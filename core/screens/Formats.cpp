/*
 * Builds the display texts for dates, durations and workout steps. Day texts become instants and
 * instants become local dates through LocalCalendar, and QLocale supplies names and patterns.
 * longDay() takes the locale's long pattern apart with pieces(), drops the year and joins the rest
 * again. stepLines() turns each step into timeline segments and words them with stepLength(),
 * lookedUp() and target().
 */
#include "screens/Formats.h"

#include "base/LocalCalendar.h"
#include "base/Text.h"
#include "workout/RideFormat.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace veltrano::Formats {

QString separator()
{
    return QStringLiteral(" \u00B7 ");
}

QString lookedUp(const QString& key)
{
    const QByteArray utf8 = key.toUtf8();
    return QCoreApplication::translate(kTextContext, utf8.constData());
}

std::optional<Instant> date(const QString& day)
{
    const std::optional<QDate> parsed = LocalCalendar::dateFromDayText(day);
    if (!parsed)
        return std::nullopt;
    // startOfDay() gives the first moment that exists on that day, so a clock change that skips
    // midnight yields a later start, such as 01:00, and not an invalid time.
    const QDateTime start = parsed->startOfDay(LocalCalendar::timeZone());
    if (!start.isValid())
        return std::nullopt;
    return instantFromDateTime(start);
}

QString duration(qint64 minutes)
{
    if (minutes < 60)
        return text("%1 min", minutes);
    // The minutes are padded to two digits before the lookup: 125 gives 2 and "05".
    return text("%1 h %2 min", minutes / 60, QString::asprintf("%02lld", static_cast<long long>(minutes % 60)));
}

QString stepLength(std::optional<qint64> seconds)
{
    if (!seconds)
        return text("open");
    // Whole minutes include 0, which reads "0 min". 300 gives "5 min", while 330 goes to the clock
    // form.
    if (*seconds % 60 == 0)
        return text("%1 min", *seconds / 60);
    return RideFormat::clock(*seconds);
}

QString target(const Segment& segment)
{
    static const QString dash = QStringLiteral("\u2013");
    // Power comes before heart rate, but needs all three values; with one missing, the heart-rate
    // band is tried.
    if (segment.lowW && segment.highW && segment.targetWatts) {
        // The limit is inclusive: 200 to 210 shows the target watts alone, 200 to 211 shows the
        // range.
        if (*segment.highW - *segment.lowW <= 10)
            return QString::number(*segment.targetWatts) + QStringLiteral(" W");
        return QString::number(*segment.lowW) + dash + QString::number(*segment.highW) + QStringLiteral(" W");
    }
    if (segment.hrLow && segment.hrHigh)
        return QString::number(*segment.hrLow) + dash + QString::number(*segment.hrHigh) + QStringLiteral(" bpm");
    return {};
}

namespace {

// A piece of a date pattern: a field such as "MMMM" (`field` is its letter) or
// the literal text between fields, quotes included.
struct PatternPiece {
    QString text;
    QChar field;
};

bool isFieldLetter(QChar c)
{
    return c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y');
}

// Cuts a date pattern into fields and literals whose texts, joined in order, give the pattern
// back. Neighbouring literals are merged, so at most one stands between two fields;
// longDayPattern() relies on this when it looks at a single neighbour of the year.
std::vector<PatternPiece> pieces(const QString& pattern)
{
    std::vector<PatternPiece> out;
    auto appendLiteral = [&out](const QString& text) {
        if (!out.empty() && out.back().field.isNull())
            out.back().text += text;
        else
            out.push_back({text, QChar()});
    };
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (pattern.at(j) == QLatin1Char('\'')) {
                    // A doubled quote inside quoted text is an escaped quote, not the end, so both
                    // are skipped.
                    if (j + 1 < n && pattern.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote `j` stops at `n`, and the piece must not run past the end.
            const qsizetype end = qMin(j + 1, n);
            appendLiteral(pattern.mid(i, end - i));
            i = end;
        } else if (isFieldLetter(c)) {
            qsizetype j = i;
            // A run of the same letter is one field, so "MMMM" stays whole and its length can be
            // tested later.
            while (j < n && pattern.at(j) == c)
                ++j;
            out.push_back({pattern.mid(i, j - i), c});
            i = j;
        } else {
            appendLiteral(QString(c));
            ++i;
        }
    }
    return out;
}

} // namespace

QString longDayPattern(const QLocale& locale)
{
    std::vector<PatternPiece> parts = pieces(locale.dateFormat(QLocale::LongFormat));
    const auto isYear = [](const PatternPiece& p) { return p.field == QLatin1Char('y'); };
    const auto isLiteral = [](const PatternPiece& p) { return p.field.isNull(); };
    const auto year = std::find_if(parts.begin(), parts.end(), isYear);
    if (year != parts.end()) {
        const auto y = year - parts.begin();
        // Decides which neighbouring literal goes with the year. Removing the year alone would
        // leave a stray joiner, such as the comma in "MMMM d, yyyy".
        const bool fieldAfter =
            std::any_of(year + 1, parts.end(), [&](const PatternPiece& p) { return !isLiteral(p); });
        auto first = year;
        auto last = year + 1;
        if (fieldAfter) {
            // "y年M月d日": the year leads; the literal after it joins it to the rest.
            if (last != parts.end() && isLiteral(*last))
                ++last;
        } else {
            // "d MMMM yyyy 'г'.": the literal before the year joins it to the rest,
            // one after it belongs to the year alone.
            if (y > 0 && isLiteral(parts[size_t(y - 1)]))
                --first;
            // Nothing but a literal can follow here. "d MMMM yyyy" loses the space and the year
            // and leaves "d MMMM".
            last = parts.end();
        }
        parts.erase(first, last);
    }
    QString out;
    // Exactly four letters are shortened; a numeric "M" or "MM" keeps its form.
    for (const PatternPiece& p : parts)
        out += p.field == QLatin1Char('M') && p.text.size() == 4 ? QStringLiteral("MMM") : p.text;
    return out;
}

QString longDay(Instant date)
{
    const QLocale locale;
    return locale.toString(LocalCalendar::localDate(date), longDayPattern(locale));
}

QString weekday(Instant date)
{
    return QLocale().dayName(LocalCalendar::localDate(date).dayOfWeek(), QLocale::LongFormat);
}

QString shortWeekday(Instant date)
{
    return QLocale().dayName(LocalCalendar::localDate(date).dayOfWeek(), QLocale::ShortFormat);
}

std::vector<StepLine> stepLines(const WorkoutDetail& workout, std::optional<qint64> ftp)
{
    // Points into `workout`, so the steps are not copied. An empty structure counts as none and
    // falls back to the plain steps.
    const std::vector<WorkoutStep>* steps = nullptr;
    if (workout.structure && !workout.structure->empty())
        steps = &*workout.structure;
    else if (workout.steps)
        steps = &*workout.steps;
    if (!steps)
        return {};

    std::vector<StepLine> lines;
    lines.reserve(steps->size());
    for (const WorkoutStep& step : *steps) {
        // Each step gets a workout of its own, so the segments that come back belong to this step
        // and need no matching against the whole timeline.
        WorkoutDetail single;
        single.sport = QStringLiteral("bike");
        single.structure = std::vector<WorkoutStep>{step};
        const std::vector<Segment> segments = Timeline::fromWorkout(single, ftp).segments;

        StepLine line;
        // A repeat without a count is worded like a plain step, by its first segment.
        if (step.stepType != QLatin1String("repeat") || !step.repeatCount) {
            if (!segments.empty()) {
                const Segment& first = segments.front();
                line.text = stepLength(first.seconds) + QLatin1Char(' ') + lookedUp(first.name()) + QLatin1Char(' ')
                    + target(first);
            }
        } else {
            line.isRepeat = true;
            QStringList parts;
            if (step.steps && !step.steps->empty()) {
                // Reads no more segments than one round has steps, so the line describes a single
                // round behind its count. The smaller of the two sizes keeps the index inside the
                // segments when fewer come back.
                const size_t n = std::min(segments.size(), step.steps->size());
                for (size_t i = 0; i < n; ++i) {
                    const QString length = stepLength(segments[i].seconds);
                    const QString watts = target(segments[i]);
                    parts << (watts.isEmpty() ? length : text("%1 at %2", length, watts));
                }
            }
            line.text = QString::number(*step.repeatCount) + QStringLiteral(" \u00D7 ") + parts.join(separator());
        }
        if (!line.text.isEmpty())
            lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace veltrano::Formats
