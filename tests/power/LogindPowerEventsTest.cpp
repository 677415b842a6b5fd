#include "MockServices.h"

#include "TestHelpers.h"
#include "platform/LogindPowerEvents.h"
#include "platform/ManualClock.h"

#include <QtGlobal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::test;
using ::testing::UnorderedElementsAre;

namespace {

const QStringList kIdleBlock{"idle", "Veltrano", "Recording a ride", "block"};
const QStringList kGnomeSuspend{"Veltrano", "Recording a ride", "4"};

bool isSleepDelay(const QStringList& inhibitor)
{
    return inhibitor.size() == 4 && inhibitor[0] == "sleep" && inhibitor[1] == "Veltrano" && inhibitor[3] == "delay";
}

bool holdsSleepDelay()
{
    const auto inhibitors = logindInhibitors();
    return std::any_of(inhibitors.begin(), inhibitors.end(), isSleepDelay);
}

// Which stand-ins run for a test.
struct Running {
    bool logind = true;
    bool gnome = true;
    bool powerManagement = false;
};

class LogindPowerEventsTest : public ::testing::Test {
protected:
    void run(Running running)
    {
        auto& services = MockServices::instance();
        for (auto [service, wanted] : {std::pair{&services.logind, running.logind},
                                       std::pair{&services.gnomeSession, running.gnome},
                                       std::pair{&services.powerManagement, running.powerManagement}}) {
            if (wanted)
                service->start();
            else
                service->stop();
            ASSERT_TRUE(service->error().isEmpty()) << service->error().toStdString();
        }
        if (running.powerManagement) {
            const QString pm = "org.freedesktop.PowerManagement";
            const QString path = "/org/freedesktop/PowerManagement/Inhibit";
            const QString iface = "org.freedesktop.PowerManagement.Inhibit";
            const QString mock = "org.freedesktop.DBus.Mock";
            callOnBus(pm, path, mock, "AddMethod", {iface, "Inhibit", "ss", "u", "ret = 42"});
            callOnBus(pm, path, mock, "AddMethod", {iface, "UnInhibit", "u", "", ""});
            callOnBus(pm, path, mock, "ClearCalls");
        }
    }

    PowerEvents::Handlers counting()
    {
        return {[this] { ++sleeps; }, [this] { ++wakes; }};
    }

    ManualClock clock;
    ManualScheduler scheduler{clock};
    int sleeps = 0;
    int wakes = 0;
};

TEST_F(LogindPowerEventsTest, ARideHoldsOffIdleSleepAndDelaysSleepUntilItEnds)
{
    run({});
    LogindPowerEvents power(scheduler);
    power.beginRide(counting());
    ASSERT_TRUE(processEventsUntil([] { return logindInhibitors().size() == 2 && gnomeInhibitors().size() == 1; }));
    const auto inhibitors = logindInhibitors();
    EXPECT_TRUE(inhibitors.contains(kIdleBlock));
    EXPECT_TRUE(std::any_of(inhibitors.begin(), inhibitors.end(), isSleepDelay));
    // Suspend only: the screen may still blank.
    EXPECT_EQ(gnomeInhibitors(), QList<QStringList>{kGnomeSuspend});

    power.endRide();
    EXPECT_TRUE(processEventsUntil([] { return logindInhibitors().isEmpty() && gnomeInhibitors().isEmpty(); }));
    EXPECT_EQ(sleeps + wakes, 0);
}

TEST_F(LogindPowerEventsTest, SleepWaitsForTheRideAtMostOneSecondAndWakeTakesANewDelay)
{
    run({});
    LogindPowerEvents power(scheduler);
    power.beginRide(counting());
    ASSERT_TRUE(processEventsUntil([] { return logindInhibitors().size() == 2; }));

    // First sleep: the ride says it is ready.
    emitPrepareForSleep(true);
    ASSERT_TRUE(processEventsUntil([this] { return sleeps == 1; }));
    EXPECT_TRUE(holdsSleepDelay());
    power.readyToSleep();
    EXPECT_TRUE(processEventsUntil([] { return !holdsSleepDelay(); }));
    EXPECT_TRUE(logindInhibitors().contains(kIdleBlock));

    emitPrepareForSleep(false);
    ASSERT_TRUE(processEventsUntil([this] { return wakes == 1; }));
    EXPECT_TRUE(processEventsUntil([] { return holdsSleepDelay(); }));
    // The wait of the answered sleep is over: it releases nothing later.
    scheduler.advance(5);
    EXPECT_TRUE(holdsSleepDelay());

    // Second sleep: the ride stays silent, so the delay goes after 1 s.
    emitPrepareForSleep(true);
    ASSERT_TRUE(processEventsUntil([this] { return sleeps == 2; }));
    scheduler.advance(0.9);
    QCoreApplication::processEvents();
    EXPECT_TRUE(holdsSleepDelay());
    scheduler.advance(0.1);
    EXPECT_TRUE(processEventsUntil([] { return !holdsSleepDelay(); }));

    emitPrepareForSleep(false);
    ASSERT_TRUE(processEventsUntil([this] { return wakes == 2; }));
    EXPECT_TRUE(processEventsUntil([] { return holdsSleepDelay(); }));

    power.endRide();
    EXPECT_TRUE(processEventsUntil([] { return logindInhibitors().isEmpty(); }));
    EXPECT_EQ(sleeps, 2);
    EXPECT_EQ(wakes, 2);
}

TEST_F(LogindPowerEventsTest, NothingOutlivesARideEndedBeforeTheAnswersCame)
{
    run({});
    {
        LogindPowerEvents power(scheduler);
        power.beginRide(counting());
        power.endRide();
        // The next ride's locks are its own, not the first ride's late ones.
        power.beginRide(counting());
        ASSERT_TRUE(processEventsUntil([] { return logindInhibitors().size() == 2 && gnomeInhibitors().size() == 1; }));
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(logindInhibitors().size(), 2);
        EXPECT_EQ(gnomeInhibitors().size(), 1);
        power.endRide();
        power.beginRide(counting());
    } // destroyed while asking
    EXPECT_TRUE(processEventsUntil([] { return logindInhibitors().isEmpty() && gnomeInhibitors().isEmpty(); }))
        << logindInhibitors().size() << " " << gnomeInhibitors().size();

    // Sleep after the end reaches no one.
    LogindPowerEvents power(scheduler);
    power.beginRide(counting());
    ASSERT_TRUE(processEventsUntil([] { return logindInhibitors().size() == 2; }));
    power.endRide();
    emitPrepareForSleep(true);
    emitPrepareForSleep(false);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(sleeps + wakes, 0);
}

TEST_F(LogindPowerEventsTest, WithoutGnomeTheFreedesktopPowerManagementIsAsked)
{
    run({.gnome = false, .powerManagement = true});
    LogindPowerEvents power(scheduler);
    power.beginRide(counting());
    ASSERT_TRUE(processEventsUntil([] { return powerManagementCalls("Inhibit").size() == 1; }));
    EXPECT_EQ(powerManagementCalls("Inhibit").first(), (QVariantList{"Veltrano", "Recording a ride"}));
    power.endRide();
    ASSERT_TRUE(processEventsUntil([] { return powerManagementCalls("UnInhibit").size() == 1; }));
    EXPECT_EQ(powerManagementCalls("UnInhibit").first().value(0).toUInt(), 42u);
}

QStringList powerLog;
void keepPowerLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QString::fromUtf8(context.category) == "veltrano.power")
        powerLog.append(message);
}

TEST_F(LogindPowerEventsTest, WithoutLogindTheRideRunsWithoutAndSaysSoOnce)
{
    run({.logind = false, .gnome = false});
    powerLog.clear();
    const auto previous = qInstallMessageHandler(keepPowerLog);
    {
        LogindPowerEvents power(scheduler);
        for (int ride = 0; ride < 2; ++ride) {
            power.beginRide(counting());
            processEventsUntil([] { return !powerLog.isEmpty(); }, 3000);
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
            power.readyToSleep();
            power.endRide();
        }
    }
    qInstallMessageHandler(previous);
    ASSERT_EQ(powerLog.size(), 1);
    EXPECT_THAT(powerLog.first().toStdString(), ::testing::HasSubstr("without"));
    EXPECT_EQ(sleeps + wakes, 0);
}

} // namespace
