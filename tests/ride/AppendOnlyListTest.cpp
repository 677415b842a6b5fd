/*
 * Checks that copies of an AppendOnlyList behave as separate values even where they may share
 * storage for their common prefix. The first test grows two copies and their source on one thread,
 * the second grows two copies at the same time on two threads, and both then compare every element
 * by index. The last test applies the same demand to RideRecorder, whose samples and laps must
 * stay as they were when later recorders are derived from it.
 */
#include "base/AppendOnlyList.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <thread>

using namespace veltrano;
using namespace veltrano::test;

TEST(AppendOnlyList, CopiesAreIndependentValues)
{
    // Small chunks so that the cases cross chunk and directory boundaries.
    using List = AppendOnlyList<int, 4>;
    // With chunks of 4, the prefixes cover an empty list, one slot left (3), an exactly full chunk
    // (4), one element into the next (5), two full chunks (8) and four chunks plus one element
    // (17).
    for (int prefix : {0, 1, 3, 4, 5, 8, 17}) {
        List base;
        for (int i = 0; i < prefix; ++i)
            base.push_back(i);
        // Both copies are taken before anything else is appended, so a, b and later base all write
        // their next element at index `prefix`, where shared storage would show up as a wrong
        // value.
        List a = base;
        List b = base;
        for (int i = 0; i < 9; ++i) {
            a.push_back(1000 + i);
            b.push_back(2000 + i);
        }
        base.push_back(-1);
        ASSERT_EQ(a.size(), size_t(prefix + 9));
        for (int i = 0; i < prefix; ++i) {
            EXPECT_EQ(a[size_t(i)], i);
            EXPECT_EQ(b[size_t(i)], i);
            EXPECT_EQ(base[size_t(i)], i);
        }
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(a[size_t(prefix + i)], 1000 + i) << prefix;
            EXPECT_EQ(b[size_t(prefix + i)], 2000 + i) << prefix;
        }
        EXPECT_EQ(base.back(), -1);
        EXPECT_EQ(base.size(), size_t(prefix + 1));
        EXPECT_NE(a, b);
        List a2 = List::from(a.toVector());
        EXPECT_EQ(a2, a) << "equality compares elements, not storage";
    }
}

TEST(AppendOnlyList, CopiesGrownOnTwoThreadsKeepTheirOwnElements)
{
    // Both copies start at the same length and race for the same slots: one
    // wins each slot in place, the other must take its own storage.
    using List = AppendOnlyList<int, 16>;
    List base;
    for (int i = 0; i < 40; ++i)
        base.push_back(i);
    // Copying 40 elements with chunks of 16 leaves the third chunk half filled, so both threads
    // begin inside a chunk that already holds common elements. The copies are made before the
    // threads start, and each thread then touches just its own list.
    List lists[2] = {base, base};
    std::thread threads[2];
    for (int which = 0; which < 2; ++which)
        threads[which] = std::thread([&lists, which] {
            for (int i = 0; i < 5000; ++i)
                lists[which].push_back((which + 1) * 100000 + i);
        });
    for (auto& thread : threads)
        thread.join();
    for (int which = 0; which < 2; ++which) {
        ASSERT_EQ(lists[which].size(), 5040u);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(lists[which][size_t(i)], i);
        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ(lists[which][size_t(40 + i)], (which + 1) * 100000 + i) << which << " " << i;
    }
    EXPECT_EQ(base.size(), 40u);
}

TEST(AppendOnlyList, RecorderOperationsLeaveTheOriginalAlone)
{
    const RideRecorder original = ticks(started({{5, 200}, {5, 300}}), 3, reading(200, 90));
    const RideRecorder copy = original;
    const RideRecorder advanced = ticks(original, 4, reading(210, 91));
    const RideRecorder other = ticks(original, 4, reading(100, 60)).togglePause();
    EXPECT_EQ(original, copy);
    EXPECT_EQ(original.samples().size(), 3u);
    EXPECT_EQ(original.laps().size(), 1u);
    EXPECT_EQ(advanced.samples().back().power, 210);
    // Three ticks plus four make seven, which passes the end of the first 5-second segment and
    // opens the second lap; the original stopped at three and still has one.
    EXPECT_EQ(advanced.laps().size(), 2u);
    EXPECT_EQ(other.samples().back().power, 100);
    EXPECT_EQ(other.samples()[2].power, 200);
}
