#pragma once

// The Bluetooth Low Energy vocabulary of the app and the decoders of the values
// the sensors send. Everything here is pure: raw characteristic values in,
// readings out. Values come from any device in radio range, so every parser
// treats its input as hostile: a short or malformed value gives nothing (never a
// partial reading), extra bytes are ignored, and no read leaves the buffer.

#include <QByteArray>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace veltrano {

// 16-bit assigned numbers of the services and characteristics the app uses.
namespace GATT {
inline constexpr uint16_t fitnessMachineService = 0x1826;
inline constexpr uint16_t indoorBikeData = 0x2AD2;
inline constexpr uint16_t fitnessMachineControlPoint = 0x2AD9;
inline constexpr uint16_t cyclingPowerService = 0x1818;
inline constexpr uint16_t cyclingPowerMeasurement = 0x2A63;
inline constexpr uint16_t heartRateService = 0x180D;
inline constexpr uint16_t heartRateMeasurement = 0x2A37;
inline constexpr uint16_t fitnessMachineFeature = 0x2ACC;
inline constexpr uint16_t supportedPowerRange = 0x2AD8;
inline constexpr uint16_t batteryService = 0x180F;
inline constexpr uint16_t batteryLevel = 0x2A19;
inline constexpr uint16_t batteryLevelStatus = 0x2BED;

// The services a scan filters on.
inline constexpr std::array<uint16_t, 3> scanServices{fitnessMachineService, cyclingPowerService, heartRateService};
// The services discovered on a connected peripheral: the scanned ones, then battery.
inline constexpr std::array<uint16_t, 4> connectedServices{fitnessMachineService, cyclingPowerService,
                                                           heartRateService, batteryService};

// The four upper-case hexadecimal digits a 16-bit number is written as ("2AD2").
QString uuidText(uint16_t number);
} // namespace GATT

// A little-endian cursor over one characteristic value.
struct ByteReader {
    QByteArray bytes;
    int index = 0;

    explicit ByteReader(QByteArray value) : bytes(std::move(value)) {}

    // The next `count` bytes (0 to 4) as an unsigned little-endian number; nothing,
    // with the cursor left in place, when fewer bytes remain.
    std::optional<uint32_t> uint(int count);
    // Advances past `count` bytes; false, with the cursor left in place, when fewer remain.
    bool skip(int count);
    // The next 16 bits as a two's-complement number.
    std::optional<int> int16();

    bool operator==(const ByteReader&) const = default;
};

struct FitnessMachineFeature {
    uint32_t targetSettings = 0; // the Target Setting Features word

    bool resistanceTargetSupported() const { return (targetSettings & (1u << 2)) != 0; }
    bool powerTargetSupported() const { return (targetSettings & (1u << 3)) != 0; }

    static std::optional<FitnessMachineFeature> parse(const QByteArray& value);

    bool operator==(const FitnessMachineFeature&) const = default;
};

struct SupportedPowerRange {
    int minW = 0;
    int maxW = 0; // never below minW

    int clamp(int watts) const;

    static std::optional<SupportedPowerRange> parse(const QByteArray& value);

    bool operator==(const SupportedPowerRange&) const = default;
};

struct IndoorBikeData {
    std::optional<double> speedKmh;
    std::optional<double> averageSpeedKmh;
    std::optional<double> cadenceRPM;
    std::optional<double> averageCadenceRPM;
    std::optional<int> distanceM;
    std::optional<int> resistanceLevel;
    std::optional<int> powerW;
    std::optional<int> averagePowerW;
    std::optional<int> totalEnergyKcal;
    std::optional<int> heartRate;
    std::optional<double> met;
    std::optional<int> elapsedSeconds;
    std::optional<int> remainingSeconds;

    static std::optional<IndoorBikeData> parse(const QByteArray& value);

    bool operator==(const IndoorBikeData&) const = default;
};

struct CrankRevolutions {
    uint16_t cumulative = 0;    // cumulative crank revolutions, wrapping
    uint16_t lastEventTime = 0; // in 1/1024 s, wrapping

    // Revolutions per minute between two measurements; nothing when no new crank
    // event happened in between. Both counters may have wrapped once.
    static std::optional<double> cadence(const CrankRevolutions& from, const CrankRevolutions& to);

    bool operator==(const CrankRevolutions&) const = default;
};

struct CyclingPowerMeasurement {
    int powerW = 0;
    std::optional<CrankRevolutions> crank;

    static std::optional<CyclingPowerMeasurement> parse(const QByteArray& value);

    bool operator==(const CyclingPowerMeasurement&) const = default;
};

namespace HeartRateMeasurement {
// Beats per minute, or nothing for a malformed value.
std::optional<int> parse(const QByteArray& value);
} // namespace HeartRateMeasurement

enum class SensorClass { trainer, heartRate };

QString rawValue(SensorClass sensorClass); // "trainer", "heartRate"

// What an advertising peripheral is to the app, from its service texts ("1826",
// "180d", ...): a trainer (which wins over a heart-rate service), a heart-rate
// strap, or nothing to care about.
std::optional<SensorClass> classify(const QSet<QString>& services, bool seenAsTrainer);

namespace ScanPolicy {
bool shouldScan(bool browsing, bool trainerRemembered, bool trainerConnected, bool strapRemembered,
                bool strapConnected);
} // namespace ScanPolicy

} // namespace veltrano
