/*
 * Builds repeatable ride data without a trainer or a clock: a timeline of segments, a recorder
 * driven through it second by second, a frame around the recorder, and key bindings. The output of
 * one step feeds the next, from plannedTimeline through ridden to frame, while keys stands apart.
 * The readings come from sine waves around the target and fixed bases, so equal arguments give
 * equal rides.
 */
#include "screens/ride/RideSamples.h"

#include <cmath>

namespace veltrano::RideSamples {

Timeline plannedTimeline(std::optional<qint64> ftp)
{
    // At an FTP of 250 the shares 1.1 and 0.55 give 275 and 138 watts, the latter rounded from
    // 137.5. Without an FTP there are no watts, yet each segment keeps its share.
    const auto watts = [&](double share) { return ftp ? std::optional<qint64>(std::llround(share * *ftp)) : std::nullopt; };
    const auto segment = [&](const QString& label, qint64 seconds, double share, bool work, bool recovery,
                             std::optional<QString> cue = std::nullopt) {
        return Segment::make(label, seconds, watts(share), watts(share), std::nullopt, std::nullopt, std::move(cue), work,
                             false, share, recovery, false);
    };
    Timeline t;
    t.segments.push_back(segment(QStringLiteral("Warm Up"), 600, 0.6, false, false));
    for (int i = 0; i < 5; ++i) {
        t.segments.push_back(segment(QStringLiteral("Work"), 180, 1.1, true, false, QStringLiteral("85–95 rpm")));
        t.segments.push_back(segment(QStringLiteral("Recover"), 120, 0.55, false, true));
    }
    t.segments.push_back(segment(QStringLiteral("Cool Down"), 300, 0.5, false, false));
    return t;
}

RideRecorder ridden(Timeline timeline, qint64 seconds, bool heartRate)
{
    RideRecorder r = RideRecorder(QStringLiteral("sample-ride"), 725760000, std::move(timeline)).start();
    for (qint64 s = 0; s < seconds; ++s) {
        // Read before the tick, so the power answers the target of the second being ridden. No
        // target means 180 watts.
        const std::optional<qint64> target = r.targetWatts();
        const double wobble = std::sin(double(s) / 7.0);
        SensorReading reading;
        reading.power = int(double(target.value_or(180)) + 6 * wobble);
        reading.cadence = int(90 + 4 * std::sin(double(s) / 23.0));
        // One beat more per 40 seconds until 1800, so the base climbs from 110 to 155, with a
        // swing of 5 around it. At second 600 that is 110 + 15 - 2.7, cut to 122.
        if (heartRate)
            reading.heartRate = int(110 + std::min<qint64>(s, 1800) / 40 + 5 * std::sin(double(s) / 60.0));
        r = std::move(r).tick(reading);
    }
    return r;
}

RideFrame frame(RideRecorder recorder, double width, std::optional<qint64> ftp)
{
    const StripState state = StripState::make(recorder, true, ftp, false);
    RideFrame f(recorder, state);
    f.averages = SampleSummary(recorder.samples());
    const Sample* last = nullptr;
    for (const Sample& s : recorder.samples())
        last = &s;
    // A ride of zero seconds has no samples and leaves the frame's reading as it was made.
    if (last)
        f.reading = SensorReading{last->power, last->cadence, last->hr};
    f.title = recorder.isFreeRide() ? QStringLiteral("Free ride") : QStringLiteral("Over-Unders 5×3");
    f.ftp = ftp;
    f.hrZones = HRZones::make(172);
    f.trainerConnected = true;
    f.strapConnected = true;
    f.trainerName = QStringLiteral("KICKR CORE 5A1F");
    // Available but not registered, with no bindings; keys gives the registered case.
    f.keys = RideKeys{true, false, {}, {}};
    f.width = width;
    return f;
}

RideKeys keys(KeyBinding binding)
{
    RideKeys keys{true, true, {}, {}};
    for (HotkeyAction action : kHotkeyActions) {
        const bool arrow = action == HotkeyAction::intensityUp || action == HotkeyAction::intensityDown
                           || action == HotkeyAction::skip;
        // With arrowsOnSuper, skip falls back and pause does not. desktopWords falls back nowhere
        // and adds its triggers to the plain bindings.
        const bool fellBack =
            binding == KeyBinding::ctrlAltSuper || (binding == KeyBinding::arrowsOnSuper && arrow);
        keys.bindings[action] = fellBack ? HotkeyModifiers::controlOptionCommand : HotkeyModifiers::controlOption;
    }
    if (binding == KeyBinding::desktopWords) {
        keys.triggers = {{HotkeyAction::pause, QStringLiteral("Shift+F5")},
                         {HotkeyAction::intensityUp, QStringLiteral("Ctrl+Alt+Up")},
                         {HotkeyAction::intensityDown, QStringLiteral("Ctrl+Alt+Down")},
                         {HotkeyAction::skip, QStringLiteral("Ctrl+Alt+Right")},
                         {HotkeyAction::ergToggle, QStringLiteral("Ctrl+Alt+E")},
                         {HotkeyAction::viewWindow, QStringLiteral("Ctrl+Alt+1")},
                         {HotkeyAction::viewStrip, QStringLiteral("Ctrl+Alt+2")},
                         {HotkeyAction::viewMini, QStringLiteral("Ctrl+Alt+3")}};
    }
    return keys;
}

QString name(KeyBinding binding)
{
    switch (binding) {
    case KeyBinding::ctrlAlt:
        return QStringLiteral("ctrl-alt");
    case KeyBinding::arrowsOnSuper:
        return QStringLiteral("arrows-on-super");
    case KeyBinding::ctrlAltSuper:
        return QStringLiteral("ctrl-alt-super");
    case KeyBinding::desktopWords:
        break;
    }
    return QStringLiteral("desktop-words");
}

} // namespace veltrano::RideSamples
