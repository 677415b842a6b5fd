/*
 * Checks three small display pieces through their public results: state, size hints and pixels
 * painted into an off-screen image. The reduce-motion setting is shared by the whole process, so
 * the test that switches it also leaves it off at its end. Sizes are mostly compared with each
 * other, since text widths depend on the font in use.
 */
#include "platform/ReduceMotion.h"
#include "screens/charts/ChartPainter.h"
#include "screens/charts/RideChartView.h"
#include "screens/common/KeyCap.h"
#include "screens/common/StatusDot.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace veltrano;

namespace {

TEST(StatusDot, PulsesOnlyWhilePulsingAndMotionIsAllowed)
{
    ReduceMotion::shared().setOn(false);
    StatusDot dot(QStringLiteral("Connecting…"), Look::color(Theme::Color::yellow), true);
    EXPECT_TRUE(dot.animating());
    EXPECT_EQ(dot.accessibleName(), QStringLiteral("Connecting…"));

    // The existing dot must follow the setting both ways, without a new call to set.
    ReduceMotion::shared().setOn(true);
    EXPECT_FALSE(dot.animating());
    ReduceMotion::shared().setOn(false);
    EXPECT_TRUE(dot.animating());

    dot.set(QStringLiteral("Connected"), Look::color(Theme::Color::green), false);
    EXPECT_FALSE(dot.animating());
    EXPECT_EQ(dot.accessibleName(), QStringLiteral("Connected"));
}

TEST(StatusDot, ShowsMarkupLiterally)
{
    const QString text = QStringLiteral("<b>x</b>");
    StatusDot dot(text, Qt::white, false);
    EXPECT_EQ(dot.text(), text);
    // Sized for the literal text, not for a rendered "x".
    EXPECT_GT(dot.sizeHint().width(), StatusDot(QStringLiteral("x"), Qt::white, false).sizeHint().width() + 20);
}

TEST(KeyCap, IsSeventeenHighAndPaddedFive)
{
    Fonts::load();
    KeyCap cap(QStringLiteral("Ctrl+F"));
    EXPECT_EQ(cap.sizeHint().height(), 17);
    EXPECT_GT(KeyCap::capSize(QStringLiteral("Ctrl+F")).width(), KeyCap::capSize(QStringLiteral("F")).width());
    // An empty label leaves just the padding, 5 on each side, so 10.
    EXPECT_GE(KeyCap::capSize(QString()).width(), 10.0);
}

TEST(RideChartView, PaintsEachBarInItsZoneColour)
{
    RideChart chart;
    chart.ftp = 200;
    Segment easy;
    easy.seconds = 60;
    easy.targetWatts = 100;
    // Copying keeps the 60 seconds, so each bar takes half of the 200 pixels and x = 50 and x =
    // 150 fall mid-bar.
    Segment hard = easy;
    hard.targetWatts = 240;
    chart.segments = {easy, hard};
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; the black fill also gives the last check its exact
    // background.
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        paintRideChart(painter, QRectF(0, 0, 200, 100), chart);
    }
    // Near the bottom of each bar the fill is its zone colour at the bottom opacity.
    const QColor left = image.pixelColor(50, 95);
    const QColor right = image.pixelColor(150, 95);
    EXPECT_GT(left.green(), left.red()); // green zone (0.5 of FTP)
    EXPECT_GT(right.red(), right.green()); // red zone (1.2 of FTP)
    EXPECT_EQ(ChartPainter::color(RideChart::color(0.5)), Look::color(Theme::Color::green));
    // Above the lower bar nothing is painted.
    EXPECT_EQ(image.pixelColor(50, 10), QColor(Qt::black));
}

} // namespace
