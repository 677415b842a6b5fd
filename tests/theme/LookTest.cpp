/*
 * Checks what the widgets draw with: fonts, equal-width digits, colours, easing curves, rounded
 * paths and capsule buttons. The curve tests hold Qt's easing objects against the Theme values
 * they are made from, so the two cannot drift apart. The button test needs a real, active window,
 * because it sends key presses and moves the focus.
 */
#include "shell/CapsuleButton.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/TabularText.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace veltrano;

namespace {

TEST(Look, TheCarriedTextFontIsUsed)
{
    ASSERT_TRUE(Fonts::load());
    const QFont font = Fonts::text(13, QFont::DemiBold);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Inter"));
    // Font sizes are given in pixels and turned into points: 13 * 0.75 = 9.75, which is 13 pixels
    // again at 96 dots to the inch.
    EXPECT_EQ(font.pointSizeF(), 9.75);
    // A point of the look is a pixel: a 28-point font is 28 pixels to the em.
    EXPECT_EQ(QFontInfo(Fonts::text(28)).pixelSize(), 28);
}

TEST(Look, ChangingDigitsKeepTheirWidth)
{
    const QFont font = Fonts::text(28, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    // Inter's own digits differ in width, which is why the cells exist.
    ASSERT_NE(metrics.horizontalAdvance(QStringLiteral("00:00")), metrics.horizontalAdvance(QStringLiteral("11:11")));
    EXPECT_EQ(TabularText::width(font, QStringLiteral("00:00")), TabularText::width(font, QStringLiteral("11:11")));
    EXPECT_EQ(TabularText::width(font, QStringLiteral("1:07:59")), TabularText::width(font, QStringLiteral("8:88:88")));
    // Only digits sit in equal cells; the space and the letter keep the font's own advance, so the
    // expected width is built from both.
    EXPECT_EQ(TabularText::width(font, QStringLiteral("250 W")),
              3 * TabularText::digitWidth(font) + metrics.horizontalAdvance(QStringLiteral(" W")));
    EXPECT_EQ(TabularText::width(font, QString()), 0);
}

TEST(Look, ColoursCurvesAndGlass)
{
    EXPECT_EQ(Look::color(Theme::Color::accent), QColor(0, 122, 255));
    // QColor keeps alpha as a 16-bit integer, so 0.2 does not come back exactly; one step is about
    // 0.000015, well within the tolerance.
    EXPECT_NEAR(Look::white(0.2).alphaF(), 0.2, 1e-4);
    EXPECT_NEAR(Look::faded(QColor(255, 69, 58), 0.18).alphaF(), 0.18, 1e-4);
    EXPECT_EQ(Look::glassFill().red(), 33);
    EXPECT_EQ(Look::glassFill().alpha(), 240);

    for (const auto& curve : {Theme::easeInEaseOut, Theme::easeOut, Theme::stripCurve}) {
        const QEasingCurve easing = Look::easing(curve);
        // The slack in the limit keeps the sample at the end of the curve, whatever rounding ten
        // added steps of 0.1 bring.
        for (double t = 0; t <= 1.0001; t += 0.1)
            EXPECT_NEAR(easing.valueForProgress(t), curve.valueAt(t), 0.002) << t;
    }
    const QEasingCurve spring = Look::springCurve();
    EXPECT_EQ(spring.valueForProgress(0), 0);
    EXPECT_NEAR(spring.valueForProgress(1), 1, 0.001);
    // Qt's curve takes a fraction of the whole duration, not seconds: 0.2 s of 0.586 s is about
    // 0.341. The result is the position Theme's spring has after 0.2 s.
    EXPECT_NEAR(spring.valueForProgress(0.2 / 0.586), 0.868, 0.001);
    EXPECT_EQ(Look::springDurationMs(), 586);
}

TEST(Look, ContinuousCornersStayInsideTheirRectangle)
{
    const QRectF box(10, 20, 200, 60);
    // 30 is exactly half the box's height and 500 far more, so an oversized radius has to be
    // limited for the path to keep the box's bounds.
    for (const double radius : {0.0, 14.0, 30.0, 500.0}) {
        const QPainterPath path = Look::continuousRect(box, radius);
        EXPECT_EQ(path.boundingRect(), box) << radius;
        EXPECT_TRUE(path.contains(box.center()));
    }
    // Rounded: the very corner is outside, a point just inside the edge's middle is in.
    const QPainterPath card = Look::continuousRect(box, 14);
    EXPECT_FALSE(card.contains(box.topLeft() + QPointF(1, 1)));
    EXPECT_TRUE(card.contains(QPointF(box.center().x(), box.top() + 0.5)));
    EXPECT_EQ(Look::capsule(box).boundingRect(), box);
}

TEST(Look, CapsuleButtonsHaveTheirHeightsAndReturnClicksOnlyAnEnabledDefault)
{
    QWidget screen;
    auto* layout = new QVBoxLayout(&screen);
    auto* primary = new CapsuleButton(QStringLiteral("Start ride"), CapsuleButton::Kind::primary);
    auto* small = new CapsuleButton(QStringLiteral("Pair"), CapsuleButton::Kind::secondary, CapsuleButton::Size::small);
    layout->addWidget(primary);
    layout->addWidget(small);
    EXPECT_EQ(primary->sizeHint().height(), 30);
    EXPECT_EQ(small->sizeHint().height(), 22);

    // Measured before makeDefault, because the Return key hint takes room in the button and widens
    // its size hint.
    const int plainWidth = primary->sizeHint().width();
    primary->makeDefault(&screen);
    EXPECT_TRUE(primary->showsReturnKeyHint());
    EXPECT_GT(primary->sizeHint().width(), plainWidth);

    screen.show();
    // Keyboard focus works only in an active window, so the key checks below mean nothing unless
    // this succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QSignalSpy clicks(primary, &QAbstractButton::clicked);
    QSignalSpy smallClicks(small, &QAbstractButton::clicked);
    QTest::keyClick(&screen, Qt::Key_Return);
    // Return and the keypad's Enter are different keys in Qt. Both go to the screen, not to the
    // button, and each must give exactly one click.
    QTest::keyClick(&screen, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks.count(), 2);
    // A focused button takes Return itself.
    small->setFocus(Qt::TabFocusReason);
    QTest::keyClick(small, Qt::Key_Enter);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(smallClicks.count(), 1);
    primary->setEnabled(false);
    QTest::keyClick(&screen, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);
}

} // namespace
