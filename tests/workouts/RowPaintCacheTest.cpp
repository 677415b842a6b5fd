// The list rows' paint caches give what painting afresh gives: the mini chart
// and the tag's capsule laid down from their images land on the same pixels
// with the same values (a level of rounding aside), a chart or capsule of other
// content never shows a kept image, and a remembered measurement is the font's
// own.

#include "screens/RideChart.h"
#include "screens/charts/RideChartView.h"
#include "screens/workouts/BrowserLook.h"
#include "screens/workouts/CachedChart.h"
#include "shell/TextMeasure.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/TabularText.h"
#include "workout/WorkoutCatalog.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

RideChart mini(const CatalogWorkout& workout, std::optional<qint64> ftp)
{
    RideChart chart;
    chart.segments = workout.timeline(ftp).segments;
    chart.ftp = ftp;
    chart.showHeartRate = true;
    chart.endDot = true;
    chart.gap = 1.2;
    chart.radius = 1.5;
    chart.pad = 1;
    return chart;
}

QImage ground(qreal ratio)
{
    QImage image(QSize(120, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A translucent ground, so that blending shows in every pixel.
    image.fill(QColor(40, 80, 120, 200));
    return image;
}

template <typename Paint>
QImage painted(qreal ratio, Paint paint)
{
    QImage image = ground(ratio);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// The largest difference of two images in any channel of any pixel; 256 for
// images of different sizes.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return most;
}

// The tag as painted without a kept capsule.
void paintTagDirectly(QPainter& p, const QPointF& at, const PickTag& tag)
{
    const QRectF box(at, BrowserLook::tagSize(tag.text));
    const QColor color = Look::color(tag.color);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Look::capsule(box), Look::faded(color, 0.18));
    p.setFont(Fonts::text(11, QFont::DemiBold));
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, tag.text);
    p.restore();
}

// A widget that paints with `paint`, placed within a parent, as list rows
// and tags are: the painter then also carries where the widget lies.
class Canvas : public QWidget {
public:
    std::function<void(QPainter&)> paint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paint(painter);
    }
};

QImage rendered(qreal ratio, const QPoint& at, const std::function<void(QPainter&)>& paint)
{
    QWidget parent;
    parent.resize(120, 60);
    auto* canvas = new Canvas;
    canvas->setParent(&parent);
    canvas->setGeometry(QRect(at, QSize(100, 45)));
    canvas->paint = paint;
    QImage image = ground(ratio);
    parent.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(RowPaintCache, ChartFromItsImageEqualsPaintingIt)
{
    CachedChart::clear();
    const std::vector<CatalogWorkout>& all = WorkoutCatalog::all();
    const QSizeF size(52, 24);
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
        for (const QPointF& at : {QPointF(18, 10), QPointF(18.25, 10.5), QPointF(3.3, 7.75), QPointF(40.6, 20.1)}) {
            // Two workouts and two FTPs at the same place: each paint, the
            // first and the remembered one, shows its own chart.
            for (int round = 0; round < 2; ++round) {
                for (const auto& [workout, ftp] : {std::pair{&all.at(1), std::optional<qint64>(250)},
                                                   std::pair{&all.at(2), std::optional<qint64>(250)},
                                                   std::pair{&all.at(1), std::optional<qint64>(180)},
                                                   std::pair{&all.at(1), std::optional<qint64>()}}) {
                    const RideChart chart = mini(*workout, ftp);
                    const QImage direct = painted(ratio, [&](QPainter& p) {
                        p.translate(1, 2);
                        paintRideChart(p, QRectF(at, size), chart);
                    });
                    const QImage kept = painted(ratio, [&](QPainter& p) {
                        p.translate(1, 2);
                        CachedChart::paint(p, QRectF(at, size), chart);
                    });
                    // Gradients and edges worked out from the image's own
                    // coordinates may round a level otherwise.
                    EXPECT_LE(largestDifference(kept, direct), 1)
                        << workout->id.toStdString() << " at " << ftp.value_or(0) << " W, ratio " << ratio << ", "
                        << at.x() << "," << at.y();
                }
            }
        }
    }
    EXPECT_GT(CachedChart::size(), 0);
}

TEST(RowPaintCache, ChartUnderAnOddPainterIsPaintedDirectly)
{
    CachedChart::clear();
    const RideChart chart = mini(WorkoutCatalog::all().at(1), 250);
    const QRectF area(10, 10, 52, 24);
    const auto rotated = [&](QPainter& p) { p.rotate(3); };
    const auto faded = [&](QPainter& p) { p.setOpacity(0.5); };
    const auto scaled = [&](QPainter& p) { p.scale(1.5, 1.5); };
    for (const auto& setUp : {std::function<void(QPainter&)>(rotated), std::function<void(QPainter&)>(faded),
                              std::function<void(QPainter&)>(scaled)}) {
        const QImage direct = painted(2, [&](QPainter& p) {
            setUp(p);
            paintRideChart(p, area, chart);
        });
        const QImage kept = painted(2, [&](QPainter& p) {
            setUp(p);
            CachedChart::paint(p, area, chart);
        });
        EXPECT_EQ(kept, direct);
    }
    EXPECT_EQ(CachedChart::size(), 0);
}

TEST(RowPaintCache, MeasurementsAreTheFontsOwn)
{
    const QFont font = Fonts::text(11);
    // The same font at another resolution measures otherwise, and has its own memo.
    QImage dense(10, 10, QImage::Format_ARGB32_Premultiplied);
    dense.setDotsPerMeterX(8000);
    dense.setDotsPerMeterY(8000);
    const QFont denser(font, &dense);
    ASSERT_NE(QFontMetricsF(denser).fontDpi(), QFontMetricsF(font).fontDpi());
    for (const QFont& f : {font, denser, Fonts::text(13, QFont::DemiBold)}) {
        TextMeasure& measure = TextMeasure::of(f);
        const QFontMetricsF metrics(f);
        EXPECT_EQ(measure.height(), metrics.height());
        EXPECT_EQ(measure.ascent(), metrics.ascent());
        for (int round = 0; round < 2; ++round) {
            for (const QString& text : {QStringLiteral("45 min · Sweet spot"), QStringLiteral("est. TSS 64")}) {
                EXPECT_EQ(measure.advance(text), metrics.horizontalAdvance(text)) << text.toStdString();
                EXPECT_EQ(measure.tabularWidth(text), TabularText::width(f, text)) << text.toStdString();
                // The same text at two widths, one of them too narrow.
                for (const double width : {400.0, 40.0})
                    EXPECT_EQ(measure.elided(text, width), metrics.elidedText(text, Qt::ElideRight, width))
                        << text.toStdString() << " in " << width;
            }
        }
    }
    EXPECT_NE(&TextMeasure::of(font), &TextMeasure::of(denser));
    EXPECT_EQ(&TextMeasure::of(font), &TextMeasure::of(Fonts::text(11)));
}

TEST(RowPaintCache, TabularDrawingEqualsTabularText)
{
    const QFont font = Fonts::text(11, QFont::DemiBold);
    for (const QString& text : {QStringLiteral("est. TSS 108"), QStringLiteral("60 min · 3 × 12"), QString()}) {
        for (int round = 0; round < 2; ++round) {
            const QImage expected = painted(2, [&](QPainter& p) {
                p.setPen(Qt::white);
                TabularText::draw(p, QPointF(4.5, 20.25), font, text);
            });
            const QImage drawn = painted(2, [&](QPainter& p) {
                p.setPen(Qt::white);
                TextMeasure::of(font).drawTabular(p, QPointF(4.5, 20.25), text);
            });
            EXPECT_EQ(drawn, expected) << text.toStdString();
        }
    }
}

TEST(RowPaintCache, TagFromItsKeptCapsuleEqualsPaintingIt)
{
    // Tags of other texts and colours in turn at the same places: each shows
    // its own capsule.
    const PickTag tags[] = {{QStringLiteral("Threshold"), Theme::Color::orange},
                            {QStringLiteral("Endurance"), Theme::Color::green},
                            {QStringLiteral("Threshold"), Theme::Color::red}};
    for (const qreal ratio : {1.0, 2.0}) {
        for (const QPointF& at : {QPointF(20, 12), QPointF(20.5, 12.25), QPointF(7.3, 30.6)}) {
            for (int round = 0; round < 2; ++round) {
                for (const PickTag& tag : tags) {
                    const QImage direct = painted(ratio, [&](QPainter& p) { paintTagDirectly(p, at, tag); });
                    const QImage kept = painted(ratio, [&](QPainter& p) { BrowserLook::paintTag(p, at, tag); });
                    EXPECT_LE(largestDifference(kept, direct), 1)
                        << tag.text.toStdString() << ", ratio " << ratio << ", " << at.x() << "," << at.y();
                }
            }
        }
    }
}

TEST(RowPaintCache, KeptImagesLandWhereTheWidgetPaints)
{
    CachedChart::clear();
    const RideChart chart = mini(WorkoutCatalog::all().at(4), 250);
    const PickTag tag{QStringLiteral("Threshold"), Theme::Color::orange};
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
        for (const QPoint& at : {QPoint(0, 0), QPoint(13, 7), QPoint(5, 11)}) {
            for (int round = 0; round < 2; ++round) {
                const QImage direct = rendered(ratio, at, [&](QPainter& p) {
                    paintRideChart(p, QRectF(3.5, 4.25, 52, 24), chart);
                    paintTagDirectly(p, QPointF(60.5, 20), tag);
                });
                const QImage kept = rendered(ratio, at, [&](QPainter& p) {
                    CachedChart::paint(p, QRectF(3.5, 4.25, 52, 24), chart);
                    BrowserLook::paintTag(p, QPointF(60.5, 20), tag);
                });
                EXPECT_LE(largestDifference(kept, direct), 1) << "ratio " << ratio << " at " << at.x() << "," << at.y();
            }
        }
    }
    EXPECT_GT(CachedChart::size(), 0);
}
