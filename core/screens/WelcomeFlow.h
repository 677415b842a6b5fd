#pragma once

// The signed-out part of the application: the welcome screen and the e-mail
// sign-in screen, the moves between them, and the page that creates an account.

#include "screens/Screen.h"

#include <QUrl>

#include <array>
#include <optional>

namespace veltrano {

enum class WelcomeRoute { welcome, emailSignIn };

inline constexpr std::array<WelcomeRoute, 2> kAllWelcomeRoutes{WelcomeRoute::welcome, WelcomeRoute::emailSignIn};

namespace WelcomeFlow {
// After any sign-out the rider is welcomed.
inline constexpr WelcomeRoute signedOut = WelcomeRoute::welcome;
// "I already have an account" leads to the e-mail sign-in.
constexpr WelcomeRoute alreadyHaveAccount() { return WelcomeRoute::emailSignIn; }
// Back on the e-mail sign-in returns to the welcome screen.
constexpr WelcomeRoute backFromEmailSignIn() { return WelcomeRoute::welcome; }
// The website's register page; invalid (no link offered) when the website
// setting does not form an address.
QUrl createAccountURL();

// The screen a route is shown on.
Screen::Kind screen(WelcomeRoute route);
// The screen a move leads to: `route`'s screen, or none while a ride session
// exists (a ride is never left for the signed-out screens).
std::optional<Screen::Kind> move(WelcomeRoute route, bool rideSessionExists);
} // namespace WelcomeFlow

} // namespace veltrano
