// The app's face of its own: its icon, with its shadow on the sign-in screen,
// and the About window the menu opens.

#include "ShellWorld.h"
#include "screens/AboutPanel.h"
#include "screens/Theme.h"
#include "screens/account/SignInView.h"
#include "shell/AboutDialog.h"
#include "shell/AppIconView.h"
#include "shell/Look.h"
#include "shell/VeltranoApp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Runs the version text through a table of marketing and build values. A missing or empty
// marketing version falls back to 1.0.0, and a missing or empty build drops the brackets, so no
// value and "7" give "Version 1.0.0 (7)".
TEST(AboutPanel, TheVersionLineCarriesTheBuildWhenThereIsOne)
{
    // Optional strings keep "not given" apart from "given but empty", so both can be put to the
    // function and held to the same result.
    struct Case {
        std::optional<QString> marketing;
        std::optional<QString> build;
        const char* shown;
    };
    const Case cases[] = {
        {QStringLiteral("2.3"), QStringLiteral("41"), "Version 2.3 (41)"},
        {QStringLiteral("2.3"), QString(), "Version 2.3"},
        {QStringLiteral("2.3"), std::nullopt, "Version 2.3"},
        {std::nullopt, QStringLiteral("7"), "Version 1.0.0 (7)"},
        {QString(), std::nullopt, "Version 1.0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AboutPanel::version(c.marketing, c.build), QString::fromUtf8(c.shown)) << c.shown;
    EXPECT_EQ(AboutPanel::title(), QStringLiteral("About Veltrano"));
    EXPECT_EQ(AboutPanel::name(), QStringLiteral("Veltrano"));
}

// The application's icon is the program's for the test, as the program sets it.
class Identity : public ::testing::Test {
protected:
    // The window icon belongs to the whole application, so it is set before each test here and
    // cleared afterwards; otherwise it would carry over into later tests in the same process.
    void SetUp() override { QApplication::setWindowIcon(appIcon()); }
    void TearDown() override { QApplication::setWindowIcon(QIcon()); }

    // What `widget` shows, at one pixel per point.
    static QImage shot(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // A plain sum from 0 to 765, good enough for telling darker from lighter; it ignores alpha.
    static int brightness(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); }
};

TEST_F(Identity, TheIconIsDrawnFromItsOwnSvgAtEverySizeDesktopsAskFor)
{
    const QIcon icon = appIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int side : {16, 32, 48, 80, 256}) {
        const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage();
        ASSERT_EQ(image.size(), QSize(side, side)) << side;
        // A blue tile with the white mark at its centre, clear at its corners.
        // Between the tile's edge and the ring, half-way down.
        const QColor tile = image.pixelColor(side / 16, side / 2);
        // The sample lies a sixteenth of the side in from the left: column 1 at 16 pixels, column
        // 16 at 256. The bounds are loose enough to allow for smoothing at small sizes.
        EXPECT_GT(tile.blue(), 200) << side;
        EXPECT_LT(tile.red(), 120) << side;
        EXPECT_GT(QColor(image.pixel(side / 2, side / 2)).lightness(), 200) << side;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << side;
    }
}

TEST_F(Identity, TheIconsShadowFallsBelowItInItsOwnShape)
{
    AppIconView view;
    view.resize(view.size());
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    // The render flags leave out the widget's own background, so this fill is what the shadow
    // darkens and what the brightness checks compare against.
    image.fill(Look::color(Theme::Color::background));
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect icon = view.iconRect();
    ASSERT_EQ(icon.size(), QSize(80, 80));
    // Left plus half the width is used because QRect::center() rounds down on an even width: for
    // 80 it gives left + 39, not left + 40.
    EXPECT_EQ(icon.left() + icon.width() / 2, view.width() / 2);

    const int background = brightness(Look::color(Theme::Color::background).rgb());
    const int x = icon.center().x();
    // Darker below the icon than beside it, and nothing above it.
    const int below = brightness(image.pixel(x, icon.bottom() + 1));
    const int beside = brightness(image.pixel(icon.left() - 10, icon.center().y()));
    EXPECT_LT(below, background * 3 / 4);
    EXPECT_LT(below, beside);
    EXPECT_EQ(brightness(image.pixel(x, 0)), background);
    // The icon itself over it, as drawn.
    EXPECT_EQ(image.pixel(icon.center()), appIcon().pixmap(QSize(80, 80), 1.0).toImage().pixel(40, 40));
}

TEST_F(Identity, TheSignInScreenShowsTheIconCentredAboveItsTitleOnlyWhenThereIsOne)
{
    ShellWorld world;
    world.start(false);
    // Declared after the world, so the view is destroyed before the model it was built on.
    auto withIcon = std::make_unique<SignInView>(*world.model);
    withIcon->resize(760, withIcon->sizeHint().height());
    withIcon->show();
    QApplication::processEvents();
    ASSERT_NE(withIcon->icon(), nullptr);
    // The icon's rectangle is in its own widget's coordinates; adding that widget's position makes
    // it comparable with the view's width and the Back button's geometry.
    const QRect icon = withIcon->icon()->iconRect().translated(withIcon->icon()->pos());
    EXPECT_EQ(icon.size(), QSize(80, 80));
    EXPECT_EQ(icon.left() + icon.width() / 2, withIcon->width() / 2);
    // 16 points below Back, 16 above the title.
    EXPECT_EQ(icon.top() - withIcon->backButton()->geometry().bottom() - 1, 16);
    const auto* title = withIcon->findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_GT(title->geometry().top(), icon.bottom());

    // Cleared before the second view is constructed, because the check is on what a newly built
    // view holds.
    QApplication::setWindowIcon(QIcon());
    const SignInView without(*world.model);
    EXPECT_EQ(without.icon(), nullptr);
}

TEST_F(Identity, AboutShowsTheIconNameAndVersionOnTheDarkLookAndEscapeOrReturnCloseIt)
{
    ShellWorld world;
    world.start();
    // Qt reports the main Return key and the keypad's Enter as different keys, so each gets its
    // own turn with a newly opened window.
    for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        world.delegate.perform(MenuItem::about);
        QPointer<AboutDialog> about = world.window().findChild<AboutDialog*>();
        ASSERT_NE(about, nullptr);
        ASSERT_TRUE(about->isVisible());
        EXPECT_EQ(about->windowTitle(), QStringLiteral("About Veltrano"));
        // A second time brings the same one forward.
        world.delegate.perform(MenuItem::about);
        // The search counts hidden windows too, so from the second turn on it also shows that the
        // one closed before is gone.
        EXPECT_EQ(world.window().findChildren<AboutDialog*>().size(), 1);

        ASSERT_NE(about->icon(), nullptr);
        EXPECT_EQ(about->name()->text(), QStringLiteral("Veltrano"));
        // The empty build leaves the brackets out of the expected text.
        EXPECT_EQ(about->version()->text(), AboutPanel::version(QCoreApplication::applicationVersion(), QString()));
        for (const QLabel* label : {about->name(), about->version()}) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            // In the real fonts, whole.
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
        const QImage image = shot(*about);
        EXPECT_EQ(QColor(image.pixel(2, image.height() - 2)), Look::color(Theme::Color::background));
        EXPECT_EQ(QColor(image.pixel(image.width() - 2, 2)), Look::color(Theme::Color::background));

        QTest::keyClick(about.data(), Qt::Key(key));
        // Deferred deletions wait for an event loop to deliver them, and the test runs none here,
        // so they are sent by hand; the QPointer turns null only once the window is really
        // destroyed.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(about.isNull()) << key;
    }
}

} // namespace
