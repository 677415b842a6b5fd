// The window animations under an animation clock of the test's own: a window's
// frame and opacity follow the curve to their end values, and a new animation
// or a stop ends the one running.

#include "platform/Motion.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

class ManualAnimationDriver final : public QAnimationDriver {
public:
    qint64 elapsed() const override { return m_elapsed; }
    void step(qint64 ms)
    {
        QCoreApplication::processEvents(); // animations start at the next turn of the loop
        m_elapsed += ms;
        advance();
    }

private:
    qint64 m_elapsed = 0;
};

class MotionTest : public ::testing::Test {
protected:
    MotionTest()
    {
        driver.install();
        window.setGeometry(0, 0, 100, 100);
    }
    ~MotionTest() override { driver.uninstall(); }

    ManualAnimationDriver driver;
    QWidget window;
    QtMotion motion;
    const QEasingCurve curve = cubicCurve({0.2, 0.9}, {0.25, 1.0});
};

TEST_F(MotionTest, FrameAndOpacityFollowTheCurveToTheirEnds)
{
    motion.animate(&window, QRect(100, 200, 300, 400), 0.0, 0.5, curve);
    driver.step(0);
    driver.step(100);
    const double progress = curve.valueForProgress(0.2);
    EXPECT_GT(progress, 0.5); // the curve rises steeply at first
    EXPECT_NEAR(window.x(), 100 * progress, 1);
    EXPECT_NEAR(window.height(), 100 + 300 * progress, 1);
    EXPECT_NEAR(window.windowOpacity(), 1 - progress, 0.01);

    driver.step(400);
    EXPECT_EQ(window.geometry(), QRect(100, 200, 300, 400));
    EXPECT_EQ(window.windowOpacity(), 0.0);
}

TEST_F(MotionTest, ANewAnimationOrAStopEndsTheOneRunning)
{
    window.setWindowOpacity(0.5);
    motion.animate(&window, QRect(500, 500, 100, 100), 1.0, 0.5, curve);
    driver.step(0);
    driver.step(100);
    motion.animate(&window, QRect(0, 300, 100, 100), std::nullopt, 0.32, curve);
    driver.step(0);
    driver.step(1000);
    EXPECT_EQ(window.geometry(), QRect(0, 300, 100, 100));
    const double opacity = window.windowOpacity();
    EXPECT_LT(opacity, 1.0); // the fade stopped with the first animation

    motion.animate(&window, QRect(0, 0, 100, 100), std::nullopt, 0.32, curve);
    driver.step(0);
    driver.step(100);
    const QRect stopped = window.geometry();
    motion.stop(&window);
    driver.step(1000);
    EXPECT_EQ(window.geometry(), stopped);
    EXPECT_NE(stopped, QRect(0, 0, 100, 100));
}

} // namespace
