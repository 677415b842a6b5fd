/*
 * Drives a release value through the ways a trainer is let go: low resistance first, then stop,
 * then reset, then nothing once all three are refused. The value is not changed in place:
 * refusing, withFeature and withPowerRange give back a new one, and adapt gives back the commands
 * to send together with the release to use next. A test that checks what follows a release
 * therefore has to carry adapted.release into the next adapt call, as the undo steps live there.
 */
#include "BlePrinters.h"
#include "ble/TrainerControl.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

using Cmd = TrainerCommand;
using Commands = std::vector<TrainerCommand>;

// The two values differ in bit 2 alone. Without it the release skips resistance and begins at
// stop.
const FitnessMachineFeature kPowerOnly{0x08};
const FitnessMachineFeature kPowerAndResistance{0x0C};

} // namespace

TEST(TrainerRelease, ReleaseCommandFollowsFeatureAndRefusals)
{
    // A feature that has not been read counts as allowing resistance, so an unknown trainer is
    // tried with level 10 first.
    EXPECT_EQ(TrainerRelease().command(), Cmd::setResistance(10));
    EXPECT_EQ(TrainerRelease(kPowerAndResistance).command(), Cmd::setResistance(10));
    EXPECT_EQ(TrainerRelease(kPowerOnly).command(), Cmd::stop());

    auto release = TrainerRelease().refusing(Cmd::setResistance(10));
    EXPECT_EQ(release.command(), Cmd::stop());
    release = release.refusing(Cmd::stop()).refusing(Cmd::stop());
    EXPECT_EQ(release.command(), Cmd::reset());
    EXPECT_EQ(release, TrainerRelease().refusing(Cmd::setResistance(10)).refusing(Cmd::stop())); // no duplicates
    release = release.refusing(Cmd::reset());
    EXPECT_EQ(release.command(), std::nullopt);

    // Refusals survive learning the trainer's characteristics.
    EXPECT_EQ(release.withFeature(kPowerAndResistance).command(), std::nullopt);
    // Learning the power range works even when no release command is left, since targets still
    // need the range.
    EXPECT_EQ(release.withPowerRange(SupportedPowerRange{0, 1000}).powerRange(), (SupportedPowerRange{0, 1000}));
}

TEST(TrainerRelease, StopAndResetAreUndoneBeforeTheNextTarget)
{
    // Without resistance targets the trainer is stopped, and started again.
    auto adapted = TrainerRelease(kPowerOnly).adapt({Cmd::release()});
    EXPECT_EQ(adapted.commands, (Commands{Cmd::stop()}));
    adapted = adapted.release.adapt({Cmd::setPower(180)});
    EXPECT_EQ(adapted.commands, (Commands{Cmd::start(), Cmd::setPower(180)}));
    EXPECT_EQ(adapted.release.adapt({Cmd::setPower(190)}).commands, (Commands{Cmd::setPower(190)}));

    // After a reset the trainer needs control and a start again.
    const auto noResistanceOrStop = TrainerRelease().refusing(Cmd::setResistance(10)).refusing(Cmd::stop());
    // With resistance and stop both refused, reset is the last resort. It costs the control as
    // well, hence the two commands before the next target.
    adapted = noResistanceOrStop.adapt({Cmd::release()});
    EXPECT_EQ(adapted.commands, (Commands{Cmd::reset()}));
    adapted = adapted.release.adapt({Cmd::setPower(180)});
    EXPECT_EQ(adapted.commands, (Commands{Cmd::requestControl(), Cmd::start(), Cmd::setPower(180)}));

    // A start of its own clears the stop; low resistance leaves nothing to undo.
    adapted = TrainerRelease(kPowerOnly).adapt({Cmd::release(), Cmd::start(), Cmd::setPower(150)});
    EXPECT_EQ(adapted.commands, (Commands{Cmd::stop(), Cmd::start(), Cmd::setPower(150)}));
    adapted = TrainerRelease().adapt({Cmd::release()});
    EXPECT_EQ(adapted.commands, (Commands{Cmd::setResistance(10)}));
    EXPECT_EQ(adapted.release.adapt({Cmd::setPower(150)}).commands, (Commands{Cmd::setPower(150)}));

    // A stop or reset that was not the release placeholder restarts nothing.
    adapted = TrainerRelease().adapt({Cmd::stop()});
    EXPECT_EQ(adapted.release.adapt({Cmd::setPower(150)}).commands, (Commands{Cmd::setPower(150)}));
}

TEST(TrainerRelease, AllRefusedDropsThePlaceholder)
{
    const auto release =
        TrainerRelease().refusing(Cmd::setResistance(10)).refusing(Cmd::stop()).refusing(Cmd::reset());
    // The placeholder vanishes, but the commands around it keep their place.
    EXPECT_EQ(release.adapt({Cmd::requestControl(), Cmd::release()}).commands, (Commands{Cmd::requestControl()}));
    // Another resistance level is a plain command.
    EXPECT_EQ(release.adapt({Cmd::setResistance(30)}).commands, (Commands{Cmd::setResistance(30)}));
}

TEST(TrainerRelease, ClampsTargetsToTheSupportedRange)
{
    // Both ends are held: 1200 becomes 1000 and -20 becomes 0. Without a range even 40000 passes
    // unchanged.
    const auto release = TrainerRelease(std::nullopt, SupportedPowerRange{0, 1000});
    EXPECT_EQ(release.adapt({Cmd::setPower(1200)}).commands, (Commands{Cmd::setPower(1000)}));
    EXPECT_EQ(release.adapt({Cmd::setPower(-20)}).commands, (Commands{Cmd::setPower(0)}));
    EXPECT_EQ(TrainerRelease().adapt({Cmd::setPower(40000)}).commands, (Commands{Cmd::setPower(40000)}));
}
