/*
 * Flattens a workout's nested steps into a list of segments and answers where an elapsed second
 * falls in it. fromWorkout picks the step tree, flattenInto walks it depth first, segment resolves
 * a step's targets against the FTP, and Segment::make derives the ERG target and cadence guidance.
 * The queries then read the finished list without changing it, and efforts() keeps its result
 * parallel to it. Doubles become integers through roundToInteger, which copes with values that a
 * plain cast could not convert.
 */
#include "workout/Timeline.h"

#include "base/Rounding.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrano {

qint64 roundToInteger(double x)
{
    const double r = roundHalfAway(x);
    // 2^63 is exactly representable; the largest double below it fits.
    if (r >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    // The lower bound itself, -2^63, is exactly representable and fits, so this test is strict
    // where the upper one is not.
    if (r < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    // NaN fails both comparisons above and arrives here; casting it to an integer would be
    // undefined.
    if (std::isnan(r))
        return 0;
    return qint64(r);
}

// ---- Segment

Segment Segment::make(QString label, std::optional<qint64> seconds, std::optional<qint64> lowW,
                      std::optional<qint64> highW, std::optional<qint64> hrLow, std::optional<qint64> hrHigh,
                      std::optional<QString> cue, bool isWork, bool hasCadenceTarget, std::optional<double> intensity,
                      bool recovery, bool continuesEffort)
{
    Segment s;
    s.label = std::move(label);
    s.seconds = seconds;
    s.lowW = lowW;
    s.highW = highW;
    // An open segment gets no ERG target even when it has a band. For 200 to 215 W the middle is
    // 207.5, which rounds to 210. Adding as doubles avoids integer overflow for extreme bounds.
    if (seconds && lowW && highW)
        s.targetWatts = Timeline::roundTo5((double(*lowW) + double(*highW)) * 0.5);
    s.hrLow = hrLow;
    s.hrHigh = hrHigh;
    // This has to read the cue before the next statement moves it away.
    s.hasCadenceGuidance = hasCadenceTarget || rpmRange(cue).has_value();
    s.cue = std::move(cue);
    s.isWork = isWork;
    s.intensity = intensity;
    if (recovery)
        s.recovery = true;
    if (continuesEffort)
        s.continuesEffort = true;
    return s;
}

namespace {
// Reads a run of decimal digits; nothing unless every one is an ASCII digit and
// the number fits.
std::optional<qint64> asciiNumber(QStringView digits)
{
    // The patterns below use Unicode properties, so \d also matches digits of other scripts; those
    // are refused here. A leading sign is refused too.
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    // Stays false when the number is too large for 64 bits.
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}
} // namespace

std::optional<RpmRange> Segment::rpmRange(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Accepts an en dash or a hyphen with optional spaces, so "85-95 rpm" and "85 – 95 RPM" both
    // give 85 to 95.
    static const QRegularExpression pattern(QStringLiteral("(\\d+)\\s*[\u2013-]\\s*(\\d+)\\s*rpm"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(*text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto low = asciiNumber(match.capturedView(1));
    const auto high = asciiNumber(match.capturedView(2));
    // Just the first match is considered: a reversed range such as "95-85 rpm" gives nothing, even
    // if a proper one follows later in the text.
    if (!low || !high || *high < *low)
        return std::nullopt;
    return RpmRange{*low, *high};
}

QString Segment::name() const
{
    // The anchor limits the removal to a counter at the very end, so numbers elsewhere in the
    // label stay. The removal works on a copy and leaves the label as it is.
    static const QRegularExpression counter(QStringLiteral(" \\d+/\\d+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString out = label;
    return out.remove(counter);
}

// The keys must stay the same as those in fromJson, which reads back what is written here.
QJsonObject Segment::toJson() const
{
    json::Writer w;
    w.set("label", label)
        .setOptional("seconds", seconds)
        .setOptional("lowW", lowW)
        .setOptional("highW", highW)
        .setOptional("targetWatts", targetWatts)
        .setOptional("hrLow", hrLow)
        .setOptional("hrHigh", hrHigh)
        .setOptional("cue", cue)
        .set("isWork", isWork)
        .set("hasCadenceGuidance", hasCadenceGuidance)
        .setOptional("intensity", intensity)
        .setOptional("recovery", recovery)
        .setOptional("continuesEffort", continuesEffort);
    return w.object();
}

Segment Segment::fromJson(const QJsonValue& value, const QString& path)
{
    const json::Reader r(value, path);
    Segment s;
    s.label = r.string("label");
    s.seconds = r.optionalInteger("seconds");
    s.lowW = r.optionalInteger("lowW");
    s.highW = r.optionalInteger("highW");
    s.targetWatts = r.optionalInteger("targetWatts");
    s.hrLow = r.optionalInteger("hrLow");
    s.hrHigh = r.optionalInteger("hrHigh");
    s.cue = r.optionalString("cue");
    s.isWork = r.boolean("isWork");
    s.hasCadenceGuidance = r.boolean("hasCadenceGuidance");
    s.intensity = r.optionalNumber("intensity");
    s.recovery = r.optionalBoolean("recovery");
    s.continuesEffort = r.optionalBoolean("continuesEffort");
    return s;
}

// ---- Timeline

qint64 Timeline::totalSeconds() const
{
    qint64 total = 0;
    for (const Segment& s : segments)
        total += s.seconds.value_or(0);
    return total;
}

// Numbers efforts from 0 in order of appearance. A work segment joins the previous effort only if
// it is flagged as continuing and the segment directly before it is work too. Work, continuing
// work, recovery, continuing work gives 0, 0, none, 1: the recovery breaks the chain, so the last
// one starts a new effort.
std::vector<std::optional<int>> Timeline::efforts() const
{
    std::vector<std::optional<int>> out;
    out.reserve(segments.size());
    int count = 0;
    bool previousIsWork = false;
    for (const Segment& s : segments) {
        if (!s.isWork) {
            out.push_back(std::nullopt);
        } else if (s.continuesEffort.value_or(false) && previousIsWork) {
            // Here previousIsWork guarantees that count is at least 1, so the index cannot be
            // negative.
            out.push_back(count - 1);
        } else {
            ++count;
            out.push_back(count - 1);
        }
        previousIsWork = s.isWork;
    }
    return out;
}

// Walks the list while keeping the start second of the current segment. Ends are exclusive: with
// lengths 300 and 1200, second 299 is in the first segment with 1 second left, and second 300 is
// in the second with 1200 left. A segment of length 0 is passed over once its start is reached.
std::optional<TimelinePosition> Timeline::position(qint64 t) const
{
    qint64 start = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const auto next = i + 1 < segments.size() ? std::optional(segments[i + 1]) : std::nullopt;
        // A negative t lands in the first segment and counts as its very beginning.
        const qint64 into = std::max<qint64>(0, t - start);
        if (!s.seconds)
            return TimelinePosition{int(i), s, into, std::nullopt, next};
        const qint64 length = *s.seconds;
        if (t < start + length)
            return TimelinePosition{int(i), s, into, length - into, next};
        start += length;
    }
    return std::nullopt;
}

Timeline Timeline::fromWorkout(const WorkoutDetail& workout, std::optional<qint64> ftp)
{
    // An empty structure falls through to the steps just as a missing one does. With neither, the
    // timeline stays empty.
    if (workout.structure && !workout.structure->empty())
        return Timeline{flatten(*workout.structure, ftp)};
    if (workout.steps)
        return Timeline{flatten(*workout.steps, ftp)};
    return Timeline{};
}

namespace {
// Appends the steps to `out` in riding order, expanding repeats by recursion. The suffix goes onto
// the labels of plain steps at this level. An interval and a recovery repeated 3 times give
// "Interval 1/3", "Recovery 1/3", "Interval 2/3" and so on.
void flattenInto(std::vector<Segment>& out, const std::vector<WorkoutStep>& steps, std::optional<qint64> ftp,
                 const QString& suffix)
{
    for (const WorkoutStep& step : steps) {
        if (step.stepType != QLatin1String("repeat")) {
            out.push_back(Timeline::segment(step, ftp, suffix));
            continue;
        }
        // A repeat without a count runs once and still gets the counter 1/1. A count below 1, or a
        // repeat without child steps, adds nothing.
        const qint64 count = step.repeatCount.value_or(1);
        if (count < 1 || !step.steps)
            continue;
        // Only the innermost counter is shown: the outer suffix is dropped.
        for (qint64 k = 1; k <= count; ++k)
            flattenInto(out, *step.steps, ftp, QStringLiteral(" %1/%2").arg(k).arg(count));
    }
}
} // namespace

std::vector<Segment> Timeline::flatten(const std::vector<WorkoutStep>& steps, std::optional<qint64> ftp,
                                       const QString& suffix)
{
    std::vector<Segment> out;
    flattenInto(out, steps, ftp, suffix);
    return out;
}

// Heart rate bounds are set as a pair or not at all. An interval is what counts as work, and
// continuesEffort is passed as false, so consecutive intervals are numbered as separate efforts.
Segment Timeline::segment(const WorkoutStep& step, std::optional<qint64> ftp, const QString& suffix)
{
    const auto band = wattBand(step, ftp);
    std::optional<qint64> hrLow, hrHigh;
    if (step.target && step.target->kind == QLatin1String("heart_rate")) {
        hrLow = roundToInteger(step.target->low);
        hrHigh = roundToInteger(step.target->high);
    }
    const bool cadenceTarget = step.targetType == QLatin1String("cadence")
        || (step.target && step.target->kind == QLatin1String("cadence"));
    const bool recovery = step.stepType == QLatin1String("recovery") || step.stepType == QLatin1String("rest");
    return Segment::make(displayName(step.stepType) + suffix, seconds(step),
                         band ? std::optional(band->low) : std::nullopt,
                         band ? std::optional(band->high) : std::nullopt, hrLow, hrHigh, step.notes,
                         step.stepType == QLatin1String("interval"), cadenceTarget, std::nullopt, recovery, false);
}

// A target object decides alone: if its kind is not power there is no band, whatever targetType
// says. Its bounds are taken as watts and need no FTP. Without a target object the two values are
// percentages of FTP: 88 to 94 at an FTP of 250 gives 220 to 235 W.
std::optional<WattBand> Timeline::wattBand(const WorkoutStep& step, std::optional<qint64> ftp)
{
    if (step.target) {
        if (step.target->kind != QLatin1String("power"))
            return std::nullopt;
        return WattBand{roundToInteger(step.target->low), roundToInteger(step.target->high)};
    }
    if (step.targetType != QLatin1String("power") || !ftp || !step.targetValueLow || !step.targetValueHigh)
        return std::nullopt;
    const double f = double(*ftp);
    return WattBand{roundToInteger(*step.targetValueLow * f / 100.0), roundToInteger(f * *step.targetValueHigh / 100.0)};
}

QString Timeline::displayName(const QString& stepType)
{
    // The comparison is case-sensitive: "warmup" becomes "Warm up", while "WARMUP" falls through
    // to the capitalising below and becomes "Warmup".
    static const std::pair<const char*, const char*> names[] = {
        {"warmup", "Warm up"}, {"cooldown", "Cool down"}, {"interval", "Interval"},
        {"recovery", "Recovery"}, {"rest", "Rest"}, {"active", "Steady"},
    };
    for (const auto& [type, label] : names) {
        if (stepType == QLatin1String(type))
            return QString::fromLatin1(label);
    }
    // Every word capitalised, words separated by white space.
    QString out;
    out.reserve(stepType.size());
    bool wordStart = true;
    for (QChar c : stepType) {
        if (c.isSpace()) {
            out += c;
            wordStart = true;
        } else {
            out += wordStart ? c.toUpper() : c.toLower();
            wordStart = false;
        }
    }
    return out;
}

// A distance step uses its estimated time. Other duration types, and steps without a usable value,
// come out as open segments.
std::optional<qint64> Timeline::seconds(const WorkoutStep& step)
{
    std::optional<double> value;
    if (step.durationType == QLatin1String("time"))
        value = step.durationValue;
    else if (step.durationType == QLatin1String("distance"))
        value = step.estimatedSeconds;
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!value || !(*value > 0))
        return std::nullopt;
    return roundToInteger(*value);
}

// Rounds to a whole number of fives first: 212.4 is 42.48 fives, so 42, giving 210. The limits are
// checked before multiplying because 5 * fives could overflow; beyond them the result is the
// outermost multiple of 5 that fits.
qint64 Timeline::roundTo5(double x)
{
    const qint64 fives = roundToInteger(x / 5.0);
    if (fives > std::numeric_limits<qint64>::max() / 5)
        return std::numeric_limits<qint64>::max() / 5 * 5;
    if (fives < std::numeric_limits<qint64>::min() / 5)
        return std::numeric_limits<qint64>::min() / 5 * 5;
    return 5 * fives;
}

QJsonObject Timeline::toJson() const
{
    QJsonArray list;
    for (const Segment& s : segments)
        list.append(s.toJson());
    return QJsonObject{{QStringLiteral("segments"), list}};
}

Timeline Timeline::fromJson(const QJsonValue& value, const QString& path)
{
    const json::Reader r(value, path);
    return Timeline{r.list("segments", [](const QJsonValue& v, const QString& p) { return Segment::fromJson(v, p); })};
}

} // namespace veltrano
