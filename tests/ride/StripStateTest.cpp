/*
 * Checks the state shown on the ride strip: title, place, time left, power note, cadence warning,
 * intensity and what comes next. The tests put a recorder straight into a chosen position through
 * the at() helper, call StripState::make with the trainer's condition and the FTP, and compare the
 * resulting fields. Printing functions come first so that a failed comparison shows readable
 * values. The last test compares one whole state, which also checks that the parts agree with each
 * other.
 */
#include "ride/StripState.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace veltrano;

namespace veltrano {
// Failures show the values rather than their bytes.
inline void PrintTo(const StripTitle& title, std::ostream* os)
{
    // The visitor is compiled once per alternative, and if constexpr drops the branches whose
    // members that alternative lacks. An absent counter prints as -1, which keeps it apart from a
    // real 0.
    std::visit(
        [os](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, StripTitle::Changing>)
                *os << "changing(" << c.next.toStdString() << ", " << c.clock.toStdString() << ")";
            else if constexpr (std::is_same_v<C, StripTitle::Segment>)
                *os << "segment(" << c.name.toStdString() << ", " << c.rep.value_or(-1) << ", " << c.of.value_or(-1) << ")";
            else if constexpr (std::is_same_v<C, StripTitle::Recovery>)
                *os << "recovery(" << c.name.toStdString() << ", " << c.done << ", " << c.of << ")";
            else if constexpr (std::is_same_v<C, StripTitle::Paused>)
                *os << "paused";
            else
                *os << "freeRide";
        },
        title.value());
}
inline void PrintTo(const RideNext& next, std::ostream* os)
{
    // Only Then has a name. The clock and watts are common to both alternatives, so they are
    // printed after the branch, together with the bracket that either branch opened.
    std::visit(
        [os](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, RideNext::Then>)
                *os << "then(" << c.name.toStdString() << ", ";
            else
                *os << "next(";
            *os << c.clock.value_or(QStringLiteral("-")).toStdString() << ", " << c.watts.value_or(-1) << ")";
        },
        next.value());
}
inline void PrintTo(const PowerNote& note, std::ostream* os)
{
    *os << "note " << int(note.kind()) << " " << note.gapText().value_or(QString()).toStdString();
}
// Has to stay below the other PrintTo functions: this is not a template, so the calls inside it
// find only what is declared above.
inline void PrintTo(const StripState& s, std::ostream* os)
{
    *os << "{title ";
    PrintTo(s.title, os);
    *os << ", place ";
    PrintTo(s.place, os);
    *os << ", left " << s.timeLeft.value_or(QStringLiteral("-")).toStdString() << ", elapsed "
        << s.elapsed.toStdString() << ", ";
    PrintTo(s.powerNote, os);
    *os << ", cadenceLow " << s.cadenceLow << ", intensity " << s.intensity.value_or(QStringLiteral("-")).toStdString()
        << ", next ";
    // The next entry is optional and must be checked before it is dereferenced; a lone dash stands
    // for none.
    if (s.next)
        PrintTo(*s.next, os);
    else
        *os << "-";
    *os << "}";
}
} // namespace veltrano

namespace {

// The recovery flag is written only when asked for, so other segments keep the default a new
// Segment has.
Segment seg(const char* label, std::optional<qint64> seconds, std::optional<qint64> watts, bool work = false,
            bool recovery = false)
{
    Segment s;
    s.label = QString::fromUtf8(label);
    s.seconds = seconds;
    s.targetWatts = watts;
    s.isWork = work;
    if (recovery)
        s.recovery = true;
    return s;
}

// Warm-up, two efforts with recoveries between and after, an open cool-down.
const Timeline kWorkout{{
    seg("Warm up", 300, 150),
    seg("Over-under 2/6", 60, 250, true),
    seg("Recover 1/2", 60, 100, false, true),
    seg("Over-under 3/6", 60, 250, true),
    seg("Recover 2/2", 60, 100, false, true),
    seg("Cool down", std::nullopt, std::nullopt, false, true),
}};

// The table rows fill these members by position and leave out the trailing ones, so {1, 0} means
// the second segment at its start, riding at 100 % without samples. Reordering the members would
// change what the rows mean.
struct Position {
    qint64 index = 0;
    qint64 inSegment = 0;
    RideState state = RideState::riding();
    qint64 intensity = 100;
    std::vector<Sample> samples = {};
    // Set apart from inSegment: nothing here adds up the earlier segments, so a row that tests the
    // clock must give its own value.
    qint64 elapsed = 0;
};

// Fills the fields directly instead of ticking, which allows positions such as 5000 seconds into
// an open segment or an index past the last segment. The intensity is stored without adjusting
// anything else.
RideRecorder at(const Timeline& timeline, const Position& p)
{
    RideRecorder::Fields fields;
    fields.rideID = QStringLiteral("ride-1");
    fields.timeline = timeline;
    fields.state = p.state;
    fields.elapsed = p.elapsed;
    fields.segmentIndex = p.index;
    fields.segmentElapsed = p.inSegment;
    fields.intensityPercent = p.intensity;
    for (const Sample& s : p.samples)
        fields.samples.push_back(s);
    return RideRecorder(std::move(fields));
}

// All samples are equal, so averaging over any number of them gives the same value and the
// expected notes don't depend on how many seconds are averaged.
std::vector<Sample> seconds(int count, std::optional<int> power, std::optional<int> cadence = 90,
                            std::optional<int> hr = std::nullopt)
{
    std::vector<Sample> out;
    for (int t = 0; t < count; ++t)
        out.push_back(Sample{t, power, cadence, hr});
    return out;
}

// A manual pause; the power note test has its own row for the automatic kind.
const RideState kPaused = RideState::paused(PauseReason::manual);

} // namespace

TEST(StripState, TitlePlaceTimeLeftAndNext)
{
    using T = StripTitle;
    struct Case {
        const char* what;
        Timeline timeline;
        Position position;
        T title;
        T place;
        std::optional<QString> timeLeft;
        std::optional<RideNext> next;
    };
    // The title changes at 10 seconds left: 290 of 300 does, 289 does not, and a pause hides the
    // change while the place stays. Trailing counters in labels are dropped and efforts are
    // counted anew, so "Over-under 2/6" becomes 1 of 2. A recovery shows the efforts done before
    // it. Targets scale with intensity: 250 W at 101 % is 252.5 W, shown as 253.
    const Case cases[] = {
        {"start of the warm-up", kWorkout, {0, 0}, T::segment("Warm up"), T::segment("Warm up"), "5:00",
         RideNext::then("Over-under", "1:00", 250)},
        {"11 s left: still the place", kWorkout, {0, 289}, T::segment("Warm up"), T::segment("Warm up"), "0:11",
         RideNext::then("Over-under", "1:00", 250)},
        {"10 s left: the change", kWorkout, {0, 290}, T::changing("Over-under", "0:10"), T::segment("Warm up"), "0:10",
         RideNext::then("Over-under", "1:00", 250)},
        {"paused before a change", kWorkout, {0, 295, kPaused}, T::paused(), T::segment("Warm up"), "0:05",
         RideNext::then("Over-under", "1:00", 250)},
        {"first effort", kWorkout, {1, 0}, T::segment("Over-under", 1, 2), T::segment("Over-under", 1, 2), "1:00",
         RideNext::then("Recover", "1:00", 100)},
        {"recovery before work: next without a name", kWorkout, {2, 0}, T::recovery("Recover", 1, 2),
         T::recovery("Recover", 1, 2), "1:00", RideNext::next("1:00", 250)},
        {"second effort", kWorkout, {3, 30}, T::segment("Over-under", 2, 2), T::segment("Over-under", 2, 2), "0:30",
         RideNext::then("Recover", "1:00", 100)},
        {"recovery before a recovery: named", kWorkout, {4, 0}, T::recovery("Recover", 2, 2),
         T::recovery("Recover", 2, 2), "1:00", RideNext::then("Cool down", std::nullopt, std::nullopt)},
        {"open last segment: no time left, no change, no next", kWorkout, {5, 900}, T::recovery("Cool down", 2, 2),
         T::recovery("Cool down", 2, 2), std::nullopt, std::nullopt},
        {"past the last segment", kWorkout, {6, 0}, T::freeRide(), T::freeRide(), std::nullopt, std::nullopt},
        {"free ride", Timeline{}, {0, 0}, T::freeRide(), T::freeRide(), std::nullopt, std::nullopt},
        {"free ride paused", Timeline{}, {0, 0, kPaused}, T::paused(), T::freeRide(), std::nullopt, std::nullopt},
        {"last timed segment never changes", Timeline{{seg("Warm up", 300, 150)}}, {0, 295}, T::segment("Warm up"),
         T::segment("Warm up"), "0:05", std::nullopt},
        {"open segment before another never changes",
         Timeline{{seg("Spin", std::nullopt, std::nullopt), seg("Warm up", 300, 150)}}, {0, 5000}, T::segment("Spin"),
         T::segment("Spin"), std::nullopt, RideNext::then("Warm up", "5:00", 150)},
        {"recovery without any work: no counter",
         Timeline{{seg("Easy 1/2", 60, 100, false, true), seg("Easy 2/2", 60, 100, false, true)}}, {0, 0},
         T::segment("Easy"), T::segment("Easy"), "1:00", RideNext::then("Easy", "1:00", 100)},
        {"labels without a trailing counter keep their name", Timeline{{seg("Set 1/2 easy", 60, 100), seg("Warm up", 60, 100)}},
         {0, 0}, T::segment("Set 1/2 easy"), T::segment("Set 1/2 easy"), "1:00", RideNext::then("Warm up", "1:00", 100)},
        {"next target scaled 200 W at 105 %", Timeline{{seg("A", 60, 100), seg("B", 60, 200)}}, {0, 0, RideState::riding(), 105},
         T::segment("A"), T::segment("A"), "1:00", RideNext::then("B", "1:00", 210)},
        {"next target 250 W at 101 % rounds away from zero", Timeline{{seg("A", 60, 100), seg("B", 60, 250)}},
         {0, 0, RideState::riding(), 101}, T::segment("A"), T::segment("A"), "1:00", RideNext::then("B", "1:00", 253)},
        {"finished in a segment with 5 s left", kWorkout, {0, 295, RideState::finished()},
         T::changing("Over-under", "0:05"), T::segment("Warm up"), "0:05", RideNext::then("Over-under", "1:00", 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Trainer, FTP and refusal are the same for each row, because the tests below vary them
        // and check the fields they affect.
        const StripState s = StripState::make(at(c.timeline, c.position), true, 250, false);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.place, c.place);
        EXPECT_EQ(s.timeLeft, c.timeLeft);
        EXPECT_EQ(s.next, c.next);
    }
}

TEST(StripState, PowerNote)
{
    // The helper takes no heart-rate limits, so a lambda called on the spot adds them. The segment
    // has no watt target, which leaves the band of 130 to 150 bpm as the only thing to compare
    // with.
    const Timeline hrRide{{[] {
        Segment s = seg("Endurance", 600, std::nullopt);
        s.hrLow = 130;
        s.hrHigh = 150;
        return s;
    }()}};
    struct Case {
        const char* what;
        Timeline timeline;
        Position position;
        bool trainerConnected;
        bool targetRefused;
        PowerNote note;
    };
    // This is the true minus sign, U+2212, not the hyphen on the keyboard. The texts are compared
    // exactly, so a hyphen would fail.
    const QString minus(QChar(0x2212));
    // The rows fix the order of precedence: a lost trainer comes before a pause, a pause before a
    // refused target, and a refusal before the gap, though only if the segment has watts to
    // refuse. The gap is measured from the target or from the nearer edge of the band: 264 - 250
    // gives +14 W, 122 against 130 gives 8 bpm below. Absent power counts as 0, hence 250 W below,
    // while 255 W is close enough to be on target.
    const Case cases[] = {
        {"disconnected while paused", kWorkout, {1, 0, kPaused}, false, true, PowerNote::reconnecting()},
        {"disconnected in a free ride", Timeline{}, {0, 0}, false, false, PowerNote::reconnecting()},
        {"paused, automatically", kWorkout, {1, 0, RideState::paused(PauseReason::automatic)}, true, true,
         PowerNote::paused()},
        {"refused with a watt target", kWorkout, {1, 0, RideState::riding(), 100, seconds(3, 250)}, true, true,
         PowerNote::targetRefused()},
        {"refused without a watt target: the heart rate speaks", hrRide,
         {0, 0, RideState::riding(), 100, seconds(3, 200, 90, 122)}, true, true, PowerNote::gap(minus + "8 bpm")},
        {"refused in a free ride", Timeline{}, {0, 0}, true, true, PowerNote::none()},
        {"above the target", kWorkout, {1, 0, RideState::riding(), 100, seconds(3, 264)}, true, false,
         PowerNote::gap("+14 W")},
        {"below the target", kWorkout, {1, 0, RideState::riding(), 100, seconds(3, 230)}, true, false,
         PowerNote::gap(minus + "20 W")},
        {"no power at all", kWorkout, {1, 0, RideState::riding(), 100, seconds(3, std::nullopt)}, true, false,
         PowerNote::gap(minus + "250 W")},
        {"on target", kWorkout, {1, 0, RideState::riding(), 100, seconds(3, 255)}, true, false, PowerNote::onTarget()},
        {"above the heart-rate band", hrRide, {0, 0, RideState::riding(), 100, seconds(3, 200, 90, 153)}, true,
         false, PowerNote::gap("+3 bpm")},
        {"free ride", Timeline{}, {0, 0, RideState::riding(), 100, seconds(3, 200)}, true, false, PowerNote::none()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StripState s = StripState::make(at(c.timeline, c.position), c.trainerConnected, 250, c.targetRefused);
        EXPECT_EQ(s.powerNote, c.note);
    }
    // The text takes part in the comparison. Without that, the gap rows above would pass with any
    // number in them.
    EXPECT_NE(PowerNote::gap("+1 W"), PowerNote::gap("+2 W"));
    EXPECT_EQ(PowerNote::gap("+1 W").gapText(), QStringLiteral("+1 W"));
    EXPECT_EQ(PowerNote::none().gapText(), std::nullopt);
}

TEST(StripState, CadenceIntensityAndElapsed)
{
    // The first effort at 250 W with an FTP of 250, pedalled at 70 rpm.
    const auto slow = seconds(3, 250, 70);
    struct Case {
        const char* what;
        Position position;
        bool trainerConnected;
        std::optional<qint64> ftp;
        bool cadenceLow;
    };
    // The first row meets all the conditions at once: riding, trainer connected, FTP known, a high
    // target and a slow cadence. Each later row breaks one of them. With an FTP of 300, 250 W is
    // about 83 %, below the 90 % needed; 75 rpm is no longer slow, while 70 is.
    const Case cases[] = {
        {"slow under a high target", {1, 0, RideState::riding(), 100, slow}, true, 250, true},
        {"paused", {1, 0, kPaused, 100, slow}, true, 250, false},
        {"finished", {1, 0, RideState::finished(), 100, slow}, true, 250, false},
        {"trainer gone", {1, 0, RideState::riding(), 100, slow}, false, 250, false},
        {"no FTP", {1, 0, RideState::riding(), 100, slow}, true, std::nullopt, false},
        {"target under 90 % of the FTP", {1, 0, RideState::riding(), 100, slow}, true, 300, false},
        {"fast enough", {1, 0, RideState::riding(), 100, seconds(3, 250, 75)}, true, 250, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StripState::make(at(kWorkout, c.position), c.trainerConnected, c.ftp, false).cadenceLow, c.cadenceLow);
    }

    // At exactly 100 % there is nothing to show, so the field is absent; any other tested value is
    // shown, whether below or above.
    EXPECT_EQ(StripState::make(at(kWorkout, {0, 0, RideState::riding(), 100}), true, 250, false).intensity, std::nullopt);
    EXPECT_EQ(StripState::make(at(kWorkout, {0, 0, RideState::riding(), 95}), true, 250, false).intensity,
              QStringLiteral("95 %"));
    EXPECT_EQ(StripState::make(at(kWorkout, {0, 0, RideState::riding(), 110}), true, 250, false).intensity,
              QStringLiteral("110 %"));

    // Second 50 of a 60-second recovery leaves 10 seconds, so the title already announces the
    // change while the place is still the recovery. The elapsed 3725 seconds are 1 hour, 2 minutes
    // and 5 seconds. Power of 100 W matches the segment's target.
    const StripState whole = StripState::make(at(kWorkout, {2, 50, RideState::riding(), 100, seconds(3, 100), 3725}), true,
                                              250, false);
    // The values follow the member order of StripState. The coming effort is named in the title,
    // but the next entry has only its clock and watts, since work after a recovery goes unnamed
    // there.
    const StripState expected{
        StripTitle::changing("Over-under", "0:10"), StripTitle::recovery("Recover", 1, 2), "0:10", "1:02:05",
        PowerNote::onTarget(), false, std::nullopt, RideNext::next("1:00", 250),
    };
    EXPECT_EQ(whole, expected);
    // Below an hour the clock has no hour part, and the minutes are not padded.
    EXPECT_EQ(StripState::make(at(kWorkout, {0, 0}), true, 250, false).elapsed, QStringLiteral("0:00"));
}
