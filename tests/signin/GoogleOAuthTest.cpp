/*
 * Checks the values and texts of one Google OAuth attempt, with no network and no browser.
 * sample() fixes every input, so the results can be compared with exact text. The tests follow the
 * course of an attempt: challenge() goes into authorizeURL(), code() reads the redirect that comes
 * back, and tokenRequestBody() sends that code together with the verifier behind the challenge.
 * The random-token test is the one that works with fresh values.
 */
#include "service/GoogleOAuth.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

using namespace veltrano;

namespace {

// The verifier is the example from RFC 7636, so its challenge is known in advance; changing it
// breaks the tests that hold the challenge or the token body as text. The redirect table repeats
// the state, port and path given here.
GoogleOAuth sample()
{
    GoogleOAuth oauth;
    oauth.clientID = QStringLiteral("1234-abc.apps.example.com");
    oauth.verifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    oauth.state = QStringLiteral("st4te_-x");
    oauth.redirectURI = QUrl(QStringLiteral("http://127.0.0.1:50123/oauth2redirect"));
    oauth.authorizationEndpoint = QUrl(QStringLiteral("https://accounts.example.com/o/oauth2/v2/auth"));
    return oauth;
}

// Works on the encoded query, where an "&" inside a value is written %26 and cannot split an item.
// Splitting by hand also keeps the order of the items.
QStringList itemNames(const QByteArray& query)
{
    QStringList names;
    for (const QByteArray& item : query.split('&'))
        names << QString::fromLatin1(item.left(item.indexOf('=')));
    return names;
}

} // namespace

TEST(GoogleOAuth, ChallengeMatchesTheRfc7636Example)
{
    // S256 takes the SHA-256 of the verifier's ASCII characters and writes it as base64url without
    // padding.
    EXPECT_EQ(sample().challenge(), QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(GoogleOAuth, RandomTokensAreFreshBase64UrlOf32Bytes)
{
    // 32 bytes are 256 bits, and at 6 bits a character that takes 43 characters (42 would hold
    // 252). The pattern leaves no room for the "=" that padded base64 would add.
    static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString token = GoogleOAuth::randomToken();
        EXPECT_TRUE(alphabet.match(token).hasMatch()) << token.toStdString();
        seen.insert(token);
    }
    // The set drops duplicates, so a single repeated token would leave fewer than 200.
    EXPECT_EQ(seen.size(), 200);

    const GoogleOAuthSettings settings{QStringLiteral("id"), {}, QUrl(QStringLiteral("https://a.example/auth")), {}};
    const GoogleOAuth one = GoogleOAuth::make(settings, QUrl(QStringLiteral("http://127.0.0.1:1/cb")));
    // The state travels in the browser's address while the verifier stays back until the token
    // request, so the two must be drawn separately.
    EXPECT_NE(one.verifier, one.state);
    EXPECT_NE(one, GoogleOAuth::make(settings, one.redirectURI));
}

TEST(GoogleOAuth, AuthorizeUrlHasTheItemsInOrderWithSpacesEncoded)
{
    const GoogleOAuth oauth = sample();
    const QUrl url = oauth.authorizeURL();
    EXPECT_EQ(url.adjusted(QUrl::RemoveQuery), oauth.authorizationEndpoint);

    // The encoded form is needed here: a decoded query would not show whether a space was sent as
    // %20 or as "+".
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    EXPECT_EQ(itemNames(query), (QStringList{"client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                                             "code_challenge_method", "state", "prompt"}));
    // The "&" on both sides proves that the three scopes are the whole value and not part of a
    // longer one.
    EXPECT_TRUE(query.contains("&scope=openid%20email%20profile&")) << query.constData();
    EXPECT_TRUE(url.toEncoded().contains("scope=openid%20email%20profile"));

    const QUrlQuery items(url);
    EXPECT_EQ(items.queryItemValue("client_id"), oauth.clientID);
    // Decoded in full, because the ":" and "/" of the address may be written as escapes in the
    // query.
    EXPECT_EQ(items.queryItemValue("redirect_uri", QUrl::FullyDecoded), oauth.redirectURI.toString());
    EXPECT_EQ(items.queryItemValue("response_type"), QStringLiteral("code"));
    EXPECT_EQ(items.queryItemValue("code_challenge"), QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    EXPECT_EQ(items.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
    EXPECT_EQ(items.queryItemValue("state"), oauth.state);
    EXPECT_EQ(items.queryItemValue("prompt"), QStringLiteral("select_account"));
}

TEST(GoogleOAuth, ReadsTheCodeOnlyFromAnAcceptableRedirect)
{
    using E = GoogleOAuth::CallbackError;
    struct Case {
        const char* url;
        std::optional<E> error; // none: the code "4/abc"
    };
    // Scheme, host, port and path must all match, so even localhost is refused for 127.0.0.1. The
    // first state must then match exactly, including case, before an error is believed: a foreign
    // access_denied is invalid, not a cancel. After that a code wins over an error, the first code
    // wins over later ones, and an empty code counts as none.
    const Case cases[] = {
        {"http://127.0.0.1:50123/oauth2redirect?state=st4te_-x&code=4/abc", {}},
        {"http://127.0.0.1:50123/oauth2redirect?code=4%2Fabc&scope=email&state=st4te_-x", {}},
        {"http://127.0.0.1:50123/oauth2redirect?state=st4te_-x&code=4/abc&code=other", {}},  // first wins
        {"http://127.0.0.1:50123/oauth2redirect?state=st4te_-x&error=access_denied", E::cancelled},
        {"http://127.0.0.1:50123/oauth2redirect?state=st4te_-x&error=server_error", E::invalid},
        {"http://127.0.0.1:50123/oauth2redirect?state=st4te_-x&error=server_error&code=4/abc", {}},
        {"http://127.0.0.1:50123/oauth2redirect?state=other&code=4/abc", E::invalid},
        {"http://127.0.0.1:50123/oauth2redirect?state=other&error=access_denied", E::invalid},
        {"http://127.0.0.1:50123/oauth2redirect?state=ST4TE_-X&code=4/abc", E::invalid},
        {"http://127.0.0.1:50123/oauth2redirect?code=4/abc", E::invalid},
        {"http://127.0.0.1:50123/oauth2redirect?state&code=4/abc", E::invalid},
        {"http://127.0.0.1:50123/oauth2redirect?state=other&state=st4te_-x&code=4/abc", E::invalid},
        {"http://127.0.0.1:50123/oauth2redirect?state=st4te_-x", E::invalid},
        {"http://127.0.0.1:50123/oauth2redirect?state=st4te_-x&code=", E::invalid},
        {"http://127.0.0.1:50123/oauth2redirect?state=st4te_-x&code", E::invalid},
        {"http://127.0.0.1:50123/oauth2redirect", E::invalid},
        {"http://127.0.0.1:50123/elsewhere?state=st4te_-x&code=4/abc", E::invalid},
        {"http://127.0.0.1:50124/oauth2redirect?state=st4te_-x&code=4/abc", E::invalid},
        {"http://localhost:50123/oauth2redirect?state=st4te_-x&code=4/abc", E::invalid},
        {"https://127.0.0.1:50123/oauth2redirect?state=st4te_-x&code=4/abc", E::invalid},
        {"com.example.app:/oauth2redirect?state=st4te_-x&code=4/abc", E::invalid},
    };
    const GoogleOAuth oauth = sample();
    for (const Case& c : cases) {
        const auto result = oauth.code(QUrl(QString::fromLatin1(c.url)));
        // The ASSERT comes first in both branches, since an error or a value may be read only when
        // the result holds one.
        if (c.error) {
            ASSERT_FALSE(result.ok()) << c.url;
            EXPECT_EQ(result.error(), *c.error) << c.url;
        } else {
            ASSERT_TRUE(result.ok()) << c.url;
            EXPECT_EQ(*result, QStringLiteral("4/abc")) << c.url;
        }
    }
}

TEST(GoogleOAuth, TokenRequestBodyKeepsOrderAndSendsPlusAsPercent2B)
{
    GoogleOAuth oauth = sample();
    // Form decoding turns a bare "+" into a space, so the code must carry it as %2B. Here "4/a+b
    // c&d=e" becomes "4/a%2Bb%20c%26d%3De": the "&" and "=" are escaped so they cannot start a new
    // item, while "/" may stay. Without a secret the body ends at the verifier.
    EXPECT_EQ(oauth.tokenRequestBody(QStringLiteral("4/a+b c&d=e")),
              QByteArray("code=4/a%2Bb%20c%26d%3De&client_id=1234-abc.apps.example.com"
                         "&redirect_uri=http://127.0.0.1:50123/oauth2redirect&grant_type=authorization_code"
                         "&code_verifier=dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));

    // A desktop client's secret joins the body, and is encoded like the rest.
    oauth.clientSecret = QStringLiteral("s+cr/t");
    EXPECT_TRUE(oauth.tokenRequestBody(QStringLiteral("c")).endsWith("&code_verifier=" + oauth.verifier.toLatin1()
                                                                       + "&client_secret=s%2Bcr/t"));
}
