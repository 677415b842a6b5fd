/*
 * Decodes battery values, keeps the latest reading of a device, and derives from it what is shown,
 * spoken and nudged. BatteryTracker is fed by the connection: remember() names the device, found()
 * records how values arrive, read() stores a level, and disconnected() drops what belonged to that
 * connection. Time is passed in as `now`, so display() and nudges() work out the record's age at
 * each call. BatteryNudge then picks at most one device to nudge about.
 */
#include "ble/Battery.h"

#include "base/JsonCodec.h"

#include <algorithm>
#include <cmath>

namespace veltrano {

// ---- parsers

std::optional<int> BatteryLevel::parse(const QByteArray& value)
{
    if (value.isEmpty())
        return std::nullopt;
    // The bytes are chars, which may be signed; the cast makes 0xFF read as 255, which the range
    // check rejects, and not as -1, which would pass it.
    const int percent = uint8_t(value[0]);
    if (percent > 100)
        return std::nullopt;
    return percent;
}

std::optional<BatteryLevelStatus> BatteryLevelStatus::parse(const QByteArray& value)
{
    // Byte 0 holds flags; the power-state word follows.
    if (value.size() < 3)
        return std::nullopt;
    // The word is little-endian: bytes 00 21 00 give 0x0021, whose masked bits are 0x20, so the
    // result is charging.
    const unsigned powerState = unsigned(uint8_t(value[1])) | (unsigned(uint8_t(value[2])) << 8);
    // Bits 5-6 are the charge state; 01 means charging.
    return BatteryLevelStatus{(powerState & 0x60) == 0x20};
}

BatteryTier batteryTier(int percent)
{
    if (percent <= BatteryTiers::criticalAtMost)
        return BatteryTier::critical;
    if (percent <= BatteryTiers::lowAtMost)
        return BatteryTier::low;
    if (percent <= BatteryTiers::midAtMost)
        return BatteryTier::mid;
    return BatteryTier::full;
}

QString rawValue(BatterySlot slot)
{
    switch (slot) {
    case BatterySlot::trainer:
        return QStringLiteral("trainer");
    case BatterySlot::strap:
        return QStringLiteral("strap");
    }
    return {};
}

// ---- record

QByteArray BatteryRecord::toJson() const
{
    json::Writer writer;
    writer.set(QStringLiteral("deviceID"), deviceID)
        .set(QStringLiteral("percent"), percent)
        .setDate(QStringLiteral("readAt"), readAt)
        .set(QStringLiteral("nudgeDismissed"), nudgeDismissed);
    return json::compact(writer.object());
}

Result<BatteryRecord, QString> BatteryRecord::fromJson(const QByteArray& bytes)
{
    return json::decode(bytes, [](const QJsonValue& root) {
        const json::Reader reader(root);
        BatteryRecord record;
        record.deviceID = reader.string(QStringLiteral("deviceID"));
        // The range is checked on the 64-bit value, before narrowing, so an oversized number in
        // the file cannot wrap into 0 to 100.
        const qint64 percent = reader.integer(QStringLiteral("percent"));
        if (percent < 0 || percent > 100)
            json::failDecoding(QStringLiteral("%1: percent out of range").arg(reader.childPath(QStringLiteral("percent"))));
        record.percent = int(percent);
        record.readAt = reader.date(QStringLiteral("readAt"));
        record.nudgeDismissed = reader.boolean(QStringLiteral("nudgeDismissed"));
        return record;
    });
}

// ---- age and display

BatteryAge::BatteryAge(double seconds)
{
    const double wholeMinutes = std::trunc(seconds / 60.0);
    // Ages come from clock differences; keep absurd ones inside an int.
    const int minutes = int(std::clamp(wholeMinutes, -1.0e9, 1.0e9));
    // Units are whole and rounded down: 59 minutes stays minutes, 90 gives 1 hour, 2,880 gives 2
    // days. Ages under a minute, and negative ones, count as 1 minute.
    if (minutes < 60) {
        count = std::max(minutes, 1);
        unit = Unit::minutes;
    } else if (minutes < 1440) {
        count = minutes / 60;
        unit = Unit::hours;
    } else {
        count = minutes / 1440;
        unit = Unit::days;
    }
}

QString BatteryDisplay::text() const
{
    return QString::number(percent) + QLatin1Char('%');
}

QString BatteryDisplay::glyph() const
{
    if (charging)
        return QStringLiteral("battery.100percent.bolt");
    if (percent <= 10)
        return QStringLiteral("battery.0percent");
    if (percent <= 35)
        return QStringLiteral("battery.25percent");
    if (percent <= 50)
        return QStringLiteral("battery.50percent");
    if (percent <= 75)
        return QStringLiteral("battery.75percent");
    return QStringLiteral("battery.100percent");
}

// Danger applies whatever the freshness, but a merely low level warns only while live; a stale or
// last known one stays quiet.
BatteryDisplay::Tone BatteryDisplay::tone() const
{
    if (charging)
        return Tone::charging;
    if (percent <= BatteryTiers::criticalAtMost)
        return Tone::danger;
    if (percent <= BatteryTiers::lowAtMost && freshness.kind() == Freshness::Kind::live)
        return Tone::warning;
    return Tone::quiet;
}

bool BatteryDisplay::showsLowWord() const
{
    return percent <= BatteryTiers::lowAtMost && !charging;
}

bool BatteryDisplay::isCritical() const
{
    // A stale reading can still be critical; a last known one can't, because display() builds it
    // for a device that isn't connected.
    return percent <= BatteryTiers::criticalAtMost && !charging && freshness.kind() != Freshness::Kind::lastKnown;
}

std::optional<BatteryDisplay::Detail> BatteryDisplay::detail() const
{
    switch (freshness.kind()) {
    case Freshness::Kind::stale:
        return Detail{Detail::Kind::batteryRead, *freshness.age()};
    case Freshness::Kind::lastKnown:
        return Detail{Detail::Kind::lastRead, *freshness.age()};
    case Freshness::Kind::live:
        break;
    }
    return std::nullopt;
}

BatteryDisplay::Spoken BatteryDisplay::spoken() const
{
    using K = Spoken::Kind;
    // Freshness is settled first, so an old reading is spoken with its age even when it is low or
    // the device is charging.
    switch (freshness.kind()) {
    case Freshness::Kind::stale:
        return {K::readAgo, percent, freshness.age()};
    case Freshness::Kind::lastKnown:
        return {K::lastKnown, percent, freshness.age()};
    case Freshness::Kind::live:
        break;
    }
    if (charging)
        return {K::charging, percent, std::nullopt};
    if (percent <= BatteryTiers::criticalAtMost)
        return {K::criticallyLow, percent, std::nullopt};
    if (percent <= BatteryTiers::lowAtMost)
        return {K::low, percent, std::nullopt};
    return {K::level, percent, std::nullopt};
}

// ---- tracker

BatteryTracker::BatteryTracker(const std::optional<QString>& deviceID, const std::optional<BatteryRecord>& saved,
                               Instant now)
    : m_deviceID(deviceID)
{
    // A saved record is taken over only for the same device and only up to forgetAfter old;
    // otherwise the tracker starts without a reading.
    if (deviceID && saved && saved->deviceID == *deviceID && now - saved->readAt <= forgetAfter)
        m_record = saved;
}

void BatteryTracker::remember(const QString& deviceID)
{
    if (m_deviceID == deviceID)
        return;
    *this = BatteryTracker();
    m_deviceID = deviceID;
}

void BatteryTracker::found(bool notifies, Instant now)
{
    m_delivery = notifies ? Delivery::notify : Delivery::poll;
    m_requestedAt = now;
}

void BatteryTracker::read(int percent, Instant now)
{
    // A record needs a device id, so without one the reading is dropped. A level outside 0 to 100
    // is dropped too, and the previous record stays.
    if (!m_deviceID || percent < 0 || percent > 100)
        return;
    // A dismissal holds only while the level stays low.
    const bool dismissed = m_record && m_record->nudgeDismissed && percent <= BatteryTiers::lowAtMost;
    m_record = BatteryRecord{*m_deviceID, percent, now, dismissed};
    m_readThisConnection = true;
}

void BatteryTracker::setCharging(bool charging)
{
    m_charging = charging;
}

// The record is kept, so display() can go on showing it as last known. With m_readThisConnection
// cleared, a notifying device needs a new reading before it counts as notified again.
void BatteryTracker::disconnected()
{
    m_delivery.reset();
    m_requestedAt.reset();
    m_readThisConnection = false;
    m_charging = false;
}

// found() sets the first reference time; the caller has to report each later request through
// pollRequested(), or the poll stays due.
bool BatteryTracker::pollDue(Instant now) const
{
    return m_delivery == Delivery::poll && m_requestedAt && now - *m_requestedAt >= pollEvery;
}

void BatteryTracker::pollRequested(Instant now)
{
    m_requestedAt = now;
}

void BatteryTracker::dismissNudge()
{
    if (m_record)
        m_record->nudgeDismissed = true;
}

std::optional<BatteryDisplay> BatteryTracker::display(bool connected, Instant now) const
{
    if (!m_record)
        return std::nullopt;
    const double age = std::max(now - m_record->readAt, 0.0);
    if (age > forgetAfter)
        return std::nullopt;
    if (!connected)
        return BatteryDisplay{m_record->percent, false, BatteryDisplay::Freshness::lastKnown(BatteryAge(age))};
    // After one reading in this connection, a notifying device counts as live however old that
    // reading gets, up to forgetAfter. A polled device, or one whose record predates the
    // connection, turns stale once its age reaches staleAfter.
    const bool notified = m_delivery == Delivery::notify && m_readThisConnection;
    const auto freshness = !notified && age >= staleAfter ? BatteryDisplay::Freshness::stale(BatteryAge(age))
                                                          : BatteryDisplay::Freshness::live();
    return BatteryDisplay{m_record->percent, m_charging, freshness};
}

bool BatteryTracker::nudges(bool connected, Instant now) const
{
    return m_record && !m_record->nudgeDismissed && now - m_record->readAt <= forgetAfter && connected
        && m_record->percent <= BatteryTiers::criticalAtMost && !m_charging;
}

std::optional<BatterySlot> BatteryNudge::slot(const BatteryTracker& trainer, bool trainerConnected,
                                              const BatteryTracker& strap, bool strapConnected, bool riding,
                                              Instant now)
{
    // A ride holds back both nudges. When both devices qualify the trainer wins, so the strap's
    // turn comes once the trainer no longer nudges.
    if (riding)
        return std::nullopt;
    if (trainer.nudges(trainerConnected, now))
        return BatterySlot::trainer;
    if (strap.nudges(strapConnected, now))
        return BatterySlot::strap;
    return std::nullopt;
}

} // namespace veltrano
