/*
 * Drives the ride chart by pointer, keyboard and accessibility actions, and checks that they move
 * the same scrub position in seconds and that its readout and accessible value follow. The fixture
 * shows the chart at a fixed width over a steady ride, so the expected positions follow from that
 * width or from the span of the points. The last test builds its own chart with a scrub already
 * set and inspects the rendered pixels.
 */
#include "ride/RideRecorder.h"
#include "screens/summary/ScrubChartCanvas.h"
#include "screens/summary/RideDoneChart.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

Segment steady(qint64 seconds)
{
    return Segment::make(QStringLiteral("Threshold"), seconds, 240, 260, std::nullopt, std::nullopt, std::nullopt,
                         true, false, std::nullopt, false, false);
}

// A 30-minute ride with a point every second, 0 to 1799, riding at 250 W.
RideOutcome halfHour()
{
    Timeline timeline{{steady(1800)}};
    RideStats stats;
    stats.summary.avgHeartRate = 150;
    // The trace is a flat 150 bpm, so the 172 in the chart's accessible name can only come from
    // these figures.
    stats.summary.maxHeartRate = 172;
    return RideOutcome{QStringLiteral("r1"), QStringLiteral("rider-1"), QStringLiteral("Threshold"), 0, stats,
                       timeline, RideRecorder(QStringLiteral("r1"), 0, timeline), false, false, std::nullopt,
                       std::optional<qint64>(250), std::nullopt};
}

// The last point lies at 1799, so the points' middle is 1799 / 2 = 899.5, while the timeline's
// middle is 900. The tests meet both: 899.5 by key or action, 900 by pointer.
std::vector<TracePoint> everySecond()
{
    std::vector<TracePoint> points;
    for (int t = 0; t < 1800; ++t)
        points.push_back(TracePoint{double(t), 0, 250, std::nullopt, 150});
    return points;
}

class RideDoneChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart.resize(614, 260);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        ASSERT_EQ(chart.chartView()->width(), 586); // the panel's padding of 14 on both sides
    }
    QString accessibleValue()
    {
        return QAccessible::queryAccessibleInterface(chart.stack())->text(QAccessible::Value);
    }

    RideDoneChart chart{halfHour(), everySecond(), true, std::nullopt};
};

} // namespace

TEST_F(RideDoneChartTest, HoverScrubsAndLeavingClears)
{
    EXPECT_EQ(chart.model().total, 1800);
    // 293 is half of the 586 checked in SetUp, and half of 1800 seconds is 900.
    QTest::mouseMove(chart.chartView(), QPoint(293, 40));
    ASSERT_EQ(chart.scrub(), 900.0);
    EXPECT_EQ(chart.readout(), QString::fromUtf8("15:00 · Threshold 1 · 250 W · 150 bpm"));
    EXPECT_EQ(accessibleValue(), chart.readout());
    EXPECT_EQ(chart.chartView()->scrub(), 900.0);

    // Sent by hand, so the result does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(chart.chartView(), &leave);
    EXPECT_EQ(chart.scrub(), std::nullopt);
    EXPECT_EQ(accessibleValue(), QString());
}

TEST_F(RideDoneChartTest, ArrowKeysStepByFiveAndAreConsumed)
{
    chart.stack()->setFocus();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(chart.stack(), &right);
    EXPECT_TRUE(right.isAccepted());
    EXPECT_EQ(chart.scrub(), 899.5); // the first press starts in the middle
    // The last argument marks an auto-repeat: a held key steps on like a fresh press, from 899.5
    // to 904.5.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(chart.stack(), &repeat);
    EXPECT_EQ(chart.scrub(), 904.5);
    QTest::keyClick(chart.stack(), Qt::Key_Left);
    QTest::keyClick(chart.stack(), Qt::Key_Left);
    EXPECT_EQ(chart.scrub(), 894.5);
    // 894.5 reads as 14:54, which is 894 seconds: the half second is dropped, not rounded up.
    EXPECT_EQ(accessibleValue(), QString::fromUtf8("14:54 · Threshold 1 · 250 W · 150 bpm"));
}

TEST_F(RideDoneChartTest, OneAccessibleElementWithStepActions)
{
    QAccessibleInterface* stack = QAccessible::queryAccessibleInterface(chart.stack());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->text(QAccessible::Name), "Heart rate over 30 minutes, average 150, maximum 172");
    EXPECT_EQ(stack->childCount(), 0);
    QAccessibleActionInterface* actions = stack->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    // With no scrub set, the first action lands in the middle as the first arrow key does; later
    // ones move by five.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(chart.scrub(), 899.5);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(chart.scrub(), 904.5);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(chart.scrub(), 899.5);
    EXPECT_EQ(stack->text(QAccessible::Value), QString::fromUtf8("14:59 · Threshold 1 · 250 W · 150 bpm"));
}

TEST(RideDoneChartPaint, BubbleAtTheRightEdgeStaysInTheStrip)
{
    RideDoneChart chart(halfHour(), everySecond(), false, 1799.0);
    chart.resize(420, 260);
    QImage image(chart.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // On black, a bright pixel can only come from the chart's own painting.
    image.fill(Qt::black);
    chart.render(&image);
    EXPECT_TRUE(chart.readout().has_value());
    // Something is painted in the strip's last points (the bubble's right end).
    const int stripY = 2 * (14 + 15 + 9 + 11); // header, one legend line, spacing, middle of the strip
    // The strip ends at 420 - 14 = 406 points. At two pixels a point, its last 12 points are
    // pixels 788 to 811, scanned on row 98.
    bool painted = false;
    for (int x = 2 * (420 - 14 - 12); x < 2 * (420 - 14); ++x)
        painted = painted || qGray(image.pixel(x, stripY)) > 128;
    EXPECT_TRUE(painted);
}
