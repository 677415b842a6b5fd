// What the program leaves until its first frame is up: the carried fonts, and
// the menu bar's overflow arrow.

#include "TestHelpers.h"
#include "shell/Fonts.h"
#include "shell/VeltranoApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <memory>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Checks that a font object made between loadLater() and load() is matched again after
// registration, so widgets built early need no second setFont().
TEST(Startup, AFontMadeBeforeTheCarriedFontsAreRegisteredShowsThemOnceTheyAre)
{
    // Registered fonts belong to the whole process, so a test that loaded them earlier would make
    // registered() true from the start. The string repeats this test's suite and name and has to
    // change with them.
    if (!runningAlone())
        return runAlone("Startup.AFontMadeBeforeTheCarriedFontsAreRegisteredShowsThemOnceTheyAre");
    // The first registered font of a process has the number 0.
    const auto registered = [] { return !QFontDatabase::applicationFontFamilies(0).isEmpty(); };
    Fonts::loadLater();
    QLabel title(QStringLiteral("Ride summary"));
    title.setFont(Fonts::text(13, QFont::DemiBold));
    QLabel symbol(QStringLiteral("x"));
    symbol.setFont(Fonts::symbol(17));
    // Asking for the family makes Qt match the font now, before registration. The result is
    // dropped; what counts is that the checks after load() then cover a font already matched once.
    QFontInfo(title.font()).family();
    EXPECT_FALSE(registered());

    ASSERT_TRUE(Fonts::load());
    EXPECT_TRUE(registered());
    EXPECT_EQ(QFontInfo(title.font()).family(), QStringLiteral("Inter"));
    // The family alone would also pass with another weight of Inter.
    EXPECT_EQ(QFontInfo(title.font()).weight(), int(QFont::DemiBold));
    EXPECT_EQ(QFontInfo(symbol.font()).family(), QStringLiteral("Material Icons"));
}

// A fresh Fusion style is the reference: the app style's arrow must equal it in sizes, pixmaps and
// direct painting.
TEST(Startup, TheOverflowArrowIsFusionsOwnOnceDrawn)
{
    std::unique_ptr<QStyle> style(makeAppStyle());
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QStyleOption option;
        option.direction = direction;
        for (const QStyleOption* asked : {static_cast<const QStyleOption*>(&option), static_cast<const QStyleOption*>(nullptr)}) {
            // Without an option the icon follows the application's direction, so the null case
            // runs only in the pass of that direction. That gives three combinations, not four.
            if (!asked && direction != QGuiApplication::layoutDirection())
                continue;
            const QIcon later = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, asked);
            const QIcon own = fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, asked);
            ASSERT_FALSE(later.isNull());
            EXPECT_EQ(later.availableSizes(), own.availableSizes());
            for (const int side : {12, 16, 24, 32}) {
                const QSize size(side, side);
                EXPECT_EQ(later.actualSize(size), own.actualSize(size));
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
                    // The fixed ratio of 1.0 keeps the comparison independent of the screen's
                    // scale.
                    EXPECT_EQ(later.pixmap(size, 1.0, mode).toImage(), own.pixmap(size, 1.0, mode).toImage())
                        << side << " " << direction << " " << mode;
                    // Painting through QIcon::paint() is a separate route from pixmap(), so it is
                    // compared too.
                    QImage drawnLater(size, QImage::Format_ARGB32_Premultiplied);
                    QImage drawnOwn = drawnLater;
                    // A new QImage holds uninitialised pixels; without both fills, the untouched
                    // areas could differ. The first write to either image also ends the sharing
                    // that the copy began.
                    drawnLater.fill(Qt::transparent);
                    drawnOwn.fill(Qt::transparent);
                    {
                        // The block ends the painter, so drawing is finished before the images are
                        // compared.
                        QPainter p(&drawnLater);
                        later.paint(&p, drawnLater.rect(), Qt::AlignCenter, mode);
                    }
                    {
                        QPainter p(&drawnOwn);
                        own.paint(&p, drawnOwn.rect(), Qt::AlignCenter, mode);
                    }
                    EXPECT_EQ(drawnLater, drawnOwn);
                }
            }
        }
    }
    // Every other icon is Fusion's, as it is.
    EXPECT_EQ(style->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(16).toImage(),
              fusion->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(16).toImage());
}

} // namespace
