/*
 * Closes rides through RideStore::close and checks both the returned RideOutcome and the files
 * left on disk. The table's rides come from ridden, and the expected FIT bytes are encoded again
 * from the finished recorder with the same preferences and time zone. One test walks a table of
 * owners, ids and prepared folders. The other makes the write fail after a checkpoint was saved,
 * then takes the leftover checkpoint through a second close that succeeds.
 */
#include "ride/RideStore.h"

#include "../ride/Fixtures.h"
#include "TestHelpers.h"
#include "base/LocalCalendar.h"
#include "files/FITActivity.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace veltrano;
using veltrano::test::readFile;

namespace {

const QString kRide = QStringLiteral("ride-1");
const QString kOwner = QStringLiteral("u1");
const Instant kNow = test::kStart + 600;

// A ride on a short workout with `moving` seconds pedalled and one paused.
RideRecorder ridden(int moving, const Timeline& timeline = test::makeTimeline({{120, 200, true}, {120, 100}}))
{
    // The last tick comes after togglePause, so it does not count as moving: ridden(59) reports 59
    // moving seconds although it fed one tick more.
    RideRecorder recorder = RideRecorder(kRide, test::kStart, timeline).start();
    recorder = test::ticks(std::move(recorder), moving, test::reading(200, 90));
    return std::move(recorder).togglePause().tick(test::reading(std::nullopt, std::nullopt));
}

// A file put where a folder is expected is how these tests make a later write fail. Unlike changed
// permissions, this also works when the tests run as root.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    test::writeFile(path, bytes);
}

class RideCloseTest : public ::testing::Test {
protected:
    ScopedTimeZone zone{"Europe/Berlin"};
    // Declared before store and preferences because both are built from its path, and members are
    // initialised in the order they are declared.
    QTemporaryDir base;
    RideStore store{base.path()};
    SettingsPreferences preferences{base.path() + QStringLiteral("/prefs.ini")};

    QString rides(const QString& relative) const { return store.rides() + QLatin1Char('/') + relative; }
    // Takes the serial from the preferences that close was given. A new serial is stored on first
    // use, so both encodings carry the same number and the bytes can be compared whole.
    QByteArray fitOf(const RideRecorder& finished)
    {
        return FIT::encodeActivity(finished, RideStore::installSerial(preferences), LocalCalendar::timeZone());
    }
    // Every file under the rides folder, relative to it.
    QStringList files() const
    {
        QStringList out;
        const QDir root(store.rides());
        // A std::function, because the lambda calls itself through the captured name. Only files
        // are listed, so an empty folder leaves no trace, and hidden entries are included so that
        // a forgotten temporary file shows up as an extra name.
        std::function<void(const QString&)> walk = [&](const QString& folder) {
            const QDir dir(folder);
            const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
            for (const QFileInfo& entry : entries) {
                if (entry.isDir())
                    walk(entry.filePath());
                else
                    out << root.relativeFilePath(entry.filePath());
            }
        };
        walk(store.rides());
        return out;
    }
};

} // namespace

// The limit lies at 60 moving seconds: 59 is discarded without a file, 60 is saved.
TEST_F(RideCloseTest, ClosingTable)
{
    const Timeline freeRide;
    ASSERT_EQ(ridden(59).movingSeconds(), 59);
    ASSERT_EQ(ridden(60).movingSeconds(), 60);
    struct Case {
        const char* what;
        RideRecorder ride;
        std::optional<QString> owner;
        std::optional<QString> workoutID;
        std::optional<QString> catalogID;
        std::function<void(const QString& rides)> before; // prepares the rides folder
        bool discarded;
        bool extra;
        QString saveErrorStart; // empty: no error
        // Holds what is there afterwards, including what `before` put there. "already uploaded"
        // therefore lists a file here but has none in written.
        QStringList filesAfter;
        std::optional<QString> written; // the FIT file this close wrote
    };
    const auto nothing = [](const QString&) {};
    // The extra flag is true only in the row with a catalogID and no workoutID. In the rows with
    // neither id it stays false.
    const Case cases[] = {
        {"59 moving seconds", ridden(59), kOwner, std::nullopt, std::nullopt, nothing, true, false, {}, {}, std::nullopt},
        {"60 moving seconds", ridden(60), kOwner, "w1", std::nullopt, nothing, false, false, {}, {"u1/ride-1.fit"},
         "u1/ride-1.fit"},
        {"already uploaded", ridden(60), kOwner, "w1", std::nullopt,
         [](const QString& r) { put(r + "/u1/Uploaded/ride-1.fit", "uploaded"); }, false, false, {},
         {"u1/Uploaded/ride-1.fit"}, std::nullopt},
        {"written before a crash", ridden(60), kOwner, "w1", std::nullopt,
         [](const QString& r) { put(r + "/u1/ride-1.fit", "earlier"); }, false, false, {}, {"u1/ride-1.fit"},
         std::nullopt},
        {"no owner", ridden(60), std::nullopt, "w1", std::nullopt, nothing, false, false, {}, {"ride-1.fit"},
         "ride-1.fit"},
        {"a built-in workout is an extra ride", ridden(90), kOwner, std::nullopt, "cat-1", nothing, false, true, {},
         {"u1/ride-1.fit"}, "u1/ride-1.fit"},
        {"a free ride is no extra ride", ridden(90, freeRide), kOwner, std::nullopt, std::nullopt, nothing, false, false,
         {}, {"u1/ride-1.fit"}, "u1/ride-1.fit"},
        {"rides folder cannot be written", ridden(60), kOwner, "w1", std::nullopt,
         [](const QString& r) { put(r, "a file in the way"); }, false, false,
         "Couldn't save the ride file: Cannot create the folder ", {}, std::nullopt},
        {"a discarded ride writes nothing, not even into an unwritable folder", ridden(10), kOwner, std::nullopt,
         std::nullopt, [](const QString& r) { put(r + "/u1", "a file in the way"); }, true, false, {}, {"u1"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        // Replacing the fixture's store points rides() and files() at this case's own folder. The
        // preferences stay shared, so the cases use one serial.
        store = RideStore(folder.path());
        c.before(store.rides());

        const RideOutcome outcome =
            store.close(c.ride, QStringLiteral("Over-unders"), c.workoutID, 250, c.owner, c.catalogID, preferences, kNow);

        // The rides in the table are paused, not ended. close has to end them itself, so the
        // expected recorder is made separately here.
        const RideRecorder finished = c.ride.end();
        EXPECT_TRUE(outcome.recorder.state().isFinished());
        EXPECT_EQ(outcome.recorder, finished);
        EXPECT_EQ(outcome.rideID, kRide);
        EXPECT_EQ(outcome.ownerID, c.owner);
        EXPECT_EQ(outcome.title, QStringLiteral("Over-unders"));
        EXPECT_EQ(outcome.startDate, test::kStart);
        EXPECT_EQ(outcome.stats, RideStats(finished));
        EXPECT_EQ(outcome.timeline, c.ride.timeline());
        EXPECT_EQ(outcome.ftp, 250);
        EXPECT_EQ(outcome.discarded, c.discarded);
        EXPECT_EQ(outcome.extra, c.extra);
        EXPECT_EQ(outcome.finished,
                  FinishedRide::make(finished, QStringLiteral("Over-unders"), c.workoutID, 250, c.owner));
        // Empty exactly when the ride was discarded. A ride whose file could not be written still
        // has its FinishedRide.
        EXPECT_EQ(outcome.finished.has_value(), !c.discarded);
        if (c.saveErrorStart.isEmpty()) {
            EXPECT_EQ(outcome.saveError, std::nullopt);
        } else {
            ASSERT_TRUE(outcome.saveError.has_value());
            // Only the start is compared, because the text goes on with the path of this case's
            // temporary folder.
            EXPECT_TRUE(outcome.saveError->startsWith(c.saveErrorStart)) << outcome.saveError->toStdString();
        }
        // Skipped when rides() is a file, as in the unwritable case, or was not created, as can
        // happen with a discarded ride.
        if (QFileInfo(store.rides()).isDir()) {
            EXPECT_EQ(files(), c.filesAfter);
        }
        if (c.written) {
            EXPECT_EQ(readFile(rides(*c.written)), fitOf(finished));
        }
    }
}

TEST_F(RideCloseTest, AFailedWriteLeavesTheFinishedRideForTheNextStart)
{
    // The last periodic checkpoint, eight seconds before the rider ended the ride.
    const RideRecorder atCheckpoint =
        test::ticks(RideRecorder(kRide, test::kStart, test::makeTimeline({{600, 200}})).start(), 70,
                    test::reading(200, 90));
    const RideCheckpoint periodic{atCheckpoint, test::kStart + 70, "Ride", "w1", 250, kOwner, std::nullopt, 160};
    ASSERT_TRUE(store.saveCheckpoint(periodic).ok());
    const RideRecorder ended = test::ticks(atCheckpoint, 8, test::reading(210, 92)).end();

    // The owner's folder cannot be made; the rides folder itself takes files.
    put(rides("u1"), "a file in the way");
    // Here the recorder passed in has already ended, unlike in the table, so close must accept
    // both.
    const RideOutcome outcome = store.close(ended, "Ride", "w1", 250, kOwner, std::nullopt, preferences, kNow);
    ASSERT_TRUE(outcome.saveError.has_value());
    EXPECT_FALSE(outcome.discarded);
    EXPECT_TRUE(outcome.finished.has_value());

    const auto leftovers = store.leftoverCheckpoints();
    // One entry and not two: the periodic checkpoint and the one written by the failed close have
    // the same ride id and so share a file.
    ASSERT_EQ(leftovers.size(), 1u);
    const RideCheckpoint& left = leftovers[0];
    EXPECT_EQ(left.recorder, outcome.recorder) << "every second, finished";
    // The 70 seconds of the periodic checkpoint plus the 8 ticked after it. A value of 70 would
    // mean that the old checkpoint had been left as it was.
    EXPECT_EQ(left.recorder.elapsed(), 78);
    EXPECT_EQ(left.savedAt, kNow);
    EXPECT_EQ(left.title, "Ride");
    EXPECT_EQ(left.workoutID, "w1");
    EXPECT_EQ(left.ftp, 250);
    EXPECT_EQ(left.ownerID, kOwner);
    EXPECT_EQ(left.catalogID, std::nullopt);

    // The next start, a minute later and with the folder mended, ends the ride
    // rather than offering to resume it, and saves it whole.
    QFile::remove(rides("u1"));
    EXPECT_EQ(left.decision(kNow + 60, kOwner, false), RideCheckpoint::Decision::finish);
    const RideOutcome later = store.close(left.recorder, left.title, left.workoutID, left.ftp, left.ownerID,
                                          left.catalogID, preferences, kNow + 60);
    EXPECT_EQ(later.saveError, std::nullopt);
    // Closing a ride that has already ended must not change its recorder, or the file written now
    // would differ from the one the first close failed to write.
    EXPECT_EQ(later.recorder, outcome.recorder);
    EXPECT_EQ(readFile(rides("u1/ride-1.fit")), fitOf(outcome.recorder));
}
