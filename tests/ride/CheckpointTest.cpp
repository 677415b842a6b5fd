/*
 * Tests what happens to a ride saved to disk: whether it is offered for resuming or finished, how
 * long it counts as paused, and how it is written and read back. The helpers build a checkpoint
 * around a recorder, and each test varies the recorder, the owner, the clock or the JSON from
 * there. Decoding gives a result that is asked for ok() before its value is used, so the damage
 * tests expect a failed result for truncated, incomplete, mistyped or badly named input.
 */
#include "Fixtures.h"

#include "ride/Checkpoint.h"
#include "base/JsonCodec.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// One hour after the ride's start. The tests form the current time as kSaved plus an age, so a
// negative age means the checkpoint claims to come from the future.
const Instant kSaved = kStart + 3600;

// Leaving out the owner gives "user-1", the rider most cases are signed in as; passing
// std::nullopt gives a checkpoint without an owner. The other optionals stay empty, which the JSON
// test relies on when it lists the keys.
RideCheckpoint checkpoint(const RideRecorder& recorder, std::optional<QString> owner = QStringLiteral("user-1"))
{
    return RideCheckpoint{recorder, kSaved, QStringLiteral("Sweet spot"), std::nullopt, std::nullopt, std::move(owner),
                          std::nullopt, std::nullopt};
}

// Thirty ticks into a 600-second segment, so the recorder is still running and the tests can
// pause, end or continue it.
RideRecorder riding()
{
    return ticks(started({{600, 200, true}}), 30, reading(200, 90, 140));
}

} // namespace

TEST(RideCheckpoint, ResumeDecision)
{
    using D = RideCheckpoint::Decision;
    struct Case {
        const char* name;
        RideCheckpoint checkpoint;
        double age;
        std::optional<QString> user;
        bool fitExists;
        D expected;
    };
    const RideCheckpoint ok = checkpoint(riding());
    // Resuming needs all conditions at once, so each finishing row breaks just one of them. The
    // age window includes 0 and excludes 900: 899.9 is offered and 900 is finished.
    const Case cases[] = {
        {"just inside the window", ok, 899.9, QStringLiteral("user-1"), false, D::offerResume},
        {"just saved", ok, 0, QStringLiteral("user-1"), false, D::offerResume},
        {"paused rides resume too", checkpoint(riding().togglePause()), 10, QStringLiteral("user-1"), false, D::offerResume},
        {"at the window", ok, 900, QStringLiteral("user-1"), false, D::finish},
        {"saved in the future", ok, -1, QStringLiteral("user-1"), false, D::finish},
        {"another rider signed in", ok, 10, QStringLiteral("user-2"), false, D::finish},
        {"nobody signed in", ok, 10, std::nullopt, false, D::finish},
        {"no owner", checkpoint(riding(), std::nullopt), 10, QStringLiteral("user-1"), false, D::finish},
        {"FIT file already written", ok, 10, QStringLiteral("user-1"), true, D::finish},
        {"recorder finished", checkpoint(riding().end()), 10, QStringLiteral("user-1"), false, D::finish},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.checkpoint.decision(kSaved + c.age, c.user, c.fitExists), c.expected) << c.name;
}

TEST(RideCheckpoint, PausedMinutes)
{
    const RideCheckpoint c = checkpoint(riding());
    // Started minutes count in full and the result is at least 1: 60 seconds give 1, 61 give 2,
    // and 3600.5 give 61. An age of zero or below also gives 1, so a clock set back cannot produce
    // zero or negative minutes.
    const std::pair<double, qint64> cases[] = {{1, 1}, {60, 1}, {61, 2}, {899, 15}, {0, 1}, {-1, 1}, {-5000, 1}, {3600.5, 61}};
    for (const auto& [age, minutes] : cases)
        EXPECT_EQ(c.pausedMinutes(kSaved + age), minutes) << age;
}

TEST(RideCheckpoint, SaveForQuitWritesTheFitFileOnlyWhenTheCheckpointFails)
{
    // The first callback reports whether the checkpoint was saved, and the second runs once if it
    // was not. Writing both would leave a finished file beside a ride that can still be resumed.
    for (bool saved : {true, false}) {
        int fitWrites = 0;
        RideCheckpoint::saveForQuit([&] { return saved; }, [&] { ++fitWrites; });
        EXPECT_EQ(fitWrites, saved ? 0 : 1);
    }
}

TEST(RideCheckpoint, JsonForm)
{
    // Absent optionals are left out.
    const RideCheckpoint minimal = checkpoint(riding());
    const QJsonObject object = QJsonDocument::fromJson(minimal.toJsonBytes()).object();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical rather than in the
    // order of the fields.
    EXPECT_EQ(object.keys(), (QStringList{"ownerID", "recorder", "savedAt", "title"}));
    EXPECT_EQ(object["savedAt"].toDouble(), kSaved);
    EXPECT_FALSE(minimal.isExtra());

    // Every field round-trips through both writers; dates keep their fraction.
    RideCheckpoint full = checkpoint(riding().togglePause(), QStringLiteral("user-1"));
    // A quarter of a second is exact in binary floating point, so the equality checks below can
    // demand the very same value after the round trip.
    full.savedAt = kSaved + 0.25;
    full.workoutID = QStringLiteral("w-42");
    full.ftp = 250;
    full.catalogID = QStringLiteral("sweet-spot");
    full.lthr = 165;
    EXPECT_TRUE(full.isExtra());
    const QByteArray bytes = full.toJsonBytes();
    // toJsonBytes and toJson must describe the same object. Decoding the output of each one below
    // also ties both to the reader, so a field added to one writer alone would fail here.
    EXPECT_EQ(QJsonDocument::fromJson(bytes).object(), full.toJson());
    const auto decoded = RideCheckpoint::decode(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
    EXPECT_EQ(*decoded, full);
    EXPECT_EQ(RideCheckpoint::decode(json::compact(full.toJson())).value(), full);

    // A stored checkpoint with a 2001-based date and null optionals.
    QJsonObject stored = object;
    stored["savedAt"] = 725760000;
    // Null reads as an absent optional, unlike a value of the wrong type, which the damage test
    // expects to be refused.
    stored["ftp"] = QJsonValue::Null;
    stored["extra"] = "ignored";
    const auto fixture = RideCheckpoint::decode(json::compact(stored));
    ASSERT_TRUE(fixture.ok()) << fixture.error().toStdString();
    EXPECT_EQ(fixture->savedAt, 725760000.0);
    EXPECT_EQ(fixture->ftp, std::nullopt);

    // A key that a later version adds to the ride's state object is ignored too.
    QJsonObject recorder = object["recorder"].toObject();
    // toObject returns a copy, so the changed state has to be put back into the recorder and the
    // recorder back into the outer object; otherwise the extra key would never reach the decoder.
    QJsonObject state = recorder["state"].toObject();
    state["since"] = 12;
    recorder["state"] = state;
    QJsonObject later = object;
    later["recorder"] = recorder;
    const auto laterDecoded = RideCheckpoint::decode(json::compact(later));
    ASSERT_TRUE(laterDecoded.ok()) << laterDecoded.error().toStdString();
    EXPECT_EQ(*laterDecoded, minimal);
}

TEST(RideCheckpoint, DamagedFilesFailCleanly)
{
    // The extra 400 ticks make 430 in all, still within the 600-second segment, and give enough
    // samples for the cuts below to land at many different places in the data.
    RideCheckpoint c = checkpoint(ticks(riding(), 400, reading(210, 92, 150)));
    c.lthr = 160;
    const QByteArray bytes = c.toJsonBytes();
    // Cuts fall at 0, 97, 194 and so on, always short of the full length, so the complete
    // checkpoint is never among them.
    for (qsizetype length = 0; length < bytes.size(); length += 97)
        EXPECT_FALSE(RideCheckpoint::decode(bytes.left(length)).ok()) << length;

    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    for (const char* key : {"recorder", "savedAt", "title"}) {
        QJsonObject without = object;
        without.remove(key);
        EXPECT_FALSE(RideCheckpoint::decode(json::compact(without)).ok()) << key;
    }
    // The array and the null are valid JSON but not objects. The last entry puts an opening quote
    // before every sample time, which breaks the syntax deep inside an otherwise complete
    // checkpoint.
    for (const QByteArray& garbage : {QByteArray(), QByteArray("[]"), QByteArray("null"), QByteArray("{\"recorder\":7}"),
                                      QByteArray("\xff\xfe{}"), QByteArray(bytes).replace("\"t\":", "\"t\":\"")}) {
        EXPECT_FALSE(RideCheckpoint::decode(garbage).ok()) << garbage.left(40).toStdString();
    }
    QJsonObject wrongLthr = object;
    wrongLthr["lthr"] = "high";
    EXPECT_FALSE(RideCheckpoint::decode(json::compact(wrongLthr)).ok());

    // The ride id and the owner name files: one that is no plain name is refused here.
    for (const QString& id : {QString(), QStringLiteral(".."), QStringLiteral("../r1"), QStringLiteral("u2/r1"),
                              QStringLiteral("/tmp/r1"), QStringLiteral("r1\\x"), QStringLiteral("r1") + QChar(0)}) {
        SCOPED_TRACE(id.toStdString());
        QJsonObject recorder = object["recorder"].toObject();
        recorder["rideID"] = id;
        // The bad id goes into one field at a time, each time in a fresh copy of the valid object,
        // so the ride id and the owner must each be refused on its own.
        QJsonObject badRide = object;
        badRide["recorder"] = recorder;
        EXPECT_FALSE(RideCheckpoint::decode(json::compact(badRide)).ok());
        QJsonObject badOwner = object;
        badOwner["ownerID"] = id;
        EXPECT_FALSE(RideCheckpoint::decode(json::compact(badOwner)).ok());
    }
}
