#pragma once

// Google sign-in for an installed desktop application: OAuth 2.0 authorization
// code with a PKCE proof key (method S256), answered on a loopback redirect
// ("http://127.0.0.1:<port>/<path>") that the app listens on for one sign-in.
// Everything here is pure: it builds the URL, checks the redirect and makes the
// token request body. The client identifier, the client secret and the two
// endpoints are build settings; none of them is ever logged.

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace veltrano {

// The values Google issued for this application, fixed for a build.
struct GoogleOAuthSettings {
    QString clientID;
    QString clientSecret; // empty when the client type needs none
    QUrl authorizationEndpoint;
    QUrl tokenEndpoint;

    // The values this program was built with.
    static GoogleOAuthSettings fromBuild();

    bool operator==(const GoogleOAuthSettings&) const = default;
};

// The parameters of one sign-in. Its verifier and state are used once and never stored.
struct GoogleOAuth {
    enum class CallbackError { cancelled, invalid };

    QString clientID;
    QString verifier;
    QString state;
    QUrl redirectURI;           // the loopback URL the browser is sent back to
    QUrl authorizationEndpoint;
    QString clientSecret;       // empty: not sent

    // A sign-in for `settings` with a fresh verifier and a fresh state.
    static GoogleOAuth make(const GoogleOAuthSettings& settings, const QUrl& redirectURI);

    // 32 bytes of the system's secure random source, base64url without padding (43 characters).
    static QString randomToken();

    // The S256 challenge: base64url of SHA-256 of the verifier's UTF-8 bytes, without padding.
    static QString challenge(const QString& verifier);
    QString challenge() const { return challenge(verifier); }

    // The authorization endpoint with client_id, redirect_uri, response_type, scope,
    // code_challenge, code_challenge_method, state and prompt, in that order.
    QUrl authorizeURL() const;

    // Whether the redirect carries this sign-in's state (the first "state" item, exactly).
    bool hasState(const QUrl& redirect) const;

    // The authorization code of a redirect to `redirectURI`: the same scheme, host,
    // port and path, this state, and a non-empty code. Google's "access_denied" is
    // a cancel.
    Result<QString, CallbackError> code(const QUrl& redirect) const;

    // The form-encoded body of the code exchange: code, client_id, redirect_uri,
    // grant_type, code_verifier (and client_secret when there is one), with every
    // "+" sent as "%2B".
    QByteArray tokenRequestBody(const QString& code) const;

    bool operator==(const GoogleOAuth&) const = default;
};

} // namespace veltrano
