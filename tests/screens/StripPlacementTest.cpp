#include "screens/PanelSurface.h"
#include "screens/StripPlacement.h"
#include "screens/VisibleFrame.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

const QRectF visible(12, 12, 1416, 852); // top 12, bottom 864

TEST(StripPlacement, SitsAlongTheChosenEdgeAcrossTheWholeWidth)
{
    struct Case {
        StripPlacement placement;
        QRectF frame;
    };
    const Case cases[] = {
        {{StripPlacement::Edge::bottom, false}, QRectF(12, 776, 1416, 88)},
        {{StripPlacement::Edge::top, false}, QRectF(12, 12, 1416, 88)},
        {{StripPlacement::Edge::top, true}, QRectF(12, 12, 1416, 44)},
        {{StripPlacement::Edge::bottom, true}, QRectF(12, 820, 1416, 44)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.placement.frame(visible), c.frame) << rawValue(c.placement.edge).toStdString() << c.placement.compact;
}

TEST(StripPlacement, NarrowsToAMeasuredWidthCentredWithTheOriginRounded)
{
    const StripPlacement mini{StripPlacement::Edge::bottom, true};
    EXPECT_EQ(mini.frame(visible, 401.0), QRectF(520, 820, 401, 44)); // 720 - 200.5 rounds away from zero
    EXPECT_EQ(mini.frame(visible, 400.0), QRectF(520, 820, 400, 44));
    for (const std::optional<double> width : {std::optional<double>(), std::optional<double>(1416), std::optional<double>(2000)})
        EXPECT_EQ(mini.frame(visible, width), mini.frame(visible));
}

TEST(StripPlacement, KeyAndEquality)
{
    EXPECT_EQ(StripPlacement::defaultsKey(QStringLiteral("Built-in Display")),
              QStringLiteral("strip.placement.Built-in Display"));
    EXPECT_NE((StripPlacement{StripPlacement::Edge::top, false}), (StripPlacement{StripPlacement::Edge::top, true}));
    EXPECT_EQ(StripPlacement(), (StripPlacement{StripPlacement::Edge::bottom, false}));
}

TEST(StripPlacement, StoredFormRoundTripsAndRefusesWhatIsIncomplete)
{
    for (const StripPlacement p : {StripPlacement{StripPlacement::Edge::top, true}, StripPlacement{}}) {
        const auto back = StripPlacement::decoded(p.encoded());
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(*back, p);
    }
    EXPECT_EQ(StripPlacement().encoded(), QByteArray(R"({"compact":false,"edge":"bottom"})"));
    const auto topCompact = StripPlacement::decoded(R"({"edge":"top","compact":true})");
    ASSERT_TRUE(topCompact.ok());
    EXPECT_EQ(*topCompact, (StripPlacement{StripPlacement::Edge::top, true}));

    for (const char* bad : {R"({"edge":"left","compact":true})", R"({"edge":"top"})", R"({"compact":true})",
                            R"({"edge":"top","compact":"yes"})", R"({"edge":1,"compact":true})", "[]", "not json"})
        EXPECT_FALSE(StripPlacement::decoded(bad).ok()) << bad;
}

TEST(StripPlacement, PanelKeepsClearOfABarWithOrWithoutAWorkArea)
{
    // A 1440 x 900 screen with a 20-pixel bar along one edge. A window manager
    // that publishes a work area has left the bar out already; one that does not
    // (i3) reports the whole screen, and the bar's strut is left out here.
    const QRect screen(0, 0, 1440, 900);
    const QSize desktop(1440, 900);
    enum class Bar { none, bottom, top };
    const auto strut = [](Bar bar) {
        QList<Strut> out;
        if (bar == Bar::bottom)
            out.append(Strut{0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 1439});
        if (bar == Bar::top)
            out.append(Strut{0, 0, 20, 0, 0, 0, 0, 0, 0, 1439, 0, 0});
        return out;
    };
    const auto workArea = [](Bar bar) {
        return bar == Bar::bottom ? QRect(0, 0, 1440, 880) : bar == Bar::top ? QRect(0, 20, 1440, 880) : QRect(0, 0, 1440, 900);
    };
    using Edge = StripPlacement::Edge;
    struct Case {
        Bar bar;
        Edge edge;
        bool compact;
        QRect composited; // with the shadow's margin round the strip
        QRect bare;       // without a compositor: the strip alone
    };
    // The mini strip measured 640 wide.
    const Case cases[] = {
        {Bar::none, Edge::bottom, false, QRect(-6, 782, 1452, 124), QRect(12, 800, 1416, 88)},
        {Bar::none, Edge::top, false, QRect(-6, -6, 1452, 124), QRect(12, 12, 1416, 88)},
        {Bar::none, Edge::bottom, true, QRect(382, 826, 676, 80), QRect(400, 844, 640, 44)},
        {Bar::bottom, Edge::bottom, false, QRect(-6, 762, 1452, 124), QRect(12, 780, 1416, 88)},
        {Bar::bottom, Edge::top, false, QRect(-6, -6, 1452, 124), QRect(12, 12, 1416, 88)},
        {Bar::bottom, Edge::bottom, true, QRect(382, 806, 676, 80), QRect(400, 824, 640, 44)},
        {Bar::bottom, Edge::top, true, QRect(382, -6, 676, 80), QRect(400, 12, 640, 44)},
        {Bar::top, Edge::top, false, QRect(-6, 14, 1452, 124), QRect(12, 32, 1416, 88)},
        {Bar::top, Edge::bottom, false, QRect(-6, 782, 1452, 124), QRect(12, 800, 1416, 88)},
        {Bar::top, Edge::top, true, QRect(382, 14, 676, 80), QRect(400, 32, 640, 44)},
        {Bar::top, Edge::bottom, true, QRect(382, 826, 676, 80), QRect(400, 844, 640, 44)},
    };
    for (const Case& c : cases) {
        for (const bool published : {true, false}) {
            SCOPED_TRACE(testing::Message() << "bar " << int(c.bar) << " edge " << rawValue(c.edge).toStdString()
                                            << " compact " << c.compact << " work area " << published);
            const QRect available = published ? workArea(c.bar) : screen;
            const QRect visible = visibleFrame(screen, available, Reservations{published, strut(c.bar), desktop});
            const StripPlacement placement{c.edge, c.compact};
            EXPECT_EQ(placement.panelFrame(visible, 640.0, PanelSurface::of(true)).toRect(), c.composited);
            const QRect bare = placement.panelFrame(visible, 640.0, PanelSurface::of(false)).toRect();
            EXPECT_EQ(bare, c.bare);
            // Nothing of the window without a compositor reaches over a bar.
            EXPECT_TRUE(visible.contains(bare));
        }
    }
}

TEST(StripPlacement, OnlyTheStrutsAlongThisScreenCount)
{
    // Two screens side by side, the left one shorter: struts count from the
    // edges of the whole desktop, over the span they give.
    const QSize desktop(3360, 1080);
    const QRect left(0, 0, 1440, 900);
    const QRect right(1440, 0, 1920, 1080);
    const Strut leftBar{0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 1439};      // 20 above the left screen's bottom
    const Strut rightBar{0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 1440, 3359};   // along the right screen's bottom
    const Strut rightSide{0, 40, 0, 0, 0, 0, 0, 1079, 0, 0, 0, 0};     // down the desktop's right edge
    const Reservations none{false, {leftBar, rightBar, rightSide}, desktop};
    EXPECT_EQ(visibleFrame(left, left, none), QRect(0, 0, 1440, 880));
    EXPECT_EQ(visibleFrame(right, right, none), QRect(1440, 0, 1880, 1050));
    // A strut that would leave nothing of the screen is not heeded.
    EXPECT_EQ(visibleFrame(left, left, Reservations{false, {Strut{0, 0, 0, 1080, 0, 0, 0, 0, 0, 0, 0, 3359}}, desktop}),
              left);
}

TEST(StripPlacement, StrutsReadFromTheirTwelveOrFourValues)
{
    const QSize desktop(1440, 900);
    const std::vector<uint32_t> partial{0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 100, 800};
    EXPECT_EQ(Strut::fromValues(partial, desktop), (Strut{0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 100, 800}));
    // A plain strut spans whole edges.
    EXPECT_EQ(Strut::fromValues({0, 0, 24, 0}, desktop), (Strut{0, 0, 24, 0, 0, 899, 0, 899, 0, 1439, 0, 1439}));
    EXPECT_EQ(Strut::fromValues({0, 0, 24}, desktop), std::nullopt);
}

TEST(PanelSurface, SeeThroughWithItsShadowsMarginOnlyOverACompositor)
{
    EXPECT_EQ(PanelSurface::of(true), (PanelSurface{false, true, 0.94, 18}));
    // Without one, a see-through pixel shows black and what lies outside the
    // window's shape as the window manager has it: the window is the panel
    // alone, cut to its outline, opaque, with no shadow.
    EXPECT_EQ(PanelSurface::of(false), (PanelSurface{true, false, 1.0, 0}));
}

} // namespace
