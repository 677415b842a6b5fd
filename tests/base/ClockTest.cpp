// The Qt scheduler: the interval each timer is armed with, and timers longer
// than a Qt timer can wait at once.

#include "platform/Clock.h"
#include "platform/ManualClock.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace veltrano {
namespace {

constexpr double kDay = 86400.0;

TEST(QtScheduler, ArmsWholeMillisecondsUpToTheLongestQtTimer)
{
    struct Case {
        double secondsLeft;
        int ms;
    };
    const Case cases[] = {
        {-5.0, 0},
        {0.0, 0},
        {0.0001, 1},
        {1.5, 1500},
        {24 * kDay, 2073600000},
        {24.9 * kDay, INT_MAX}, // just past what an int holds
        {30 * kDay, INT_MAX},
        {1e300, INT_MAX},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtScheduler::armMilliseconds(c.secondsLeft), c.ms) << c.secondsLeft;
}

QStringList* g_messages = nullptr;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (g_messages && (type == QtWarningMsg || type == QtCriticalMsg))
        g_messages->append(text);
}

TEST(QtScheduler, TimersLongerThanAQtTimerAreArmedAndOthersStillFire)
{
    QStringList messages;
    g_messages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(collect);

    ManualClock clock;
    QtScheduler scheduler(clock);
    int fired = 0;
    const auto once = scheduler.singleShot(30 * kDay, [&] { ++fired; });
    const auto beat = scheduler.repeating(400 * kDay, [&] { ++fired; });
    const auto soon = scheduler.singleShot(0, [&] { fired += 100; });
    EXPECT_TRUE(test::processEventsUntil([&] { return fired == 100; }, 1000));
    EXPECT_FALSE(scheduler.isActive(soon));
    EXPECT_TRUE(scheduler.isActive(once));
    EXPECT_TRUE(scheduler.isActive(beat));
    scheduler.cancel(once);
    scheduler.cancel(beat);

    qInstallMessageHandler(previous);
    g_messages = nullptr;
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
}

// What a long timer relies on for the rest of its wait: a Qt timer that ends
// before the deadline on the clock is armed again instead of firing.
TEST(QtScheduler, ATimerDeliveredBeforeItsDeadlineWaitsForTheRest)
{
    ManualClock clock;
    QtScheduler scheduler(clock);
    int fired = 0;
    scheduler.singleShot(0.002, [&] { ++fired; });
    test::processEventsUntil([] { return false; }, 30); // the clock stands still
    EXPECT_EQ(fired, 0);
    clock.step(0.002);
    EXPECT_TRUE(test::processEventsUntil([&] { return fired == 1; }, 1000));
}

} // namespace
} // namespace veltrano
