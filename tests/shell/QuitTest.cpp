// Quitting through the shell's callers: Ctrl+Q, closing the window, the
// session's logout. A running ride is saved and the trainer released before the
// one exit; without a ride the exit is at once and nothing is written.

#include "ShellWorld.h"

#include "shell/MainMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Drives the shell in a simulated world and checks three traces of a quit: how often the exit
// came, what was written to the trainer, and which checkpoint files exist. The sim's log is
// cleared just before each quit, so that only writes the quit causes count. A ticking ride makes
// the delegate wait until time advances; otherwise the exit has to be counted as soon as the
// request returns.
const QList<QByteArray> kRelease{bytes({0x00}), bytes({0x04, 0x0A})};

class Quit : public ::testing::Test {
protected:
    ShellWorld world;

    QStringList checkpoints() const
    {
        return QDir(world.store.rides()).entryList({QStringLiteral("*.json")}, QDir::Files);
    }
};

TEST_F(Quit, MidRideEachCallerSavesReleasesAndExitsOnce)
{
    const struct {
        const char* caller;
        std::function<void(ShellWorld&)> quit;
    } callers[] = {
        {"Ctrl+Q", [](ShellWorld& w) { w.key(Qt::Key_Q); }},
        {"closing the window", [](ShellWorld& w) { w.window().close(); }},
    };
    for (const auto& c : callers) {
        SCOPED_TRACE(c.caller);
        // A fresh world for each caller, since the exits and the checkpoint files add up over a
        // world's life and both must be exactly 1 here.
        ShellWorld w;
        w.start();
        ASSERT_TRUE(w.activate());
        ASSERT_TRUE(w.ride());
        w.advance(5);
        w.sim->clearLogs();
        c.quit(w);
        EXPECT_EQ(w.delegate.quitState(), AppDelegate::QuitState::waiting);
        EXPECT_TRUE(w.window().isVisible()) << "the window stays until the exit";
        // A second request while waiting changes nothing.
        w.key(Qt::Key_Q);
        w.window().close();
        w.advance(0.5);
        EXPECT_EQ(w.exits, 1);
        EXPECT_EQ(w.controlWrites(), kRelease);
        EXPECT_EQ(QDir(w.store.rides()).entryList({QStringLiteral("*.json")}, QDir::Files).size(), 1)
            << "the checkpoint";
        w.advance(5);
        EXPECT_EQ(w.exits, 1);
        w.key(Qt::Key_Q);
        EXPECT_EQ(w.exits, 1);
    }
}

TEST_F(Quit, WithoutARideTheExitIsAtOnceAndNothingIsWritten)
{
    world.start();
    ASSERT_TRUE(world.activate());
    // Lets what the activation started finish first, so that a late write is not taken for one of
    // the quit's.
    world.settle();
    world.sim->clearLogs();
    world.key(Qt::Key_Q);
    EXPECT_EQ(world.exits, 1);
    EXPECT_EQ(world.delegate.quitState(), AppDelegate::QuitState::replied);
    EXPECT_TRUE(world.controlWrites().isEmpty());
    EXPECT_TRUE(checkpoints().isEmpty());
    world.window().close();
    EXPECT_EQ(world.exits, 1);
}

TEST_F(Quit, ARideWhoseTickStoppedQuitsAtOnce)
{
    world.start();
    ASSERT_TRUE(world.ride());
    world.advance(3);
    // The ride has begun but no longer ticks, so no time is advanced before the exit is checked.
    world.model->session()->teardown();
    world.sim->clearLogs();
    world.delegate.quit();
    EXPECT_EQ(world.exits, 1);
    EXPECT_TRUE(world.controlWrites().isEmpty());
}

} // namespace
