/*
 * Maps signed-out routes to screens; move() applies the ride-session check before it asks
 * screen(), so a direct call to screen() skips that check.
 */
#include "screens/WelcomeFlow.h"

#include "service/Website.h"

namespace veltrano {

QUrl WelcomeFlow::createAccountURL()
{
    return Website::url(Website::Page::createAccount);
}

Screen::Kind WelcomeFlow::screen(WelcomeRoute route)
{
    switch (route) {
    case WelcomeRoute::welcome:
        return Screen::Kind::welcome;
    case WelcomeRoute::emailSignIn:
        return Screen::Kind::signIn;
    }
    // Reached only by a value outside the enumeration.
    return Screen::Kind::welcome;
}

std::optional<Screen::Kind> WelcomeFlow::move(WelcomeRoute route, bool rideSessionExists)
{
    if (rideSessionExists)
        return std::nullopt;
    return screen(route);
}

} // namespace veltrano
