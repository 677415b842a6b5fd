// The strip's shadow and glass are composed once into an image the view keeps.
// A view that has painted before must paint what a fresh view paints once the
// outline, the size or the pixel ratio changed, and must not compose anew
// while none of them did.

#include "screens/strip/MiniStrip.h"
#include "screens/strip/StripSource.h"
#include "screens/strip/StripView.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

StripFrame miniFrame(const QString& power)
{
    StripFrame frame;
    frame.placement.compact = true;
    frame.view = RideView::mini;
    frame.reading = {200, 90, 141};
    frame.powerFigure = power;
    frame.miniLimit = 1416;
    return frame;
}

QImage rendered(StripView& view, double ratio)
{
    QImage image((QSizeF(view.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

// What a view that never painted before paints for `frame` at `size` and `ratio`.
QImage fresh(const StripFrame& frame, QSize size, double ratio)
{
    FixedStripSource source(frame);
    StripView view(source);
    view.resize(size);
    view.refresh();
    return rendered(view, ratio);
}

TEST(StripBackground, ComposedOnceWhileNothingChanges)
{
    FixedStripSource source{StripFrame{}};
    StripView view(source);
    view.resize(600, 124);
    const QImage first = rendered(view, 1);
    EXPECT_EQ(view.background().builds(), 1);
    EXPECT_TRUE(rendered(view, 1) == first);
    EXPECT_EQ(view.background().builds(), 1) << "the same outline, size and ratio reuse the image";
    // The glass really is painted: its middle is the glass grey, not transparent.
    EXPECT_GT(qAlpha(first.pixel(300, 62)), 200);
}

TEST(StripBackground, FullStripFollowsSizeAndRatio)
{
    FixedStripSource source{StripFrame{}};
    StripView view(source);
    view.resize(600, 124);
    rendered(view, 1);

    view.resize(900, 124);
    EXPECT_TRUE(rendered(view, 1) == fresh(StripFrame{}, {900, 124}, 1)) << "wider";
    view.resize(900, 160);
    EXPECT_TRUE(rendered(view, 1) == fresh(StripFrame{}, {900, 160}, 1)) << "taller";
    EXPECT_TRUE(rendered(view, 2) == fresh(StripFrame{}, {900, 160}, 2)) << "at twice the ratio";
    EXPECT_TRUE(rendered(view, 1) == fresh(StripFrame{}, {900, 160}, 1)) << "back at the first ratio";
}

TEST(StripBackground, MiniCapsuleFollowsItsContent)
{
    FixedStripSource source(miniFrame(QStringLiteral("200")));
    StripView view(source);
    view.resize(1000, 80);
    view.refresh();
    rendered(view, 1);
    const double narrow = view.mini()->capsule().width();

    // A longer figure widens the capsule at the same view size.
    const StripFrame wider = miniFrame(QStringLiteral("12000"));
    source.setFrame(wider);
    ASSERT_GT(view.mini()->capsule().width(), narrow);
    EXPECT_TRUE(rendered(view, 1) == fresh(wider, {1000, 80}, 1));

    // The full strip in the same view: the outline changes shape.
    StripFrame full;
    source.setFrame(full);
    EXPECT_TRUE(rendered(view, 1) == fresh(full, {1000, 80}, 1));
}

} // namespace
