// How the model files a ride that ended when saving goes wrong: the ride file
// cannot be written, the upload list cannot be saved, or the ride has no owner.

#include "ModelFixture.h"

#include <QDir>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class FilingTest : public ModelTest {
protected:
    // A ride of two minutes, left behind by a crash a minute ago.
    RideCheckpoint leftover(const QString& rideID, const std::optional<QString>& owner) const
    {
        RideRecorder recorder = RideRecorder(rideID, clock.now() - 200, Timeline()).start();
        recorder = test::ticks(std::move(recorder), 120, test::reading(180, 90));
        return RideCheckpoint{recorder, clock.now() - 60, QStringLiteral("Left ride"), std::nullopt, 250, owner,
                              std::nullopt, std::nullopt};
    }
    bool hasCheckpoint(const QString& rideID) const
    {
        return QFile::exists(store.rides() + QLatin1Char('/') + rideID + QStringLiteral(".json"));
    }
    bool queued(const QString& rideID) const
    {
        const auto& jobs = uploads->queue().jobs;
        return std::any_of(jobs.begin(), jobs.end(), [&](const UploadJob& job) { return job.rideID == rideID; });
    }
};

TEST_F(FilingTest, ARideWhoseFileCannotBeWrittenKeepsItsCheckpointAndShowsTheError)
{
    AppModel& m = signedIn();
    // A file where the rider's folder of ride files would go.
    QDir().mkpath(store.rides());
    test::writeFile(store.rides() + QLatin1Char('/') + kRider, "in the way");
    const RideCheckpoint checkpoint = leftover(QStringLiteral("unwritable"), kRider);
    ASSERT_TRUE(store.saveCheckpoint(checkpoint));

    m.endLeftover(checkpoint);
    ASSERT_TRUE(m.screen().is(Screen::Kind::done));
    const auto& saveError = m.screen().outcome()->saveError;
    ASSERT_TRUE(saveError.has_value());
    EXPECT_TRUE(saveError->startsWith("Couldn't save the ride file: Cannot create the folder " + store.rides()))
        << saveError->toStdString();
    EXPECT_FALSE(m.screen().outcome()->discarded);
    EXPECT_FALSE(queued(QStringLiteral("unwritable")));
    EXPECT_TRUE(hasCheckpoint(QStringLiteral("unwritable")));
}

TEST_F(FilingTest, AnUploadListThatCannotBeSavedKeepsTheCheckpoint)
{
    AppModel& m = signedIn();
    // A folder where the upload list is replaced.
    QDir().mkpath(store.queueFile() + QStringLiteral("/in-the-way"));
    const RideCheckpoint checkpoint = leftover(QStringLiteral("unqueued"), kRider);
    ASSERT_TRUE(store.saveCheckpoint(checkpoint));

    m.endLeftover(checkpoint);
    ASSERT_TRUE(m.screen().is(Screen::Kind::done));
    EXPECT_EQ(m.screen().outcome()->saveError, std::nullopt) << "the ride file is written";
    EXPECT_TRUE(store.files().existingFIT(QStringLiteral("unqueued"), kRider).has_value());
    EXPECT_TRUE(hasCheckpoint(QStringLiteral("unqueued")));
    EXPECT_TRUE(uploads->saveError().has_value()) << "the upload service reports its own error";
}

TEST_F(FilingTest, ALeftoverWithoutAnOwnerIsWrittenBesideTheOthersAndItsCheckpointGoes)
{
    ASSERT_TRUE(store.saveCheckpoint(leftover(QStringLiteral("ownerless"), std::nullopt)));
    AppModel& m = signedIn();
    EXPECT_EQ(m.screen(), Screen::today()) << "closed, not offered";
    EXPECT_TRUE(QFileInfo(store.rides() + QStringLiteral("/ownerless.fit")).isFile());
    EXPECT_FALSE(hasCheckpoint(QStringLiteral("ownerless")));
    EXPECT_FALSE(queued(QStringLiteral("ownerless")));
}

} // namespace
