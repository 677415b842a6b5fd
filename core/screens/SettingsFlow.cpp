/*
 * Holds the decisions and texts behind settings, the rider's mark and account deletion, as
 * functions without state of their own. Profile texts are first cleaned, so blank ones count as
 * absent, and then reduced to letters, from the name if possible and otherwise from the e-mail.
 * The deletion texts are built in steps: the optional unsent-rides paragraph joins the fixed one,
 * and body merges them. A failure's detail depends on the error's kind and, for server errors, on
 * its status.
 */
#include "screens/SettingsFlow.h"

#include "base/Text.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <utility>

namespace veltrano {

QString rawValue(SettingsFocus)
{
    return QStringLiteral("top");
}

std::optional<SettingsFocus> settingsFocusFromRawValue(const QString& text)
{
    // The match is exact, letter case included, and accepts just what rawValue writes.
    if (text == QLatin1String("top"))
        return SettingsFocus::top;
    return std::nullopt;
}

bool SettingsNavigation::canOpen(Place place, bool signedIn)
{
    if (!signedIn)
        return false;
    switch (place) {
    case Place::today:
    case Place::chooseRide:
    case Place::devices:
    case Place::done:
    case Place::resume:
        return true;
    case Place::loading:
    case Place::welcome:
    case Place::signIn:
    case Place::riding:
    case Place::settings:
        return false;
    }
    return false;
}

std::optional<Place> placeFromRawValue(const QString& text)
{
    // Searching by rawValue keeps a single table of names, so reading and writing cannot drift
    // apart.
    for (const Place place : kAllPlaces) {
        if (rawValue(place) == text)
            return place;
    }
    return std::nullopt;
}

namespace {

// The first user-perceived character of a non-empty text, combining marks included.
QString firstGrapheme(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    // Falls back to one code unit when the finder reports no boundary, which also leaves an empty
    // text empty.
    return end > 0 ? text.left(end) : text.left(1);
}

char32_t firstCodePoint(const QString& text)
{
    // Decoded to UCS-4 because a letter outside the basic plane takes two QChars, and half a pair
    // would not test as a letter.
    return text.isEmpty() ? 0 : text.toUcs4().value(0);
}

QStringList words(const QString& text)
{
    QStringList out;
    QString word;
    for (const QChar c : text) {
        if (c.isSpace()) {
            // Runs of white space add no empty words, and the exchange leaves the buffer empty for
            // the next one.
            if (!word.isEmpty())
                out.append(std::exchange(word, QString()));
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        out.append(word);
    return out;
}

} // namespace

std::optional<QString> ProfileMark::cleaned(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool ProfileMark::isApplePrivateRelay(const QString& email)
{
    // Empty pieces are dropped, so a text of at signs alone leaves no last piece to read and is no
    // relay.
    const QStringList pieces = email.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return false;
    // The whole last piece must match, so a subdomain of the relay does not count.
    return pieces.last().toLower() == QLatin1String(kApplePrivateRelayDomain);
}

std::optional<QString> ProfileMark::initials(const QString& name)
{
    QStringList found;
    for (const QString& word : words(name)) {
        const QString first = firstGrapheme(word);
        // The test reads the base character while the whole grapheme is kept, so an accent stays
        // on its letter. "Anna (Bo) Vries" finds A and V, as the middle word begins with a
        // bracket.
        if (QChar::isLetter(firstCodePoint(first)))
            found.append(first.toUpper());
    }
    if (found.isEmpty())
        return std::nullopt;
    if (found.size() == 1)
        return found.first();
    // Middle words are skipped: "Anna Maria Vries" gives "AV".
    return found.first() + found.last();
}

std::optional<QString> ProfileMark::avatarLetters(const std::optional<QString>& name,
                                                  const std::optional<QString>& email)
{
    if (const auto trimmedName = cleaned(name)) {
        // A name without a usable word, such as "123", falls through to the e-mail instead of
        // ending the search.
        if (const auto letters = initials(*trimmedName))
            return letters;
    }
    const auto trimmed = cleaned(email);
    if (!trimmed || isApplePrivateRelay(*trimmed))
        return std::nullopt;
    const QString first = firstGrapheme(*trimmed);
    const char32_t c = firstCodePoint(first);
    if (QChar::isLetter(c) || QChar::isNumber(c))
        return first.toUpper();
    return std::nullopt;
}

QString AppVersionLabel::marketingFallback()
{
    return QStringLiteral("1.0.0");
}

QString AppVersionLabel::display(const std::optional<QString>& marketing, const std::optional<QString>& build)
{
    // The fallback still takes a build: no version with build "42" reads "1.0.0 (42)".
    const QString version = marketing && !marketing->isEmpty() ? *marketing : marketingFallback();
    if (!build || build->isEmpty())
        return version;
    return version + QStringLiteral(" (") + *build + QLatin1Char(')');
}

ShownProfile ShownProfile::resolve(const std::optional<AccountProfile>& server, const ProfileFallback& fallback)
{
    // The choice is made for the whole profile: a server profile with a blank name shows no name,
    // even if the fallback has one.
    if (server)
        return {ProfileMark::cleaned(server->name), ProfileMark::cleaned(server->email)};
    return {ProfileMark::cleaned(fallback.name), ProfileMark::cleaned(fallback.email)};
}

std::optional<QString> ShownProfile::letters() const
{
    return ProfileMark::avatarLetters(name, email);
}

QString trimmedEmail(const QString& typed)
{
    // QString::trimmed would also remove line ends, so blanks are tested here.
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = typed.size();
    while (start < end && blank(typed.at(start)))
        ++start;
    // Stopping at start keeps the length from going negative; a text of blanks alone comes out
    // empty.
    while (end > start && blank(typed.at(end - 1)))
        --end;
    return typed.mid(start, end - start);
}

QString DeleteConfirmCopy::message()
{
    return text("Delete your Corvanta account?");
}

QString DeleteConfirmCopy::accountAndData()
{
    return text("Your Corvanta account and its data on every device are deleted within 30 days. This disconnects "
                "Garmin and Strava and removes you from any coach or team.");
}

std::optional<QString> DeleteConfirmCopy::unsent(qint64 rides)
{
    if (rides < 1)
        return std::nullopt;
    return text("Rides not uploaded yet: %1. Deleting the account loses them.", rides);
}

QStringList DeleteConfirmCopy::paragraphs(const QString& accountAndData, const std::optional<QString>& unsent)
{
    QStringList out{accountAndData};
    if (unsent)
        out.append(*unsent);
    return out;
}

QString DeleteConfirmCopy::body(const QStringList& paragraphs)
{
    // The separator goes only between paragraphs, so a single one gets no trailing blank line.
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString DeleteConfirmCopy::destructiveTitle()
{
    return text("Delete account");
}

QString DeleteConfirmCopy::cancelTitle()
{
    return text("Cancel");
}

QString DeleteFailureCopy::title()
{
    return text("Couldn't delete your account");
}

QString DeleteFailureCopy::detail(const APIError& error)
{
    using Kind = APIError::Kind;
    bool advise = false;
    switch (error.kind()) {
    case Kind::unauthorized:
        // Returns at once, so the error's own message is not shown for an expired session.
        return text("Your session expired. Sign in again, then delete your account.");
    case Kind::offline:
        advise = retryHelps(std::nullopt);
        break;
    case Kind::server:
        // Status 503 adds the advice, 404 does not.
        advise = retryHelps(error.status());
        break;
    // These kinds leave the advice off and show the error's sentence alone.
    case Kind::needsTerms:
    case Kind::unreadable:
        break;
    }
    if (!advise)
        return error.message();
    return error.message() + QStringLiteral("\n\n") + text("Please try again or contact support.");
}

bool canDeleteAccount(bool rideRunning, bool signedIn, bool busy, Place place)
{
    // The riding place blocks deletion by itself, even when no ride is running.
    return !rideRunning && signedIn && !busy && place != Place::riding;
}

} // namespace veltrano
