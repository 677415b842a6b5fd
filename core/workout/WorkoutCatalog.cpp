/*
 * Holds the built-in workouts and turns one into a timeline for a rider's FTP. The list is
 * assembled once from small step helpers and then shared read-only; intensities are fractions of
 * FTP, so watts appear only when timeline() is called with a rider's value. Each workout carries
 * steps, which drive the ride, and rows, which describe it. Rows are written by hand rather than
 * derived, so a change to the steps needs a matching change to rows, summary and blurb.
 */
#include "workout/WorkoutCatalog.h"

#include "base/Rounding.h"
#include "base/Saturating.h"

#include <cmath>

namespace veltrano {

namespace {
// Indexed by the integer value of the kind, so the order must follow the enum. The texts also
// serve to look a kind up again, so changing one makes previously saved text unknown.
const char* const kKindRaw[] = {"Endurance", "Threshold", "VO2 max", "Sprint", "Recovery", "Test"};
} // namespace

QString rawValue(WorkoutKind kind)
{
    return QString::fromLatin1(kKindRaw[int(kind)]);
}

// Matches the exact text, including case; unknown text gives nothing.
std::optional<WorkoutKind> workoutKindFromRawValue(const QString& text)
{
    for (WorkoutKind kind : kAllWorkoutKinds) {
        if (text == QLatin1String(kKindRaw[int(kind)]))
            return kind;
    }
    return std::nullopt;
}

// The fixed extra is added after the fraction has been rounded to 5 W, so it stays exact. A step
// of 0.46 plus 45 W at an FTP of 250 gives 115 + 45 = 160 W.
qint64 CatalogStep::watts(qint64 ftp) const
{
    return saturatingAdd(WorkoutCatalog::watts(intensity, ftp), plusWatts);
}

qint64 CatalogWorkout::seconds() const
{
    qint64 total = 0;
    for (const CatalogStep& step : steps)
        total += step.seconds;
    return total;
}

qint64 CatalogWorkout::minutes() const
{
    return qint64(roundHalfAway(double(seconds()) / 60.0));
}

Timeline CatalogWorkout::timeline(std::optional<qint64> ftp) const
{
    // Watts only for a usable FTP; the intensities always against one.
    const bool withWatts = ftp && *ftp >= 1;
    // The reference FTP serves just as a divisor when the rider has none: it turns plusWatts into
    // a fraction below, but no watts are given out from it.
    const qint64 f = withWatts ? *ftp : WorkoutCatalog::referenceFTP;
    const double reference = double(f);
    Timeline out;
    out.segments.reserve(steps.size());
    for (const CatalogStep& step : steps) {
        // Low and high get the same value, a band of no width, so its middle is the target itself.
        // Free steps have no watts and therefore no ERG target, though their intensity is still
        // passed on.
        const std::optional<qint64> w = withWatts && !step.free ? std::optional(step.watts(f)) : std::nullopt;
        // The recovery flag comes from the label being exactly "Recovery", so renaming such a step
        // would also take it out of the recovery progress. The cadence argument is false because
        // guidance here comes from the cue. The intensity includes the fixed extra: 0.46 plus 45 W
        // at an FTP of 250 is 0.64.
        out.segments.push_back(Segment::make(step.label, step.seconds, w, w, std::nullopt, std::nullopt, step.cue,
                                             step.isWork, false, step.intensity + double(step.plusWatts) / reference,
                                             step.label == QLatin1String("Recovery"), step.continuesEffort));
    }
    return out;
}

// The resolved FTP, not the optional one, goes to both the timeline and the estimate, so the two
// rest on the same value even for a rider without an FTP.
std::optional<PlanEstimate> CatalogWorkout::estimate(std::optional<qint64> ftp) const
{
    const qint64 f = ftp && *ftp > 0 ? *ftp : WorkoutCatalog::referenceFTP;
    return PlanEstimate::make(timeline(f).segments, f);
}

namespace WorkoutCatalog {

qint64 watts(double fraction, qint64 ftp)
{
    // An FTP near the limit of qint64 (the service sends what it has) holds the
    // watts at that limit.
    return saturatingMultiply(5, saturatingInteger(roundHalfEven(double(ftp) * fraction / 5.0)));
}

namespace {

// The texts contain characters such as ×, – and ·, which a Latin-1 conversion would garble.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

CatalogStep step(const char* label, qint64 seconds, double intensity)
{
    CatalogStep s;
    s.label = u(label);
    s.seconds = seconds;
    s.intensity = intensity;
    return s;
}

CatalogStep work(const char* label, qint64 seconds, double intensity)
{
    CatalogStep s = step(label, seconds, intensity);
    s.isWork = true;
    return s;
}

// Work without a watt target at whatever FTP. The intensity is still needed, as it is carried into
// the segment.
CatalogStep freeWork(const char* label, qint64 seconds, double intensity)
{
    CatalogStep s = work(label, seconds, intensity);
    s.free = true;
    return s;
}

// For a change of power within one effort. It must directly follow another work step, or
// Timeline::efforts() starts a new effort in spite of the flag.
CatalogStep continuing(const char* label, qint64 seconds, double intensity)
{
    CatalogStep s = work(label, seconds, intensity);
    s.continuesEffort = true;
    return s;
}

// Appends the block `count` times. `block` must not be `out` itself, since inserting a vector's
// own range into it is not allowed.
void repeat(std::vector<CatalogStep>& out, int count, const std::vector<CatalogStep>& block)
{
    for (int i = 0; i < count; ++i)
        out.insert(out.end(), block.begin(), block.end());
}

// One number fills both the row's intensity and its target detail, so the two cannot differ. Rows
// without a percentage target are built as CatalogRow directly.
CatalogRow row(const char* duration, const char* label, double intensity)
{
    return CatalogRow{u(duration), u(label), intensity, CatalogRowDetail::target(intensity)};
}

CatalogWorkout make(const char* id, const char* name, WorkoutKind kind, const char* summary, const char* blurb,
                    std::vector<CatalogStep> steps, std::vector<CatalogRow> rows)
{
    return CatalogWorkout{u(id), u(name), kind, u(summary), u(blurb), std::move(steps), std::move(rows)};
}

// The order of the push_back calls is the order in which all() presents the workouts. Ids are what
// workout() searches by, so they must be unique; with a duplicate the later entry could not be
// found.
std::vector<CatalogWorkout> build()
{
    std::vector<CatalogWorkout> all;

    all.push_back(make("recovery-spin", "Recovery Spin", WorkoutKind::recovery, "Easy at 58 %",
                       "For the day after a hard one. Light on the pedals, nothing to prove.",
                       {step("Warm up", 300, 0.50), step("Steady", 1200, 0.58), step("Cool down", 300, 0.50)},
                       {row("5 min", "Warm up", 0.50), row("20 min", "Easy", 0.58), row("5 min", "Cool down", 0.50)}));

    all.push_back(make("easy-aerobic", "Easy Aerobic", WorkoutKind::endurance, "35 min at 65 %",
                       "Steady and conversational. The ride most training weeks are built on.",
                       {step("Warm up", 300, 0.55), step("Steady", 2100, 0.65), step("Cool down", 300, 0.55)},
                       {row("5 min", "Warm up", 0.55), row("35 min", "Steady", 0.65), row("5 min", "Cool down", 0.55)}));

    // The warm-up is two 5-minute steps but a single row, which shows their mean: 0.55 and 0.65
    // give 0.60.
    all.push_back(make("steady-endurance", "Steady Endurance", WorkoutKind::endurance, "55 min at 75 %",
                       "A firmer aerobic ride. Breathing deeper, still able to speak in full sentences.",
                       {step("Warm up", 300, 0.55), step("Warm up", 300, 0.65), step("Steady", 3300, 0.75),
                        step("Cool down", 600, 0.55)},
                       {row("10 min", "Warm up", 0.60), row("55 min", "Steady", 0.75),
                        row("10 min", "Cool down", 0.55)}));

    all.push_back(make("long-endurance", "Long Endurance", WorkoutKind::endurance, "100 min at 67 %",
                       "Two hours at an easy, even effort. Eat and drink as you would outside.",
                       {step("Warm up", 600, 0.58), step("Steady", 6000, 0.67), step("Cool down", 600, 0.55)},
                       {row("10 min", "Warm up", 0.58), row("100 min", "Steady", 0.67),
                        row("10 min", "Cool down", 0.55)}));

    {
        std::vector<CatalogStep> steps{step("Warm up", 300, 0.55), step("Warm up", 300, 0.62)};
        CatalogStep spin = work("Fast spin", 120, 0.70);
        // Segment::rpmRange reads this cue, which is how the spins get cadence guidance. Text that
        // no longer has the form of two numbers and "rpm" would lose it.
        spin.cue = u("100–110 rpm");
        repeat(steps, 6, {spin, step("Recovery", 180, 0.60)});
        steps.push_back(step("Cool down", 300, 0.55));
        all.push_back(make("cadence-drills", "Cadence Drills", WorkoutKind::endurance, "6 × 2 min fast spin",
                           "Six two-minute spins at 100 to 110 rpm, easy riding between. Smooth, not hard.",
                           std::move(steps),
                           {row("10 min", "Warm up", 0.58), row("6 × 2 min", "Fast spin, 100–110 rpm", 0.70),
                            row("3 min", "Easy after each", 0.60), row("5 min", "Cool down", 0.55)}));
    }

    // Written out instead of repeated because the second interval leads straight into the cool
    // down, with no recovery after it.
    all.push_back(make("threshold-2x15", "Threshold Blocks 2 × 15", WorkoutKind::threshold, "2 × 15 min at 95 %",
                       "Two long blocks a little under FTP. Hold the number; it should feel hard but steady.",
                       {step("Warm up", 360, 0.55), step("Warm up", 360, 0.70), work("Interval", 900, 0.95),
                        step("Recovery", 360, 0.55), work("Interval", 900, 0.95), step("Cool down", 720, 0.55)},
                       {row("12 min", "Warm up", 0.62), row("2 × 15 min", "Interval", 0.95),
                        row("6 min", "Recovery between", 0.55), row("12 min", "Cool down", 0.55)}));

    {
        std::vector<CatalogStep> steps{step("Warm up", 300, 0.55), step("Warm up", 300, 0.70)};
        // The recovery is part of the block, so the fourth interval has one as well before the
        // cool down: 4 × 12 minutes in this part.
        repeat(steps, 4, {work("Interval", 480, 0.98), step("Recovery", 240, 0.55)});
        steps.push_back(step("Cool down", 120, 0.50));
        all.push_back(make("threshold-4x8", "Threshold 4 × 8", WorkoutKind::threshold, "4 × 8 min at 98 %",
                           "Four eight-minute efforts just under FTP, with half as long to recover.", std::move(steps),
                           {row("10 min", "Warm up", 0.62), row("4 × 8 min", "Interval", 0.98),
                            row("4 min", "Recovery after each", 0.55), row("2 min", "Cool down", 0.50)}));
    }

    {
        std::vector<CatalogStep> steps{step("Warm up", 300, 0.55), step("Warm up", 300, 0.70)};
        // The first step of a block starts the effort and the five continuing ones join it, so the
        // display counts 3 efforts of 9 minutes rather than 18 short ones. The recovery at the end
        // separates a block from the next.
        repeat(steps, 3,
               {work("Interval", 120, 0.95), continuing("Interval", 60, 1.05), continuing("Interval", 120, 0.95),
                continuing("Interval", 60, 1.05), continuing("Interval", 120, 0.95), continuing("Interval", 60, 1.05),
                step("Recovery", 300, 0.55)});
        steps.push_back(step("Cool down", 180, 0.50));
        all.push_back(make("over-unders-3x9", "Over-Unders 3 × 9", WorkoutKind::threshold, "3 × 9 min around FTP",
                           "Each block alternates two minutes under FTP with one minute over it. You learn to recover "
                           "while still working.",
                           std::move(steps),
                           {row("10 min", "Warm up", 0.62), row("3 × 9 min", "2 min at 95 %, 1 min at 105 %", 1.00),
                            row("5 min", "Recovery after each", 0.55), row("3 min", "Cool down", 0.50)}));
    }

    {
        std::vector<CatalogStep> steps{step("Warm up", 240, 0.55), step("Warm up", 180, 0.68),
                                       step("Warm up", 180, 0.80)};
        repeat(steps, 6, {work("Interval", 180, 1.18), step("Recovery", 180, 0.50)});
        steps.push_back(step("Cool down", 240, 0.50));
        all.push_back(make("vo2max-6x3", "VO2 Max 6 × 3", WorkoutKind::vo2max, "6 × 3 min at 118 %",
                           "Six hard three-minute efforts with equal recoveries. The last two are where it counts.",
                           std::move(steps),
                           {row("10 min", "Warm up", 0.67), row("6 × 3 min", "Interval", 1.18),
                            row("3 min", "Recovery after each", 0.50), row("4 min", "Cool down", 0.50)}));
    }

    {
        std::vector<CatalogStep> steps{step("Warm up", 300, 0.55), step("Warm up", 240, 0.68),
                                       step("Warm up", 180, 0.80)};
        // One set is eight on-off pairs and a long recovery. The eighth short recovery runs
        // directly into the long one, as two separate segments. Efforts are numbered across both
        // sets, so the long recovery after the first set shows 8 of 16 done.
        std::vector<CatalogStep> set;
        repeat(set, 8, {work("Interval", 30, 1.25), step("Recovery", 30, 0.50)});
        set.push_back(step("Recovery", 300, 0.50));
        repeat(steps, 2, set);
        steps.push_back(step("Cool down", 420, 0.50));
        all.push_back(make("vo2max-30-30", "VO2 Max 30/30s", WorkoutKind::vo2max, "2 × 8 × 30 s at 125 %",
                           "Thirty seconds on, thirty seconds easy, two sets of eight. Short enough to keep every one "
                           "sharp.",
                           std::move(steps),
                           {row("12 min", "Warm up", 0.67), row("2 × 8 × 30 s", "Interval", 1.25),
                            row("30 s", "Easy after each", 0.50), row("5 min", "Recovery after each set", 0.50),
                            row("7 min", "Cool down", 0.50)}));
    }

    {
        std::vector<CatalogStep> steps{step("Warm up", 300, 0.55), step("Warm up", 300, 0.70)};
        // A sprint and its recovery add up to 180 seconds, so a sprint begins every 3 minutes.
        repeat(steps, 8, {freeWork("Sprint", 15, 2.00), step("Recovery", 165, 0.50)});
        steps.push_back(step("Cool down", 360, 0.50));
        all.push_back(make("sprints-8x15", "Sprints 8 × 15 s", WorkoutKind::sprint, "8 × 15 s all out",
                           "Eight fifteen-second sprints from a rolling start, long easy spins between. Full effort, "
                           "full recovery.",
                           std::move(steps),
                           {row("10 min", "Warm up", 0.62),
                            CatalogRow{u("8 × 15 s"), u("Sprint"), std::nullopt,
                                       CatalogRowDetail::note(u("All out · ERG off"))},
                            row("2 min 45 s", "Easy after each", 0.50), row("6 min", "Cool down", 0.50)}));
    }

    // The 20-minute block is free work, so the timeline gives it no watts to hold. Its row has a
    // note in place of an intensity.
    all.push_back(make("ftp-20-v1", "FTP Test · 20 min", WorkoutKind::test, "20 min best effort",
                       "The test your plan uses. Twenty minutes at your best sustainable effort with ERG off. Your FTP "
                       "is estimated as 95 % of the average.",
                       {step("Warm up", 900, 0.62), freeWork("Test", 1200, 1.05), step("Cool down", 600, 0.62)},
                       {row("15 min", "Warm up · Z1", 0.62),
                        CatalogRow{u("20 min"), u("Best sustainable effort"), std::nullopt,
                                   CatalogRowDetail::note(u("ERG off · no target"))},
                        row("10 min", "Cool down · Z1", 0.62)}));

    {
        std::vector<CatalogStep> steps{step("Warm up", 300, 0.46)};
        // The fraction stays at the warm-up's 0.46 and the extra grows by 15 W a step. At an FTP
        // of 250 the warm-up is 115 W, the first step 130 W and the fifteenth 115 + 225 = 340 W.
        // The steps are not marked as continuing, so they count as 15 efforts.
        for (int k = 1; k <= 15; ++k) {
            CatalogStep s = work("Step", 60, 0.46);
            s.plusWatts = 15 * k;
            steps.push_back(s);
        }
        steps.push_back(step("Cool down", 300, 0.45));
        // The row for the steps repeats the 0.46 and the 15 W from the loop above, and they must
        // be changed together.
        all.push_back(make("ftp-ramp", "FTP Test · Ramp", WorkoutKind::test, "+15 W every minute",
                           "One-minute steps, 15 W harder each time, until you can no longer hold the target. Your FTP "
                           "is estimated as 75 % of your best minute.",
                           std::move(steps),
                           {row("5 min", "Warm up", 0.46),
                            CatalogRow{u("1 min steps"), u("Up 15 W each, to failure"), std::nullopt,
                                       CatalogRowDetail::from(0.46, 15)},
                            row("5 min", "Cool down", 0.45)}));
    }

    return all;
}

} // namespace

const std::vector<CatalogWorkout>& all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. C++ makes this initialisation happen once even with concurrent first calls.
    static const std::vector<CatalogWorkout> workouts = build();
    return workouts;
}

// Returns a copy, so a caller can change it without touching the shared list. An unknown id gives
// nothing.
std::optional<CatalogWorkout> workout(const QString& id)
{
    for (const CatalogWorkout& w : all()) {
        if (w.id == id)
            return w;
    }
    return std::nullopt;
}

} // namespace WorkoutCatalog

} // namespace veltrano
