/*
 * Turns the state of a ride at one moment into models for the window and the strip: texts,
 * colours, sizes and spoken sentences. The builders are const and read the same recorder, strip
 * state and sensor reading, so blocks made from one frame agree with each other. The window's
 * height is summed from the heights of its blocks, and liveChart serves both the window's chart
 * and the strip's interval block. Small helpers above the builders word the targets, battery marks
 * and power notes alike for both.
 */
#include "ride/RideFrame.h"

#include "base/Rounding.h"
#include "base/Text.h"
#include "ride/RideActions.h"
#include "ride/RideSpoken.h"
#include "ride/RideTrace.h"
#include "screens/BatteryText.h"
#include "workout/RideFormat.h"

#include <QStringList>

#include <cmath>

namespace veltrano {

namespace {

// Heights of the blocks' fixed rows.
constexpr double kCaptionRow = 12;
constexpr double kRowSpacing = 4;
constexpr double kNoteRow = 14;
constexpr double kErrorRow = 15;
constexpr double kNextRow = 13;
constexpr double kControlsRow = 30;
constexpr double kFootnoteRow = 13;

QString joined(const QStringList& parts)
{
    return parts.join(QStringLiteral(", "));
}

// A target of 250 gives "/ 250 W"; without one the bare unit remains, to stand after the figure.
QString targetText(const std::optional<qint64>& target)
{
    return target ? text("/ %1 W", *target) : text("W");
}

// The spoken sentence travels with the mark, so blocks can add it to their own sentence without
// wording it again. Callers filter with low first, as nothing here checks the charge.
std::optional<CriticalBattery> markOf(const std::optional<BatteryDisplay>& display, BatterySlot slot, bool powerMeter)
{
    if (!display)
        return std::nullopt;
    return CriticalBattery{*display, slot, powerMeter, BatteryText::stripSpoken(slot, powerMeter, display->percent)};
}

std::optional<PowerNoteModel> noteModel(const PowerNote& note, const std::optional<QString>& trainer, bool reduceMotion)
{
    const std::optional<RidePower::Note> shown = RidePower::note(note, trainer);
    if (!shown)
        return std::nullopt;
    // The last value is true only while reconnecting, and never with reduced motion.
    return PowerNoteModel{shown->text, shown->symbol,
                          note.kind() == PowerNote::Kind::reconnecting && !reduceMotion};
}

} // namespace

namespace PowerBlock {

// Tries the sources in order: a dash without a reading, the current reading while paused, then the
// average over 3, rounded. The current reading is also the fallback when no average exists yet.
QString value(const RideRecorder& recorder, const SensorReading& reading)
{
    if (!reading.power)
        return QStringLiteral("—");
    if (recorder.state().isPaused())
        return QString::number(*reading.power);
    if (const std::optional<double> average = recorder.averagePower(3))
        return QString::number(qint64(roundHalfAway(*average)));
    return QString::number(*reading.power);
}

} // namespace PowerBlock

// A connected trainer silences the hint even if the search had failed before.
std::optional<QString> RideFrame::trainerHint() const
{
    if (trainerConnected || !trainerNotFound)
        return std::nullopt;
    return text("Not finding your trainer? Quit Zwift or the Wahoo app; trainers talk to one app at a time.");
}

// Drops a battery that is not critical, so the blocks show a mark only when the charge matters.
std::optional<BatteryDisplay> RideFrame::low(const std::optional<BatteryDisplay>& display)
{
    if (display && display->isCritical())
        return display;
    return std::nullopt;
}

PowerBlockModel RideFrame::power() const
{
    const RideWindowMetrics m = metrics();
    PowerBlockModel out;
    out.color = RidePower::color(state.powerNote);
    out.figureSize = m.power;
    // A figure size of 100 gives a target size of 36.
    out.targetSize = roundHalfAway(0.36 * m.power);
    // The figure stays absent without a reading, so the dash from value is not used here and the
    // sentence below says "No reading".
    if (reading.power)
        out.figure = PowerBlock::value(recorder, reading);
    out.target = targetText(recorder.targetWatts());
    out.battery = markOf(low(trainerBattery), BatterySlot::trainer, ergUnavailable);
    out.note = noteModel(state.powerNote, trainerName, reduceMotion);
    out.checkpointError = checkpointError;

    // Parts are spoken in this order: figure, target, battery, note, error. Absent parts add
    // nothing, so no stray commas appear.
    QStringList spoken{text("Power"), out.figure ? *out.figure : text("No reading"), out.target};
    if (out.battery)
        spoken << out.battery->spoken;
    if (out.note)
        spoken << out.note->text;
    if (out.checkpointError)
        spoken << *out.checkpointError;
    out.spoken = joined(spoken);

    // The note's row is counted whether or not there is a note, so the block does not jump when
    // one comes or goes. With a figure size of 60 this is 12 + 4 + 59 + 4 + 14 = 93.
    out.height = kCaptionRow + kRowSpacing + (m.power - 1) + kRowSpacing + kNoteRow;
    // Unlike the note, an error adds its own row: 4 + 15 = 19 more.
    if (checkpointError)
        out.height += kRowSpacing + kErrorRow;
    return out;
}

PlaceBlockModel RideFrame::place() const
{
    const RideWindowMetrics m = metrics();
    const bool isPaused = state.title.is<StripTitle::Paused>();
    PlaceBlockModel out;
    // The compact layout shows the bare intensity, without the word before it.
    if (state.intensity)
        out.intensityChip = m.layout == RideWindowLayout::compact ? *state.intensity
                                                                  : text("Intensity %1", *state.intensity);
    out.caption = RideText::title(state.title);
    if (state.title.is<StripTitle::Recovery>())
        out.captionSymbol = QStringLiteral("wind");
    else if (isPaused)
        out.captionSymbol = QStringLiteral("pause.fill");
    out.captionColor = state.title.is<StripTitle::Changing>() ? Theme::Color::cyan : Theme::Color::tertiaryText;
    out.timeLeft = state.timeLeft;
    out.timeColor = isPaused ? Theme::Color::secondaryText : Theme::Color::primaryText;
    out.timeSize = m.time;
    // While paused the hint takes the row of the next step. With no next step the line is empty,
    // but its row still counts in the height below.
    out.nextLine = isPaused ? RideText::pausedHint(state, recorder.state(), keys)
                            : RideText::next(state.next).value_or(QString());
    out.spoken = RideSpoken::place(state, recorder, keys);
    // Built like the power block's height: a time size of 50 gives 12 + 4 + 49 + 4 + 13 = 82.
    out.height = kCaptionRow + kRowSpacing + (m.time - 1) + kRowSpacing + kNextRow;
    return out;
}

ReadoutsModel RideFrame::readouts() const
{
    const RideWindowMetrics m = metrics();
    const bool compact = m.layout == RideWindowLayout::compact;
    const std::optional<Segment> segment = recorder.currentSegment();
    // Absent without a current segment, and also when the segment sets no cadence range.
    const std::optional<RpmRange> range = segment ? segment->cadenceRange() : std::nullopt;
    // A zone needs both the rider's zones and a heart rate.
    const std::optional<HRZone> zone =
        hrZones && reading.heartRate ? std::optional(hrZones->zone(*reading.heartRate)) : std::nullopt;
    // The last known charge of a strap that is no longer connected is not shown.
    const std::optional<BatteryDisplay> strap = strapConnected ? low(strapBattery) : std::nullopt;
    const std::optional<qint64> avgCadence =
        averages.avgCadence ? std::optional<qint64>(*averages.avgCadence) : std::nullopt;
    const std::optional<qint64> avgHeart =
        averages.avgHeartRate ? std::optional<qint64>(*averages.avgHeartRate) : std::nullopt;

    ReadoutsModel out;
    // A reference into the result, so filling it fills the model that is returned; the same holds
    // for the heart rate below.
    ReadoutModel& c = out.cadence;
    c.symbol = QStringLiteral("arrow.triangle.2.circlepath");
    c.tint = Theme::Color::cyan;
    c.line = Theme::Color::cadenceLine;
    if (reading.cadence)
        c.value = *reading.cadence;
    c.unit = QStringLiteral("rpm");
    c.size = m.readout;
    // The warning comes first and shows in the compact layout too, where the average and target
    // are left out.
    if (state.cadenceLow) {
        c.hint = text("Cadence low");
        c.hintColor = Theme::Color::yellow;
    } else if (!compact) {
        // With both parts the hint reads "avg 88 · target 85–95"; with neither it stays absent
        // rather than empty.
        QStringList parts;
        if (avgCadence)
            parts << text("avg %1", *avgCadence);
        if (range)
            parts << text("target %1–%2", range->low, range->high);
        if (!parts.isEmpty())
            c.hint = parts.join(QStringLiteral(" · "));
    }
    c.spoken = RideSpoken::cadence(c.value, range, avgCadence, state.cadenceLow);

    ReadoutModel& h = out.heartRate;
    h.symbol = QStringLiteral("heart.fill");
    h.tint = Theme::Color::red;
    h.line = Theme::Color::heartLine;
    // A heart rate without a connected strap is not shown as a value; the hint below then says
    // that the strap is missing.
    if (strapConnected && reading.heartRate)
        h.value = *reading.heartRate;
    h.unit = QStringLiteral("bpm");
    h.missing = !strapConnected;
    h.size = m.readout;
    if (strapConnected)
        h.chip = zone;
    if (strapConnected) {
        if (!compact && avgHeart)
            h.hint = text("avg %1", *avgHeart);
    } else {
        h.hint = compact ? text("No strap") : text("No strap connected");
    }
    h.battery = markOf(strap, BatterySlot::strap, false);
    // The reading is passed as it is, together with the strap's state, so the wording for a
    // missing strap is left to RideSpoken.
    h.spoken = RideSpoken::heartRate(reading.heartRate ? std::optional<qint64>(*reading.heartRate) : std::nullopt, zone,
                                     avgHeart, strapConnected, strap);
    // The window adds the same sum, the readout size plus 3, in its own height. Change both
    // together.
    out.height = m.readout + 3;
    return out;
}

// Holds what the live charts have in common; callers choose the heart-rate line and the measures.
RideChart RideFrame::liveChart(bool showHeartRate, double gap, double radius, double pad, double lineWidth) const
{
    RideChart chart;
    chart.segments = recorder.timeline().segments;
    chart.ftp = ftp;
    chart.now = ChartNow{int(recorder.segmentIndex()), recorder.segmentElapsed()};
    chart.points = RideTrace::points(recorder);
    // Only a free ride takes its length from the trace. For other rides the field keeps its
    // default.
    if (recorder.isFreeRide())
        chart.totalSeconds = RideTrace::totalSeconds(recorder);
    chart.showHeartRate = showHeartRate;
    chart.ftpLine = false;
    chart.dimmed = paused();
    chart.scrub = std::nullopt;
    chart.endDot = true;
    chart.gap = gap;
    chart.radius = radius;
    chart.pad = pad;
    chart.lineWidth = lineWidth;
    chart.barOpacity = {1, 0.66};
    chart.doneOpacity = {0.3, 0.16};
    return chart;
}

ChartBlockModel RideFrame::chartBlock(std::optional<QString> hint) const
{
    const RideWindowMetrics m = metrics();
    ChartBlockModel out;
    // An average heart rate stands for a recorded one, so the line is drawn only when there is
    // something to average.
    out.chart = liveChart(averages.avgHeartRate.has_value(), m.barGap, m.radius, 3, m.lineWidth);
    // The 6 is twice the pad of 3 given to the chart above.
    out.chartHeight = m.chart + 6;
    out.foot = m.foot;
    out.elapsed = text("%1 elapsed", state.elapsed);
    // A hint takes the place of the time to go. Without a hint and without a known remaining time,
    // the right end stays empty.
    if (hint)
        out.end = ColoredText{*hint, Theme::Color::yellow};
    else if (const std::optional<qint64> toGo = recorder.secondsToGo())
        out.end = ColoredText{text("%1 to go", RideFormat::clock(*toGo)), Theme::Color::tertiaryText};
    // Speaks the place rather than the title, because the title can also be a passing state such
    // as paused or changing.
    out.spoken = text("Workout chart. %1, %2 elapsed.", RideText::title(state.place),
                      RideSpoken::duration(recorder.elapsed()));
    out.height = m.chartBlock();
    return out;
}

IntervalBlockModel RideFrame::intervalBlock() const
{
    const bool changing = state.title.is<StripTitle::Changing>();
    const bool isPaused = state.title.is<StripTitle::Paused>();
    IntervalBlockModel out;
    out.title = RideText::title(state.title);
    out.titleColor = changing ? Theme::Color::cyan : Theme::Color::primaryText;
    // During a change the countdown stands alone, without the word "left".
    if (state.timeLeft)
        out.timeLeft = changing ? *state.timeLeft : text("%1 left", *state.timeLeft);
    out.timeColor = changing ? Theme::Color::cyan : isPaused ? Theme::Color::secondaryText : Theme::Color::primaryText;
    bool anyHeartRate = false;
    // Built without the heart-rate line first, because its points are needed to find out whether
    // there is any heart rate to draw.
    out.chart = liveChart(false, 2, 2.5, 2, 1.4);
    // One point with a heart rate is enough, so the search stops at the first.
    for (const TracePoint& point : out.chart.points) {
        if (point.hr) {
            anyHeartRate = true;
            break;
        }
    }
    out.chart.showHeartRate = anyHeartRate;
    out.elapsed = text("%1 elapsed", state.elapsed);
    if (state.intensity)
        out.intensityTag = text("Intensity %1", *state.intensity);
    // One hint at most, in this order: the missing trainer, the pause, the next step. A rider who
    // pauses without a trainer therefore still reads the trainer hint.
    if (const std::optional<QString> trainer = trainerHint()) {
        out.hint = ColoredText{*trainer, Theme::Color::yellow};
        // Sets this line apart from the other hints, which keep their width in the footer while
        // this one takes what is left.
        out.hintIsTrainer = true;
    } else if (isPaused) {
        out.hint = ColoredText{RideText::pausedHint(state, recorder.state(), keys), Theme::Color::secondaryText};
    } else if (const std::optional<QString> next = RideText::next(state.next)) {
        out.hint = ColoredText{*next, Theme::Color::secondaryText};
    }
    // Follows the order of the block's parts and reuses their texts, so what is spoken matches
    // what is shown.
    QStringList spoken{out.title};
    if (out.timeLeft)
        spoken << *out.timeLeft;
    spoken << out.elapsed;
    if (out.intensityTag)
        spoken << *out.intensityTag;
    if (out.hint)
        spoken << out.hint->text;
    out.spoken = joined(spoken);
    return out;
}

ControlNoticeModel RideFrame::notice() const
{
    const QString trainer = trainerName ? *trainerName : text("Your trainer");
    return ControlNoticeModel{
        text("%1 is being controlled by another app (Edge, Zwift, Wahoo). Stop it there, then Retry.", trainer),
        text("Retry"), text("Ride without ERG")};
}

ControlsModel RideFrame::controls(bool compact) const
{
    ControlsModel out;
    out.compact = compact;
    // In the compact layout the end confirmation replaces the ride controls; the wider layout
    // shows both.
    out.rideControls = !(compact && confirmingEnd);
    const bool isPaused = paused();
    out.pause = isPaused ? RoundControlModel{QStringLiteral("play.fill"), text("Resume"), true, std::nullopt}
                         : RoundControlModel{QStringLiteral("pause.fill"), text("Pause"), false, std::nullopt};
    out.skip = RoundControlModel{QStringLiteral("forward.end.fill"), text("Skip interval"), false, std::nullopt,
                                 RideActions::skipEnabled(recorder.isFreeRide())};
    // The percentage is also the text that the spoken form is built from.
    out.intensity = QString::number(recorder.intensityPercent()) + QStringLiteral(" %");
    out.intensitySpoken = text("Intensity %1", out.intensity);

    // Takes the connection into account, so a finding about the trainer no longer disables ERG
    // once that trainer is disconnected.
    const bool unavailable = RideActions::ergUnavailable(ergUnavailable, trainerConnected);
    const bool freeRide = recorder.isFreeRide();
    // ergOn is the rider's setting and may stay on in a free ride. The button then reads "ERG
    // off", as no target is held.
    out.erg.active = ergOn && !freeRide && !unavailable;
    out.erg.caption = unavailable ? text("ERG unavailable") : out.erg.active ? text("ERG") : text("ERG off");
    out.erg.color = out.erg.active ? Theme::Color::link : Theme::Color::tertiaryText;
    out.erg.enabled = RideActions::ergEnabled(freeRide, unavailable);
    // Names what a press would do, and so follows the setting rather than the active state.
    out.erg.help = ergOn ? text("ERG off") : text("ERG on");

    // An open confirmation wins over the layout; otherwise the layout picks the round or the wide
    // button.
    out.end = confirmingEnd ? ControlsModel::End::confirmation
              : compact     ? ControlsModel::End::round
                            : ControlsModel::End::wide;
    // Filled in for each layout, though only the round form of the end button needs it.
    out.roundEnd = RoundControlModel{QStringLiteral("stop.fill"), text("End ride"), false, Theme::Color::red};
    return out;
}

WindowModel RideFrame::window(const RideKeyHints::TextWidth& footnoteWidth) const
{
    const RideWindowMetrics m = metrics();
    const bool compact = m.layout == RideWindowLayout::compact;
    WindowModel out;
    out.m = m;
    // The title is looked up as a text key, and an empty one is passed on without a lookup. The
    // UTF-8 bytes are a temporary that lives until the end of this statement, long enough for the
    // call.
    out.title = title.isEmpty() ? title : text(title.toUtf8().constData());
    out.onTop = onTop;
    out.pinSymbol = onTop ? QStringLiteral("pin.fill") : QStringLiteral("pin");
    out.pinColor = onTop ? Theme::Color::link : Theme::Color::secondaryText;
    // Shown only while ERG is on, so turning ERG off also removes the notice.
    out.notice = ergOn && controlDenied;
    out.inlineControls = !compact;
    // The open confirmation keeps the controls up after the pointer has left, so the question
    // cannot vanish unanswered.
    out.overlayControls = compact && (hovering || windowHovering || confirmingEnd);
    const std::optional<QString> hint = trainerHint();
    // The trainer hint comes before the key hints. When a measuring function is given, the key
    // hints get the width inside both side margins, and never less than 0 in a very narrow window.
    if (!compact) {
        if (hint)
            out.footnote = ColoredText{*hint, Theme::Color::yellow};
        else if (footnoteWidth)
            out.footnote = ColoredText{RideKeyHints::line(keys, std::max(0.0, width - 2 * m.side), footnoteWidth),
                                       Theme::Color::tertiaryText};
        else
            out.footnote = ColoredText{RideKeyHints::line(keys), Theme::Color::tertiaryText};
    } else {
        // The compact layout has no footnote row, so the hint moves to the chart.
        out.chartHint = hint;
    }

    // Toolbar, then the content: power and place side by side, the readouts
    // over the chart (or the notice in its room), then the controls and the
    // footnote where the window is wide enough.
    out.contentTop = m.toolbar;
    // The blocks stand side by side, so only the taller counts: an error row in the power block
    // makes the window grow only by as much as it exceeds the place block.
    const double topRow = std::max(power().height, place().height);
    // Repeats the height of the readouts and adds the chart below them.
    const double middle = (m.readout + 3) + m.chartGap + m.chartBlock();
    double content = m.top + topRow + m.gap + middle;
    // With a gap of 10 the two rows add 10 + 30 + 10 + 13 = 63.
    if (!compact)
        content += m.gap + kControlsRow + m.gap + kFootnoteRow;
    else if (out.notice)
        // The capsule floats over the content's bottom, where the notice's
        // buttons would lie: while the notice shows, the capsule gets a row of
        // its own under it, where the inline controls sit in a wider window.
        content += m.gap + kControlsRow;
    content += m.bottom;
    out.height = m.toolbar + content;
    return out;
}

StripPowerModel RideFrame::stripPower() const
{
    StripPowerModel out;
    out.battery = markOf(low(trainerBattery), BatterySlot::trainer, ergUnavailable);
    if (reading.power)
        out.figure = PowerBlock::value(recorder, reading);
    out.color = RidePower::color(state.powerNote);
    out.target = targetText(recorder.targetWatts());
    out.note = noteModel(state.powerNote, trainerName, reduceMotion);
    // The strip gives the note two lines.
    if (out.note)
        out.note->lines = 2;
    out.checkpointError = checkpointError;
    QStringList spoken{text("Power")};
    // The battery is spoken before the figure here, while the window's block names it after the
    // target.
    if (out.battery)
        spoken << out.battery->spoken;
    spoken << (out.figure ? *out.figure : text("No reading")) << out.target;
    if (out.note)
        spoken << out.note->text;
    if (out.checkpointError)
        spoken << *out.checkpointError;
    out.spoken = joined(spoken);
    return out;
}

MetricBlockModel RideFrame::cadenceBlock() const
{
    MetricBlockModel out;
    out.caption = text("Cadence");
    out.symbol = QStringLiteral("arrow.triangle.2.circlepath");
    if (reading.cadence)
        out.value = *reading.cadence;
    out.unit = QStringLiteral("rpm");
    // The note is the only sign of low cadence in this block; its colour is set either way and
    // matters only with a note.
    if (state.cadenceLow)
        out.note = text("Cadence low");
    out.noteColor = Theme::Color::yellow;
    QStringList spoken{out.caption, out.value ? QString::number(*out.value) : text("No reading"), out.unit};
    if (out.note)
        spoken << *out.note;
    out.spoken = joined(spoken);
    return out;
}

HeartBlockModel RideFrame::heartBlock() const
{
    HeartBlockModel out;
    // The value follows the reading alone; the state of the strap is passed on separately.
    if (reading.heartRate)
        out.value = *reading.heartRate;
    out.strapConnected = strapConnected;
    out.swatchOpacity = reading.heartRate ? 1 : 0.3;
    // 90 beats a minute give 1.5 pulses a second. Without a reading or with reduced motion the
    // field keeps its default.
    if (reading.heartRate && !reduceMotion)
        out.pulsesPerSecond = double(*reading.heartRate) / 60;
    // Either the missing strap or its low battery is reported, never both.
    if (!strapConnected)
        out.noStrap = text("No strap");
    else
        out.battery = markOf(low(strapBattery), BatterySlot::strap, false);
    QStringList spoken{text("Heart rate"), out.value ? QString::number(*out.value) : text("No reading"),
                       QStringLiteral("bpm")};
    if (out.noStrap)
        spoken << *out.noStrap;
    if (out.battery)
        spoken << out.battery->spoken;
    out.spoken = joined(spoken);
    return out;
}

} // namespace veltrano
