/*
 * Checks how RideStore and its RideFiles treat the disk: the root folder, whole-file replacement,
 * the upload queue, FIT paths per owner, moves into "Uploaded", checkpoints and leftover temporary
 * files. The state lives in files rather than in the store objects, so the tests place or remove
 * files between calls and expect the same store to notice. Owners, ride ids and stored paths must
 * be checked before they name a file. settleUploaded ties the queue to the folders: it returns a
 * new queue without the finished jobs, and orphans then compares that queue with the files still
 * present.
 */
#include "ride/RideStore.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace veltrano;
using veltrano::test::readFile;

namespace {

// Writes a file, creating its folders.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The name is qualified because a plain writeFile here would call this function again without
    // end.
    veltrano::test::writeFile(path, bytes);
}

class RideStoreTest : public ::testing::Test {
protected:
    QTemporaryDir base;
    QString path(const QString& relative) const { return base.path() + QLatin1Char('/') + relative; }
    bool exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }
    // Hidden names are included so that a temporary file left beside a target, whose name starts
    // with a dot, is noticed.
    QStringList entries(const QString& relative) const
    {
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
};

// The fitFile is relative to the rides folder, the form markUploaded takes: ride r1 of owner u1
// gives "u1/r1.fit". Tests that need another state overwrite it afterwards.
UploadJob uploadedJob(const QString& rideID, const QString& owner)
{
    UploadJob job;
    job.rideID = rideID;
    job.fitFile = owner + QLatin1Char('/') + rideID + QStringLiteral(".fit");
    job.userID = owner;
    job.state = UploadJobState::uploaded(UploadResult{QStringLiteral("a"), std::nullopt, false});
    return job;
}

} // namespace

TEST_F(RideStoreTest, FormerFolderMovesIntoPlaceOnlyWhenTheNewOneIsMissing)
{
    writeFile(path(QStringLiteral("Corvanta Ride/uploads.json")), R"({"jobs":[]})");
    writeFile(path(QStringLiteral("Corvanta Ride/Rides/u1/r1.fit")), "fit");
    // Constructing the store is what does the move. The queue and the rides arrive together under
    // the new root, and the former folder is gone.
    const RideStore store(base.path());
    EXPECT_EQ(store.root(), path(QStringLiteral("Veltrano")));
    EXPECT_EQ(store.rides(), path(QStringLiteral("Veltrano/Rides")));
    EXPECT_FALSE(exists(QStringLiteral("Corvanta Ride")));
    EXPECT_EQ(readFile(store.queueFile()), R"({"jobs":[]})");
    EXPECT_EQ(store.files().fitRideIDs(QStringLiteral("u1")), QStringList{QStringLiteral("r1")});

    // Both present: nothing moves.
    writeFile(path(QStringLiteral("Corvanta Ride/uploads.json")), "old");
    // The second store finds both folders. Nothing is merged or overwritten: the queue is still
    // the one moved earlier, and "old" stays in the former folder.
    const RideStore again(base.path());
    EXPECT_EQ(readFile(again.queueFile()), R"({"jobs":[]})");
    EXPECT_EQ(readFile(path(QStringLiteral("Corvanta Ride/uploads.json"))), "old");

    // Neither present: no folder is created.
    QTemporaryDir empty;
    const RideStore fresh(empty.path());
    EXPECT_FALSE(QFileInfo::exists(fresh.root()));
}

TEST_F(RideStoreTest, WriteCreatesFoldersAndReplacesAtomically)
{
    const QString target = path(QStringLiteral("Veltrano/a/b/last-ride.json"));
    ASSERT_TRUE(RideStore::write("first", target).ok());
    ASSERT_TRUE(RideStore::write("second", target).ok());
    EXPECT_EQ(readFile(target), "second");
    // The target must be alone in its folder. A temporary file left by either write would add a
    // name to this listing.
    EXPECT_EQ(entries(QStringLiteral("Veltrano/a/b")), QStringList{QStringLiteral("last-ride.json")});

    writeFile(path(QStringLiteral("blocker")), "file");
    // "blocker" is a file, so no folder can be made beneath it and the system reports ENOTDIR. The
    // message names the folder that could not be made, "blocker/sub", not the file that was to be
    // written.
    const auto failed = RideStore::write("x", path(QStringLiteral("blocker/sub/file.json")));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "Cannot create the folder " + path(QStringLiteral("blocker/sub")) + ": "
                                  + QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    EXPECT_EQ(readFile(path(QStringLiteral("blocker"))), "file");
}

TEST_F(RideStoreTest, QueueRoundTripsAndAMissingFileIsAnEmptyQueue)
{
    const RideStore store(base.path());
    // A missing file is an ordinary first start, unlike one that cannot be decoded, so loading
    // leaves the disk as it was.
    EXPECT_EQ(store.loadQueue(), UploadQueue());
    EXPECT_FALSE(exists(QStringLiteral("Veltrano"))) << "nothing set aside, nothing created";

    const UploadQueue queue({uploadedJob(QStringLiteral("r1"), QStringLiteral("u1"))});
    ASSERT_TRUE(store.saveQueue(queue).ok());
    EXPECT_EQ(store.loadQueue(), queue);
    EXPECT_EQ(entries(QStringLiteral("Veltrano")), QStringList{QStringLiteral("uploads.json")});
}

TEST_F(RideStoreTest, UndecodableQueueIsSetAside)
{
    // An array in place of an object, an object without jobs, a job whose rideID is a number, text
    // that is not JSON, and a file with no bytes. The last is not treated like a missing file: it
    // is set aside too.
    const QByteArray contents[] = {"[]", "{}", "{\"jobs\":[{\"rideID\":1}]}", "garbage", ""};
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.toStdString());
        QTemporaryDir folder;
        const RideStore store(folder.path());
        writeFile(store.queueFile(), content);
        EXPECT_EQ(store.loadQueue(), UploadQueue());
        EXPECT_FALSE(QFileInfo::exists(store.queueFile()));
        const QStringList aside = QDir(store.root()).entryList({QStringLiteral("uploads.unreadable-*.json")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(store.root() + QLatin1Char('/') + aside[0]), content);
        // The name is "uploads.unreadable-" (19 characters), the seconds since 1970, and ".json"
        // (5 characters). Cutting both ends of "uploads.unreadable-1700000000.json" leaves
        // 1700000000.
        const QString seconds = aside[0].mid(19).chopped(5);
        EXPECT_NEAR(seconds.toLongLong(), QDateTime::currentSecsSinceEpoch(), 5);

        // Setting the file aside frees its name, so the next save writes a new queue and leaves
        // the kept copy alone.
        ASSERT_TRUE(store.saveQueue(UploadQueue()).ok());
        EXPECT_EQ(readFile(store.queueFile()), R"({"jobs":[]})");
        EXPECT_EQ(QDir(store.root()).entryList({QStringLiteral("uploads.unreadable-*.json")}), aside);
    }
}

TEST_F(RideStoreTest, SetAsidesInTheSameSecondAreAllKept)
{
    const RideStore store(base.path());
    // These loads usually fall within one second, so the time alone would give the same name three
    // times and a later file could replace an earlier one.
    for (const QByteArray content : {"first", "second", "third"}) {
        writeFile(store.queueFile(), content);
        EXPECT_EQ(store.loadQueue(), UploadQueue());
        EXPECT_FALSE(QFileInfo::exists(store.queueFile()));
    }
    QStringList kept;
    for (const QString& name : QDir(store.root()).entryList({QStringLiteral("uploads.unreadable-*.json")}))
        kept << QString::fromUtf8(readFile(store.root() + QLatin1Char('/') + name));
    // The contents are compared rather than the names, and sorted first, because the listing order
    // need not be the order in which the files were set aside.
    kept.sort();
    EXPECT_EQ(kept, QStringList({"first", "second", "third"}));
}

TEST_F(RideStoreTest, QueueThatCannotBeReadIsSetAsideNotLost)
{
    // An "uploads.json" that exists but cannot be read must not turn into an
    // empty queue that the next save writes over it.
    const RideStore store(base.path());
    // A folder in place of the file cannot be read as a queue, whichever user runs the test. The
    // file inside it shows later that the folder was moved whole.
    QDir().mkpath(store.queueFile());
    writeFile(store.queueFile() + QStringLiteral("/inside"), "kept");
    EXPECT_EQ(store.loadQueue(), UploadQueue());
    const QStringList aside = QDir(store.root()).entryList({QStringLiteral("uploads.unreadable-*.json")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(store.root() + QLatin1Char('/') + aside[0] + QStringLiteral("/inside")), "kept");
    ASSERT_TRUE(store.saveQueue(UploadQueue()).ok());

    if (::geteuid() != 0) { // root reads any file
        QTemporaryDir folder;
        const RideStore locked(folder.path());
        const UploadQueue queue({uploadedJob(QStringLiteral("r1"), QStringLiteral("u1"))});
        ASSERT_TRUE(locked.saveQueue(queue).ok());
        // Takes away the right to read. Renaming depends on the rights of the folder, not of the
        // file, so the queue can still be set aside.
        QFile(locked.queueFile()).setPermissions(QFileDevice::WriteOwner);
        EXPECT_EQ(locked.loadQueue(), UploadQueue());
        const QStringList lockedAside = QDir(locked.root()).entryList({QStringLiteral("uploads.unreadable-*.json")});
        ASSERT_EQ(lockedAside.size(), 1);
        const QString moved = locked.root() + QLatin1Char('/') + lockedAside[0];
        // A rename keeps the file's permissions, so the right to read must be given back before
        // the contents can be compared.
        QFile(moved).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(UploadQueue::fromJson(readFile(moved)).value(), queue);
    }
}

TEST_F(RideStoreTest, FitPathsPerOwner)
{
    // No ride file exists here, so the paths come from the names alone. fitPath answers relative
    // to the rides folder, while fitURL and uploadedURL put that folder in front. A ride without
    // an owner lies directly in the rides folder.
    const RideFiles files(path(QStringLiteral("Rides")));
    EXPECT_EQ(files.fitPath(QStringLiteral("r1"), QStringLiteral("u1")).value(), QStringLiteral("u1/r1.fit"));
    EXPECT_EQ(files.fitPath(QStringLiteral("r1"), std::nullopt).value(), QStringLiteral("r1.fit"));
    EXPECT_EQ(files.fitURL(QStringLiteral("r1"), QStringLiteral("u-_9")).value(), path(QStringLiteral("Rides/u-_9/r1.fit")));
    EXPECT_EQ(files.uploadedURL(QStringLiteral("r1"), QStringLiteral("u1")).value(),
              path(QStringLiteral("Rides/u1/Uploaded/r1.fit")));
}

TEST_F(RideStoreTest, OwnerThatIsNoUserIdIsRefusedBeforeTouchingTheDisk)
{
    // The rides folder sits one level down so that the owner ".." has real files to hit:
    // "data/Rides/../r1.fit" is "data/r1.fit". Without them, a refusal would look the same as a
    // file that is not there.
    const RideFiles files(path(QStringLiteral("data/Rides")));
    // Files an escaping owner would reach.
    writeFile(path(QStringLiteral("data/r1.fit")), "outside");
    writeFile(path(QStringLiteral("data/Uploaded/r1.fit")), "outside");
    writeFile(path(QStringLiteral("data/Rides/u1/r1.fit")), "inside");
    writeFile(path(QStringLiteral("data/Rides/u2/r1.fit")), "another owner's");

    // The name itself has to be valid, not just the place it leads to: "../Rides/u1" ends in a
    // proper owner's folder and is still refused. The last owner ends in a newline, which a
    // pattern closed with $ would commonly let through.
    const QString owners[] = {QStringLiteral(".."), QStringLiteral("."), QStringLiteral(""), QStringLiteral("u1/.."),
                              QStringLiteral("../Rides/u1"), QStringLiteral("/tmp"), QStringLiteral("a b"),
                              QStringLiteral("é"), QStringLiteral("u1\n")};
    for (const QString& owner : owners) {
        SCOPED_TRACE(owner.toStdString());
        // The path builders and markUploaded report an error, while the lookups answer as if no
        // file existed. A caller of a lookup therefore cannot tell a bad owner from a missing
        // ride.
        EXPECT_FALSE(files.fitPath(QStringLiteral("r1"), owner).ok());
        EXPECT_FALSE(files.fitURL(QStringLiteral("r1"), owner).ok());
        EXPECT_FALSE(files.uploadedURL(QStringLiteral("r1"), owner).ok());
        EXPECT_EQ(files.existingFIT(QStringLiteral("r1"), owner), std::nullopt);
        EXPECT_FALSE(files.isUploaded(QStringLiteral("r1"), owner));
        EXPECT_TRUE(files.fitRideIDs(owner).isEmpty());
        EXPECT_FALSE(files.markUploaded(QStringLiteral("r1"), owner, QStringLiteral("u1/r1.fit")).ok());
    }

    // Ride ids and paths read from "uploads.json" cannot move files across the folder either.
    const std::pair<QString, QString> moves[] = {
        {QStringLiteral("../../../r1"), QStringLiteral("u1/r1.fit")},
        {QStringLiteral(".."), QStringLiteral("u1/r1.fit")},
        {QString(), QStringLiteral("u1/r1.fit")},
        {QStringLiteral("r1"), QStringLiteral("../r1.fit")},
        {QStringLiteral("r1"), QStringLiteral("u1/../../r1.fit")},
        {QStringLiteral("r1"), path(QStringLiteral("data/r1.fit"))},
        {QStringLiteral("r1"), QStringLiteral("u1/../u2/r1.fit")},
        {QStringLiteral("r1"), QStringLiteral("u2/r1.fit")},
        {QStringLiteral("r1"), QStringLiteral("u1/./r1.fit")},
        {QStringLiteral("r1"), QStringLiteral("u1//r1.fit")},
        {QStringLiteral("r1"), QStringLiteral("u1\\r1.fit")},
        {QStringLiteral("r1\\x"), QStringLiteral("u1/r1.fit")},
        {QStringLiteral("r1"), QStringLiteral("u1/r1.fit") + QChar(0)},
    };
    // The path must name the owner's file in its plain form. "u2/r1.fit" stays inside the rides
    // folder but belongs to someone else, and "u1/./r1.fit" and "u1//r1.fit" would reach the right
    // file yet are refused as well.
    for (const auto& [rideID, fitFile] : moves)
        EXPECT_FALSE(files.markUploaded(rideID, QStringLiteral("u1"), fitFile).ok()) << rideID.toStdString() << " " << fitFile.toStdString();
    // The contents are read, not just the presence of the files, because a wrong move could also
    // have replaced one file with another.
    EXPECT_EQ(readFile(path(QStringLiteral("data/Rides/u1/r1.fit"))), "inside");
    EXPECT_EQ(readFile(path(QStringLiteral("data/Rides/u2/r1.fit"))), "another owner's");
    EXPECT_EQ(readFile(path(QStringLiteral("data/r1.fit"))), "outside");
    EXPECT_EQ(readFile(path(QStringLiteral("data/Uploaded/r1.fit"))), "outside");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("data/Rides/Uploaded"))));
}

TEST_F(RideStoreTest, RideIDThatIsNoPlainNameNamesNoFile)
{
    const RideStore store(path(QStringLiteral("data")));
    const RideFiles& files = store.files();
    // The file that the ride id "../x" would reach: "Veltrano/Rides/../x.json" is
    // "Veltrano/x.json". It has to survive the deleteCheckpoint calls below.
    writeFile(path(QStringLiteral("data/Veltrano/x.json")), "outside the rides folder");
    for (const QString& rideID : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../x"),
                                  QStringLiteral("u1/r1"), QStringLiteral("r1\\x"), QStringLiteral("r1") + QChar(0)}) {
        SCOPED_TRACE(rideID.toStdString());
        EXPECT_FALSE(files.fitPath(rideID, std::nullopt).ok());
        EXPECT_FALSE(files.fitPath(rideID, QStringLiteral("u1")).ok());
        EXPECT_FALSE(files.uploadedURL(rideID, QStringLiteral("u1")).ok());
        // The store's fitURL gives a plain string and has no error to report, so a refused id
        // comes back as no path.
        EXPECT_EQ(store.fitURL(rideID), QString());
        const RideCheckpoint checkpoint{RideRecorder(rideID, 725760000, Timeline{}), 1, QStringLiteral("Ride"),
                                        std::nullopt, std::nullopt, QStringLiteral("u1"), std::nullopt, std::nullopt};
        EXPECT_FALSE(store.saveCheckpoint(checkpoint).ok());
        store.deleteCheckpoint(rideID);
    }
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("data/Veltrano/x.json"))));
    EXPECT_FALSE(QFileInfo::exists(store.rides())) << "nothing was written";
}

TEST_F(RideStoreTest, ListingMarkingAndFindingFitFiles)
{
    const RideStore store(base.path());
    const RideFiles& files = store.files();
    const QString rides = store.rides() + QLatin1Char('/');
    EXPECT_TRUE(files.fitRideIDs(QStringLiteral("u1")).isEmpty()) << "missing folder";
    // Each file holds its own relative name, so reading it after a move tells where it came from.
    for (const char* name : {"u1/r1.fit", "u1/r2.fit", "u1/r3.FIT", "u1/r4.fit.json", "u1/notes.txt", "u1/Uploaded/r5.fit"})
        writeFile(rides + QLatin1String(name), name);
    QStringList ids = files.fitRideIDs(QStringLiteral("u1"));
    ids.sort();
    // r3 is left out because the ending is matched with its case, r4 because ".fit" is not at the
    // end, and r5 because "Uploaded" is not searched. Sorting keeps the check free of the listing
    // order.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));

    // Marking moves the file and replaces an earlier one in "Uploaded".
    writeFile(rides + QStringLiteral("u1/Uploaded/r1.fit"), "earlier");
    ASSERT_TRUE(files.markUploaded(QStringLiteral("r1"), QStringLiteral("u1"), QStringLiteral("u1/r1.fit")).ok());
    // The text is the old path of the moved file, which shows that it took the place of "earlier".
    EXPECT_EQ(readFile(rides + QStringLiteral("u1/Uploaded/r1.fit")), "u1/r1.fit");
    EXPECT_FALSE(QFileInfo::exists(rides + QStringLiteral("u1/r1.fit")));
    EXPECT_TRUE(files.isUploaded(QStringLiteral("r1"), QStringLiteral("u1")));
    // Without an owner, the "Uploaded" folder of u1 is not consulted.
    EXPECT_FALSE(files.isUploaded(QStringLiteral("r1"), std::nullopt));
    // r9 has no file in either folder, so there is nothing to move and the call fails.
    EXPECT_FALSE(files.markUploaded(QStringLiteral("r9"), QStringLiteral("u1"), QStringLiteral("u1/r9.fit")).ok());
    // The folder is created when missing.
    writeFile(rides + QStringLiteral("u2/r6.fit"), "six");
    ASSERT_TRUE(files.markUploaded(QStringLiteral("r6"), QStringLiteral("u2"), QStringLiteral("u2/r6.fit")).ok());

    // The owner's folder wins over "Uploaded".
    writeFile(rides + QStringLiteral("u1/Uploaded/r2.fit"), "uploaded");
    // r2 now lies in both folders, while r1 is only in "Uploaded" since the move above.
    EXPECT_EQ(files.existingFIT(QStringLiteral("r2"), QStringLiteral("u1")), rides + QStringLiteral("u1/r2.fit"));
    EXPECT_EQ(files.existingFIT(QStringLiteral("r1"), QStringLiteral("u1")), rides + QStringLiteral("u1/Uploaded/r1.fit"));
    EXPECT_EQ(files.existingFIT(QStringLiteral("r1"), std::nullopt), std::nullopt);

    // The store looks under every owner, then without owner.
    writeFile(rides + QStringLiteral("r7.fit"), "no owner");
    // A checkpoint has the same base name and folder as a ride without an owner, so the ending
    // must decide which file is found.
    writeFile(rides + QStringLiteral("r7.json"), "checkpoint");
    EXPECT_EQ(store.fitURL(QStringLiteral("r6")), rides + QStringLiteral("u2/Uploaded/r6.fit"));
    EXPECT_EQ(store.fitURL(QStringLiteral("r2")), rides + QStringLiteral("u1/r2.fit"));
    EXPECT_EQ(store.fitURL(QStringLiteral("r7")), rides + QStringLiteral("r7.fit"));
    // r8 exists nowhere, yet the store answers with the path it would have without an owner. A
    // returned path is no proof that the file exists.
    EXPECT_EQ(store.fitURL(QStringLiteral("r8")), rides + QStringLiteral("r8.fit"));
}

TEST_F(RideStoreTest, AcceptedRideWhoseMoveFailedIsNeitherDroppedNorAdoptedAgain)
{
    const RideStore store(base.path());
    const RideFiles& files = store.files();
    writeFile(store.rides() + QStringLiteral("/u1/r1.fit"), "one");
    writeFile(store.rides() + QStringLiteral("/u1/r2.fit"), "two");
    writeFile(store.rides() + QStringLiteral("/u1/Uploaded/r2.fit"), "two, moved");
    // Leaves r2 only in "Uploaded", as after an earlier move that succeeded.
    QFile::remove(store.rides() + QStringLiteral("/u1/r2.fit"));
    // A file where the "Uploaded" folder of u3 should be makes every move there fail.
    writeFile(store.rides() + QStringLiteral("/u3/r3.fit"), "three");
    writeFile(store.rides() + QStringLiteral("/u3/Uploaded"), "in the way");

    UploadJob waiting = uploadedJob(QStringLiteral("r4"), QStringLiteral("u1"));
    waiting.state = UploadJobState::waiting(false);
    const UploadQueue queue({uploadedJob(QStringLiteral("r1"), QStringLiteral("u1")),
                             uploadedJob(QStringLiteral("r2"), QStringLiteral("u1")),
                             uploadedJob(QStringLiteral("r3"), QStringLiteral("u3")), waiting});

    const UploadQueue settled = files.settleUploaded(queue);
    // r1's earlier move is retried and succeeds; r2 had been moved; r3 still cannot move.
    EXPECT_EQ(readFile(store.rides() + QStringLiteral("/u1/Uploaded/r1.fit")), "one");
    ASSERT_EQ(settled.jobs.size(), 2u);
    // The remaining jobs keep their order: r3, which was at index 2, then r4. r4 has no file at
    // all and stays nevertheless, because a missing file does not show that the ride was uploaded.
    EXPECT_EQ(settled.jobs[0], queue.jobs[2]);
    EXPECT_EQ(settled.jobs[1], waiting);
    // r3.fit is still in the owner's folder and is therefore listed by fitRideIDs. Only the kept
    // job stops orphans from reporting it. Had the job been dropped, the ride would look like one
    // that was never queued.
    EXPECT_TRUE(settled.orphans(files.fitRideIDs(QStringLiteral("u3"))).isEmpty()) << "r3 is not adopted again";
    // The time is far later than any other used in these tests, so the result does not come from a
    // delay still running: an uploaded job is not due again.
    EXPECT_TRUE(settled.due(1e12, QStringLiteral("u3")).empty());

    // Once the move works, the next start drops the job.
    QFile::remove(store.rides() + QStringLiteral("/u3/Uploaded"));
    const UploadQueue later = files.settleUploaded(settled);
    EXPECT_EQ(later.jobs, std::vector<UploadJob>{waiting});
    EXPECT_EQ(readFile(store.rides() + QStringLiteral("/u3/Uploaded/r3.fit")), "three");
    EXPECT_TRUE(later.orphans(files.fitRideIDs(QStringLiteral("u3"))).isEmpty());
}

// The service accepted a ride but the queue could not be saved afterwards: the
// file is in "Uploaded" while "uploads.json" still has the job as it was.
TEST_F(RideStoreTest, JobWhoseFileIsAlreadyInUploadedIsSettledAsUploaded)
{
    const RideStore store(base.path());
    const RideFiles& files = store.files();
    // Starts from uploadedJob to get a fitFile that matches the ride and owner, then replaces the
    // state with the one under test.
    const auto job = [](const char* rideID, const char* owner, UploadJobState state) {
        UploadJob j = uploadedJob(QLatin1String(rideID), QLatin1String(owner));
        j.state = std::move(state);
        return j;
    };
    const QString rides = store.rides() + QLatin1Char('/');
    for (const char* name : {"u1/Uploaded/r1.fit", "u1/Uploaded/r2.fit", "u1/Uploaded/r3.fit", "u1/Uploaded/r4.fit",
                             "u1/r5.fit", "u1/Uploaded/r5.fit", "u1/r6.fit", "u1/Uploaded/r8.fit"})
        writeFile(rides + QLatin1String(name), name);

    // A job is settled when its file is in its own owner's "Uploaded" folder and no longer in the
    // owner's folder, whatever its state. That removes r1 to r4, the rejected one included. r5
    // stays because it is in both folders, and r8 because its job belongs to u2 while the file
    // lies under u1.
    const UploadQueue queue({
        job("r1", "u1", UploadJobState::waiting(false)),
        job("r2", "u1", UploadJobState::needsTerms()),
        job("r3", "u1", UploadJobState::needsSignIn()),
        // An earlier start sent it and found the file gone.
        job("r4", "u1", UploadJobState::rejected(QStringLiteral("The ride file is missing on this computer."))),
        job("r5", "u1", UploadJobState::waiting(true)), // still in the owner's folder too: sent as usual
        job("r6", "u1", UploadJobState::waiting(false)), // not uploaded yet
        job("r7", "u1", UploadJobState::waiting(false)), // no file anywhere
        job("r8", "u2", UploadJobState::waiting(false)), // only another owner has such a file
    });
    const UploadQueue settled = files.settleUploaded(queue);
    EXPECT_EQ(settled.jobs, (std::vector<UploadJob>{queue.jobs[4], queue.jobs[5], queue.jobs[6], queue.jobs[7]}));
    // r5 and r6 are the files left in u1's own folder, and both still have a job, so neither is an
    // orphan.
    EXPECT_TRUE(settled.orphans(files.fitRideIDs(QStringLiteral("u1"))).isEmpty());
    // The two copies of r5 hold different texts, so moving one over the other would show here.
    for (const char* name : {"u1/Uploaded/r1.fit", "u1/r5.fit", "u1/Uploaded/r5.fit", "u1/r6.fit", "u1/Uploaded/r8.fit"})
        EXPECT_EQ(readFile(rides + QLatin1String(name)), name) << "untouched";
}

TEST_F(RideStoreTest, InstallSerialIsStoredAndNeverZero)
{
    struct Case {
        QVariant stored;
        std::optional<quint32> expected; // none: a new random serial
    };
    // A stored number is cut to its low 32 bits. 4294967297 is 2^32 + 1 and gives 1, and -1 gives
    // 4294967295. 4294967296 leaves 0, which counts as no serial, so a new one is drawn. Text is
    // accepted when it reads as a number.
    const Case cases[] = {
        {QVariant(), std::nullopt},
        {qlonglong(0), std::nullopt},
        {qlonglong(4294967296LL), std::nullopt},
        {QStringLiteral("not a number"), std::nullopt},
        {qlonglong(4294967297LL), 1u},
        {qlonglong(4294967295LL), 4294967295u},
        {QStringLiteral("42"), 42u},
        {qlonglong(-1), 4294967295u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        QTemporaryDir folder;
        SettingsPreferences preferences(folder.path() + QStringLiteral("/prefs.ini"));
        // An invalid QVariant stands for a key that was never written, so nothing is stored for
        // it.
        if (c.stored.isValid())
            preferences.setValue(QStringLiteral("fit.serial"), c.stored);
        const quint32 serial = RideStore::installSerial(preferences);
        EXPECT_NE(serial, 0u);
        if (c.expected) {
            EXPECT_EQ(serial, *c.expected);
        } else {
            // A random serial cannot be predicted, so the checks are that it was stored and that
            // the next call returns it again. The close tests depend on this when they encode a
            // ride a second time.
            EXPECT_EQ(preferences.value(QStringLiteral("fit.serial"))->toLongLong(), qlonglong(serial));
            EXPECT_EQ(RideStore::installSerial(preferences), serial) << "kept";
        }
    }
}

TEST_F(RideStoreTest, CheckpointsAreSavedListedNewestFirstAndDeleted)
{
    const RideStore store(base.path());
    EXPECT_TRUE(store.leftoverCheckpoints().empty()) << "no rides folder";
    const auto checkpoint = [](const char* rideID, Instant savedAt) {
        // The recorders share one start time, so the order of the list can only come from savedAt.
        return RideCheckpoint{RideRecorder(QLatin1String(rideID), 725760000, Timeline{}), savedAt, QStringLiteral("Ride"),
                              std::nullopt, std::nullopt, QStringLiteral("u1"), std::nullopt, std::nullopt};
    };
    ASSERT_TRUE(store.saveCheckpoint(checkpoint("r1", 100)).ok());
    ASSERT_TRUE(store.saveCheckpoint(checkpoint("r2", 300)).ok());
    ASSERT_TRUE(store.saveCheckpoint(checkpoint("r3", 200)).ok());
    // r3 now holds 250 instead of 200 and must appear once in the list, not twice.
    ASSERT_TRUE(store.saveCheckpoint(checkpoint("r3", 250)).ok()) << "replaces the ride's file";
    EXPECT_TRUE(QFileInfo::exists(store.rides() + QStringLiteral("/r1.json")));
    // None of these may be listed: broken JSON, an ending in capitals, and a checkpoint inside an
    // owner's folder. The complete ones are saved at 999, so if they were read they would come
    // first in the order below.
    writeFile(store.rides() + QStringLiteral("/bad.json"), "{\"recorder\":");
    writeFile(store.rides() + QStringLiteral("/other.JSON"), checkpoint("r9", 999).toJsonBytes());
    writeFile(store.rides() + QStringLiteral("/u1/r8.json"), checkpoint("r8", 999).toJsonBytes());
    // A ride id read back from a checkpoint is checked before it names any file.
    QByteArray escaping = checkpoint("r10", 999).toJsonBytes();
    escaping.replace("\"r10\"", "\"../r10\"");
    // If the id were not found, replace would change nothing and the file would stay a valid
    // checkpoint. This check makes sure that the altered id is really there.
    ASSERT_TRUE(escaping.contains("\"../r10\""));
    writeFile(store.rides() + QStringLiteral("/r10.json"), escaping);

    std::vector<Instant> order;
    for (const RideCheckpoint& c : store.leftoverCheckpoints())
        order.push_back(c.savedAt);
    EXPECT_EQ(order, (std::vector<Instant>{300, 250, 100}));
    EXPECT_EQ(readFile(store.rides() + QStringLiteral("/bad.json")), "{\"recorder\":") << "left in place";

    store.deleteCheckpoint(QStringLiteral("r2"));
    // Deleting a checkpoint that does not exist is allowed and leaves the others alone.
    store.deleteCheckpoint(QStringLiteral("missing"));
    EXPECT_FALSE(QFileInfo::exists(store.rides() + QStringLiteral("/r2.json")));
    // r1 and r3 remain. The unlisted files are still on disk and still do not count.
    EXPECT_EQ(store.leftoverCheckpoints().size(), 2u);
}

TEST(RideStoreStandard, LivesInTheUserDataFolder)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // Whoever runs the tests must set XDG_DATA_HOME. Without it the expected path would shrink to
    // "/Veltrano", so the test stops before it asks for the standard store.
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(RideStore::standard().root(), data + QStringLiteral("/Veltrano"));
    // The addresses are compared because both calls must give the same shared object, not two
    // equal ones.
    EXPECT_EQ(&RideStore::standard(), &RideStore::standard());
}

TEST_F(RideStoreTest, AStartRemovesLeftoverTemporaryFilesAndNothingElse)
{
    // What a kill between creating and renaming a temporary file leaves behind,
    // in each of our folders.
    const QStringList leftovers = {
        "Veltrano/.uploads.json.Ab12Cd", "Veltrano/.last-ride.json.q9W8e7", "Veltrano/Rides/.ride-1.json.ZZZZZZ",
        "Veltrano/Rides/.ride-2.fit.a1b2c3", "Veltrano/Rides/u1/.ride-3.fit.XyZ123",
        "Veltrano/Rides/u1/Uploaded/.ride-4.fit.000000"};
    // Look-alikes that are not ours, and our own files.
    const QStringList kept = {
        "Veltrano/uploads.json", "Veltrano/.hidden", "Veltrano/.notes.txt.Ab12Cd", "Veltrano/.uploads.json.Ab12C",
        "Veltrano/.uploads.json.Ab-12C", "Veltrano/.json.Ab12Cd", "Veltrano/Rides/ride-1.json",
        "Veltrano/Rides/u1/ride-3.fit", "Veltrano/Rides/u1/.ride-3.json.XyZ123", "Veltrano/Other/.ride-5.fit.Ab12Cd",
        "Veltrano/Rides/u1/Uploaded/Old/.ride-6.fit.Ab12Cd", "Veltrano/Rides/.folder.json.Ab12Cd/inside"};
    // A leftover is named with a dot, a base name, ".json" or ".fit", and six letters or digits.
    // "Ab12C" has five, "Ab-12C" has a hyphen, and ".json.Ab12Cd" has no base name. The place
    // matters too: an owner's folder gives up ".ride-3.fit" but keeps ".ride-3.json", and "Other"
    // and "Uploaded/Old" are not searched. The last kept entry creates a folder with a fitting
    // name, which must stay with its contents.
    for (const QString& file : leftovers + kept)
        writeFile(path(file), "x");
    // A link that looks like a leftover, pointing at a file of someone else's.
    writeFile(path("elsewhere.json"), "theirs");
    // The link's name fits the pattern in a folder that is searched, so only the fact that it is a
    // link keeps it from being removed.
    ASSERT_EQ(::symlink(qPrintable(path("elsewhere.json")), qPrintable(path("Veltrano/Rides/.link.json.Ab12Cd"))), 0);

    const RideStore store(base.path());
    // The result is the number of files removed, so one removal too many or too few shows up here
    // as well.
    EXPECT_EQ(store.removeLeftoverTemporaries(), leftovers.size());
    for (const QString& file : leftovers)
        EXPECT_FALSE(exists(file)) << file.toStdString();
    for (const QString& file : kept)
        EXPECT_EQ(readFile(path(file)), "x") << file.toStdString();
    // isSymLink looks at the link itself. A check for existence would follow it and describe the
    // target instead.
    EXPECT_TRUE(QFileInfo(path("Veltrano/Rides/.link.json.Ab12Cd")).isSymLink());
    EXPECT_EQ(readFile(path("elsewhere.json")), "theirs");
}
