/*
 * Puts battery readings and their ages into words, and a reading's tone into colours. An age has a
 * spoken form with singulars, which spoken() uses, and a short form without them, which detail()
 * and subtitle() use. Those two differ only in their first letter, since a subtitle continues a
 * line that another text has begun. The ride displays' critical warning has its own sentences and
 * takes no age.
 */
#include "screens/BatteryText.h"

#include "base/Text.h"

namespace veltrano::BatteryText {

QString spokenAgo(const BatteryAge& age)
{
    // Exactly 1 takes the singular; 0 reads as a plural, "0 minutes ago".
    const bool one = age.count == 1;
    switch (age.unit) {
    case BatteryAge::Unit::minutes:
        return one ? text("1 minute ago") : text("%1 minutes ago", age.count);
    case BatteryAge::Unit::hours:
        return one ? text("1 hour ago") : text("%1 hours ago", age.count);
    case BatteryAge::Unit::days:
        return one ? text("1 day ago") : text("%1 days ago", age.count);
    }
    return {};
}

QString spoken(const BatteryDisplay::Spoken& spoken)
{
    using Kind = BatteryDisplay::Spoken::Kind;
    const int n = spoken.percent;
    // Only readAgo and lastKnown say the age. The default keeps those two from reading an empty
    // optional, and for the other kinds it goes unused.
    const BatteryAge age = spoken.age.value_or(BatteryAge());
    switch (spoken.kind) {
    case Kind::level:
        return text("battery %1 percent", n);
    case Kind::low:
        return text("battery %1 percent, low", n);
    case Kind::criticallyLow:
        return text("battery %1 percent, critically low", n);
    case Kind::charging:
        return text("battery %1 percent, charging", n);
    case Kind::readAgo:
        return text("battery %1 percent, read %2", n, spokenAgo(age));
    case Kind::lastKnown:
        return text("last battery %1 percent, %2", n, spokenAgo(age));
    }
    return {};
}

QString ago(const BatteryAge& age)
{
    switch (age.unit) {
    case BatteryAge::Unit::minutes:
        return text("%1 min ago", age.count);
    case BatteryAge::Unit::hours:
        return text("%1 h ago", age.count);
    case BatteryAge::Unit::days:
        return text("%1 d ago", age.count);
    }
    return {};
}

QString detail(const BatteryDisplay::Detail& detail)
{
    switch (detail.kind) {
    case BatteryDisplay::Detail::Kind::batteryRead:
        return text("Battery read %1", ago(detail.age));
    case BatteryDisplay::Detail::Kind::lastRead:
        return text("Last read %1", ago(detail.age));
    }
    return {};
}

QString subtitle(const BatteryDisplay::Detail& detail)
{
    switch (detail.kind) {
    case BatteryDisplay::Detail::Kind::batteryRead:
        return text("battery read %1", ago(detail.age));
    case BatteryDisplay::Detail::Kind::lastRead:
        return text("last read %1", ago(detail.age));
    }
    return {};
}

QString stripSpoken(BatterySlot slot, bool powerMeter, int percent)
{
    // The strap is settled first, so powerMeter matters only for the other slot, where it chooses
    // between "Power meter" and "Trainer".
    if (slot == BatterySlot::strap)
        return text("Strap battery %1 percent, critically low.", percent);
    if (powerMeter)
        return text("Power meter battery %1 percent, critically low.", percent);
    return text("Trainer battery %1 percent, critically low.", percent);
}

} // namespace veltrano::BatteryText

namespace veltrano::BatteryLook {

ToneColors colors(BatteryDisplay::Tone tone)
{
    using C = Theme::Color;
    switch (tone) {
    case BatteryDisplay::Tone::charging:
        // Only the glyph turns green; the level keeps the secondary colour, so charging never
        // looks like a warning.
        return {C::green, C::secondaryText, std::nullopt};
    case BatteryDisplay::Tone::danger:
        return {C::danger, C::danger, C::danger};
    case BatteryDisplay::Tone::warning:
        return {C::orange, C::orange, C::orange};
    // Quiet shares the return after the switch, which also serves as the neutral look for any tone
    // without a case.
    case BatteryDisplay::Tone::quiet:
        break;
    }
    return {C::secondaryText, C::secondaryText, C::secondaryText};
}

} // namespace veltrano::BatteryLook
