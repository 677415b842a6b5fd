#pragma once

// The small rules that the settings screen, the menu and the app model share:
// when Settings may open and which part shows first, what the welcome screen is
// told after a sign-out, the texts of the account-deletion confirmation and
// failure, and the name and e-mail shown for the rider.

#include "ride/RideView.h"
#include "service/APIError.h"
#include "service/AccountProfile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veltrano {

// The part of the Settings screen shown first.
enum class SettingsFocus { top };
QString rawValue(SettingsFocus focus);
std::optional<SettingsFocus> settingsFocusFromRawValue(const QString& text);

// What the signed-out welcome screen reports.
enum class AccountNotice { none, deleted };
namespace AccountNotices {
constexpr AccountNotice afterSignOut() { return AccountNotice::none; }
constexpr AccountNotice afterDeletion() { return AccountNotice::deleted; }
} // namespace AccountNotices

namespace SettingsNavigation {
// Signed in, on Today, the workout browser, devices, a ride summary or the
// resume screen; never over itself or during a ride.
bool canOpen(Place place, bool signedIn);
} // namespace SettingsNavigation

// The place named by its raw value, the case name exactly; any other text gives none.
std::optional<Place> placeFromRawValue(const QString& text);

// What sign-in itself learned about the account, shown until the profile arrives.
struct ProfileFallback {
    std::optional<QString> name;
    std::optional<QString> email;
    bool operator==(const ProfileFallback&) const = default;
};

// The name and e-mail the screens show for the rider.
struct ShownProfile {
    std::optional<QString> name;
    std::optional<QString> email;

    // The service's profile when there is one, else the fallback; never a mix.
    static ShownProfile resolve(const std::optional<AccountProfile>& server, const ProfileFallback& fallback);
    // The letters of the rider's mark; none shows the person symbol.
    std::optional<QString> letters() const;
    bool operator==(const ShownProfile&) const = default;
};

namespace ProfileMark {
// Trimmed of white space and line ends at both ends; none when nothing is left.
std::optional<QString> cleaned(const std::optional<QString>& text);

// The address of a relay that hides the rider's own e-mail: its last non-empty
// piece after an at sign (or the whole text without one), in any letter case, is
// the relay's domain.
bool isApplePrivateRelay(const QString& email);
inline constexpr char kApplePrivateRelayDomain[] = "privaterelay.appleid.com";

// The upper-case first characters of the first and last words of the name that
// begin with a letter; one such word gives one; none gives none.
std::optional<QString> initials(const QString& name);

// The name's initials, else the upper-case first character of the e-mail when it
// is a letter or a number and the address is no relay; else none.
std::optional<QString> avatarLetters(const std::optional<QString>& name, const std::optional<QString>& email);
} // namespace ProfileMark

// The version shown in Settings.
namespace AppVersionLabel {
QString marketingFallback(); // "1.0.0"
// The version ("1.0.0" when absent or empty, never trimmed), then " (build)"
// when a build is given and not empty.
QString display(const std::optional<QString>& marketing, const std::optional<QString>& build);
} // namespace AppVersionLabel

// The e-mail typed for sign-in, trimmed of spaces and tabs at both ends; line
// ends and other white space stay.
QString trimmedEmail(const QString& typed);

// The confirmation before the account is deleted.
namespace DeleteConfirmCopy {
QString message();        // "Delete your Corvanta account?"
QString accountAndData(); // what is deleted
// The unsent-rides paragraph; none below one ride.
std::optional<QString> unsent(qint64 rides);
QStringList paragraphs(const QString& accountAndData, const std::optional<QString>& unsent);
// The paragraphs with a blank line between them.
QString body(const QStringList& paragraphs);
QString destructiveTitle(); // "Delete account"
QString cancelTitle();      // "Cancel"
inline const QString destructiveKey = QString();           // no key equivalent
inline const QString cancelKey = QStringLiteral("\r");    // Return cancels
} // namespace DeleteConfirmCopy

// The sheet after a failed deletion.
namespace DeleteFailureCopy {
QString title(); // "Couldn't delete your account"
// Whether to advise trying again: no answer at all, or a status of 500 and above.
inline bool retryHelps(std::optional<int> status)
{
    return !status || *status >= 500;
}
// For an expired session, the advice to sign in again; otherwise the error's own
// sentence, and for an unreachable service or a server fault (500 and above) a
// blank line and the advice to try again.
QString detail(const APIError& error);
} // namespace DeleteFailureCopy

// The settings screen offers deletion only while this holds.
bool canDeleteAccount(bool rideRunning, bool signedIn, bool busy, Place place);

// Sign out waits while a deletion or a plan load is in flight, so that its late
// end never reaches a rider who signed in meanwhile.
constexpr bool canSignOut(bool busy) { return !busy; }

} // namespace veltrano
