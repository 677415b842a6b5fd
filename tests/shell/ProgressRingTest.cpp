// The loading screen's progress ring: its pixels against the ring QPainter
// draws, where the painted widget lands, and that its first paint starts no
// thread.

#include "TestHelpers.h"
#include "shell/Look.h"
#include "shell/ProgressRing.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// The ring as it used to be drawn, through QPainter's antialiased strokes.
QImage drawnRing(int angle, double ratio)
{
    const int pixels = int(std::ceil(ProgressRing::side * ratio - 1e-6));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(0, 0, 32, 32).adjusted(3, 3, -3, -3);
    p.setPen(QPen(Look::white(0.15), 4));
    p.drawEllipse(ring);
    p.setPen(QPen(Look::color(Theme::Color::secondaryText), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(ring, (90 - angle) * 16, -100 * 16);
    return image;
}

// Differences in levels of 255, any channel. QPainter's stroke of a curve
// comes out thinner than its pen by up to a third of a pixel on either side
// (most between the quarter points, where its offset outline strays furthest
// from the circle; its area is 2 to 3 % short), so where the coverage ramps
// across an edge the two may differ by that much. Where the drawn ring is flat,
// inside a band or clear, they must agree.
struct Difference {
    int flat = 0;   // largest where the drawn ring is flat
    int edge = 0;   // largest elsewhere
    double mean = 0; // over all pixels and channels
};

Difference compare(const QImage& made, const QImage& drawn)
{
    Difference d;
    long total = 0;
    const auto at = [](const QImage& image, int x, int y) {
        return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    };
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = at(drawn, x, y);
            bool flat = true;
            for (int ny = std::max(0, y - 1); ny <= std::min(drawn.height() - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(drawn.width() - 1, x + 1); ++nx)
                    flat = flat && at(drawn, nx, ny) == pixel;
            for (int shift : {0, 8, 16, 24}) {
                const int diff = std::abs(int((at(made, x, y) >> shift) & 0xff) - int((pixel >> shift) & 0xff));
                int& largest = flat ? d.flat : d.edge;
                largest = std::max(largest, diff);
                total += diff;
            }
        }
    }
    d.mean = double(total) / (4.0 * drawn.width() * drawn.height());
    return d;
}

QImage rendered(ProgressRing& ring, double ratio, QPoint offset)
{
    const int pixels = int(std::ceil(48 * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    ring.render(&image, offset, QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(ProgressRing, FramesMatchTheRingQPainterDraws)
{
    for (const double ratio : {1.0, 1.5, 2.0}) {
        for (const int angle : {0, 30, 90, 150, 240, 330}) {
            const QImage frame = ProgressRing::frame(angle, ratio);
            const QImage drawn = drawnRing(angle, ratio);
            ASSERT_EQ(frame.size(), drawn.size()) << ratio;
            const Difference d = compare(frame, drawn);
            EXPECT_LE(d.flat, 2) << "ratio " << ratio << ", angle " << angle;
            EXPECT_LE(d.edge, 96) << "ratio " << ratio << ", angle " << angle;
            EXPECT_LE(d.mean, 1.5) << "ratio " << ratio << ", angle " << angle;
        }
    }
}

TEST(ProgressRing, PaintsItsFrameOnDevicePixels)
{
    ProgressRing ring;
    for (const double ratio : {1.0, 2.0}) {
        const QPoint offset(7, 5);
        const QImage image = rendered(ring, ratio, offset);
        const QImage frame = ProgressRing::frame(0, ratio);
        const QRect at(offset * ratio, frame.size());
        EXPECT_EQ(image.copy(at).convertToFormat(frame.format()), frame) << ratio;
        // Nothing beside it.
        QImage rest = image;
        QPainter clear(&rest);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        clear.fillRect(QRectF(offset, QSizeF(ProgressRing::side, ProgressRing::side)), Qt::transparent);
        clear.end();
        EXPECT_TRUE(std::all_of(reinterpret_cast<const QRgb*>(rest.constBits()),
                                reinterpret_cast<const QRgb*>(rest.constBits()) + rest.width() * rest.height(),
                                [](QRgb pixel) { return pixel == 0; }))
            << ratio;
    }
}

TEST(ProgressRing, TurnsAStepEachTickWhileShown)
{
    ProgressRing ring;
    auto* timer = ring.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 50);
    EXPECT_FALSE(timer->isActive());
    ring.show();
    EXPECT_TRUE(timer->isActive());

    const QImage first = rendered(ring, 2.0, QPoint());
    for (int turn = 1; turn <= 12; ++turn) {
        QMetaObject::invokeMethod(timer, "timeout");
        const QImage frame = ProgressRing::frame(turn % 12 * 30, 2.0);
        EXPECT_EQ(rendered(ring, 2.0, QPoint()).copy(frame.rect()).convertToFormat(frame.format()), frame) << turn;
    }
    EXPECT_EQ(rendered(ring, 2.0, QPoint()), first);

    ring.hide();
    EXPECT_FALSE(timer->isActive());
}

int threads()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return -1;
}

TEST(ProgressRing, TheFirstPaintStartsNoThread)
{
    if (!runningAlone())
        return runAlone("ProgressRing.TheFirstPaintStartsNoThread");
    ProgressRing ring;
    const int before = threads();
    ASSERT_GT(before, 0);
    for (const double ratio : {1.0, 1.5, 2.0, 3.0})
        rendered(ring, ratio, QPoint());
    EXPECT_EQ(threads(), before);

    // The check sees the threads the raster engine starts for an antialiased
    // stroke of this size.
    drawnRing(0, 2.0);
    EXPECT_GT(threads(), before) << "Qt no longer fills in threads here: this test needs another check";
}

} // namespace
