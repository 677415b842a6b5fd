#pragma once

// The demo world of the end-to-end tests for the summary's widgets: the app's
// English catalogue installed, the stand-in service as the service, a queue
// written to disk before the world starts, and a finished ride of the demo
// rider to show.

#include "DemoWorld.h"
#include "StandInService.h"
#include "base/Text.h"
#include "platform/FakeFileReveal.h"

#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace veltrano::test {

class SummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installTranslation(*QCoreApplication::instance(), {}, VELTRANO_TEST_CATALOGUES);
        ASSERT_EQ(countText("%n minute(s)", 1), QString("1 minute")) << "English catalogue missing";
        ASSERT_TRUE(base.isValid());
        service.useAsOverride();
        service.useDemoRider();
    }
    void TearDown() override
    {
        service.releaseHeld();
        world.reset();
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    // Starts the world on `queue`, saved as the upload list beforehand.
    void start(const UploadQueue& queue = {})
    {
        ASSERT_TRUE(RideStore(base.path()).saveQueue(queue));
        world = std::make_unique<DemoWorld>(base.path(), startTime);
    }

    // A kept ride of the demo rider, 30 minutes, with its FIT file on disk
    // unless `withFile` is false.
    RideOutcome keptRide(const QString& rideID = QStringLiteral("ride-1"), bool withFile = true)
    {
        Timeline timeline{{Segment::make(QStringLiteral("Threshold"), 1800, 240, 260, std::nullopt, std::nullopt,
                                         std::nullopt, true, false, std::nullopt, false, false)}};
        RideStats stats;
        stats.movingSeconds = 1800;
        stats.summary.avgPower = 250;
        stats.summary.workJ = 450000;
        RideOutcome outcome{rideID,   DemoWorld::rider, QStringLiteral("Threshold"), startTime, stats, timeline,
                            RideRecorder(rideID, startTime, timeline), false, false, std::nullopt,
                            std::optional<qint64>(250), std::nullopt};
        if (withFile) {
            const QString fit = world->store.files().fitURL(rideID, DemoWorld::rider).value();
            EXPECT_TRUE(RideStore::write("fit", fit));
        }
        return outcome;
    }

    static UploadJob job(const QString& rideID, UploadJobState state)
    {
        UploadJob j;
        j.rideID = rideID;
        j.fitFile = DemoWorld::rider + QLatin1Char('/') + rideID + QStringLiteral(".fit");
        j.userID = DemoWorld::rider;
        j.state = std::move(state);
        return j;
    }

    QTemporaryDir base;
    StandInService service;
    std::unique_ptr<DemoWorld> world;
    FakeFileReveal reveal;
    const Instant startTime = 725803200.0;
};

} // namespace veltrano::test
