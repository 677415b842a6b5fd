/*
 * Carries one browser sign-in from its start to the token request body without doing any network
 * work itself. make() draws the verifier and state; authorizeURL() sends the state and only a hash
 * of the verifier; code() accepts a redirect to the same address with the same state;
 * tokenRequestBody() then reveals the verifier. One GoogleOAuth value must serve all these steps,
 * because a second make() draws new values that match neither the redirect nor the challenge.
 */
#include "service/GoogleOAuth.h"

#include "base/BuildSettings.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace veltrano {

namespace {

using QueryItem = std::pair<QString, std::optional<QString>>;

// Percent-encodes a query item's name or value the way URL components do: the
// characters allowed in a query stay, except "&" and "=", which separate items.
// "+" stays as it is.
QByteArray encodeQueryPart(const QString& part)
{
    // Letters, digits and "-._~" stay as well by Qt's own rule. A space becomes %20, so a "+" in
    // the result is always a literal plus.
    return part.toUtf8().toPercentEncoding("!$'()*+,;:@/?");
}

QByteArray encodeQuery(const std::vector<std::pair<QString, QString>>& items)
{
    QByteArray query;
    for (const auto& [name, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += encodeQueryPart(name) + '=' + encodeQueryPart(value);
    }
    return query;
}

// The query items in order; an item without "=" has no value.
std::vector<QueryItem> queryItems(const QUrl& url)
{
    std::vector<QueryItem> items;
    if (!url.isValid() || !url.hasQuery())
        return items;
    // Split while still encoded, so a %26 or %3D inside a value is not taken for a separator. Only
    // the first "=" divides an item: "a=b=c" has the value "b=c".
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray& piece : query.split('&')) {
        const qsizetype equals = piece.indexOf('=');
        if (equals < 0) {
            items.emplace_back(QUrl::fromPercentEncoding(piece), std::nullopt);
        } else {
            items.emplace_back(QUrl::fromPercentEncoding(piece.left(equals)),
                               QUrl::fromPercentEncoding(piece.mid(equals + 1)));
        }
    }
    return items;
}

std::optional<QString> named(const std::vector<QueryItem>& items, QStringView name)
{
    // The first item of that name decides; a missing item and one without "=" both give none.
    for (const auto& [itemName, value] : items)
        if (itemName == name)
            return value;
    return std::nullopt;
}

QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

GoogleOAuthSettings GoogleOAuthSettings::fromBuild()
{
    return {BuildSettings::googleClientID(), BuildSettings::googleClientSecret(),
            QUrl(BuildSettings::googleAuthorizationEndpoint()), QUrl(BuildSettings::googleTokenEndpoint())};
}

GoogleOAuth GoogleOAuth::make(const GoogleOAuthSettings& settings, const QUrl& redirectURI)
{
    // tokenEndpoint is not copied, so the sender of the token request takes it from the settings.
    GoogleOAuth oauth;
    oauth.clientID = settings.clientID;
    oauth.verifier = randomToken();
    oauth.state = randomToken();
    oauth.redirectURI = redirectURI;
    oauth.authorizationEndpoint = settings.authorizationEndpoint;
    oauth.clientSecret = settings.clientSecret;
    return oauth;
}

QString GoogleOAuth::randomToken()
{
    // Eight words of 4 bytes make the 32 bytes, and their 43 characters are the shortest verifier
    // PKCE allows.
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return base64Url(QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)));
}

QString GoogleOAuth::challenge(const QString& verifier)
{
    // Hashes the verifier's text, not the 32 bytes behind it, because the text is what the server
    // receives and hashes in turn.
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

QUrl GoogleOAuth::authorizeURL() const
{
    const QByteArray query = encodeQuery({
        {QStringLiteral("client_id"), clientID},
        {QStringLiteral("redirect_uri"), redirectURI.toString(QUrl::FullyEncoded)},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), QStringLiteral("openid email profile")},
        {QStringLiteral("code_challenge"), challenge()},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("state"), state},
        {QStringLiteral("prompt"), QStringLiteral("select_account")},
    });
    QUrl url = authorizationEndpoint;
    // The query is encoded already, and strict mode keeps QUrl from repairing it. Any query the
    // endpoint had is replaced.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

bool GoogleOAuth::hasState(const QUrl& redirect) const
{
    const std::optional<QString> given = named(queryItems(redirect), u"state");
    return given && *given == state;
}

Result<QString, GoogleOAuth::CallbackError> GoogleOAuth::code(const QUrl& redirect) const
{
    const std::vector<QueryItem> items = queryItems(redirect);
    if (redirect.scheme() != redirectURI.scheme() || redirect.host() != redirectURI.host()
        || redirect.port() != redirectURI.port() || redirect.path(QUrl::FullyEncoded) != redirectURI.path(QUrl::FullyEncoded))
        return fail(CallbackError::invalid);
    // Checked before the error item, so "access_denied" without this sign-in's state is invalid,
    // not a cancel.
    const std::optional<QString> givenState = named(items, u"state");
    if (!givenState || *givenState != state)
        return fail(CallbackError::invalid);
    if (named(items, u"error") == QStringLiteral("access_denied"))
        return fail(CallbackError::cancelled);
    const std::optional<QString> code = named(items, u"code");
    if (!code || code->isEmpty())
        return fail(CallbackError::invalid);
    return *code;
}

QByteArray GoogleOAuth::tokenRequestBody(const QString& code) const
{
    // redirect_uri has to be the same text authorizeURL() sent, as OAuth servers compare the two.
    std::vector<std::pair<QString, QString>> items = {
        {QStringLiteral("code"), code},
        {QStringLiteral("client_id"), clientID},
        {QStringLiteral("redirect_uri"), redirectURI.toString(QUrl::FullyEncoded)},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code_verifier"), verifier},
    };
    if (!clientSecret.isEmpty())
        items.emplace_back(QStringLiteral("client_secret"), clientSecret);
    // A form decoder reads "+" as a space.
    return encodeQuery(items).replace("+", "%2B");
}

} // namespace veltrano
