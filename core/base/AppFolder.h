#pragma once

// Where the application keeps its files: "Veltrano" inside the user's data
// folder. The ride store keeps the rides there, and the one running program
// holds its lock there, so both must name the same folder.

#include <QString>

namespace veltrano::appfolder {

// The user's data folder: XDG_DATA_HOME, normally ~/.local/share.
QString standardBase();

// "Veltrano" inside `base`. The folder of the application's former name is
// moved into place when the new one does not exist yet; a failing move is
// ignored. No folder is created here.
QString resolve(const QString& base);

} // namespace veltrano::appfolder
