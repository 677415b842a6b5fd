#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace veltrano {

// Replaces `path` with `bytes` all at once: the bytes go to a temporary file in
// the same folder, which is flushed, synced and renamed over the target. On
// failure the target is untouched, no temporary file is left behind, and the
// reason comes back as text.
Status<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

// Whether anything is at `path`, a dangling symbolic link included.
bool existsAt(const QString& path);

} // namespace veltrano
