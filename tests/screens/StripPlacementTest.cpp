#include "screens/StripPlacement.h"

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

} // namespace
