#pragma once

// The one check for paths and ids that the app reads back from its own files
// ("uploads.json", checkpoints, the last ride) before they name a file. A path
// is checked segment by segment as it stands, never cleaned first: cleaning
// would read "u1/../u2/r.fit" as "u2/r.fit", another owner's file.

#include <QString>

namespace veltrano::storedpath {

// One plain name: not empty, not "." or "..", without "/", "\" or NUL.
bool isName(const QString& name);

// A path relative to one of the app's folders: plain names joined by "/".
// Absolute paths and empty segments ("a//b", "a/") are refused.
bool isRelativePath(const QString& path);

} // namespace veltrano::storedpath
