// A rolling figure painted frame by frame on the real frame clock: it draws
// only inside its line box, never over the label above it or the note below,
// at rest it is the plain tabular text, and a figure changing its length
// starts as the old text where it stood and ends as the new one.

#include "ManualAnimationDriver.h"

#include "platform/Motion.h"
#include "shell/Fonts.h"
#include "shell/NumberRoll.h"
#include "shell/TabularText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QApplication>
#include <QPaintEvent>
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

namespace {

QImage rest(const QString& text, double x, double baseline, const QFont& font, const QColor& color)
{
    Canvas canvas(2 * baseline);
    QPainter painter(&canvas.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color);
    TabularText::draw(painter, QPointF(x, baseline), font, text);
    return canvas.image;
}

} // namespace

TEST(NumberRollPaint, AFigureChangingItsLengthRollsFromTheOldTextWhereItStoodToTheNewOneNeverANumberBetween)
{
    ManualAnimationDriver driver;
    QtMotion motion;
    QWidget owner;
    owner.resize(360, 200);
    owner.show();
    const QColor ink(20, 20, 20);
    const QFont font = Fonts::text(28, QFont::DemiBold);
    const double baseline = QFontMetricsF(font).ascent() + 8;

    struct Case {
        const char* from;
        const char* to;
        bool countsDown;
        bool right; // held at its right end, as a countdown before its "left"
    };
    for (const Case& c : {Case{"100", "99", false, false}, Case{"99", "100", false, false},
                          Case{"9", "10", false, false}, Case{"1:00", "0:59", true, true},
                          Case{"10:00", "9:59", true, true}}) {
        const QString from = QString::fromUtf8(c.from);
        const QString to = QString::fromUtf8(c.to);
        SCOPED_TRACE(std::string(c.from) + " > " + c.to);
        const auto start = [&](const QString& text) { return c.right ? 300 - TabularText::width(font, text) : 60.0; };
        const auto paint = [&](const NumberRoll& roll, double* end = nullptr) {
            Canvas canvas(2 * baseline);
            QPainter painter(&canvas.image);
            painter.setRenderHint(QPainter::Antialiasing);
            const double after = roll.paint(painter, start(roll.text()), baseline, font, ink);
            if (end)
                *end = after;
            return canvas.image;
        };

        NumberRoll roll(&owner, motion, c.countsDown);
        roll.set(from, false);
        paint(roll);
        roll.set(to, true);
        ASSERT_TRUE(roll.rolling());
        double end = 0;
        EXPECT_TRUE(paint(roll, &end) == rest(from, start(from), baseline, font, ink)) << "the first frame";
        EXPECT_DOUBLE_EQ(end, start(from) + TabularText::width(font, from)) << "what follows starts where it stood";

        // Figures a frame must never show: either text, or either without its
        // first or last character, where either text stands.
        QList<QImage> neither;
        for (const QString& text : {from, to, from.mid(1), from.chopped(1), to.mid(1), to.chopped(1)}) {
            for (const double x : {start(from), start(to)}) {
                if ((text == from && x == start(from)) || (text == to && x == start(to)) || text.isEmpty())
                    continue;
                neither.append(rest(text, x, baseline, font, ink));
            }
        }
        for (int ms = 0; roll.rolling() && ms < 2000; ms += 16) {
            driver.step(16);
            const QImage frame = paint(roll);
            SCOPED_TRACE(roll.progress());
            for (const QImage& figure : neither)
                EXPECT_FALSE(frame == figure) << "a figure that is neither";
        }
        ASSERT_FALSE(roll.rolling());
        EXPECT_TRUE(paint(roll, &end) == rest(to, start(to), baseline, font, ink)) << "at rest";
        EXPECT_DOUBLE_EQ(end, start(to) + TabularText::width(font, to));
    }
}

namespace {

// A line of its own: a rolling figure at 20, then 30 wide of what follows it,
// in a widget much wider than that.
class Line final : public QWidget {
public:
    Line(Motion& motion, const QFont& font)
        : roll(this, motion, false)
        , m_font(font)
    {
        resize(360, 80);
    }
    NumberRoll roll;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted += event->region();
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const double end = roll.paint(painter, 20, 50, m_font, Qt::black, std::nullopt, 30);
        painter.fillRect(QRectF(end, 30, 30, 20), Qt::gray);
    }

private:
    QFont m_font;
};

} // namespace

TEST(NumberRollPaint, AMovingEndRepaintsTheFigureAndTheSpanThatFollowsItOnly)
{
    ManualAnimationDriver driver;
    QtMotion motion;
    const QFont font = Fonts::text(28, QFont::DemiBold);
    for (const auto& [from, to] : {std::pair("99", "100"), std::pair("100", "99")}) {
        SCOPED_TRACE(std::string(from) + " > " + to);
        Line line(motion, font);
        line.roll.set(QString::fromUtf8(from), false);
        line.show();
        QApplication::processEvents();
        line.roll.set(QString::fromUtf8(to), true);
        ASSERT_TRUE(line.roll.rolling());
        QApplication::processEvents();
        line.painted = {};
        for (int ms = 0; line.roll.rolling() && ms < 2000; ms += 16) {
            driver.step(16);
            QApplication::processEvents();
        }
        ASSERT_FALSE(line.roll.rolling());
        // The figure's cells (the wider of its texts), the 30 after it, and
        // the room its glyphs' ink and the repaint's rounding take.
        const double reach = 20 + TabularText::width(font, QStringLiteral("100")) + 30;
        EXPECT_FALSE(line.painted.isEmpty());
        EXPECT_LE(line.painted.boundingRect().right(), reach + QFontMetricsF(font).height() / 8 + 3);
    }
}
