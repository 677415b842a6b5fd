/*
 * Tests three sets of rules, mostly with tables of inputs: which addresses may replace the
 * production one, which tokens yield a user ID, and when a refresh is due. Refused input gives a
 * quiet result, the production address or no ID, so the tables hold many near misses. The
 * environment test changes a process-wide variable and unsets it at the end.
 */
#include "service/APIBase.h"
#include "service/JWTClaims.h"
#include "service/TokenRefresh.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace veltrano {
namespace {

// Builds a token of three pieces in which only the middle one varies. The payload is base64url
// without its trailing "=" signs; the cases about padding or a wrong number of pieces are written
// out by hand instead.
QString token(const QByteArray& payload)
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".c2lnbmF0dXJl");
}

TEST(APIBaseTest, OverrideRules)
{
    const QUrl production(APIBase::production());
    // The fallback cases compare against this address. Were it invalid, an invalid result would
    // equal it and those cases would pass without proving anything.
    ASSERT_TRUE(production.isValid());
    ASSERT_EQ(production.scheme(), "https");

    struct Case {
        std::optional<QString> override;
        QString expected; // empty: the production address
    };
    const Case cases[] = {
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral("https://staging.example.org:8443/base/v2"), QStringLiteral("https://staging.example.org:8443/base/v2")},
        {QStringLiteral("https://10.0.0.2"), QStringLiteral("https://10.0.0.2")},
        {QStringLiteral("http://localhost:8080/api/v1"), QStringLiteral("http://localhost:8080/api/v1")},
        {QStringLiteral("http://127.0.0.1:9/x"), QStringLiteral("http://127.0.0.1:9/x")},
        {QStringLiteral("http://[::1]:9000/api"), QStringLiteral("http://[::1]:9000/api")},
        {QStringLiteral("http://192.168.1.10:8080"), {}},
        {QStringLiteral("http://example.org"), {}},
        {QStringLiteral("http://localhost.example.org"), {}},
        {QStringLiteral("ftp://localhost/api"), {}},
        {QStringLiteral("file:///etc/passwd"), {}},
        {QStringLiteral("localhost:8080"), {}},
        {QStringLiteral("//localhost/api"), {}},
        {QStringLiteral("https://"), {}},
        {QStringLiteral("not a url at all"), {}},
    };
    for (const Case& c : cases) {
        const QUrl got = APIBase::resolve(c.override);
        const QUrl expected = c.expected.isEmpty() ? production : QUrl(c.expected);
        EXPECT_EQ(got, expected) << c.override.value_or(QStringLiteral("(absent)")).toStdString();
    }
}

TEST(APIBaseTest, ReadsTheEnvironmentAtEveryCall)
{
    qputenv(APIBase::overrideVariable, "http://127.0.0.1:1234/api");
    EXPECT_EQ(APIBase::fromEnvironment(), QUrl("http://127.0.0.1:1234/api"));
    // Plain http to another machine, so production is expected. It also shows that the value read
    // before was not kept.
    qputenv(APIBase::overrideVariable, "http://10.0.0.1/api");
    EXPECT_EQ(APIBase::fromEnvironment(), QUrl(APIBase::production()));
    qunsetenv(APIBase::overrideVariable);
    EXPECT_EQ(APIBase::fromEnvironment(), QUrl(APIBase::production()));
}

TEST(JWTClaimsTest, UserID)
{
    struct Case {
        QString token;
        std::optional<QString> expected;
        const char* what;
    };
    // An ID must be a non-empty JSON string of ASCII letters, digits, "-" and "_", which keeps out
    // dots and slashes that would matter in a path. Pieces are counted after empty ones are
    // dropped: h..p..s splits into five, two of them empty, and so passes as three.
    const Case cases[] = {
        {token(R"({"user_id":"u-1_AbZ9"})"), QStringLiteral("u-1_AbZ9"), "letters, digits, - and _"},
        {token(R"({"user_id":"abc","exp":1})"), QStringLiteral("abc"), "other claims ignored"},
        {token(R"({"user_id":"a b"})"), std::nullopt, "space"},
        {token(R"({"user_id":"a.b"})"), std::nullopt, "dot"},
        {token(R"({"user_id":".."})"), std::nullopt, "parent folder"},
        {token(R"({"user_id":"../other"})"), std::nullopt, "path escape"},
        {token(R"({"user_id":"a/b"})"), std::nullopt, "slash"},
        {token(R"({"user_id":"a\\b"})"), std::nullopt, "backslash"},
        {token("{\"user_id\":\"caf\xc3\xa9\"}"), std::nullopt, "non-ASCII letter"},
        {token(R"({"user_id":""})"), std::nullopt, "empty"},
        {token(R"({"user_id":42})"), std::nullopt, "number"},
        {token(R"({"user_id":null})"), std::nullopt, "null"},
        {token(R"({"sub":"abc"})"), std::nullopt, "missing"},
        {token(R"(["abc"])"), std::nullopt, "not an object"},
        {token("not json"), std::nullopt, "not JSON"},
        {QStringLiteral("a.") + token(R"({"user_id":"abc"})"), std::nullopt, "four pieces"},
        {QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1c2VyX2lkIjoiYWJjIn0"), std::nullopt, "two pieces"},
        {QStringLiteral("eyJhbGciOiJIUzI1NiJ9..eyJ1c2VyX2lkIjoiYWJjIn0..sig"), QStringLiteral("abc"), "empty pieces dropped"},
        {QStringLiteral("h.eyJ1c2VyX2lkIjoiYWJjIn0=.s"), QStringLiteral("abc"), "padding already present"},
        {QStringLiteral("h.eyJ1c2VyX2lkIjoiYWJjIn0x.s"), std::nullopt, "length leaves a remainder of 1"},
        {QStringLiteral("h.eyJ1c2VyX2lkI*oiYWJjIn0.s"), std::nullopt, "character outside the alphabet"},
        {QStringLiteral("h.eyJ1c2VyX2=lkIjoiYWJjIn0.s"), std::nullopt, "padding inside"},
        {QString(), std::nullopt, "empty token"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JWTClaims::userID(c.token), c.expected) << c.what;
}

TEST(JWTClaimsTest, Base64UrlAlphabet)
{
    // "~~~?" encodes to "fn5-Pw" in base64url: the "-" must become "+".
    const QString id = QStringLiteral("x");
    const QByteArray payload = R"({"user_id":"x","k":"~~~?>>>"})";
    const QString encoded = QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // Guards the test itself: where the characters fall in the whole payload decides how they
    // encode. Without a "-" or "_" in the result the lookup below would pass and say nothing about
    // the alphabet.
    ASSERT_TRUE(encoded.contains(QLatin1Char('-')) || encoded.contains(QLatin1Char('_')));
    EXPECT_EQ(JWTClaims::userID(QStringLiteral("h.") + encoded + QStringLiteral(".s")), id);
}

TEST(TokenRefreshTest, IsDue)
{
    // The limit is 86400 s, one day, and the age must exceed it: at exactly a day nothing is due,
    // one second later it is. A last refresh in the future has a negative age and is not due; no
    // refresh at all is.
    const Instant now = 800000000.0;
    EXPECT_TRUE(TokenRefresh::isDue(std::nullopt, now));
    EXPECT_FALSE(TokenRefresh::isDue(now - 86400.0, now));
    EXPECT_TRUE(TokenRefresh::isDue(now - 86401.0, now));
    EXPECT_FALSE(TokenRefresh::isDue(now + 5000.0, now));
    EXPECT_FALSE(TokenRefresh::isDue(now, now));
}

} // namespace
} // namespace veltrano
