#include "base/AtomicFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrano {

namespace {
QString describe(const char* step, const QString& path, int error)
{
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(step), path, QString::fromLocal8Bit(std::strerror(error)));
}
} // namespace

Status<QString> writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));

    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(describe("Cannot create a file in", folder, errno));
    const QString temporary = QFile::decodeName(pattern);

    auto abandon = [&](const char* step, int error) {
        ::close(fd);
        ::unlink(pattern.constData());
        return fail(describe(step, temporary, error));
    };

    // mkostemp creates the file 0600; a replaced file is as readable as a new one.
    if (::fchmod(fd, 0644) != 0)
        return abandon("Cannot set permissions of", errno);

    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return abandon("Cannot write", errno);
        }
        data += written;
        left -= written;
    }
    if (::fsync(fd) != 0)
        return abandon("Cannot sync", errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        return fail(describe("Cannot close", temporary, error));
    }
    if (::rename(pattern.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        return fail(describe("Cannot replace", path, error));
    }
    // Make the rename itself durable.
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return Done{};
}

bool existsAt(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace veltrano
