/*
 * Checks the wording and the small decisions behind sign-in, Bluetooth, resuming a ride, settings
 * and the welcome screens by calling functions with plain values and comparing the results. Most
 * tests hold a table of local Case rows and one loop that passes each row to the function under
 * test. Rows and tests share no state, so a row can be added without touching the others. Expected
 * texts kept as plain char pointers go through QString::fromUtf8, because some hold characters
 * outside ASCII.
 */
#include "screens/AccountTexts.h"
#include "screens/WelcomeFlow.h"

#include "service/Website.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

// The row with a single space in both fields is expected to pass, so the rule looks at length
// alone and neither trims nor checks the form of the address. The last three rows each change one
// input of the first row, which shows that an empty field or a running sign-in is enough by itself
// to disable the button.
TEST(AccountTexts, SignInNeedsBothFieldsByLengthAndNothingBusy)
{
    struct Case {
        QString email, password;
        bool busy, enabled;
    };
    const Case cases[] = {
        {QStringLiteral("a@b.c"), QStringLiteral("secret"), false, true},
        {QStringLiteral(" "), QStringLiteral(" "), false, true},
        {QString(), QStringLiteral("secret"), false, false},
        {QStringLiteral("a@b.c"), QString(), false, false},
        {QStringLiteral("a@b.c"), QStringLiteral("secret"), true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignInRules::canSignIn(c.email, c.password, c.busy), c.enabled)
            << c.email.toStdString() << "/" << c.password.size() << "/" << c.busy;
}

TEST(AccountTexts, TheGoogleButtonCancelsWhileGoogleWaitsForTheBrowser)
{
    using Button = SignInRules::GoogleButton;
    // The idle button is the base for the busy row below, which reuses its title and turns off
    // only the second flag.
    const Button google{QStringLiteral("Continue with Google"), true, true, false};
    struct Case {
        bool busy;
        bool waiting;
        Button button;
    };
    // Being busy alone keeps the title. Busy and waiting together change the title to Cancel and
    // flip all three flags of the busy row.
    const Case cases[] = {
        {false, false, google},
        {true, false, Button{google.title, true, false, false}}, // another sign-in is under way
        {true, true, Button{QStringLiteral("Cancel"), false, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignInRules::googleButton(c.busy, c.waiting), c.button) << c.busy << "/" << c.waiting;
}

// The page chooses how the sentence ends, while the address quoted in it is the one passed in.
// This lets the expected text be fixed without asking Website for its base address.
TEST(AccountTexts, AWebPageNoBrowserOpenedNamesItsAddressToOpenByHand)
{
    struct Case {
        Website::Page page;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {Website::Page::createAccount, "register",
         "Couldn't open your web browser. Open https://www.example.org/register?from=app to create your account."},
        {Website::Page::resetPassword, "forgot-password",
         "Couldn't open your web browser. Open https://www.example.org/forgot-password?from=app to reset your "
         "password."},
    };
    for (const Case& c : cases) {
        // The two overloads are compared with each other, so this check holds without spelling out
        // the base address.
        EXPECT_EQ(Website::url(c.page), Website::url(QString::fromLatin1(c.path))) << c.path;
        // The row's path replaces %1, so the first row gets an address ending in
        // register?from=app. The message has to quote it whole, query included, because the rider
        // must type or copy it.
        const QUrl address(QStringLiteral("https://www.example.org/%1?from=app").arg(QLatin1String(c.path)));
        EXPECT_EQ(WebPageTexts::notOpened(c.page, address), QString::fromUtf8(c.message)) << c.path;
    }
}

// Two of the blocks share a title, so only the message tells them apart. The unsupported one
// mentions no Retry, since trying again cannot add missing hardware.
TEST(AccountTexts, BlockedTitlesAndMessagesNameTheLinuxSettings)
{
    struct Case {
        BluetoothBlock block;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {BluetoothBlock::off, "Bluetooth is off", "Turn Bluetooth on in Settings › Bluetooth, then Retry."},
        {BluetoothBlock::unsupported, "Veltrano needs Bluetooth",
         "This computer has no Bluetooth Low Energy, which smart trainers need."},
        {BluetoothBlock::notAllowed, "Veltrano needs Bluetooth",
         "Allow Veltrano to use Bluetooth in Settings › Bluetooth, then Retry."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BluetoothBlocked::title(c.block), QString::fromUtf8(c.title));
        EXPECT_EQ(BluetoothBlocked::message(c.block), QString::fromUtf8(c.message));
    }
    // These two texts take no block as argument, so they are the same whatever the reason for the
    // block.
    EXPECT_EQ(BluetoothBlocked::openSettingsTitle(), QStringLiteral("Open Settings"));
    EXPECT_EQ(BluetoothBlocked::noPanelLine(), QStringLiteral("Open your desktop's Bluetooth settings."));
}

// Pins a choice in two stages: a program belonging to a desktop named in the string comes first,
// and only when none of those is found does the first available one in a fixed order win. With
// neither, the result is empty.
TEST(AccountTexts, BluetoothPanelPrefersTheCurrentDesktopAmongProgramsFound)
{
    const QString gnome = QStringLiteral("gnome-control-center");
    const QString kde = QStringLiteral("systemsettings");
    const QString blueman = QStringLiteral("blueman-manager");
    struct Case {
        // This may be a list separated by colons. In ubuntu:GNOME the first name has no program of
        // its own and is passed over. Case is ignored, as kde still finds systemsettings.
        const char* desktop;
        QStringList installed;
        std::optional<QString> program;
    };
    // The XFCE row gets blueman-manager although gnome-control-center is installed too, so there
    // it counts as the desktop's own program. As a fallback it comes after both others, as the
    // rows for KDE without systemsettings and for the empty desktop show.
    const Case cases[] = {
        {"GNOME", {gnome, kde, blueman}, gnome},
        {"KDE", {gnome, kde, blueman}, kde},
        {"ubuntu:GNOME", {kde, gnome}, gnome},
        {"kde", {gnome, kde}, kde},
        {"XFCE", {gnome, blueman}, blueman},
        // The earlier desktop in the list wins.
        {"KDE:GNOME", {gnome, kde}, kde},
        // The desktop's own program is missing: the first found in table order.
        {"KDE", {blueman, gnome}, gnome},
        {"", {kde, blueman}, kde},
        {"Hyprland", {blueman}, blueman},
        {"GNOME", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // panel() learns what is installed only by asking this predicate, so the order of the
        // installed list cannot matter and the result does not depend on the computer running the
        // test.
        const auto found = [&](const QString& program) { return c.installed.contains(program); };
        const auto chosen = BluetoothBlocked::panel(QString::fromUtf8(c.desktop), found);
        // Wrapping the program in std::optional gives both branches a common type, and an empty
        // choice is not dereferenced.
        EXPECT_EQ(chosen ? std::optional(chosen->program) : std::nullopt, c.program) << c.desktop;
    }

    // Answering yes to everything makes each desktop's own program the choice, so the lines below
    // compare the arguments that go with that program. The one for XFCE is started without
    // arguments.
    const auto all = [](const QString&) { return true; };
    EXPECT_EQ(BluetoothBlocked::panel(QStringLiteral("GNOME"), all)->arguments, QStringList{"bluetooth"});
    EXPECT_EQ(BluetoothBlocked::panel(QStringLiteral("KDE"), all)->arguments, QStringList{"kcm_bluetooth"});
    EXPECT_TRUE(BluetoothBlocked::panel(QStringLiteral("XFCE"), all)->arguments.isEmpty());
}

// Fixes the ride's id and title and leaves the other optional parts empty, so the rows of the
// resume test differ only in ride time and pause. The title given here is the one that opens each
// expected message.
RideCheckpoint checkpoint(qint64 elapsed, Instant savedAt)
{
    RideRecorder::Fields fields;
    fields.rideID = QStringLiteral("ride-1");
    fields.elapsed = elapsed;
    return RideCheckpoint{RideRecorder(fields), savedAt, QStringLiteral("Sweet Spot 3x12"), std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

// Paused time is rounded up to whole minutes: 61 seconds read as 2 min, while exactly 600 read as
// 10 min. It never falls below 1 min in these rows, even at -120, where the save time lies after
// the current time, as can happen when a clock is set back. The ride clock shows hours only when
// there are some: 2525 seconds are 42:05, and 3723 are 1:02:03.
TEST(AccountTexts, ResumeTextsCountPausedMinutesUpAndShowTheRideClock)
{
    const Instant saved = 800'000'000;
    struct Case {
        qint64 elapsed;
        double age;
        const char* message;
        const char* resume;
    };
    const Case cases[] = {
        {2525, 30, "Sweet Spot 3x12 stopped at 42:05. Pick up where you left off?", "Resume ride (paused 1 min)"},
        {3723, 61, "Sweet Spot 3x12 stopped at 1:02:03. Pick up where you left off?", "Resume ride (paused 2 min)"},
        {59, -120, "Sweet Spot 3x12 stopped at 0:59. Pick up where you left off?", "Resume ride (paused 1 min)"},
        {300, 600, "Sweet Spot 3x12 stopped at 5:00. Pick up where you left off?", "Resume ride (paused 10 min)"},
    };
    for (const Case& c : cases) {
        const RideCheckpoint ride = checkpoint(c.elapsed, saved);
        EXPECT_EQ(ResumeTexts::message(ride), QString::fromUtf8(c.message));
        // The current time is passed in as save time plus age, so the test reads no real clock.
        EXPECT_EQ(ResumeTexts::resumeTitle(ride, saved + c.age), QString::fromUtf8(c.resume)) << c.age;
    }
    EXPECT_EQ(ResumeTexts::title(), QStringLiteral("Your ride stopped"));
    EXPECT_EQ(ResumeTexts::endTitle(), QStringLiteral("End ride"));
}

TEST(AccountTexts, DeviceSubtitlesAddTheBatteryDetailOnlyWhenNotLive)
{
    using F = BatteryDisplay::Freshness;
    const BatteryAge twoHours(2, BatteryAge::Unit::hours);
    const std::optional<BatteryDisplay> none;
    const std::optional<BatteryDisplay> live = BatteryDisplay{60, false, F::live()};
    const std::optional<BatteryDisplay> stale = BatteryDisplay{60, false, F::stale(twoHours)};
    const std::optional<BatteryDisplay> lastKnown =
        BatteryDisplay{40, false, F::lastKnown(BatteryAge(1, BatteryAge::Unit::minutes))};
    const std::optional<QString> kickr = QStringLiteral("KICKR CORE 5D1A");

    // Each subtitle is computed while the table is built, because the trainer and strap functions
    // take different arguments but share one comparison.
    struct Case {
        QString subtitle;
        const char* expected;
    };
    // Parts follow in a fixed order: name, ERG state, battery detail. A live reading adds nothing,
    // just like a missing one. Without a trainer name the placeholder stands alone, with no ERG
    // part after it, and straps have no ERG part at all.
    const Case cases[] = {
        {SettingsTexts::trainerSubtitle(std::nullopt, false, none), "No trainer yet"},
        {SettingsTexts::trainerSubtitle(kickr, false, live), "KICKR CORE 5D1A · ERG"},
        {SettingsTexts::trainerSubtitle(kickr, false, stale), "KICKR CORE 5D1A · ERG · battery read 2 h ago"},
        {SettingsTexts::trainerSubtitle(kickr, true, none), "KICKR CORE 5D1A · ERG unavailable"},
        {SettingsTexts::trainerSubtitle(kickr, true, stale),
         "KICKR CORE 5D1A · ERG unavailable · battery read 2 h ago"},
        {SettingsTexts::trainerSubtitle(kickr, true, lastKnown),
         "KICKR CORE 5D1A · ERG unavailable · last read 1 min ago"},
        {SettingsTexts::strapSubtitle(std::nullopt, none), "No heart-rate strap"},
        {SettingsTexts::strapSubtitle(QStringLiteral("HRM-Pro"), live), "HRM-Pro"},
        {SettingsTexts::strapSubtitle(QStringLiteral("HRM-Pro"), lastKnown), "HRM-Pro · last read 1 min ago"},
        // A name from a device is shown as it is, markup and all.
        {SettingsTexts::strapSubtitle(QStringLiteral("<b>HR</b>"), none), "<b>HR</b>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.subtitle, QString::fromUtf8(c.expected));
}

TEST(AccountTexts, FtpRowAndProfileColumn)
{
    // A missing FTP turns the value into an invitation to test and the gauge yellow. Four digits
    // are written without a group separator, as 1000 W shows.
    EXPECT_EQ(SettingsTexts::ftpValue(std::nullopt), QStringLiteral("Do your FTP test for watt targets"));
    EXPECT_EQ(SettingsTexts::ftpValue(250), QString::fromUtf8("250 W · from your Corvanta profile"));
    EXPECT_EQ(SettingsTexts::ftpValue(1000), QString::fromUtf8("1000 W · from your Corvanta profile"));
    EXPECT_EQ(SettingsTexts::ftpGaugeColor(std::nullopt), Theme::Color::yellow);
    EXPECT_EQ(SettingsTexts::ftpGaugeColor(250), Theme::Color::accent);

    using Column = SettingsTexts::ProfileColumn;
    const QString name = QStringLiteral("River Stone");
    const QString email = QStringLiteral("river@example.org");
    struct Case {
        std::optional<QString> name, email;
        Column column;
    };
    // Without a name the email moves up into its place and is not repeated below. With neither,
    // the result equals a default Column.
    const Case cases[] = {
        {name, email, Column{name, email}},
        {name, std::nullopt, Column{name, std::nullopt}},
        {std::nullopt, email, Column{email, std::nullopt}},
        {std::nullopt, std::nullopt, Column{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsTexts::profileColumn(c.name, c.email), c.column);
}

TEST(AccountTexts, WelcomeRoutesMoveOnlyWithoutARideSession)
{
    EXPECT_EQ(WelcomeFlow::signedOut, WelcomeRoute::welcome);
    EXPECT_EQ(WelcomeFlow::alreadyHaveAccount(), WelcomeRoute::emailSignIn);
    EXPECT_EQ(WelcomeFlow::backFromEmailSignIn(), WelcomeRoute::welcome);
    EXPECT_EQ(WelcomeFlow::screen(WelcomeRoute::welcome), Screen::Kind::welcome);
    EXPECT_EQ(WelcomeFlow::screen(WelcomeRoute::emailSignIn), Screen::Kind::signIn);
    // Running over kAllWelcomeRoutes checks a route added to that list without a change here.
    // During a ride session no route may lead to a screen, so the ride is not left by accident.
    for (const WelcomeRoute route : kAllWelcomeRoutes) {
        EXPECT_EQ(WelcomeFlow::move(route, false), WelcomeFlow::screen(route));
        EXPECT_EQ(WelcomeFlow::move(route, true), std::nullopt);
    }
    EXPECT_EQ(WelcomeFlow::createAccountURL(), Website::url(QStringLiteral("register")));
    // The ending is compared only when the address is valid; otherwise the equality above is the
    // whole check.
    if (WelcomeFlow::createAccountURL().isValid()) {
        EXPECT_TRUE(WelcomeFlow::createAccountURL().toString().endsWith(QStringLiteral("register?from=app")));
    }
}

} // namespace
