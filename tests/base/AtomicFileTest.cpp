#include "base/AtomicFile.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    ASSERT_TRUE(writeFileAtomically(dir.filePath("fresh.json"), "").ok());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"fresh.json", "uploads.json"}));
}

// Runs the write as an unprivileged user: root writes into read-only folders.
static bool writeFailsWithReason(const QString& path)
{
    if (::geteuid() != 0) {
        const auto result = writeFileAtomically(path, "new");
        return !result.ok() && !result.error().isEmpty();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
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
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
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
