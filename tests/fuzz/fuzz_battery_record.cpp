// The battery record kept in the preferences: whatever decodes writes back and
// reads back the same, and a tracker started from it stays defined.
#include "FuzzSupport.h"
#include "ble/Battery.h"

using namespace veltrano;

namespace {

// Asks for everything a tracker can show, both connected and not. No display is a valid answer;
// one that exists must stay within 0 to 100 percent.
void touchDisplay(const BatteryTracker& tracker, Instant now)
{
    for (const bool connected : {false, true}) {
        if (const auto display = tracker.display(connected, now)) {
            require(display->percent >= 0 && display->percent <= 100);
            (void)display->text(), (void)display->glyph(), (void)display->tone(), (void)display->showsLowWord();
            (void)display->isCritical(), (void)display->detail(), (void)display->spoken();
        }
        (void)tracker.nudges(connected, now);
    }
    (void)tracker.pollDue(now);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const auto decoded = BatteryRecord::fromJson(bytes);
    if (!decoded)
        return 0;
    const BatteryRecord& record = decoded.value();
    require(record.percent >= 0 && record.percent <= 100);

    const QByteArray written = record.toJson();
    const auto back = BatteryRecord::fromJson(written);
    require(back.ok() && back.value() == record);
    // Comparing the bytes as well catches a difference in the text that equality of the records
    // would not show.
    require(back.value().toJson() == written);

    (void)BatteryAge(0.0 - record.readAt);
    // Ages just past a minute, half an hour and 14 days (1209600 seconds), one of 25 hours, and a
    // clock that stands before the reading.
    for (const double later : {0.0, 61.0, 1801.0, 90000.0, 1209601.0, -5.0}) {
        const Instant now = record.readAt + later;
        (void)BatteryAge(later);
        // A new tracker for each age, so nothing carries over from the last round.
        BatteryTracker tracker(record.deviceID, record, now);
        touchDisplay(tracker, now);
        (void)BatteryNudge::slot(tracker, true, tracker, false, false, now);
        tracker.found(true, now);
        tracker.pollRequested(now);
        // The level has been asked for and 1000 seconds pass without an answer.
        touchDisplay(tracker, now + 1000);
        tracker.setCharging(true);
        tracker.read(record.percent, now + 1);
        tracker.dismissNudge();
        touchDisplay(tracker, now + 2);
        tracker.disconnected();
        // The tracker now remembers another device than the one the record came from.
        tracker.remember(QStringLiteral("other"));
        touchDisplay(tracker, now + 3);
        (void)BatteryTracker(QStringLiteral("other"), record, now);
    }
    return 0;
}
