/*
 * Builds the short texts of the ride displays from values that the strip state has already worked
 * out. Title, next step and next target each test which alternative they were given and fill a
 * catalogue pattern, while the paused hint reuses the title of the current place and adds the way
 * to resume. The power functions map a note's kind to a text with a symbol, and separately to a
 * colour, so a new kind has to be handled in both switches.
 */
#include "ride/RideText.h"

#include "base/Text.h"

#include <QLocale>

namespace veltrano {

namespace {

// A segment name through the catalogue, with itself as the text when the
// catalogue does not hold it.
QString lookedUp(const QString& name)
{
    // An empty name skips the catalogue and stays empty.
    if (name.isEmpty())
        return name;
    return text(name.toUtf8().constData());
}

} // namespace

namespace RideText {

QString title(const StripTitle& title)
{
    if (const auto* c = title.as<StripTitle::Changing>())
        return text("%1 in %2", lookedUp(c->next), c->clock);
    if (const auto* s = title.as<StripTitle::Segment>()) {
        // The counter needs both numbers and at least two repetitions: 3 of 5 gives "Work 3 of 5",
        // while 1 of 1 gives just "Work".
        if (s->rep && s->of && *s->of >= 2)
            return text("%1 %2 of %3", lookedUp(s->name), *s->rep, *s->of);
        return lookedUp(s->name);
    }
    if (const auto* r = title.as<StripTitle::Recovery>())
        return text("%1 · %2 of %3 done", lookedUp(r->name), r->done, r->of);
    if (title.is<StripTitle::Paused>())
        return text("Paused");
    // Any title that is none of the four alternatives tested above ends up here.
    return text("Free ride");
}

std::optional<QString> next(const std::optional<RideNext>& next)
{
    if (!next)
        return std::nullopt;
    if (const auto* n = next->as<RideNext::Next>()) {
        if (n->clock && n->watts)
            return text("Next: %1 at %2 W", *n->clock, *n->watts);
        if (n->clock)
            return text("Next: %1", *n->clock);
        if (n->watts)
            return text("Next: %1 W", *n->watts);
        return std::nullopt;
    }
    // Whatever is not a Next is taken to be a Then without a test, so a third alternative in
    // RideNext would need its own branch before this line.
    const auto& then = *next->as<RideNext::Then>();
    // The name stands in mid-sentence, so it is lower-cased by the rules of the default locale,
    // after the lookup. "Work" with the clock 5:00 becomes "work 5:00", and the target is added
    // last.
    QString phrase = QLocale().toLower(lookedUp(then.name));
    if (then.clock)
        phrase += QLatin1Char(' ') + *then.clock;
    if (then.watts)
        return text("Then %1 at %2 W", phrase, *then.watts);
    return text("Then %1", phrase);
}

std::optional<QString> nextTarget(const std::optional<RideNext>& next)
{
    if (!next)
        return std::nullopt;
    const auto* n = next->as<RideNext::Next>();
    if (!n || !n->watts)
        return std::nullopt;
    return text("Next %1 W", *n->watts);
}

QString pausedHint(const StripState& state, const RideState& rideState, const RideKeys& keys)
{
    // The place, not the state's title: that reads "Paused" now.
    const QString place = title(state.place);
    // An automatic pause is answered before the keys are looked at, so the hint is the same
    // whether or not a pause key is bound.
    if (rideState.isPaused(PauseReason::automatic))
        return text("%1 · pedal to resume", place);
    const auto bindings = keys.expected();
    const auto pause = bindings.find(HotkeyAction::pause);
    if (pause == bindings.end())
        return place;
    // A key the desktop chose is named in its own words.
    const auto worded = keys.triggers.find(HotkeyAction::pause);
    if (worded != keys.triggers.end() && !worded->second.isEmpty())
        return text("%1 · %2 to resume", place, worded->second);
    // Only the modifiers come from the binding; the word Space is part of the pattern.
    return text("%1 · %2Space to resume", place, symbols(pause->second));
}

} // namespace RideText

namespace RidePower {

std::optional<Note> note(const PowerNote& note, const std::optional<QString>& trainer)
{
    switch (note.kind()) {
    case PowerNote::Kind::none:
        return std::nullopt;
    case PowerNote::Kind::onTarget:
        return Note{text("On target"), QStringLiteral("checkmark.circle.fill")};
    case PowerNote::Kind::paused:
        return Note{text("Paused"), QStringLiteral("pause.circle.fill")};
    case PowerNote::Kind::reconnecting:
        return Note{text("Reconnecting %1…", trainer ? *trainer : text("trainer")),
                    QStringLiteral("antenna.radiowaves.left.and.right")};
    case PowerNote::Kind::targetRefused:
        return Note{text("Trainer can't hold this target"), QStringLiteral("exclamationmark.triangle.fill")};
    case PowerNote::Kind::gap: {
        // Shown as it stands: a signed number with its unit, made by the strip state.
        const QString gap = note.gapText().value_or(QString());
        // The sign in the text picks the arrow: "+12 W" points up, and a text without a leading
        // plus, even an empty one, points down.
        return Note{gap, gap.startsWith(QLatin1Char('+')) ? QStringLiteral("arrow.up.circle.fill")
                                                          : QStringLiteral("arrow.down.circle.fill")};
    }
    }
    return std::nullopt;
}

Theme::Color color(const PowerNote& note)
{
    switch (note.kind()) {
    case PowerNote::Kind::none:
        return Theme::Color::primaryText;
    case PowerNote::Kind::onTarget:
        return Theme::Color::green;
    case PowerNote::Kind::paused:
        return Theme::Color::secondaryText;
    case PowerNote::Kind::reconnecting:
        return Theme::Color::red;
    case PowerNote::Kind::gap:
    case PowerNote::Kind::targetRefused:
        return Theme::Color::yellow;
    }
    return Theme::Color::primaryText;
}

} // namespace RidePower

} // namespace veltrano
