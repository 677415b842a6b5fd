#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace veltrano {

// Replaces `path` with `bytes` all at once: the bytes go to a temporary file in
// the same folder, ".<name>.XXXXXX", which is flushed, synced and renamed over
// the target. On failure the target is untouched, no temporary file is left
// behind, and the reason comes back as text in the rider's language, naming
// the path and the system's reason.
Status<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

// Creates the folder and any missing folders above it; the reason of a failure
// as writeFileAtomically gives it.
Status<QString> createFolders(const QString& path);

// Removes from `folder` (not below it) the temporary files that atomic writes of
// files whose names end in one of `suffixes` left behind when the process was
// killed between creating and renaming them. Only regular files with exactly
// that name pattern go; returns how many were removed.
int removeAtomicWriteLeftovers(const QString& folder, const QStringList& suffixes);

// Whether anything is at `path`, a dangling symbolic link included.
bool existsAt(const QString& path);

} // namespace veltrano
