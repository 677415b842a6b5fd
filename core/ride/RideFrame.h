#pragma once

// Everything one render of a ride display reads, gathered once: the recorder
// and the strip state of this second, the sensor reading and the ride's
// averages, the rider's FTP and zones, the checkpoint error, ERG, the trainer
// and strap links, names, flags and batteries, the ride keys, the ride view,
// the on-top flag, the pointer and the window's width. From it, one model per
// block: what each block shows, in which size and colour, and what a screen
// reader says for it. Pure; the views only paint the models.

#include "ble/Battery.h"
#include "ride/RideKeyHints.h"
#include "ride/RideRecorder.h"
#include "ride/RideText.h"
#include "ride/RideView.h"
#include "ride/RideWindowMetrics.h"
#include "ride/SensorReading.h"
#include "ride/Stats.h"
#include "ride/StripState.h"
#include "screens/RideChart.h"
#include "screens/Theme.h"
#include "workout/Zones.h"

#include <QString>

#include <optional>

namespace veltrano {

// A text and the colour it is painted in.
struct ColoredText {
    QString text;
    Theme::Color color = Theme::Color::primaryText;
    bool operator==(const ColoredText&) const = default;
};

// A battery to mark as critically low, and how a screen reader names it.
struct CriticalBattery {
    BatteryDisplay display;
    BatterySlot slot = BatterySlot::trainer;
    bool powerMeter = false;
    QString spoken;
    bool operator==(const CriticalBattery&) const = default;
};

// The note under a power figure, with its symbol; the symbol pulses while the
// trainer reconnects (unless motion is reduced).
struct PowerNoteModel {
    QString text;
    QString symbol;
    bool pulsing = false;
    int lines = 1; // at most; the strip's note wraps to a second line
    bool operator==(const PowerNoteModel&) const = default;
};

namespace PowerBlock {
// The power figure: "—" without a reading; the reading itself while paused;
// otherwise the last three seconds' average rounded, or the reading without one.
QString value(const RideRecorder& recorder, const SensorReading& reading);
} // namespace PowerBlock

// The ride window's power block.
struct PowerBlockModel {
    std::optional<QString> figure; // none: the red "no reading" bar
    Theme::Color color = Theme::Color::primaryText;
    QString target;                // "W" or "/ 250 W"
    double figureSize = 56;
    double targetSize = 20;
    std::optional<CriticalBattery> battery;
    std::optional<PowerNoteModel> note;
    std::optional<QString> checkpointError;
    QString spoken;
    double height = 0;
    bool operator==(const PowerBlockModel&) const = default;
};

// The ride window's place block.
struct PlaceBlockModel {
    std::optional<QString> intensityChip;
    QString caption;
    std::optional<QString> captionSymbol;
    Theme::Color captionColor = Theme::Color::tertiaryText;
    std::optional<QString> timeLeft;
    Theme::Color timeColor = Theme::Color::primaryText;
    double timeSize = 40;
    QString nextLine;
    QString spoken;
    double height = 0;
    bool operator==(const PlaceBlockModel&) const = default;
};

// One readout tile of the ride window: cadence or heart rate.
struct ReadoutModel {
    QString symbol;
    Theme::Color tint = Theme::Color::cyan;
    Theme::Color line = Theme::Color::cadenceLine;
    std::optional<qint64> value;
    QString unit;
    bool missing = false;
    double size = 17;
    std::optional<HRZone> chip;
    std::optional<QString> hint;
    Theme::Color hintColor = Theme::Color::tertiaryText;
    std::optional<CriticalBattery> battery;
    QString spoken;
    bool operator==(const ReadoutModel&) const = default;
};

struct ReadoutsModel {
    ReadoutModel cadence;
    ReadoutModel heartRate;
    double height = 0;
    bool operator==(const ReadoutsModel&) const = default;
};

// The ride window's workout chart with its clock row.
struct ChartBlockModel {
    RideChart chart;
    double chartHeight = 0;
    double foot = 11;
    QString elapsed;                 // "12:05 elapsed"
    std::optional<ColoredText> end;  // the trainer hint in yellow, or "… to go"
    QString spoken;
    double height = 0;
    bool operator==(const ChartBlockModel&) const = default;
};

// The strip's middle block: title and time left, the profile, and the footer.
struct IntervalBlockModel {
    QString title;
    Theme::Color titleColor = Theme::Color::primaryText;
    std::optional<QString> timeLeft;
    Theme::Color timeColor = Theme::Color::primaryText;
    RideChart chart;
    QString elapsed;
    std::optional<QString> intensityTag;
    std::optional<ColoredText> hint;
    bool hintIsTrainer = false; // the trainer line, in regular weight
    QString spoken;
    bool operator==(const IntervalBlockModel&) const = default;
};

// Shown in place of the chart or the interval block while ERG is wanted and
// another program holds the trainer.
struct ControlNoticeModel {
    QString message;
    QString retry;
    QString rideWithoutErg;
    bool operator==(const ControlNoticeModel&) const = default;
};

// A round icon button of the ride controls.
struct RoundControlModel {
    QString symbol;
    QString label;
    bool filled = false;
    std::optional<Theme::Color> tint;
    bool enabled = true;
    bool operator==(const RoundControlModel&) const = default;
};

// The ride window's button row.
struct ControlsModel {
    enum class End { wide, round, confirmation };

    bool compact = false;
    bool rideControls = true; // left out in the compact capsule while confirming
    RoundControlModel pause;
    RoundControlModel skip;
    QString intensity;        // "100 %"
    QString intensitySpoken;  // "Intensity 100 %"
    struct Erg {
        QString caption;
        Theme::Color color = Theme::Color::tertiaryText;
        bool active = false; // selected
        bool enabled = true;
        QString help;
        bool operator==(const Erg&) const = default;
    } erg;
    End end = End::wide;
    RoundControlModel roundEnd;
    bool operator==(const ControlsModel&) const = default;
};

// The ride window as a whole.
struct WindowModel {
    RideWindowMetrics m;
    QString title;
    bool onTop = false;
    QString pinSymbol;
    Theme::Color pinColor = Theme::Color::secondaryText;
    bool notice = false;          // the control notice in the chart's place
    bool inlineControls = true;
    bool overlayControls = false;
    std::optional<ColoredText> footnote;
    std::optional<QString> chartHint; // the trainer hint inside the chart block (compact)
    double contentTop = 0;        // below the toolbar
    double height = 0;            // toolbar included
    bool operator==(const WindowModel&) const = default;
};

// The strip's power block.
struct StripPowerModel {
    std::optional<CriticalBattery> battery;
    std::optional<QString> figure; // none: the red bar
    Theme::Color color = Theme::Color::primaryText;
    QString target;
    std::optional<PowerNoteModel> note;
    std::optional<QString> checkpointError;
    QString spoken;
    bool operator==(const StripPowerModel&) const = default;
};

// The strip's cadence block.
struct MetricBlockModel {
    QString caption;
    QString symbol;
    std::optional<qint64> value;
    QString unit;
    std::optional<QString> note;
    Theme::Color noteColor = Theme::Color::yellow;
    QString spoken;
    bool operator==(const MetricBlockModel&) const = default;
};

// The strip's heart-rate block.
struct HeartBlockModel {
    std::optional<qint64> value;
    bool strapConnected = false;
    double swatchOpacity = 1;
    std::optional<double> pulsesPerSecond; // none: a still heart
    std::optional<QString> noStrap;
    std::optional<CriticalBattery> battery;
    QString spoken;
    bool operator==(const HeartBlockModel&) const = default;
};

// A figure of the mini strip.
struct CompactMetricModel {
    QString symbol;
    QString label;
    QString value; // "—" without one
    QString unit;
    Theme::Color tint = Theme::Color::primaryText;
    bool operator==(const CompactMetricModel&) const = default;

    static CompactMetricModel make(QString symbol, QString label, std::optional<qint64> value, QString unit,
                                   Theme::Color tint)
    {
        return CompactMetricModel{std::move(symbol), std::move(label),
                                  value ? QString::number(*value) : QStringLiteral("—"), std::move(unit), tint};
    }
};

struct RideFrame {
    RideFrame(RideRecorder recorder, StripState state)
        : recorder(std::move(recorder))
        , state(std::move(state))
    {
    }

    // --- what one render reads ---
    RideRecorder recorder;
    StripState state;
    SensorReading reading;
    SampleSummary averages;
    QString title;
    std::optional<qint64> ftp;
    std::optional<HRZones> hrZones;
    std::optional<QString> checkpointError;
    bool ergOn = true;
    bool trainerConnected = false;
    bool strapConnected = false;
    std::optional<QString> trainerName;
    bool trainerNotFound = false;
    bool controlDenied = false;
    bool ergUnavailable = false;
    std::optional<BatteryDisplay> trainerBattery;
    std::optional<BatteryDisplay> strapBattery;
    RideKeys keys;
    RideView view = RideView::window;
    bool onTop = false;
    bool windowHovering = false; // the pointer is over the main window
    bool hovering = false;       // the pointer is over the ride window's view
    bool confirmingEnd = false;
    bool reduceMotion = false;
    double width = 520;

    // --- derived ---
    RideWindowMetrics metrics() const { return RideWindowMetrics::forWidth(width); }
    bool paused() const { return recorder.state().isPaused(); }
    // "Not finding your trainer? …" while the trainer is neither connected nor found.
    std::optional<QString> trainerHint() const;
    // A battery display to mark: present, critically low and live.
    static std::optional<BatteryDisplay> low(const std::optional<BatteryDisplay>& display);

    PowerBlockModel power() const;
    PlaceBlockModel place() const;
    ReadoutsModel readouts() const;
    ChartBlockModel chartBlock(std::optional<QString> hint) const;
    IntervalBlockModel intervalBlock() const;
    ControlNoticeModel notice() const;
    ControlsModel controls(bool compact) const;
    // `footnoteWidth` measures in the footnote's font: the key hints keep the
    // items that fit the content's width. Without it they stand in full.
    WindowModel window(const RideKeyHints::TextWidth& footnoteWidth = {}) const;

    StripPowerModel stripPower() const;
    MetricBlockModel cadenceBlock() const;
    HeartBlockModel heartBlock() const;

    // The live chart of the ride with the look's sizes.
    RideChart liveChart(bool showHeartRate, double gap, double radius, double pad, double lineWidth) const;
};

} // namespace veltrano
