// A rolling figure painted frame by frame on the real frame clock: it draws
// only inside its line box, never over the label above it or the note below,
// and at rest it is the plain tabular text.

#include "ManualAnimationDriver.h"

#include "platform/Motion.h"
#include "shell/Fonts.h"
#include "shell/NumberRoll.h"
#include "shell/TabularText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace veltrano;
using namespace veltrano::test;

namespace {

constexpr double kLeft = 20;

// The rows of `image` from `top` to `bottom` (not included) holding any pixel
// other than the white background.
int inkedRows(const QImage& image, int top, int bottom)
{
    int rows = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        rows += std::any_of(line, line + image.width(), [](QRgb pixel) { return pixel != qRgb(255, 255, 255); });
    }
    return rows;
}

struct Canvas {
    QImage image;
    explicit Canvas(double height)
        : image(360, int(std::ceil(height)), QImage::Format_RGB32)
    {
        image.fill(Qt::white);
    }
};

} // namespace

TEST(NumberRollPaint, ARollStaysInItsLineBoxAndRestsAsPlainText)
{
    ManualAnimationDriver driver;
    QtMotion motion;
    QWidget owner;
    owner.resize(360, 200);
    owner.show();
    const QColor red(255, 0, 0);

    struct Case {
        const char* from;
        const char* to;
        bool countsDown;
        double points;
    };
    // The window's power figure and its countdown, the strip's figure, a
    // figure gaining a digit and a target losing one.
    for (const Case& c : {Case{"199", "200", false, 60}, Case{"1:00", "0:59", true, 40}, Case{"99", "100", false, 28},
                          Case{"/ 100 W", "/ 95 W", false, 14}}) {
        SCOPED_TRACE(std::string(c.from) + " > " + c.to);
        const QFont font = Fonts::text(c.points, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        // The figure's line box with a band of its height above and below.
        const double baseline = 2 * metrics.ascent() + metrics.descent();
        const double height = 3 * (metrics.ascent() + metrics.descent());
        const int boxTop = int(std::floor(baseline - metrics.ascent()));
        const int boxBottom = int(std::ceil(baseline + metrics.descent()));

        NumberRoll roll(&owner, motion, c.countsDown);
        roll.set(QString::fromUtf8(c.from), false);
        roll.set(QString::fromUtf8(c.to), true);
        ASSERT_TRUE(roll.rolling());

        int frames = 0;
        for (int ms = 0; roll.rolling() && ms < 2000; ms += 16) {
            driver.step(16);
            if (!roll.rolling())
                break;
            Canvas canvas(height);
            {
                QPainter painter(&canvas.image);
                painter.setRenderHint(QPainter::Antialiasing);
                roll.paint(painter, kLeft, baseline, font, red);
            }
            SCOPED_TRACE(roll.progress());
            EXPECT_EQ(inkedRows(canvas.image, 0, boxTop), 0) << "over the label above";
            EXPECT_EQ(inkedRows(canvas.image, boxBottom, canvas.image.height()), 0) << "over the note below";
            EXPECT_GT(inkedRows(canvas.image, boxTop, boxBottom), 0) << "the figure shows in its box";
            if (roll.progress() > 0.1 && roll.progress() < 0.9)
                ++frames;
        }
        EXPECT_GE(frames, 3) << "painted at several points of the roll";
        ASSERT_FALSE(roll.rolling());

        Canvas rest(height);
        Canvas plain(height);
        {
            QPainter painter(&rest.image);
            painter.setRenderHint(QPainter::Antialiasing);
            EXPECT_DOUBLE_EQ(roll.paint(painter, kLeft, baseline, font, red),
                             kLeft + TabularText::width(font, roll.text()));
        }
        {
            QPainter painter(&plain.image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(red);
            TabularText::draw(painter, QPointF(kLeft, baseline), font, QString::fromUtf8(c.to));
        }
        EXPECT_EQ(rest.image, plain.image) << "at rest";
    }
}
