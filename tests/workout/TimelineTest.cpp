/*
 * Follows a workout from nested steps to the flat list of segments that a ride plays. Groups are
 * expanded with counters, each step gets its length, label and targets, and the finished list is
 * asked for efforts, for the position at a given second and for its JSON form. Many expected
 * values rest on two rules: an absent value differs from zero or false, and halves round away from
 * zero. Local builders make steps and segments with just the fields a case needs.
 */
#include "service/ServiceDecoder.h"
#include "workout/Timeline.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

// Gives a timed step of 60 s unless told otherwise. Passing no value leaves the length absent,
// which is how a case asks for an open step.
WorkoutStep step(const QString& type, std::optional<double> seconds = 60)
{
    WorkoutStep s;
    s.stepType = type;
    s.durationType = QStringLiteral("time");
    s.durationValue = seconds;
    return s;
}

// The group keeps the 60 s that step() gives it, so a flattening that used a group's own length
// would show up as an extra segment.
WorkoutStep repeat(std::optional<qint64> count, std::vector<WorkoutStep> children)
{
    WorkoutStep s = step("repeat");
    s.repeatCount = count;
    s.steps = std::move(children);
    return s;
}

// Keeps the order and any repeated labels, so a comparison checks the number and sequence of
// segments as well.
QStringList labels(const std::vector<Segment>& segments)
{
    QStringList out;
    for (const Segment& s : segments)
        out << s.label;
    return out;
}

// The order of flags differs from that of make(): here continues comes before recovery, there it
// comes after.
Segment timed(qint64 seconds, bool work = false, bool continues = false, bool recovery = false)
{
    return Segment::make("S", seconds, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, work,
                         false, std::nullopt, recovery, continues);
}

} // namespace

TEST(Timeline, StructureIsPreferredWhenNotEmpty)
{
    // The structure is present but empty, which counts as none, so the three steps are used.
    WorkoutDetail w{"id", "n", "bike", {}, {}, {}, std::vector{step("warmup"), step("active"), step("cooldown")},
                    std::vector<WorkoutStep>{}};
    EXPECT_EQ(labels(Timeline::fromWorkout(w, 250).segments), QStringList({"Warm up", "Steady", "Cool down"}));
    // Both lists now have content, and the structure wins outright: the steps aren't appended to
    // it.
    w.structure = std::vector{step("interval")};
    EXPECT_EQ(labels(Timeline::fromWorkout(w, 250).segments), QStringList({"Interval"}));
    w.structure.reset();
    w.steps.reset();
    EXPECT_TRUE(Timeline::fromWorkout(w, 250).segments.empty());
}

TEST(Timeline, RepeatsAndTheirCounters)
{
    // The same pair of children serves several groups, as flattening copies what it needs.
    const auto pair = std::vector{step("interval"), step("recovery")};
    EXPECT_EQ(labels(Timeline::flatten({repeat(4, pair)}, 250)),
              QStringList({"Interval 1/4", "Recovery 1/4", "Interval 2/4", "Recovery 2/4", "Interval 3/4",
                           "Recovery 3/4", "Interval 4/4", "Recovery 4/4"}));
    // A count of zero or below and a group without children give no segments, rather than a single
    // pass.
    EXPECT_TRUE(Timeline::flatten({repeat(0, pair), repeat(-1, pair), repeat(3, {})}, 250).empty());
    WorkoutStep childless = step("repeat");
    EXPECT_TRUE(Timeline::flatten({childless}, 250).empty());
    // An absent count means one pass, and the counter still appears as 1/1.
    EXPECT_EQ(labels(Timeline::flatten({repeat(std::nullopt, pair)}, 250)),
              QStringList({"Interval 1/1", "Recovery 1/1"}));

    // Only the innermost counter shows, and the outer group's own fields play no part.
    WorkoutStep outer = repeat(2, {repeat(8, {step("interval")}), step("rest")});
    outer.notes = "ignored";
    const auto nested = Timeline::flatten({outer}, 250);
    // Each of the 2 outer passes gives 8 intervals and 1 rest, so 2 x 9 = 18 segments.
    ASSERT_EQ(nested.size(), 18u);
    QStringList expected;
    // The interval counter starts again at 1 in the second set, while the rest, a direct child of
    // the outer group, counts the sets.
    for (int set = 0; set < 2; ++set) {
        for (int k = 1; k <= 8; ++k)
            expected << QStringLiteral("Interval %1/8").arg(k);
        expected << QStringLiteral("Rest %1/2").arg(set + 1);
    }
    EXPECT_EQ(labels(nested), expected);
}

TEST(Timeline, DisplayNames)
{
    // Known types are matched in exact case, so "Warmup" isn't turned into "Warm up". Other types
    // get a capital on each word and lower case after it. Words break at spaces, which are kept as
    // they are, and not at underscores.
    const std::pair<const char*, const char*> cases[] = {
        {"warmup", "Warm up"}, {"cooldown", "Cool down"}, {"interval", "Interval"}, {"recovery", "Recovery"},
        {"rest", "Rest"},      {"active", "Steady"},      {"Warmup", "Warmup"},     {"free ride", "Free Ride"},
        {"TEMPO  bLOCK", "Tempo  Block"}, {"over_under", "Over_under"}, {"", ""},
    };
    for (const auto& [type, label] : cases)
        EXPECT_EQ(Timeline::displayName(type), QString(label)) << type;
}

TEST(Timeline, Lengths)
{
    // A distance step has no duration in seconds and takes its length from the estimate: 299.5
    // rounds to 300.
    WorkoutStep distance = step("interval", std::nullopt);
    distance.durationType = "distance";
    distance.estimatedSeconds = 299.5;
    // Has a value of 60, but its type is neither time nor distance, so the number isn't taken for
    // seconds and the length is absent.
    WorkoutStep other = step("interval", 60);
    other.durationType = "lap_button";
    // The sign is tested before rounding: 0.4 is above zero and rounds to a length of 0, whereas 0
    // itself and -3 give an open step.
    const std::pair<WorkoutStep, std::optional<qint64>> cases[] = {
        {step("a", 0.4), 0}, {step("a", 0), std::nullopt}, {step("a", std::nullopt), std::nullopt},
        {step("a", -3), std::nullopt}, {step("a", 2.5), 3}, {distance, 300}, {other, std::nullopt},
    };
    for (const auto& [s, seconds] : cases)
        EXPECT_EQ(Timeline::seconds(s), seconds);
}

TEST(Timeline, TargetsFromPercentagesAndResolvedRanges)
{
    // Percentages need an FTP: 95 % of 250 is 237.5, rounded to 238, and 105 % is 262.5, rounded
    // to 263. The middle, 250.5, then goes to the nearest five, 250.
    WorkoutStep percent = step("interval");
    percent.targetType = "power";
    percent.targetValueLow = 95;
    percent.targetValueHigh = 105;
    const Segment a = Timeline::segment(percent, 250);
    EXPECT_EQ(a.lowW, 238);
    EXPECT_EQ(a.highW, 263);
    EXPECT_EQ(a.targetWatts, 250);
    EXPECT_TRUE(a.isWork);
    // Without an FTP the percentages can't become watts, so all three power fields stay absent,
    // not zero.
    const Segment noFtp = Timeline::segment(percent, std::nullopt);
    EXPECT_FALSE(noFtp.lowW || noFtp.highW || noFtp.targetWatts);

    // A resolved range is already in watts and works without an FTP.
    WorkoutStep resolved = step("steady");
    resolved.target = ResolvedTarget{"power", 200, 220};
    const Segment b = Timeline::segment(resolved, std::nullopt);
    EXPECT_EQ(b.lowW, 200);
    EXPECT_EQ(b.highW, 220);
    EXPECT_EQ(b.targetWatts, 210);
    EXPECT_FALSE(b.isWork);

    // The resolved target takes the place of the step's own type and percentages, so 50 to 60 % of
    // FTP leaves no trace. The bounds round to whole beats: 140.5 to 141 and 150.4 to 150.
    WorkoutStep heart = step("steady");
    heart.targetType = "power";
    heart.targetValueLow = 50;
    heart.targetValueHigh = 60;
    heart.target = ResolvedTarget{"heart_rate", 140.5, 150.4};
    const Segment c = Timeline::segment(heart, 250);
    EXPECT_EQ(c.hrLow, 141);
    EXPECT_EQ(c.hrHigh, 150);
    EXPECT_TRUE(c.isHeartRate());
    EXPECT_FALSE(c.lowW || c.highW || c.targetWatts);

    // The FTP passed in is no base for a heart rate percentage, so neither beats nor watts come
    // out.
    WorkoutStep hrPercent = step("steady");
    hrPercent.targetType = "heart_rate";
    hrPercent.targetValueLow = 80;
    hrPercent.targetValueHigh = 90;
    const Segment d = Timeline::segment(hrPercent, 250);
    EXPECT_FALSE(d.hrLow || d.lowW);

    // An open step keeps its power range but gets no single target.
    WorkoutStep open = resolved;
    open.durationValue.reset();
    const Segment e = Timeline::segment(open, 250);
    EXPECT_TRUE(e.isOpen());
    EXPECT_EQ(e.lowW, 200);
    EXPECT_FALSE(e.targetWatts.has_value());

    // A cadence target sets just the guidance flag. Its 90 to 100 must not end up in the power
    // fields.
    WorkoutStep cadence = step("recovery");
    cadence.target = ResolvedTarget{"cadence", 90, 100};
    const Segment f = Timeline::segment(cadence, 250);
    EXPECT_TRUE(f.hasCadenceGuidance);
    EXPECT_TRUE(f.isRecovery());
    EXPECT_FALSE(f.lowW.has_value());
    // A flag that doesn't apply is absent rather than false, and a test must therefore ask whether
    // it has a value.
    EXPECT_FALSE(f.continuesEffort.has_value());

    // The notes become the cue, and a cadence range found in that text also turns on the guidance
    // flag.
    WorkoutStep noted = step("active");
    noted.notes = "Stay seated, 90-100 rpm";
    const Segment g = Timeline::segment(noted, 250);
    EXPECT_TRUE(g.hasCadenceGuidance);
    EXPECT_EQ(g.cadenceRange(), (RpmRange{90, 100}));
    EXPECT_EQ(g.cue, noted.notes);
    EXPECT_FALSE(g.recovery.has_value());
}

TEST(Timeline, TargetWattsIsTheMiddleRoundedToFive)
{
    // The middle of 200 and 215 is 207.5, which goes up to 210. A range of 0 to 0 still has a
    // target, namely 0.
    const std::tuple<qint64, qint64, qint64> cases[] = {{200, 210, 205}, {200, 215, 210}, {195, 200, 200}, {0, 0, 0}};
    for (const auto& [low, high, target] : cases) {
        const Segment s = Segment::make("x", 60, low, high, {}, {}, {}, false, false, {}, false, false);
        EXPECT_EQ(s.targetWatts, target) << low << "-" << high;
    }
    // A half moves away from zero on both sides: -7.5 is one and a half fives and becomes -10.
    EXPECT_EQ(Timeline::roundTo5(-7.5), -10);
    EXPECT_EQ(Timeline::roundTo5(12.5), 15);
}

TEST(Timeline, RpmRangeInCues)
{
    // A range needs a hyphen or en dash between its numbers and the unit after them. Spaces and
    // the case of "rpm" don't matter, and the first range in the text wins. A falling range such
    // as 110-100 gives nothing, and neither does a number of twenty nines, which is too large for
    // 64 bits.
    const std::pair<std::optional<QString>, std::optional<RpmRange>> cases[] = {
        {QString("100\u2013110 rpm"), RpmRange{100, 110}},
        {QString("Spin 95 - 105 RPM then 60-70 rpm"), RpmRange{95, 105}},
        {QString("110-100 rpm"), std::nullopt},
        {QString("90 to 100 rpm"), std::nullopt},
        {QString("100-110"), std::nullopt},
        {QString("99999999999999999999-1 rpm"), std::nullopt},
        {QString("\u0661\u0660\u0660-\u0661\u0661\u0660 rpm"), std::nullopt}, // digits, but not ASCII
        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, range] : cases)
        EXPECT_EQ(Segment::rpmRange(text), range) << text.value_or("(none)").toStdString();
}

TEST(Timeline, Efforts)
{
    // The second segment continues the first, so both belong to effort 0. The fourth is also
    // marked as continuing, but a recovery lies between, so it starts effort 1.
    Timeline t{{timed(60, true), timed(60, true, true), timed(60, false, false, true), timed(60, true, true),
                timed(60)}};
    EXPECT_EQ(t.efforts(), (std::vector<std::optional<int>>{0, 0, std::nullopt, 1, std::nullopt}));
    EXPECT_TRUE(Timeline{}.efforts().empty());
}

TEST(Timeline, Positions)
{
    // Open means that the length is absent. A length of 0 is something else: such a segment is
    // passed over, as the timed list further down shows.
    Segment open = timed(0);
    open.seconds.reset();
    const Timeline t{{timed(60), open, timed(30)}};
    // The open segment adds nothing, which leaves 60 + 30.
    EXPECT_EQ(t.totalSeconds(), 90);

    const auto p59 = t.position(59);
    ASSERT_TRUE(p59);
    EXPECT_EQ(*p59, (TimelinePosition{0, t.segments[0], 59, 1, open}));
    // Time alone can't end an open segment. From second 60 on the position stays at index 1, with
    // 0 and then 4,940 s into it, no time left to report, and the last segment still next.
    for (qint64 second : {60, 5000}) {
        const auto p = t.position(second);
        ASSERT_TRUE(p);
        EXPECT_EQ(*p, (TimelinePosition{1, open, second - 60, std::nullopt, t.segments[2]}));
    }
    // A time before the start counts as second 0, so the first segment has its full 60 s left.
    const auto before = t.position(-5);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->secondsIntoSegment, 0);
    EXPECT_EQ(before->secondsLeft, 60);

    const Timeline timedOnly{{timed(60), timed(0), timed(30)}};
    // At second 60 the first segment is over and the empty one has no second of its own, so index
    // 2 applies at once.
    EXPECT_EQ(timedOnly.position(60)->index, 2);
    EXPECT_FALSE(timedOnly.position(89)->next.has_value());
    // The end is exclusive: second 89 is the last of 90, and at 90 there is no position.
    EXPECT_FALSE(timedOnly.position(90));
    EXPECT_FALSE(Timeline{}.position(0));
}

TEST(Timeline, JsonForm)
{
    Segment full = Segment::make("Interval 1/2", 60, 200, 210, 140, 150, QString("Go"), true, true, 0.95, true, true);
    const Segment bare = timed(30);
    const Timeline t{{full, bare}};
    // Absent values are left out of the text instead of being written as null. The false recovery
    // and continuation passed by timed() don't appear either, while isWork and the cadence flag
    // are written even when false. Keys come out in alphabetical order.
    EXPECT_EQ(json::compact(bare.toJson()),
              QByteArray(R"({"hasCadenceGuidance":false,"isWork":false,"label":"S","seconds":30})"));
    EXPECT_EQ(json::compact(full.toJson()),
              QByteArray(R"({"continuesEffort":true,"cue":"Go","hasCadenceGuidance":true,"highW":210,"hrHigh":150,)"
                         R"("hrLow":140,"intensity":0.95,"isWork":true,"label":"Interval 1/2","lowW":200,)"
                         R"("recovery":true,"seconds":60,"targetWatts":205})"));
    const auto back = json::decode(json::compact(t.toJson()), [](const QJsonValue& v) { return Timeline::fromJson(v); });
    ASSERT_TRUE(back.ok());
    // The round trip covers a segment with its fields filled and one that is nearly empty, so a
    // field lost on the way would make them differ.
    EXPECT_EQ(*back, t);

    // Stored values are taken as they are, never worked out again.
    const auto stored = json::decode(
        R"({"segments":[{"label":"A","seconds":60,"lowW":200,"highW":210,"targetWatts":212,"isWork":false,)"
        R"("hasCadenceGuidance":false,"cue":"90-100 rpm","recovery":false,"continuesEffort":null}]})",
        [](const QJsonValue& v) { return Timeline::fromJson(v); });
    ASSERT_TRUE(stored.ok());
    const Segment& s = stored->segments.at(0);
    // The middle of 200 and 210 would be 205, so 212 shows that nothing was recomputed.
    EXPECT_EQ(s.targetWatts, 212);
    // The cue names a cadence range, yet the stored false stands.
    EXPECT_FALSE(s.hasCadenceGuidance);
    // A stored false stays a false, unlike the stored null of the field below, which reads as
    // absent.
    EXPECT_EQ(s.recovery, false);
    EXPECT_FALSE(s.continuesEffort.has_value());

    // Label, isWork and the cadence flag are required, and so is the list itself. Seconds may be
    // absent but not fractional, and a 0 isn't taken for false.
    const char* broken[] = {
        R"({})",
        R"({"segments":[{"seconds":60,"isWork":false,"hasCadenceGuidance":false}]})",
        R"({"segments":[{"label":"A","hasCadenceGuidance":false}]})",
        R"({"segments":[{"label":"A","isWork":false,"hasCadenceGuidance":false,"seconds":1.5}]})",
        R"({"segments":[{"label":"A","isWork":0,"hasCadenceGuidance":false}]})",
    };
    for (const char* bytes : broken)
        EXPECT_FALSE(json::decode(bytes, [](const QJsonValue& v) { return Timeline::fromJson(v); }).ok()) << bytes;
}

TEST(Timeline, FromDecodedDocument)
{
    // Runs decoding and expansion in turn, with a percentage target outside the group and a
    // resolved one inside it.
    const auto w = service::decodeDocument<WorkoutDetail>(R"({"id":"w","name":"n","sport":"bike","steps":[
        {"step_type":"warmup","duration_type":"time","duration_value":600,"target_type":"power",
         "target_value_low":50,"target_value_high":60},
        {"step_type":"repeat","duration_type":"time","repeat_count":2,"steps":[
          {"step_type":"interval","duration_type":"time","duration_value":120,"target":{"kind":"power","low":300,"high":320}},
          {"step_type":"rest","duration_type":"time","duration_value":60}]}]})");
    ASSERT_TRUE(w.ok());
    // At an FTP of 200 the warm-up's 50 to 60 % becomes 100 to 120 W, hence the target of 110. The
    // resolved 300 to 320 W doesn't depend on the FTP.
    const Timeline t = Timeline::fromWorkout(*w, 200);
    EXPECT_EQ(labels(t.segments), QStringList({"Warm up", "Interval 1/2", "Rest 1/2", "Interval 2/2", "Rest 2/2"}));
    // 600 s of warm-up and two passes of 120 + 60 s.
    EXPECT_EQ(t.totalSeconds(), 960);
    EXPECT_EQ(t.segments[0].targetWatts, 110);
    EXPECT_EQ(t.segments[1].targetWatts, 310);
    // The rest between the two intervals separates them, so they count as efforts 0 and 1.
    EXPECT_EQ(t.efforts(), (std::vector<std::optional<int>>{std::nullopt, 0, std::nullopt, 1, std::nullopt}));
}
