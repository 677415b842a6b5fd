#pragma once

// The large indeterminate progress indicator of the loading screen: a 4-point
// ring in white 0.15 with a 100° arc in the secondary text colour that turns
// 30° every 50 ms while shown.
//
// It is on screen in the program's very first frame, so it paints no shape
// through QPainter: an antialiased ellipse or arc has enough coverage spans
// for Qt's raster engine to hand the blending to its thread pool, which starts
// its threads right then. The ring's pixels are worked out here instead, one
// image per angle and pixel ratio, kept, and blitted as they are.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <vector>

namespace veltrano {

class ProgressRing final : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 32;
    static constexpr int step = 30;     // degrees per turn of the timer
    static constexpr int intervalMs = 50;

    explicit ProgressRing(QWidget* parent = nullptr);

    // The ring with its arc's leading end `angle` degrees clockwise from the
    // top, `ratio` device pixels per point: side × ratio pixels each way
    // (rounded up), premultiplied ARGB.
    static QImage frame(int angle, double ratio);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int steps = 360 / step;
    struct Frames {
        double ratio = 0;
        std::array<QImage, steps> images;
    };
    const QImage& frameAt(double ratio);

    QTimer m_timer{this};
    int m_step = 0;
    // One set per pixel ratio the ring has been painted at: the screen's, and
    // another while it is rendered into an image or moves to another screen.
    std::vector<Frames> m_frames;
};

} // namespace veltrano
