// The strip's and the ride blocks' measurements are remembered per font and
// text (and a cut text per width): a remembered answer must be the one the
// font gives, whichever font, text or width came before.

#include "screens/ride/RidePaint.h"
#include "screens/strip/StripPaint.h"
#include "shell/Fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

TEST(MeasureCache, WidthsFollowTheFontAndTheText)
{
    const QFont small = Fonts::text(11);
    const QFont large = Fonts::text(20, QFont::DemiBold);
    QFont spaced = small;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    const struct {
        QFont font;
        QString text;
    } cases[] = {
        {small, QStringLiteral("Threshold")}, {large, QStringLiteral("Threshold")},
        {spaced, QStringLiteral("Threshold")}, {small, QStringLiteral("Threshold 2")},
        {large, QStringLiteral("1:05")}, {small, QString()},
    };
    // Twice over, so that the second round answers from what the first remembered.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            const double expected = QFontMetricsF(c.font).horizontalAdvance(c.text);
            EXPECT_DOUBLE_EQ(StripPaint::width(c.font, c.text), expected) << c.text.toStdString();
            EXPECT_DOUBLE_EQ(RidePaint::width(c.font, c.text), expected) << c.text.toStdString();
        }
    }
    // Tabular widths are kept apart from plain ones of the same font and text.
    const double plain = RidePaint::width(large, QStringLiteral("111"));
    EXPECT_GT(RidePaint::width(large, QStringLiteral("111"), true), plain);
    EXPECT_GT(StripPaint::width(large, QStringLiteral("111"), true), StripPaint::width(large, QStringLiteral("111")));
}

// The text as `RidePaint::elided` draws it, cut for `width`.
QImage elided(double width, const QString& shown, bool direct)
{
    QImage image(300, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QFont font = Fonts::text(12);
    const QRectF rect(0, 0, width, 20);
    if (direct) {
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(font).elidedText(shown, Qt::ElideRight, width));
    } else {
        RidePaint::elided(painter, rect, font, shown, Qt::white);
    }
    return image;
}

TEST(MeasureCache, ACutTextFollowsItsWidth)
{
    const QString text = QStringLiteral("Trainer reconnecting, riding on without it");
    for (double width : {280.0, 120.0, 60.0, 280.0})
        EXPECT_TRUE(elided(width, text, false) == elided(width, text, true)) << width;
}

} // namespace
