// The Bluetooth-blocked screen with SimCentral's radio, the program it starts
// for the desktop's Bluetooth settings, and the resume screen.

#include "AccountFixture.h"

#include "base/Text.h"
#include "screens/AccountTexts.h"
#include "screens/RootRoute.h"
#include "screens/account/BluetoothBlockedView.h"
#include "screens/account/Hero.h"
#include "screens/account/ResumeView.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Sets an environment variable for the test's length.
class ScopedEnv {
public:
    // The members are initialised before the body runs, so the old value is read before it is
    // overwritten. m_had tells an unset variable from an empty one, which lets the destructor
    // unset it again.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

class BlockedTest : public AccountTest {
protected:
    AppModel& withRadio()
    {
        EXPECT_TRUE(awaitTask(tokens.save(tokenFor(kRider))));
        // The factory captures the fixture and reads `radio` each time it runs. A test can
        // therefore change `radio` between retries, and the next central starts in the new state,
        // while `centrals` counts how many were made.
        AppModel& m = makeWith([this] {
            ++centrals;
            return std::make_unique<SimCentral>(radio);
        });
        awaitTask(m.launch());
        return m;
    }
    // What the root view shows for `place` with the model's Bluetooth state.
    RootRoute::View viewFor(AppModel& m, Place place) const
    {
        const BluetoothAvailability a = m.bluetooth().availability();
        // Only the place and the blocked flag are filled in; the other facts keep their defaults.
        // Availabilities outside these three, such as ready, leave the route unblocked.
        RouteFacts facts;
        facts.place = place;
        facts.bluetoothBlocked = a == BluetoothAvailability::off || a == BluetoothAvailability::unauthorized
                                 || a == BluetoothAvailability::unsupported;
        return RootRoute::route(facts).view;
    }

    // A test that needs another starting state must set this before withRadio(), since the central
    // copies nothing from it later on.
    BleRadioState radio = BleRadioState::poweredOff;
    int centrals = 0;
};

TEST_F(BlockedTest, RadioOffBlocksTheBluetoothScreensUntilARetryFindsItOn)
{
    // A settings program of this desktop that writes down how it was started.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString record = bin.filePath(QStringLiteral("arguments"));
    QFile program(bin.filePath(QStringLiteral("gnome-control-center")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The script writes one argument per line to a side file and then renames it. The test waits
    // for the final name to exist, so it cannot read a half-written record. QString::arg fills in
    // all the %1 places and leaves %s alone.
    program.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                      .arg(record)
                      .toUtf8());
    // Closing flushes the script to disk, and Linux refuses to execute a file that is still open
    // for writing.
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The directory goes in front of the old PATH, so this program is found before an installed
    // one while the script can still find mv.
    const ScopedEnv path("PATH", bin.path().toUtf8() + ':' + qgetenv("PATH"));
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");

    AppModel& m = withRadio();
    settle([&] { return m.bluetooth().availability() == BluetoothAvailability::off; });
    for (const Place place : {Place::today, Place::chooseRide, Place::devices})
        EXPECT_EQ(viewFor(m, place), RootRoute::View::bluetoothBlocked) << qPrintable(rawValue(place));

    BluetoothBlockedView& v = show(std::make_unique<BluetoothBlockedView>(m.bluetooth()));
    EXPECT_EQ(v.hero()->title(), text("Bluetooth is off"));
    EXPECT_EQ(v.hero()->message(), text("Turn Bluetooth on in Settings › Bluetooth, then Retry."));
    EXPECT_TRUE(v.openSettingsButton()->isVisible());
    EXPECT_FALSE(v.noPanelLine()->isVisible());
    v.openSettingsButton()->click();
    // The program runs as a separate process, so its record appears some time after the click; the
    // wait allows ten seconds.
    ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(record); }, 10000));
    QFile written(record);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("bluetooth\n"));

    // Return retries: still off, the same texts.
    press(&v);
    // One central came from the launch and the second from this retry, which shows that a retry
    // makes a new central rather than asking the old one again.
    EXPECT_EQ(centrals, 2);
    QApplication::processEvents();
    EXPECT_EQ(v.hero()->title(), text("Bluetooth is off"));

    // This changes only what the next central starts with, so the model stays off until Return
    // makes the third one.
    radio = BleRadioState::poweredOn;
    press(&v);
    EXPECT_EQ(centrals, 3);
    settle([&] { return m.bluetooth().availability() == BluetoothAvailability::ready; });
    EXPECT_EQ(viewFor(m, Place::today), RootRoute::View::today);
}

TEST_F(BlockedTest, TextsFollowTheAvailabilityAndNoProgramGivesALine)
{
    // With an empty directory as the whole PATH no settings program can be found, so the view has
    // to hide its button and show the line of advice instead.
    QTemporaryDir empty;
    const ScopedEnv path("PATH", empty.path().toUtf8());
    radio = BleRadioState::unsupported;
    AppModel& m = withRadio();
    settle([&] { return m.bluetooth().availability() == BluetoothAvailability::unsupported; });
    BluetoothBlockedView& v = show(std::make_unique<BluetoothBlockedView>(m.bluetooth()));
    EXPECT_EQ(v.hero()->title(), text("Veltrano needs Bluetooth"));
    EXPECT_EQ(v.hero()->message(), text("This computer has no Bluetooth Low Energy, which smart trainers need."));
    EXPECT_FALSE(v.openSettingsButton()->isVisible());
    EXPECT_TRUE(v.noPanelLine()->isVisible());
    EXPECT_EQ(v.noPanelLine()->text(), text("Open your desktop's Bluetooth settings."));

    // The state changes on the live central without a retry, so the message must follow the model
    // by itself. The cast holds because withRadio() makes nothing but SimCentral.
    static_cast<SimCentral*>(m.bluetooth().central())->setRadio(BleRadioState::unauthorized);
    settle([&] { return m.bluetooth().availability() == BluetoothAvailability::unauthorized; });
    EXPECT_EQ(v.hero()->message(), text("Allow Veltrano to use Bluetooth in Settings › Bluetooth, then Retry."));
}

class ResumeTest : public AccountTest {};

TEST_F(ResumeTest, ReturnResumesTheRideOfAFiveMinuteCheckpoint)
{
    AppModel& m = signedIn();
    // The recorder gets 125 ticks, which the message shows as 2:05, and the save lies 300 seconds
    // back on the manual clock, which the button shows as 5 min.
    const RideCheckpoint checkpoint = leftover(kRider, 300);
    m.setScreen(Screen::resume(checkpoint));
    ResumeView& v = show(std::make_unique<ResumeView>(m, checkpoint, clock));
    EXPECT_EQ(v.hero()->title(), text("Your ride stopped"));
    EXPECT_EQ(v.hero()->message(), QStringLiteral("Left ride stopped at ") + QStringLiteral("2:05")
                                       + QStringLiteral(". Pick up where you left off?"));
    EXPECT_EQ(v.resumeButton()->text(), QStringLiteral("Resume ride (paused 5 min)"));
    press(&v);
    ASSERT_NE(m.session(), nullptr);
    EXPECT_EQ(m.screen(), Screen::riding());
    // Resuming began a live session, so the test ends it before the fixture is torn down.
    m.endRide();
}

TEST_F(ResumeTest, EndRideShowsTheSummary)
{
    AppModel& m = signedIn();
    const RideCheckpoint checkpoint = leftover(kRider, 300);
    // Here the checkpoint is in the store as well as on the screen, so the ride to be ended also
    // exists as a saved one.
    ASSERT_TRUE(store.saveCheckpoint(checkpoint));
    m.setScreen(Screen::resume(checkpoint));
    ResumeView& v = show(std::make_unique<ResumeView>(m, checkpoint, clock));
    v.endButton()->click();
    ASSERT_TRUE(m.screen().is(Screen::Kind::done));
    // The id is the one leftover() gives its recorder, so the summary belongs to the left ride.
    // The null session below shows that ending it did not resume it first.
    EXPECT_EQ(m.screen().outcome()->rideID, QStringLiteral("left-1"));
    EXPECT_EQ(m.session(), nullptr);
}

} // namespace
