/*
 * Checks that a file is replaced either completely or not at all, and that failures come back as a
 * readable reason. Each test works in its own temporary folder and looks at the disk after the
 * call: the contents, and the full list of files where a leftover could remain. The read-only case
 * may need a child process with fewer rights, and the case on wording installs a translator for
 * its duration.
 */
#include "base/AtomicFile.h"
#include "base/Text.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <cerrno>
#include <cstring>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

using namespace veltrano;

TEST(AtomicFile, ReplacesTheFileAndLeavesNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("uploads.json");
    test::writeFile(path, "old");
    ASSERT_TRUE(writeFileAtomically(path, "new contents").ok());
    EXPECT_EQ(test::readFile(path), QByteArray("new contents"));
    // Empty contents are a valid write and still create the file.
    ASSERT_TRUE(writeFileAtomically(dir.filePath("fresh.json"), "").ok());
    // Hidden files are listed too, so a temporary file with a leading dot would also be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"fresh.json", "uploads.json"}));
}

// Runs the write as an unprivileged user: root writes into read-only folders.
static bool writeFailsWithReason(const QString& path)
{
    if (::geteuid() != 0) {
        const auto result = writeFileAtomically(path, "new");
        return !result.ok() && !result.error().isEmpty();
    }
    // Giving up root cannot be undone in a process, so a child does it and the test itself keeps
    // its rights.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. Code 3
        // makes a failed switch count as a failed check.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        // The child leaves through _exit and never returns from here; otherwise it would run the
        // rest of the test and remove the parent's temporary folder.
        const auto result = writeFileAtomically(path, "new");
        ::_exit(!result.ok() && !result.error().isEmpty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(AtomicFile, FailureInAReadOnlyFolderKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("uploads.json");
    test::writeFile(path, "old");
    // Others get read and enter rights because the child runs as a different user, who could not
    // even reach the file in a private folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // The result is stored and checked later, so that the folder is writable again first; without
    // that it could not be emptied and removed.
    const bool failed = writeFailsWithReason(path);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(failed);
    EXPECT_EQ(test::readFile(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"uploads.json"}));
}

TEST(AtomicFile, MissingFolderFails)
{
    QTemporaryDir dir;
    const auto result = writeFileAtomically(dir.filePath("nowhere/file.json"), "x");
    EXPECT_FALSE(result.ok());
}

namespace {

// A catalogue that knows the texts of a failed save.
class SaveErrors : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // An empty result means no translation, so texts of other contexts keep their source
        // wording.
        if (QLatin1String(context) != QLatin1String(kTextContext))
            return {};
        const std::map<QString, QString> texts{{"Cannot create a file in %1: %2", "Anlegen in %1 fehlgeschlagen (%2)"},
                                               {"Cannot create the folder %1: %2", "Ordner %1 fehlt (%2)"}};
        const auto found = texts.find(QString::fromUtf8(source));
        return found == texts.end() ? QString() : found->second;
    }
    // No catalogue file is loaded, and the base class would therefore report the translator as
    // empty.
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(AtomicFile, ReasonsAreInTheRidersLanguageWithThePathAndTheSystemsReason)
{
    SaveErrors german;
    QCoreApplication::installTranslator(&german);
    QTemporaryDir dir;
    const QString missing = dir.filePath("nowhere");
    const auto written = writeFileAtomically(missing + "/file.json", "x");
    ASSERT_FALSE(written.ok());
    // The system's part is taken from strerror at run time, so the test holds in whatever language
    // the system reports it.
    EXPECT_EQ(written.error(), "Anlegen in " + missing + " fehlgeschlagen (" + QString::fromLocal8Bit(std::strerror(ENOENT)) + ")");

    // A plain file stands where a folder is needed, which gives ENOTDIR instead of the ENOENT
    // above.
    test::writeFile(dir.filePath("blocker"), "file");
    const auto created = createFolders(dir.filePath("blocker/sub"));
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error(), "Ordner " + dir.filePath("blocker/sub") + " fehlt (" + QString::fromLocal8Bit(std::strerror(ENOTDIR)) + ")");
    QCoreApplication::removeTranslator(&german);
}

TEST(AtomicFile, CreateFoldersMakesTheMissingOnesAndKeepsTheOthers)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("a");
    // A file in the folder that already exists shows that creating "a/b/c" adds to "a" and does
    // not replace it.
    test::writeFile(dir.filePath("a/kept.json"), "kept");
    ASSERT_TRUE(createFolders(dir.filePath("a/b/c")).ok());
    EXPECT_TRUE(QFileInfo(dir.filePath("a/b/c")).isDir());
    EXPECT_EQ(test::readFile(dir.filePath("a/kept.json")), QByteArray("kept"));
    EXPECT_TRUE(createFolders(dir.filePath("a/b/c")).ok()) << "there already";
}
