/*
 * Checks how a platform answer is reduced to an AppleSignIn value, and how AppleAuthorizer carries
 * one request from signIn() to its result. Tests that use the fake build the authorizer from
 * FakeControllers::factory(), call start(), and then end the request through didComplete() or by
 * deleting the authorizer, because the fake controller never answers by itself. Each outcome lands
 * in a shared optional. One that had to wait is read only after processEventsUntil has seen it
 * arrive.
 */
#include "service/SocialSignIn.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

using namespace veltrano;
using veltrano::test::processEventsUntil;

namespace {

// Stands in for the platform's controller: counts requests; the test answers them
// through the authorizer's delegate callback.
struct FakeControllers {
    // Only grows, so a second accepted sign-in on one authorizer shows as 2, while a sign-in
    // turned away leaves it unchanged.
    int requests = 0;
    int alive = 0;

    // The lambda keeps a plain pointer to this struct, so the struct must outlive the authorizer
    // that holds the factory. The tests declare it first for that reason.
    AppleAuthorizer::ControllerFactory factory()
    {
        return [this] { return std::make_unique<Controller>(*this); };
    }

    // The constructor and destructor keep `alive` in step with the controllers in existence, so 0
    // proves that the authorizer has let go of its own.
    struct Controller final : AppleAuthorizationController {
        explicit Controller(FakeControllers& owner) : owner(owner) { ++owner.alive; }
        ~Controller() override { --owner.alive; }
        void performRequests(AppleAuthorizer&) override { ++owner.requests; }
        FakeControllers& owner;
    };
};

// The continuation shares ownership of the result, so either side may go first. An empty optional
// means "not answered yet", which differs from a cancelled or failed answer.
std::shared_ptr<std::optional<AppleSignIn>> start(AppleAuthorizer& authorizer)
{
    auto result = std::make_shared<std::optional<AppleSignIn>>();
    authorizer.signIn().then([result](AppleSignIn value) { *result = std::move(value); });
    return result;
}

// Leaves isAppleIDCredential at its default, which the signed-in rows below rely on. Passing no
// token gives the platform answer that must fail.
AppleAuthorization credential(std::optional<QByteArray> token, std::optional<AppleAuthorization::PersonName> name = {})
{
    AppleAuthorization authorization;
    authorization.identityToken = std::move(token);
    authorization.fullName = std::move(name);
    return authorization;
}

} // namespace

TEST(AppleSignIn, ReducesThePlatformsAnswer)
{
    using Name = AppleAuthorization::PersonName;
    // Carries a good token, so the kind of credential is the one thing that can make this row
    // fail.
    AppleAuthorization otherKind = credential("tok");
    otherKind.isAppleIDCredential = false;
    struct Case {
        const char* what;
        AppleAuthorizationResult result;
        AppleSignIn expected;
    };
    // A cancel needs both the authorization domain and code 1001; either one alone is a failure.
    // The bytes ff and fe cannot occur in UTF-8, so that token is refused rather than repaired.
    // Only the given name is kept, and an empty one counts as none.
    const Case cases[] = {
        {"cancel", AppleAuthorizationError{true, 1001}, AppleSignIn::cancelled()},
        {"other authorization error", AppleAuthorizationError{true, 1000}, AppleSignIn::failed()},
        {"1001 of another domain", AppleAuthorizationError{false, 1001}, AppleSignIn::failed()},
        {"other credential", otherKind, AppleSignIn::failed()},
        {"no token", credential(std::nullopt), AppleSignIn::failed()},
        {"token not UTF-8", credential(QByteArray("ab\xff\xfe", 4)), AppleSignIn::failed()},
        {"given name", credential("tok", Name{"Ann", "Lee"}), AppleSignIn::signedIn("tok", QStringLiteral("Ann"))},
        {"empty given name", credential("tok", Name{"", "Lee"}), AppleSignIn::signedIn("tok", std::nullopt)},
        {"no given name", credential("tok", Name{std::nullopt, "Lee"}), AppleSignIn::signedIn("tok", std::nullopt)},
        {"no full name", credential("tok"), AppleSignIn::signedIn("tok", std::nullopt)},
        {"UTF-8 token", credential("t\xc3\xa9"), AppleSignIn::signedIn(QStringLiteral("t\u00e9"), std::nullopt)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppleSignIn::from(c.result), c.expected) << c.what;

    // The table relies on operator==, so an equality that overlooked the name or the kind of
    // outcome would let wrong rows pass.
    EXPECT_NE(AppleSignIn::signedIn("a", std::nullopt), AppleSignIn::signedIn("a", QStringLiteral("A")));
    EXPECT_NE(AppleSignIn::cancelled(), AppleSignIn::failed());
}

TEST(AppleAuthorizer, OneRequestAtATime)
{
    FakeControllers controllers;
    AppleAuthorizer authorizer(controllers.factory());

    auto first = start(authorizer);
    EXPECT_EQ(controllers.requests, 1);
    EXPECT_TRUE(authorizer.isPending());

    // A second sign-in while the first waits is cancelled at once; the first goes on.
    auto second = start(authorizer);
    // No events have run since start(), so the refusal must already be there when signIn()
    // returns.
    ASSERT_TRUE(second->has_value());
    EXPECT_EQ(**second, AppleSignIn::cancelled());
    EXPECT_EQ(controllers.requests, 1);
    EXPECT_TRUE(authorizer.isPending());

    authorizer.didComplete(credential("id.token", AppleAuthorization::PersonName{"Ann", {}}));
    // The pending state and the controller are gone as soon as didComplete() returns, before the
    // event loop has run.
    EXPECT_FALSE(authorizer.isPending());
    EXPECT_FALSE(authorizer.hasController());
    EXPECT_EQ(controllers.alive, 0);
    ASSERT_TRUE(processEventsUntil([&] { return first->has_value(); }));
    EXPECT_EQ(**first, AppleSignIn::signedIn("id.token", QStringLiteral("Ann")));

    // A late second answer finds nothing waiting and changes nothing.
    authorizer.didComplete(AppleAuthorizationError{true, 1000});
    // Nothing is expected to change, so there is no condition to wait for; this pass gives a wrong
    // second delivery its chance to show.
    QCoreApplication::processEvents();
    EXPECT_EQ(**first, AppleSignIn::signedIn("id.token", QStringLiteral("Ann")));
}

TEST(AppleAuthorizer, ACancelLeavesNothingPending)
{
    FakeControllers controllers;
    AppleAuthorizer authorizer(controllers.factory());

    auto cancelled = start(authorizer);
    authorizer.didComplete(AppleAuthorizationError{true, AppleAuthorizationError::kCanceled});
    ASSERT_TRUE(processEventsUntil([&] { return cancelled->has_value(); }));
    EXPECT_EQ(**cancelled, AppleSignIn::cancelled());

    // The same authorizer must accept a new request after a cancel, with a second call to the
    // platform.
    auto again = start(authorizer);
    EXPECT_EQ(controllers.requests, 2);
    authorizer.didComplete(AppleAuthorizationError{true, 1004});
    ASSERT_TRUE(processEventsUntil([&] { return again->has_value(); }));
    EXPECT_EQ(**again, AppleSignIn::failed());
}

// The platform's controller goes with the authorizer; the waiting request ends as
// a failure from the event loop instead of staying suspended for good.
TEST(AppleAuthorizer, DeletedWhileARequestWaitsEndsItAsFailed)
{
    FakeControllers controllers;
    auto* authorizer = new AppleAuthorizer(controllers.factory());
    auto result = start(*authorizer);
    ASSERT_EQ(controllers.requests, 1);

    delete authorizer;
    EXPECT_EQ(controllers.alive, 0);
    // The controller dies with the authorizer, but the waiting caller must not be resumed from
    // inside the destructor.
    EXPECT_FALSE(result->has_value());
    ASSERT_TRUE(processEventsUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, AppleSignIn::failed());
}

TEST(AppleAuthorizer, IsNotAvailableOnThisSystem)
{
    EXPECT_FALSE(Entitlements::signInWithApple());

    // Built without a factory, so the system's own support decides, and the request must still end
    // instead of waiting.
    AppleAuthorizer authorizer;
    auto result = start(authorizer);
    ASSERT_TRUE(processEventsUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, AppleSignIn::failed());
    EXPECT_FALSE(authorizer.isPending());
}
