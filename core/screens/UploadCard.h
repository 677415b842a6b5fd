#pragma once

// The rules behind the summary's upload card: which rows it shows for the
// ride's file and upload, whose rides the sign-in count counts, the folder
// hint, and what "Show in Files" reveals.

#include "files/UploadQueue.h"
#include "ride/RideOutcome.h"
#include "screens/Theme.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace veltrano::UploadCard {

enum class Action { none, showInFiles, signIn };

struct Row {
    QString symbol;
    Theme::Color tint = Theme::Color::yellow;
    QString title;
    QString detail; // empty: none
    Action action = Action::none;
    QString buttonTitle; // empty without an action

    bool operator==(const Row&) const = default;
};

// What the card reads besides the ride.
struct State {
    UploadQueue queue;
    std::optional<QString> listError; // the upload list's last failed save
    std::optional<QString> token;
    bool compact = false;
    QString folderHint;
};

// The rows in order: the ride's save error or its upload rows, the upload
// list's error, then the FIT file with its button.
std::vector<Row> rows(const RideOutcome& outcome, const State& state);

// Whose rides the sign-in count counts: the token's user, else the ride's owner.
std::optional<QString> signInUser(const std::optional<QString>& token, const std::optional<QString>& ownerID);
int signInCount(const UploadQueue& queue, const std::optional<QString>& token,
                const std::optional<QString>& ownerID);

// The rides folder as the rider knows it: the data folder with the home as
// "~", then "/…/Rides" ("~/.local/share/…/Rides").
QString folderHint(const QString& dataFolder, const QString& home);

// What "Show in Files" shows, looked up when it is clicked.
struct RevealTarget {
    enum class Kind { file, folder, nothing };
    Kind kind = Kind::nothing;
    QString path;
    bool operator==(const RevealTarget&) const = default;
};
// The FIT file where it lies now (`fitPath`, the ride store's lookup) when it
// exists; else the folder that would hold it, the owner's or the rides folder,
// when that exists; else nothing.
RevealTarget revealTarget(const QString& fitPath, const QString& ridesFolder, const std::optional<QString>& ownerID,
                          const std::function<bool(const QString&)>& exists);

} // namespace veltrano::UploadCard
