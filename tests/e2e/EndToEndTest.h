#pragma once

// The ground of an end-to-end test: a folder of its own for the app's files,
// and the stand-in coaching service with the demo rider as the app's service.

#include "StandInService.h"
#include "base/Instant.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace veltrano::test {

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        service.useAsOverride();
        service.useDemoRider();
    }
    void TearDown() override { service.releaseHeld(); }

    QTemporaryDir base;
    StandInService service;
    // Noon (UTC) on Monday, 1 January 2024.
    const Instant start = 725803200.0;
};

} // namespace veltrano::test
