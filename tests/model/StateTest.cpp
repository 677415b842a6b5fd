// The model's state: creation, change notification, the end of a refused
// session, service errors, and the last-ride file.

#include "ModelFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

using namespace veltrano;
using namespace veltrano::test;

namespace {

using StateTest = ModelTest;

TEST_F(StateTest, CreationReadsTheLastRideAndSendsNothing)
{
    FinishedRide ride = finishedRide(kRider, QStringLiteral("w1"), today());
    ASSERT_TRUE(RideStore::write(ride.toJsonBytes(), store.lastRideFile()));
    ASSERT_TRUE(awaitTask(tokens.save(tokenFor(kRider))));

    AppModel& m = make();
    EXPECT_EQ(m.screen(), Screen::loading());
    EXPECT_EQ(m.lastRide(), ride);
    EXPECT_EQ(m.token(), std::nullopt) << "the token is read by launch()";
    processEventsUntil([] { return false; }, 50);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(StateTest, TheLastRideFileOnlyCountsWhenItDecodes)
{
    const FinishedRide ride = finishedRide(kRider, std::nullopt, today());
    QJsonObject withExtraKey = ride.toJson();
    withExtraKey.insert("laterField", 3);
    QJsonObject withoutStats = ride.toJson();
    withoutStats.remove("stats");
    struct Case {
        const char* what;
        std::optional<QByteArray> file;
        bool read;
    };
    const Case cases[] = {
        {"missing", std::nullopt, false},
        {"not JSON", QByteArray("{\"rideID\":"), false},
        {"without stats", QJsonDocument(withoutStats).toJson(), false},
        {"with a key the reader does not know", QJsonDocument(withExtraKey).toJson(), true},
    };
    for (const Case& c : cases) {
        QFile::remove(store.lastRideFile());
        if (c.file) {
            ASSERT_TRUE(RideStore::write(*c.file, store.lastRideFile()));
        }
        AppModel& m = make();
        EXPECT_EQ(m.lastRide().has_value(), c.read) << c.what;
        EXPECT_EQ(m.errorText(), std::nullopt) << c.what;
        if (c.file) {
            EXPECT_EQ(test::readFile(store.lastRideFile()), *c.file) << c.what << ": the file is left alone";
        }
    }
}

TEST_F(StateTest, KeepingARideReplacesTheFileAndSurvivesAFailedWrite)
{
    AppModel& first = make();
    first.keepForToday(finishedRide(kRider, QStringLiteral("w1"), today()));
    FinishedRide second = finishedRide(kRider, QStringLiteral("w2"), today());
    second.rideID = QStringLiteral("ride-2");
    first.keepForToday(second);
    EXPECT_EQ(make().lastRide(), second);

    // The application folder is a file: nothing can be written below it.
    QDir(store.root()).removeRecursively();
    test::writeFile(store.root(), "in the way");
    AppModel& m = make();
    m.keepForToday(finishedRide(kRider, QStringLiteral("w3"), today()));
    EXPECT_EQ(m.lastRide()->workoutID, QStringLiteral("w3"));
}

TEST_F(StateTest, WritingTheValueAFieldHoldsNotifiesNobody)
{
    AppModel& m = make();
    QSignalSpy screen(&m, &AppModel::screenChanged);
    QSignalSpy place(&m, &AppModel::placeChanged);
    m.setScreen(Screen::loading());
    EXPECT_EQ(screen.count(), 0);
    m.setScreen(Screen::welcome());
    m.setScreen(Screen::welcome());
    EXPECT_EQ(screen.count(), 1);
    EXPECT_EQ(place.count(), 1);
    EXPECT_EQ(m.place(), Place::welcome);

    QSignalSpy error(&m, &AppModel::errorTextChanged);
    const APIError busyServer = APIError::server(503, QStringLiteral("Busy."));
    EXPECT_FALSE(m.handle(busyServer));
    EXPECT_FALSE(m.handle(busyServer));
    EXPECT_EQ(m.errorText(), QStringLiteral("Busy."));
    EXPECT_EQ(error.count(), 1);
}

TEST_F(StateTest, ARefusedSessionEndsEverywhereButOnARideSummary)
{
    const RideCheckpoint checkpoint{RideRecorder(QStringLiteral("r"), clock.now(), Timeline()), clock.now(),
                                    QStringLiteral("Ride"), std::nullopt, std::nullopt, kRider, std::nullopt,
                                    std::nullopt};
    const RideOutcome outcome{QStringLiteral("r"), kRider, QStringLiteral("Ride"), clock.now(), RideStats(),
                              Timeline(), RideRecorder(QStringLiteral("r"), clock.now(), Timeline()), false, true,
                              std::nullopt, std::nullopt, std::nullopt};
    struct Case {
        Screen before;
        Screen after;
    };
    const Case cases[] = {
        {Screen::today(), Screen::welcome()},
        {Screen::settings(), Screen::welcome()},
        {Screen::resume(checkpoint), Screen::welcome()},
        {Screen::done(outcome), Screen::done(outcome)},
    };
    for (const Case& c : cases) {
        AppModel& m = signedIn();
        m.keepForToday(finishedRide(kRider, std::nullopt, today()));
        m.setScreen(c.before);
        m.setAccountDeletedNotice(true);
        EXPECT_TRUE(m.handle(APIError::unauthorized()));
        EXPECT_EQ(m.screen(), c.after) << rawValue(c.before.kind()).toStdString();
        EXPECT_EQ(m.token(), std::nullopt);
        EXPECT_EQ(tokens.token(), std::nullopt);
        EXPECT_EQ(m.plan(), std::nullopt);
        EXPECT_EQ(m.ftp(), std::nullopt);
        EXPECT_EQ(m.profile(), std::nullopt);
        EXPECT_TRUE(m.lastRide().has_value());
        EXPECT_TRUE(m.accountDeletedNotice());
    }
}

TEST_F(StateTest, AnUploadAnsweredUnauthorizedEndsTheSession)
{
    AppModel& m = signedIn();
    EXPECT_EQ(uploads->token(), m.token());
    uploads->onSignInNeeded();
    EXPECT_EQ(m.screen(), Screen::welcome());
    EXPECT_EQ(uploads->token(), std::nullopt);
}

TEST_F(StateTest, TheShownProfileNeverMixesTheServiceProfileWithTheFallback)
{
    service.answer("GET", "auth/me",
                   StandInAnswer::json(200, {{"id", kRider}, {"email", " me@example.org "}, {"name", "  "}}));
    service.answer("POST", "auth/social", StandInAnswer::json(200, {{"token", tokenFor(kRider)}}));
    AppModel& m = make();
    awaitTask(m.launch());
    Running signIn(m.signInWithApple());
    settle([&] { return appleDelegate != nullptr; });
    appleDelegate->didComplete(AppleAuthorization{true, QByteArray("apple-id-token"), AppleAuthorization::PersonName{QStringLiteral("River"), std::nullopt}});
    ASSERT_TRUE(signIn.finish());
    EXPECT_EQ(m.profileFallback().name, QStringLiteral("River"));
    EXPECT_EQ(m.shownProfile(), (ShownProfile{std::nullopt, QStringLiteral("me@example.org")}));
}

} // namespace
