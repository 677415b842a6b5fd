#pragma once

// What the account screens show, as rules: whether Sign in may be pressed, what
// a website link says when no browser opens it, the Bluetooth-blocked screen's
// texts and the desktop program that opens the Bluetooth settings, the resume
// screen's texts, and the settings screen's device subtitles, FTP row and
// profile column.

#include "ble/Battery.h"
#include "ride/Checkpoint.h"
#include "screens/Theme.h"
#include "service/Website.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace veltrano {

namespace SignInRules {
// Both fields filled (a plain length test: spaces count) and nothing busy.
bool canSignIn(const QString& email, const QString& password, bool busy);

// The Google button of the welcome and sign-in screens. While a Google sign-in
// waits for the rider in the browser it reads "Cancel", without Google's mark,
// and stays pressable to end that sign-in; otherwise it reads "Continue with
// Google" and is pressable while nothing is busy.
struct GoogleButton {
    QString title;
    bool showsLogo = true;
    bool enabled = true;
    bool cancels = false;
    bool operator==(const GoogleButton&) const = default;
};
GoogleButton googleButton(bool busy, bool googleWaiting);
} // namespace SignInRules

// A page of the service's website that no browser could be asked to open: what
// happened, and the page's address (plain text) to open by hand. "Couldn't open
// your web browser. Open <address> to create your account." or "... to reset
// your password."
namespace WebPageTexts {
QString notOpened(Website::Page page, const QUrl& address);
} // namespace WebPageTexts

// Why the Bluetooth screens are blocked. Every availability that is neither off
// nor unsupported reads as not allowed.
enum class BluetoothBlock { off, unsupported, notAllowed };

namespace BluetoothBlocked {
QString title(BluetoothBlock block);
QString message(BluetoothBlock block);
QString openSettingsTitle(); // "Open Settings"
QString retryTitle();        // "Retry"
// Shown in place of "Open Settings" when no settings program is found.
QString noPanelLine(); // "Open your desktop's Bluetooth settings."

// A desktop program that shows the Bluetooth settings, started without a shell.
struct Panel {
    QString program;
    QStringList arguments;
    // The XDG_CURRENT_DESKTOP names of the desktops it belongs to.
    QStringList desktops;
    bool operator==(const Panel&) const = default;
};

// The programs in order of preference when no desktop claims one.
const std::array<Panel, 3>& panels();

// The panel to start: among the programs `found` reports, the first one that
// belongs to the earliest desktop named in `currentDesktop` (XDG_CURRENT_DESKTOP,
// names separated by ":", in any letter case); else the first found in table
// order; none when no program is found.
std::optional<Panel> panel(const QString& currentDesktop, const std::function<bool(const QString& program)>& found);
} // namespace BluetoothBlocked

namespace ResumeTexts {
QString title(); // "Your ride stopped"
// "<title> stopped at <elapsed clock>. Pick up where you left off?"
QString message(const RideCheckpoint& checkpoint);
// "Resume ride (paused <minutes> min)", the minutes since the checkpoint was saved.
QString resumeTitle(const RideCheckpoint& checkpoint, Instant now);
QString endTitle(); // "End ride"
} // namespace ResumeTexts

namespace SettingsTexts {
// The joiner of facts on one line: " · ".
QString joiner();

// The battery detail of a device row: only for a reading that is not live.
std::optional<QString> batteryDetail(const std::optional<BatteryDisplay>& battery);

// "No trainer yet"; the name and " · ERG"; or the name, " · " and "ERG
// unavailable"; then the battery detail when there is one.
QString trainerSubtitle(const std::optional<QString>& trainerName, bool ergUnavailable,
                        const std::optional<BatteryDisplay>& battery);
// The strap's name or "No heart-rate strap", then the battery detail.
QString strapSubtitle(const std::optional<QString>& strapName, const std::optional<BatteryDisplay>& battery);

// The FTP row's value: "Do your FTP test for watt targets" without an FTP, else
// "250 W · from your Corvanta profile".
QString ftpValue(std::optional<qint64> ftp);
// The FTP row's gauge: yellow while no FTP is known, else the accent.
Theme::Color ftpGaugeColor(std::optional<qint64> ftp);

// The profile column beside the mark: the name above the e-mail, the e-mail
// alone as the headline, or nothing.
struct ProfileColumn {
    std::optional<QString> headline;
    std::optional<QString> detail;
    bool operator==(const ProfileColumn&) const = default;
};
ProfileColumn profileColumn(const std::optional<QString>& name, const std::optional<QString>& email);
} // namespace SettingsTexts

} // namespace veltrano
