/*
 * Replaces files in one step, creates folder chains and clears up temporary files from interrupted
 * writes, using POSIX calls directly. The write and the clean-up share one naming pattern, a dot,
 * the target's name, a dot and six characters, so a change to one must be made in the other.
 * Failures carry a text built from errno, which is copied to a local right after the failing call
 * because later calls may overwrite it.
 */
#include "base/AtomicFile.h"

#include "base/Text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrano {

namespace {

// The six characters mkstemp puts in place of "XXXXXX".
constexpr qsizetype kUniqueLength = 6;

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// `format` (looked up) names the path as %1 and the system's reason as %2.
QString describe(const QString& format, const QString& path, int error)
{
    return fillPlaceholders(format, {path, reason(error)});
}

bool isUniquePart(QStringView part)
{
    if (part.size() != kUniqueLength)
        return false;
    for (QChar c : part) {
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    }
    return true;
}

} // namespace

Status<QString> writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // The temporary file sits beside its target because rename cannot cross file systems. mkostemp
    // overwrites the X's in this buffer, so afterwards it holds the real name.
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));

    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return fail(describe(text("Cannot create a file in %1: %2"), folder, error));
    }
    const QString temporary = QFile::decodeName(pattern);

    // For failures while the descriptor is still open: closes it, removes the temporary file and
    // builds the error. The caller passes in its saved errno, since close and unlink may change
    // it.
    auto abandon = [&](const QString& format, int error) {
        ::close(fd);
        ::unlink(pattern.constData());
        return fail(describe(format, temporary, error));
    };

    // mkostemp creates the file 0600; a replaced file is as readable as a new one.
    if (::fchmod(fd, 0644) != 0) {
        const int error = errno;
        return abandon(text("Cannot set permissions of %1: %2"), error);
    }

    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // write may take fewer bytes than asked: of 100 bytes with 60 written, the next round sends
    // the remaining 40. An interrupted call is repeated without moving on.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            return abandon(text("Cannot write %1: %2"), error);
        }
        data += written;
        left -= written;
    }
    // Must come before the rename; otherwise a power loss could leave the target's name on a file
    // whose bytes never reached the disk.
    if (::fsync(fd) != 0) {
        const int error = errno;
        return abandon(text("Cannot sync %1: %2"), error);
    }
    // Does not go through abandon, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        return fail(describe(text("Cannot close %1: %2"), temporary, error));
    }
    if (::rename(pattern.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        return fail(describe(text("Cannot replace %1: %2"), path, error));
    }
    // Make the rename itself durable.
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The target has been replaced by now, so a folder that cannot be opened or synced is not
    // reported as a failure.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return Done{};
}

Status<QString> createFolders(const QString& path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Each folder from the top down; the ones there already are passed by.
    qsizetype from = 1;
    // For "/a/b/c" the steps are "/a", "/a/b" and "/a/b/c"; starting at 1 skips the leading slash,
    // and finding no further slash marks the last step.
    while (true) {
        const qsizetype slash = folder.indexOf(QLatin1Char('/'), from);
        const QString step = slash < 0 ? folder : folder.left(slash);
        const QByteArray name = QFile::encodeName(step);
        if (::mkdir(name.constData(), 0755) != 0) {
            int error = errno;
            struct stat info;
            // mkdir reports EEXIST for a plain file as well, which must not pass as a folder. stat
            // follows links, so a link to a folder is accepted.
            if (error == EEXIST && ::stat(name.constData(), &info) == 0 && !S_ISDIR(info.st_mode))
                error = ENOTDIR;
            if (error != EEXIST)
                return fail(describe(text("Cannot create the folder %1: %2"), folder, error));
        }
        if (slash < 0)
            return Done{};
        from = slash + 1;
    }
}

int removeAtomicWriteLeftovers(const QString& folder, const QStringList& suffixes)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    int removed = 0;
    for (const QString& name : names) {
        // ".<name>.XXXXXX", where <name> is one of the files written here.
        if (!name.startsWith(QLatin1Char('.')) || name.size() < 1 + 1 + 1 + kUniqueLength
            || name.at(name.size() - kUniqueLength - 1) != QLatin1Char('.')
            || !isUniquePart(QStringView(name).right(kUniqueLength)))
            continue;
        // Cuts off the leading dot and the last seven characters: ".ride.json.Ab12Cd" leaves
        // "ride.json".
        const QStringView written = QStringView(name).mid(1, name.size() - 1 - 1 - kUniqueLength);
        const bool ours = std::any_of(suffixes.begin(), suffixes.end(), [&](const QString& suffix) {
            // The name must be longer than the suffix: with ".json", "ride.json" matches but a
            // bare ".json" does not.
            return written.size() > suffix.size() && written.endsWith(suffix, Qt::CaseSensitive);
        });
        if (!ours)
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        struct stat info;
        // A regular file only: never a folder, nor what a link points at.
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

bool existsAt(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace veltrano
