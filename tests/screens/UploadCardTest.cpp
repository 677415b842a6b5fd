/*
 * Checks the rows that the upload card shows for a finished ride. Each test fills a State with a
 * queue, an error or a folder hint, passes it to rows together with a RideOutcome, and compares
 * whole Row values, so symbol, colour, texts and action are fixed together. Rows keep a set order:
 * upload state, posting to Strava, list error, then the FIT file. The last tests cover the helpers
 * for the sign-in count, the folder hint and the place to reveal, which work on plain values
 * without a State.
 */
#include "SummaryFixtures.h"
#include "StandInService.h"
#include "base/Text.h"
#include "screens/Symbols.h"
#include "screens/UploadCard.h"
#include "service/APIError.h"

#include <gtest/gtest.h>

#include <set>

using namespace veltrano;
using namespace veltrano::UploadCard;

namespace {

const QString rider = QStringLiteral("rider-1");
const QString hint = QStringLiteral("~/.local/share/…/Rides");

// Builds a queue entry whose rideID has to equal the outcome's, "r1" by default, for the card to
// find it. The user defaults to the rider who owns ride(), and the sign-in test overrides it to
// mix two riders.
UploadJob job(const QString& rideID, UploadJobState state, std::optional<QString> user = rider)
{
    UploadJob j;
    j.rideID = rideID;
    j.fitFile = rider + "/" + rideID + ".fit";
    j.userID = std::move(user);
    j.state = std::move(state);
    return j;
}

// Sets the owner from the same constant that job() uses, so the two match whatever the fixture's
// own literal is.
RideOutcome ride()
{
    RideOutcome outcome = fixtures::blankOutcome();
    outcome.ownerID = rider;
    return outcome;
}

Row fitRow(const QString& detail = hint)
{
    return {"internaldrive.fill", Theme::Color::secondaryText, "FIT file kept on this computer", detail,
            Action::showInFiles, "Show in Files"};
}

// Returns just the first row, which is the upload row as long as the ride has no saveError.
// Passing nullopt leaves the queue without any job for the ride.
Row uploadRow(std::optional<UploadJobState> state, bool extra = false)
{
    State s;
    if (state)
        s.queue = UploadQueue({job("r1", *state)});
    RideOutcome outcome = ride();
    outcome.extra = extra;
    return rows(outcome, s).front();
}

} // namespace

TEST(UploadCard, OneUploadRowPerJobState)
{
    const QString cloudUp = "icloud.and.arrow.up.fill";
    // A missing job still reads as waiting, but without the "Uploading…" detail. In UploadResult
    // the second value decides between counting toward the plan and an extra ride. The rejection
    // reason contains tags to show that the title carries it unchanged.
    const std::pair<std::optional<UploadJobState>, Row> cases[] = {
        {std::nullopt, {cloudUp, Theme::Color::yellow, "Waiting to upload", "", Action::none, ""}},
        {UploadJobState::waiting(false),
         {cloudUp, Theme::Color::yellow, "Waiting to upload", QString::fromUtf8("Uploading…"), Action::none, ""}},
        {UploadJobState::waiting(true),
         {"icloud.slash.fill", Theme::Color::yellow, "Waiting to upload",
          "No internet. It uploads on its own when you're back online.", Action::none, ""}},
        {UploadJobState::needsSignIn(),
         {"person.crop.circle.badge.exclamationmark.fill", Theme::Color::yellow,
          countText("Sign in to upload %n ride(s)", 1), "", Action::signIn, "Sign in"}},
        {UploadJobState::needsTerms(),
         {"doc.text.fill", Theme::Color::yellow, APIError::needsTerms().message(), "", Action::none, ""}},
        {UploadJobState::rejected("<b>x</b>"),
         {"exclamationmark.triangle.fill", Theme::Color::red, "Couldn't upload: <b>x</b>", "", Action::none, ""}},
        {UploadJobState::uploaded(UploadResult{"a", "w1", false}),
         {"checkmark.icloud.fill", Theme::Color::green, "Saved to Corvanta", "Counts toward today's plan",
          Action::none, ""}},
        {UploadJobState::uploaded(UploadResult{"a", std::nullopt, false}),
         {"checkmark.icloud.fill", Theme::Color::green, "Saved to Corvanta", "Saved as an extra ride", Action::none,
          ""}},
    };
    for (const auto& [state, expected] : cases) {
        EXPECT_EQ(uploadRow(state), expected) << expected.title.toStdString();
        // Comparing rows would not notice a symbol name that has no glyph, so each expected name
        // is looked up as well.
        EXPECT_TRUE(Symbols::codepoint(expected.symbol)) << expected.symbol.toStdString();
    }
    // A matched ride counts even when marked extra.
    EXPECT_EQ(uploadRow(UploadJobState::uploaded(UploadResult{"a", "w1", false}), true).detail,
              "Counts toward today's plan");
}

TEST(UploadCard, StravaAddsARowAndTheFitRowComesLast)
{
    State s;
    // The third UploadResult value is true here, and that is what adds the Strava row; the missing
    // second value only affects the detail of the first row.
    s.queue = UploadQueue({job("r1", UploadJobState::uploaded(UploadResult{"a", std::nullopt, true}))});
    s.folderHint = hint;
    const auto r = rows(ride(), s);
    // Stops the test on a wrong count, since the indexed reads below would otherwise run past the
    // end.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].title, "Saved to Corvanta");
    EXPECT_EQ(r[1], (Row{"arrow.up.forward.circle.fill", Theme::Color::orange, "Posting to Strava", "", Action::none,
                         ""}));
    EXPECT_EQ(r[2], fitRow());

    s.compact = true; // the hint goes, the button stays
    EXPECT_EQ(rows(ride(), s).back(), fitRow(""));
}

TEST(UploadCard, ErrorsAreShownAsTheyCame)
{
    State s;
    s.queue = UploadQueue({job("r1", UploadJobState::uploaded(UploadResult{"a", "w1", false}))});
    // The list error belongs to the State, not to the ride, so it shows beside a successful upload
    // and beside a failed save alike.
    s.listError = QStringLiteral("Couldn't write uploads.json");
    s.folderHint = hint;
    const Row listError{"exclamationmark.triangle.fill", Theme::Color::red, "Couldn't write uploads.json", "",
                        Action::none, ""};

    // Between the upload rows and the FIT row, also after a successful upload.
    auto r = rows(ride(), s);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].title, "Saved to Corvanta");
    EXPECT_EQ(r[1], listError);
    EXPECT_EQ(r[2], fitRow());

    // A failed save: its own message, no upload rows, no FIT row.
    RideOutcome failed = ride();
    // The queue still holds an uploaded job for r1, yet saveError replaces the upload and FIT
    // rows, leaving the save message and the list error.
    failed.saveError = QStringLiteral("No space left on device");
    r = rows(failed, s);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], (Row{"exclamationmark.triangle.fill", Theme::Color::red, "No space left on device", "",
                         Action::none, ""}));
    EXPECT_EQ(r[1], listError);
    s.listError.reset();
    EXPECT_EQ(rows(failed, s).size(), 1u);
}

TEST(UploadCard, SignInCountByTokenElseByOwner)
{
    // Three jobs of rider-1 and one of rider-2 need a sign-in. r4 belongs to rider-1 too but is
    // only waiting, so it must not raise the count to 4.
    const UploadQueue queue({job("r1", UploadJobState::needsSignIn()), job("r2", UploadJobState::needsSignIn()),
                             job("r3", UploadJobState::needsSignIn()),
                             job("r4", UploadJobState::waiting(false)),
                             job("r5", UploadJobState::needsSignIn(), QStringLiteral("rider-2"))});
    const QString riderToken = test::StandInService::makeToken(rider);
    const QString otherToken = test::StandInService::makeToken(QStringLiteral("rider-2"));
    const std::tuple<std::optional<QString>, std::optional<QString>, int> cases[] = {
        {riderToken, rider, 3},
        {std::nullopt, rider, 3},           // signed out: the ride's owner
        {otherToken, rider, 1},             // the token's rider wins
        {QStringLiteral("garbage"), rider, 3}, // a token without id: the owner
        {std::nullopt, std::nullopt, 0},
    };
    for (const auto& [token, owner, count] : cases)
        EXPECT_EQ(signInCount(queue, token, owner), count) << token.value_or("none").toStdString();

    // No token is set in this State, so the title falls back to the ride's owner and counts r1, r2
    // and r3.
    State s;
    s.queue = queue;
    EXPECT_EQ(rows(ride(), s).front().title, countText("Sign in to upload %n ride(s)", 3));
}

TEST(UploadCard, FolderHintShowsHomeAsTilde)
{
    // The home is replaced only where it ends at a folder boundary: /home/ann is a prefix of
    // /home/anna/data by letters, but not by folders. Trailing slashes make no difference, and a
    // home of "/" is not shortened, as it would match each absolute path.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/home/ann/.local/share", "/home/ann", "~/.local/share/…/Rides"},
        {"/home/ann/.local/share/", "/home/ann/", "~/.local/share/…/Rides"},
        {"/home/ann", "/home/ann", "~/…/Rides"},
        {"/home/anna/data", "/home/ann", "/home/anna/data/…/Rides"}, // not inside the home
        {"/srv/data", "/", "/srv/data/…/Rides"},
    };
    for (const auto& [data, home, hint] : cases)
        EXPECT_EQ(folderHint(data, home), QString::fromUtf8(hint)) << data;
}

TEST(UploadCard, RevealTargetLooksForTheFileThenItsFolder)
{
    const QString rides = "/d/Veltrano/Rides";
    const QString inPlace = rides + "/rider-1/r1.fit";
    const QString uploadedFile = rides + "/rider-1/Uploaded/r1.fit";
    const QString fallback = rides + "/r1.fit";
    using Kind = RevealTarget::Kind;
    // The search goes from the file to the owner's folder and then to the rides folder, and gives
    // an empty target if none exists. The owner "../etc" is passed over although its path is in
    // the set, because it would lead out of the rides folder.
    const std::tuple<QString, std::set<QString>, std::optional<QString>, RevealTarget> cases[] = {
        {inPlace, {inPlace, rides + "/rider-1", rides}, rider, {Kind::file, inPlace}},
        {uploadedFile, {uploadedFile, rides + "/rider-1", rides}, rider, {Kind::file, uploadedFile}},
        {fallback, {rides + "/rider-1", rides}, rider, {Kind::folder, rides + "/rider-1"}},
        {fallback, {rides}, rider, {Kind::folder, rides}},
        {fallback, {rides}, std::nullopt, {Kind::folder, rides}},
        {fallback, {rides + "/../etc", rides}, QStringLiteral("../etc"), {Kind::folder, rides}},
        {fallback, {}, rider, {}},
        {"", {}, std::nullopt, {}},
    };
    for (const auto& [fit, existing, owner, expected] : cases) {
        // Answers from the case's own set of paths, so the outcome does not depend on the disk of
        // the machine.
        const auto exists = [&existing](const QString& path) { return existing.count(path) > 0; };
        EXPECT_EQ(revealTarget(fit, rides, owner, exists), expected) << fit.toStdString();
    }
}
