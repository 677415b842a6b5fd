/*
 * Puts one table of texts to two predicates, one for a single file name and one for a relative
 * path. Running both on each row also shows where they part: texts such as "u1/r1.fit" are paths
 * but not names, while no row is a name without being a path.
 */
#include "base/StoredPath.h"

#include <gtest/gtest.h>

using namespace veltrano;

TEST(StoredPath, NamesAndRelativePathsAreCheckedSegmentBySegment)
{
    struct Case {
        QString text;
        bool name;
        bool path;
    };
    // Dots count against a segment when they are the whole of it: "..r1" and "r1.." pass, "u1/.."
    // fails. Empty segments fail as well, which rules out a leading, trailing or doubled slash.
    // Backslashes and null characters fail both checks.
    const Case cases[] = {
        {QStringLiteral("r1"), true, true},
        {QStringLiteral("3f2a-9c.fit"), true, true},
        {QStringLiteral("..r1"), true, true},
        {QStringLiteral("r1.."), true, true},
        {QStringLiteral(".hidden"), true, true},
        {QStringLiteral("ü €"), true, true},
        {QStringLiteral("u1/r1.fit"), false, true},
        {QStringLiteral("u1/Uploaded/r1.fit"), false, true},
        {QString(), false, false},
        {QStringLiteral("."), false, false},
        {QStringLiteral(".."), false, false},
        {QStringLiteral("/"), false, false},
        {QStringLiteral("/tmp/r1.fit"), false, false},
        {QStringLiteral("//r1.fit"), false, false},
        {QStringLiteral("u1/"), false, false},
        {QStringLiteral("u1//r1.fit"), false, false},
        {QStringLiteral("./r1.fit"), false, false},
        {QStringLiteral("u1/./r1.fit"), false, false},
        {QStringLiteral("u1/../u2/r.fit"), false, false},
        {QStringLiteral("../r1.fit"), false, false},
        {QStringLiteral("u1/.."), false, false},
        {QStringLiteral("u1\\r1.fit"), false, false},
        {QStringLiteral("..\\..\\r1"), false, false},
        {QStringLiteral("r1") + QChar(0) + QStringLiteral(".fit"), false, false},
        {QStringLiteral("u1/r1") + QChar(0), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storedpath::isName(c.text), c.name) << c.text.toStdString();
        EXPECT_EQ(storedpath::isRelativePath(c.text), c.path) << c.text.toStdString();
    }
}
