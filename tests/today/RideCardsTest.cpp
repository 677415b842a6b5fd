// The ride cards of the Today screen, on their own.

#include "screens/stats/Glyph.h"
#include "screens/today/TodayCards.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace veltrano;

namespace {

double middle(const QRect& r)
{
    return r.top() + r.height() / 2.0;
}

} // namespace

TEST(FreeRideCard, MoonThenTitleAndLineAsOneStackCentredInTheFrame)
{
    FreeRideCardView card;
    card.setAttribute(Qt::WA_DontShowOnScreen);
    card.show();
    EXPECT_EQ(card.minimumHeight(), 180);
    for (const int height : {180, 320}) {
        card.resize(640, height);
        const QRect moon = card.icon()->geometry();
        const QRect title = card.title()->geometry();
        const QRect line = card.line()->geometry();
        EXPECT_EQ(moon.left(), 0) << height;
        EXPECT_EQ(title.left(), moon.right() + 1 + 16) << height;
        EXPECT_EQ(line.left(), title.left()) << height;
        // Each text keeps its own height: a label stretched to the frame
        // centres its text in its own box, far from the other text.
        EXPECT_EQ(title.height(), card.title()->sizeHint().height()) << height;
        EXPECT_EQ(line.height(), card.line()->sizeHint().height()) << height;
        EXPECT_EQ(line.top(), title.bottom() + 1 + 4) << height;
        EXPECT_NEAR(middle(moon), height / 2.0, 1) << height;
        EXPECT_NEAR((title.top() + line.bottom() + 1) / 2.0, height / 2.0, 1) << height;
    }
}
