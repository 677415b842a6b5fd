/*
 * Checks the sentences RideSpoken builds for reading aloud: durations, the place in the ride,
 * cadence and heart rate. The tests walk tables of inputs and compare whole strings, so wording,
 * commas and the order of the parts are all held fixed. The expected texts use English plurals, so
 * the fixture installs the catalogue before a test body runs and takes the application's
 * translators off afterwards. For the place, a StripState supplies title, next step and intensity,
 * while a RideRecorder supplies the time left and the reason for a pause.
 */
#include "ride/RideSpoken.h"

#include "Fixtures.h"
#include "base/Text.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// The app's English catalogue installed, as the app installs it beneath every
// other, so that counts read in their plural forms.
class RideSpokenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installTranslation(*QCoreApplication::instance(), {}, VELTRANO_TEST_CATALOGUES);
        // Without a catalogue Qt fills in %n but leaves "(s)" standing, as in "1 minute(s)". A
        // fatal failure in SetUp keeps GoogleTest from running the test body, so a missing
        // catalogue gives this one message, not a row of mismatches.
        ASSERT_EQ(countText("%n minute(s)", 1), QString("1 minute")) << "English catalogue missing";
    }
    void TearDown() override
    {
        // findChildren returns a finished list, so deleting children inside the loop does not
        // disturb it. A translator left behind would still be active in the next test.
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

// A recorder in its first segment, `elapsed` seconds in.
RideRecorder inFirstSegment(std::vector<SegmentShape> shapes, qint64 elapsed, RideState state = RideState::riding())
{
    RideRecorder::Fields f;
    f.rideID = "ride-1";
    f.startDate = kStart;
    f.timeline = makeTimeline(shapes);
    f.state = state;
    f.elapsed = elapsed;
    // In the first segment both clocks agree: 270 seconds into a 600-second segment leaves 330,
    // spoken as "5 minutes, 30 seconds left".
    f.segmentElapsed = elapsed;
    return RideRecorder(std::move(f));
}

// The title goes into the first two fields, so a case can turn the first to paused and keep the
// place in the second.
StripState stateWith(StripTitle title, std::optional<RideNext> next = std::nullopt,
                     std::optional<QString> intensity = std::nullopt)
{
    return StripState{title, title, std::nullopt, "1:00", PowerNote::none(), false, std::move(intensity), std::move(next)};
}

// With the second flag false and no bindings, the resume hint still names Ctrl+Alt+Space.
const RideKeys kFirstSet{true, false, {}};

} // namespace

TEST_F(RideSpokenTest, Durations)
{
    struct Case {
        qint64 seconds;
        const char* spoken;
    };
    // Negative input counts as zero, and parts that are zero are dropped unless the whole is zero:
    // 7205 is 2 × 3600 + 5, so no minutes are spoken. Hours do not roll over into days: 90000 /
    // 3600 gives 25.
    const Case cases[] = {
        {0, "0 seconds"},
        {-5, "0 seconds"},
        {1, "1 second"},
        {59, "59 seconds"},
        {60, "1 minute"},
        {61, "1 minute, 1 second"},
        {330, "5 minutes, 30 seconds"},
        {3599, "59 minutes, 59 seconds"},
        {3600, "1 hour"},
        {3725, "1 hour, 2 minutes, 5 seconds"},
        {7205, "2 hours, 5 seconds"},
        {90000, "25 hours"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RideSpoken::duration(c.seconds), QString(c.spoken)) << c.seconds;
}

TEST_F(RideSpokenTest, Place)
{
    const std::vector<SegmentShape> timed{{600, 150}, {300, 250, true}};
    const std::vector<SegmentShape> open{{std::nullopt, std::nullopt}};
    struct Case {
        const char* what;
        StripState state;
        RideRecorder recorder;
        const char* spoken;
    };
    // This state keeps its next step and intensity, so the paused cases also show that neither is
    // read out during a pause.
    StripState paused = stateWith(StripTitle::segment("Work", 3, 5), RideNext::next("5:00", 250), "95 %");
    paused.title = StripTitle::paused();
    // The next target comes from the state, not the timeline: the second row speaks no watts
    // although the same timeline is used. A `next` with a target is spoken in words, while a
    // `then` keeps the written line even with 250 W.
    const Case cases[] = {
        {"recovery with the work after it and an intensity",
         stateWith(StripTitle::recovery("Recovery", 2, 5), RideNext::next("5:00", 250), "95 %"),
         inFirstSegment(timed, 270), "Recovery, 2 of 5 done, 5 minutes, 30 seconds left, next target 250 watts, Intensity 95 %"},
        {"next work without a target: the next line",
         stateWith(StripTitle::recovery("Recovery", 2, 5), RideNext::next("5:00", std::nullopt)),
         inFirstSegment(timed, 599), "Recovery, 2 of 5 done, 1 second left, Next: 5:00"},
        {"next work with neither", stateWith(StripTitle::segment("Steady"), RideNext::next(std::nullopt, std::nullopt)),
         inFirstSegment(timed, 0), "Steady, 10 minutes left"},
        {"then: always the next line", stateWith(StripTitle::segment("Steady"), RideNext::then("Work", "5:00", 250)),
         inFirstSegment(timed, 0), "Steady, 10 minutes left, Then work 5:00 at 250 W"},
        {"open segment: no time left", stateWith(StripTitle::segment("Spin")), inFirstSegment(open, 40), "Spin"},
        {"free ride", stateWith(StripTitle::freeRide()), inFirstSegment({}, 40), "Free ride"},
        {"paused by the rider: how to resume, nothing else", paused,
         inFirstSegment(timed, 100, RideState::paused(PauseReason::manual)),
         "Paused, Work 3 of 5 · Ctrl+Alt+Space to resume"},
        {"stopped pedalling", paused, inFirstSegment(timed, 100, RideState::paused(PauseReason::automatic)),
         "Paused, Work 3 of 5 · pedal to resume"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RideSpoken::place(c.state, c.recorder, kFirstSet), QString::fromUtf8(c.spoken)) << c.what;
}

TEST_F(RideSpokenTest, Cadence)
{
    // Both ends belong to the band: 85 and 95 are inside, 84 and 96 outside.
    const RpmRange band{85, 95};
    struct Case {
        std::optional<qint64> cadence;
        std::optional<RpmRange> range;
        std::optional<qint64> average;
        bool low;
        const char* spoken;
    };
    // The last row passes a band, an average and the low flag, yet without a reading none of them
    // is spoken.
    const Case cases[] = {
        {88, band, std::nullopt, false, "Cadence, 88 r p m, inside the 85 to 95 target"},
        {85, band, std::nullopt, false, "Cadence, 85 r p m, inside the 85 to 95 target"},
        {95, band, std::nullopt, false, "Cadence, 95 r p m, inside the 85 to 95 target"},
        {84, band, std::nullopt, false, "Cadence, 84 r p m, outside the 85 to 95 target"},
        {96, band, 90, false, "Cadence, 96 r p m, outside the 85 to 95 target, average 90 so far"},
        {60, std::nullopt, 72, true, "Cadence, 60 r p m, average 72 so far, Cadence low"},
        {std::nullopt, band, 90, true, "Cadence, No reading"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RideSpoken::cadence(c.cadence, c.range, c.average, c.low), QString(c.spoken)) << c.spoken;
}

TEST_F(RideSpokenTest, HeartRate)
{
    BatteryDisplay low;
    low.percent = 8;
    struct Case {
        std::optional<qint64> bpm;
        std::optional<HRZone> zone;
        std::optional<qint64> average;
        bool connected;
        std::optional<BatteryDisplay> battery;
        const char* spoken;
    };
    // Unlike cadence, a missing heart rate still leaves the average in the sentence. A missing
    // strap outranks everything: the last row has a rate, zone, average and low battery, and
    // speaks none of them.
    const Case cases[] = {
        {142, HRZone::z3, 130, true, std::nullopt, "Heart rate, 142 beats per minute, zone 3, average 130 so far"},
        {150, HRZone::x, std::nullopt, true, std::nullopt, "Heart rate, 150 beats per minute, zone X"},
        {160, HRZone::y, std::nullopt, true, std::nullopt, "Heart rate, 160 beats per minute, zone Y"},
        {std::nullopt, std::nullopt, 130, true, std::nullopt, "Heart rate, No reading, average 130 so far"},
        {120, HRZone::z1, std::nullopt, true, low,
         "Heart rate, 120 beats per minute, zone 1, Strap battery 8 percent, critically low."},
        {120, HRZone::z1, 130, false, low, "Heart rate, No strap connected"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RideSpoken::heartRate(c.bpm, c.zone, c.average, c.connected, c.battery), QString(c.spoken)) << c.spoken;
}
