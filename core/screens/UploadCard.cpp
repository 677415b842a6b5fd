/*
 * Decides what the upload card shows and does, without touching the disk itself. rows is the entry
 * point: it combines the ride's outcome with a snapshot of the queue, token and errors, and leaves
 * the upload part to addUploadRows, which maps the job's state to rows. signInUser settles whose
 * rides are counted. folderHint and revealTarget stand apart from the rows: one shortens a path
 * for display, the other picks an existing path through the caller's exists function.
 */
#include "screens/UploadCard.h"

#include "base/Text.h"
#include "service/APIError.h"
#include "service/JWTClaims.h"

#include <QDir>

namespace veltrano::UploadCard {

namespace {

const QString warning = QStringLiteral("exclamationmark.triangle.fill");

Row errorRow(const QString& message)
{
    return Row{warning, Theme::Color::red, message, {}, Action::none, {}};
}

void addUploadRows(std::vector<Row>& out, const RideOutcome& outcome, const State& state)
{
    const std::optional<UploadJob> job = state.queue.job(outcome.rideID);
    const QString cloudUp = QStringLiteral("icloud.and.arrow.up.fill");
    // A ride without a job in the queue still gets a waiting row, but no detail, since no attempt
    // is known.
    if (!job) {
        out.push_back({cloudUp, Theme::Color::yellow, text("Waiting to upload"), {}, Action::none, {}});
        return;
    }
    // A state that matches none of the branches below adds no row.
    const UploadJobState& s = job->state;
    if (const auto* waiting = s.as<UploadJobState::Waiting>()) {
        if (waiting->offline)
            out.push_back({QStringLiteral("icloud.slash.fill"), Theme::Color::yellow, text("Waiting to upload"),
                           text("No internet. It uploads on its own when you're back online."), Action::none, {}});
        else
            out.push_back({cloudUp, Theme::Color::yellow, text("Waiting to upload"), text("Uploading…"),
                           Action::none, {}});
    } else if (s.is<UploadJobState::NeedsSignIn>()) {
        // The count covers the chosen user's rides in the queue, not just this one, so the title
        // can name several.
        out.push_back({QStringLiteral("person.crop.circle.badge.exclamationmark.fill"), Theme::Color::yellow,
                       countText("Sign in to upload %n ride(s)", signInCount(state.queue, state.token, outcome.ownerID)),
                       {}, Action::signIn, text("Sign in")});
    } else if (s.is<UploadJobState::NeedsTerms>()) {
        out.push_back({QStringLiteral("doc.text.fill"), Theme::Color::yellow, APIError::needsTerms().message(), {},
                       Action::none, {}});
    } else if (const auto* rejected = s.as<UploadJobState::Rejected>()) {
        out.push_back({warning, Theme::Color::red, text("Couldn't upload: %1", rejected->message), {}, Action::none,
                       {}});
    } else if (const auto* uploaded = s.as<UploadJobState::Uploaded>()) {
        // The credit depends on both the ride's extra flag and the job's state, so it is worked
        // out here, once the job is known to be uploaded.
        const bool counts = planCredit(outcome.extra, s) == PlanCredit::counts;
        out.push_back({QStringLiteral("checkmark.icloud.fill"), Theme::Color::green, text("Saved to Corvanta"),
                       counts ? text("Counts toward today's plan") : text("Saved as an extra ride"), Action::none,
                       {}});
        if (uploaded->result.stravaLinked)
            out.push_back({QStringLiteral("arrow.up.forward.circle.fill"), Theme::Color::orange,
                           text("Posting to Strava"), {}, Action::none, {}});
    }
}

} // namespace

std::vector<Row> rows(const RideOutcome& outcome, const State& state)
{
    std::vector<Row> out;
    // A failed save replaces the upload rows and also drops the file row below, so no row claims a
    // kept file. The list error is independent and can appear in either case.
    if (outcome.saveError)
        out.push_back(errorRow(*outcome.saveError));
    else
        addUploadRows(out, outcome, state);
    if (state.listError)
        out.push_back(errorRow(*state.listError));
    if (!outcome.saveError)
        out.push_back({QStringLiteral("internaldrive.fill"), Theme::Color::secondaryText,
                       text("FIT file kept on this computer"), state.compact ? QString() : state.folderHint,
                       Action::showInFiles, text("Show in Files")});
    return out;
}

std::optional<QString> signInUser(const std::optional<QString>& token, const std::optional<QString>& ownerID)
{
    if (token) {
        // A token whose user ID can't be read counts as no token, and the ride's owner is used.
        if (std::optional<QString> id = JWTClaims::userID(*token))
            return id;
    }
    return ownerID;
}

int signInCount(const UploadQueue& queue, const std::optional<QString>& token, const std::optional<QString>& ownerID)
{
    const std::optional<QString> user = signInUser(token, ownerID);
    // With neither a token user nor an owner the count is 0, and the queue is not asked.
    return user ? queue.needsSignInCount(user) : 0;
}

QString folderHint(const QString& dataFolder, const QString& home)
{
    // Both paths are cleaned first, because a trailing or doubled slash would defeat the
    // comparisons below.
    QString folder = QDir::cleanPath(dataFolder);
    const QString cleanHome = QDir::cleanPath(home);
    // An empty or root home would match absolute paths in general and put "~" before folders that
    // are not in a home.
    if (!cleanHome.isEmpty() && cleanHome != QStringLiteral("/")) {
        // The prefix test includes the slash, so with the home "/home/rider" the folder
        // "/home/rider/data" becomes "~/data" while "/home/rider2" stays whole.
        if (folder == cleanHome)
            folder = QStringLiteral("~");
        else if (folder.startsWith(cleanHome + QLatin1Char('/')))
            folder = QStringLiteral("~") + folder.mid(cleanHome.size());
    }
    // A cleaned path ends in a slash just when it is the root; dropping it gives "/…/Rides"
    // instead of two slashes.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QStringLiteral("/…/Rides");
}

RevealTarget revealTarget(const QString& fitPath, const QString& ridesFolder, const std::optional<QString>& ownerID,
                          const std::function<bool(const QString&)>& exists)
{
    if (!fitPath.isEmpty() && exists(fitPath))
        return {RevealTarget::Kind::file, fitPath};
    // The ID becomes part of a path, so it has to pass the validity check before it is joined to
    // the rides folder.
    if (ownerID && JWTClaims::isValidUserID(*ownerID)) {
        const QString owner = ridesFolder + QLatin1Char('/') + *ownerID;
        if (exists(owner))
            return {RevealTarget::Kind::folder, owner};
    }
    if (!ridesFolder.isEmpty() && exists(ridesFolder))
        return {RevealTarget::Kind::folder, ridesFolder};
    return {};
}

} // namespace veltrano::UploadCard
