/*
 * Finds the application's folder under a given base and carries an earlier folder over to the new
 * name.
 */
#include "base/AppFolder.h"

#include "base/AtomicFile.h"

#include <QDir>
#include <QStandardPaths>

namespace veltrano::appfolder {

QString standardBase()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : base;
}

QString resolve(const QString& base)
{
    const QString root = base + QStringLiteral("/Veltrano");
    const QString old = base + QStringLiteral("/Corvanta Ride");
    // When both folders exist the old one stays untouched, so files already in the new one are
    // never replaced.
    if (existsAt(old) && !existsAt(root))
        (void)QDir().rename(old, root);
    return root;
}

} // namespace veltrano::appfolder
