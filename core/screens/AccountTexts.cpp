/*
 * Turns sign-in, Bluetooth, checkpoint and device state, all passed in as arguments, into the
 * texts and button states that the screens show. Nothing is kept between calls except the constant
 * table of desktop panels. panel() first collects the programs that are present and only then
 * looks at the desktop's names. Both device subtitles end in withBattery(), which asks
 * batteryDetail() whether there is anything to add, and joiner() supplies the one separator for
 * the facts on a line.
 */
#include "screens/AccountTexts.h"

#include "base/Text.h"
#include "screens/BatteryText.h"
#include "workout/RideFormat.h"

namespace veltrano {

bool SignInRules::canSignIn(const QString& email, const QString& password, bool busy)
{
    return !email.isEmpty() && !password.isEmpty() && !busy;
}

SignInRules::GoogleButton SignInRules::googleButton(bool busy, bool googleWaiting)
{
    // Waiting is tested before busy, because the button must stay enabled as "Cancel" even when
    // busy is true too.
    if (googleWaiting)
        return GoogleButton{text("Cancel"), false, true, true};
    return GoogleButton{text("Continue with Google"), true, !busy, false};
}

QString WebPageTexts::notOpened(Website::Page page, const QUrl& address)
{
    const QString shown = address.toString();
    switch (page) {
    // Leaves the switch for the last return, which also gives a text to any page value without a
    // case here.
    case Website::Page::createAccount:
        break;
    case Website::Page::resetPassword:
        return text("Couldn't open your web browser. Open %1 to reset your password.", shown);
    }
    return text("Couldn't open your web browser. Open %1 to create your account.", shown);
}

QString BluetoothBlocked::title(BluetoothBlock block)
{
    if (block == BluetoothBlock::off)
        return text("Bluetooth is off");
    return text("Veltrano needs Bluetooth");
}

QString BluetoothBlocked::message(BluetoothBlock block)
{
    switch (block) {
    case BluetoothBlock::off:
        return text("Turn Bluetooth on in Settings › Bluetooth, then Retry.");
    case BluetoothBlock::unsupported:
        return text("This computer has no Bluetooth Low Energy, which smart trainers need.");
    // Shares the return after the switch, so the permission text is also the fallback, just as
    // title() falls back to its permission heading.
    case BluetoothBlock::notAllowed:
        break;
    }
    return text("Allow Veltrano to use Bluetooth in Settings › Bluetooth, then Retry.");
}

QString BluetoothBlocked::openSettingsTitle()
{
    return text("Open Settings");
}

QString BluetoothBlocked::retryTitle()
{
    return text("Retry");
}

QString BluetoothBlocked::noPanelLine()
{
    return text("Open your desktop's Bluetooth settings.");
}

const std::array<BluetoothBlocked::Panel, 3>& BluetoothBlocked::panels()
{
    // Built on the first call and kept until the program ends, so panel() can hold pointers into
    // it. The order of the entries counts: it decides when no desktop name matches.
    static const std::array<Panel, 3> table{
        Panel{QStringLiteral("gnome-control-center"), {QStringLiteral("bluetooth")},
              {QStringLiteral("GNOME"), QStringLiteral("Unity"), QStringLiteral("Budgie")}},
        Panel{QStringLiteral("systemsettings"), {QStringLiteral("kcm_bluetooth")}, {QStringLiteral("KDE")}},
        Panel{QStringLiteral("blueman-manager"), {},
              {QStringLiteral("XFCE"), QStringLiteral("MATE"), QStringLiteral("LXDE"), QStringLiteral("LXQt"),
               QStringLiteral("X-Cinnamon")}},
    };
    return table;
}

std::optional<BluetoothBlocked::Panel>
BluetoothBlocked::panel(const QString& currentDesktop, const std::function<bool(const QString& program)>& found)
{
    // Keeps table order, so the front entry is the preferred program among those found. Each
    // program is looked up once, before any names are compared.
    std::vector<const Panel*> present;
    for (const Panel& candidate : panels()) {
        if (found(candidate.program))
            present.push_back(&candidate);
    }
    // Both the search and the front() below it rely on at least one entry.
    if (present.empty())
        return std::nullopt;
    // The names are the outer loop, so an earlier desktop beats table order: with "KDE:GNOME" and
    // both programs found, systemsettings is chosen although gnome-control-center stands first in
    // the table. An empty string yields no names and goes straight to the fallback.
    for (const QString& desktop : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        for (const Panel* candidate : present) {
            if (candidate->desktops.contains(desktop.trimmed(), Qt::CaseInsensitive))
                return *candidate;
        }
    }
    return *present.front();
}

QString ResumeTexts::title()
{
    return text("Your ride stopped");
}

QString ResumeTexts::message(const RideCheckpoint& checkpoint)
{
    return text("%1 stopped at %2. Pick up where you left off?", checkpoint.title,
                RideFormat::clock(checkpoint.recorder.elapsed()));
}

QString ResumeTexts::resumeTitle(const RideCheckpoint& checkpoint, Instant now)
{
    return text("Resume ride (paused %1 min)", checkpoint.pausedMinutes(now));
}

QString ResumeTexts::endTitle()
{
    return text("End ride");
}

QString SettingsTexts::joiner()
{
    return QStringLiteral(" \u00b7 ");
}

std::optional<QString> SettingsTexts::batteryDetail(const std::optional<BatteryDisplay>& battery)
{
    // Two cases give nothing: no battery reading at all, and a reading whose detail() is empty.
    if (!battery)
        return std::nullopt;
    const auto detail = battery->detail();
    if (!detail)
        return std::nullopt;
    return BatteryText::subtitle(*detail);
}

namespace {

QString withBattery(const QString& first, const std::optional<BatteryDisplay>& battery)
{
    // The detail is added to whatever text comes first, including "No trainer yet" and "No
    // heart-rate strap".
    const auto detail = SettingsTexts::batteryDetail(battery);
    return detail ? first + SettingsTexts::joiner() + *detail : first;
}

} // namespace

QString SettingsTexts::trainerSubtitle(const std::optional<QString>& trainerName, bool ergUnavailable,
                                       const std::optional<BatteryDisplay>& battery)
{
    QString first;
    // The name is tested first, so ergUnavailable has no effect while no trainer is remembered.
    if (!trainerName)
        first = text("No trainer yet");
    else if (ergUnavailable)
        first = *trainerName + joiner() + text("ERG unavailable");
    else
        first = *trainerName + joiner() + QStringLiteral("ERG");
    return withBattery(first, battery);
}

QString SettingsTexts::strapSubtitle(const std::optional<QString>& strapName,
                                     const std::optional<BatteryDisplay>& battery)
{
    return withBattery(strapName ? *strapName : text("No heart-rate strap"), battery);
}

QString SettingsTexts::ftpValue(std::optional<qint64> ftp)
{
    // Tests for a missing value, not for zero: an FTP of 0 would show as "0 W", and
    // ftpGaugeColor() draws the line in the same place.
    if (!ftp)
        return text("Do your FTP test for watt targets");
    return QString::number(*ftp) + QStringLiteral(" W") + joiner() + text("from your Corvanta profile");
}

Theme::Color SettingsTexts::ftpGaugeColor(std::optional<qint64> ftp)
{
    return ftp ? Theme::Color::accent : Theme::Color::yellow;
}

SettingsTexts::ProfileColumn SettingsTexts::profileColumn(const std::optional<QString>& name,
                                                          const std::optional<QString>& email)
{
    // Only a missing name moves the e-mail up to the headline; an empty string still counts as a
    // name. With neither, both fields are empty.
    if (name)
        return {name, email};
    return {email, std::nullopt};
}

} // namespace veltrano
