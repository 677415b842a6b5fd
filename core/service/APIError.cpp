/*
 * Maps each failure kind to the sentence the rider sees, passing a server message through
 * unchanged and looking the others up with text().
 */
#include "service/APIError.h"

#include "base/Text.h"
#include "service/Website.h"

namespace veltrano {

QString APIError::genericMessage()
{
    return text("Something went wrong. Try again.");
}

QString APIError::message() const
{
    switch (m_kind) {
    case Kind::server:
        // An empty message stays empty here; genericMessage() has to be passed in when the error
        // is built.
        return m_serverMessage;
    case Kind::unauthorized:
        return text("Please sign in again.");
    case Kind::needsTerms:
        return text("Open ZORV on your phone or at %1 to accept the terms. Your ride stays on this computer until then.",
                    Website::domain());
    case Kind::offline:
        return text("Can't reach Corvanta. Check your internet connection.");
    case Kind::unreadable:
        return text("Corvanta sent something this app can't read. Try updating the app.");
    }
    return {};
}

} // namespace veltrano
