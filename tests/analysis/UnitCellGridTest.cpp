// The split of grid planes over tasks: consecutive, complete, the longer slices first.
#include "analysis/UnitCellGrid.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(UnitCellGrid, SlicesCoverEveryPlaneOnceInOrder)
{
    using Bounds = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    struct Case {
        std::uint64_t planes, tasks;
        Bounds expected;
    };
    const Case cases[] = {
        {10, 4, {{0, 3}, {3, 6}, {6, 8}, {8, 10}}},
        {2, 1, {{0, 2}}},
        {3, 16, {{0, 1}, {1, 2}, {2, 3}}},   // never an empty slice
        {5, 0, {{0, 5}}},                    // at least one task
        {0, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.planes << " planes, " << c.tasks << " tasks");
        Bounds got;
        for (const GridSlice& s : gridSlices(c.planes, c.tasks))
            got.emplace_back(s.begin, s.end);
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_GE(gridTaskLimit(), 1u);
    EXPECT_LE(gridTaskLimit(), 16u);
}
