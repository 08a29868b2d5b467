/*
 * Checks the assignment solver on flat row-major cost matrices against the minimum over all
 * permutations, and fixes how it treats refused sizes, ties and NaN. On success its two outputs
 * are inverse permutations, row to column and column to row.
 */
#include "kernel/shapes/HungarianAssignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

double bruteForceMinimum(const std::vector<double>& cost, std::size_t n)
{
    std::vector<std::size_t> columns(n);
    // std::next_permutation reaches all n! orders only from the ascending one, which iota
    // provides.
    std::iota(columns.begin(), columns.end(), 0);
    double best = std::numeric_limits<double>::infinity();
    do {
        double total = 0;
        for (std::size_t r = 0; r < n; ++r) total += cost[r * n + columns[r]];
        best = std::min(best, total);
    } while (std::next_permutation(columns.begin(), columns.end()));
    return best;
}

} // namespace

TEST(HungarianAssignment, RefusesMatricesThatAreNotSquareOrTooSmall)
{
    // Lengths 0 and 1 are squares but below the 2 x 2 minimum; the others are no squares. The
    // preset outputs show that a refusal leaves them untouched.
    for (const std::size_t length : {0u, 1u, 2u, 3u, 5u, 10u}) {
        std::vector<double> cost(length, 1.0);
        std::vector<int> rows{7, 7}, columns{9};
        EXPECT_FALSE(solveAssignmentHungarian(cost, rows, columns)) << length;
        EXPECT_EQ(rows, (std::vector<int>{7, 7}));
        EXPECT_EQ(columns, std::vector<int>{9});
    }
}

TEST(HungarianAssignment, FindsTheMinimumOfRandomMatrices)
{
    std::mt19937 random(20261221);
    std::uniform_real_distribution<double> value(0.0, 4.0);
    std::uniform_int_distribution<int> small(0, 3);  // small integers force many ties
    for (std::size_t n = 2; n <= 8; ++n) {
        for (int trial = 0; trial < 25; ++trial) {
            std::vector<double> cost(n * n);
            for (auto& c : cost) c = trial % 2 ? value(random) : small(random);
            // The total is summed from this copy, so the check holds even if the solver changes
            // its input.
            const std::vector<double> original = cost;
            std::vector<int> rows, columns;
            ASSERT_TRUE(solveAssignmentHungarian(cost, rows, columns));
            ASSERT_EQ(rows.size(), n);
            ASSERT_EQ(columns.size(), n);
            double total = 0;
            for (std::size_t r = 0; r < n; ++r) {
                ASSERT_GE(rows[r], 0);
                ASSERT_LT(rows[r], static_cast<int>(n));
                EXPECT_EQ(columns[static_cast<std::size_t>(rows[r])], static_cast<int>(r));
                total += original[r * n + static_cast<std::size_t>(rows[r])];
            }
            EXPECT_NEAR(total, bruteForceMinimum(original, n), 1e-9) << "n = " << n << ", trial " << trial;
        }
    }
}

TEST(HungarianAssignment, EqualCostsGiveTheIdentity)
{
    std::vector<double> cost(16, 2.5);
    std::vector<int> rows, columns;
    // Every pairing costs 4 * 2.5 = 10, so this fixes which of the equal solutions is returned.
    ASSERT_TRUE(solveAssignmentHungarian(cost, rows, columns));
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 3}));
}

TEST(HungarianAssignment, NonFiniteCostsStillEndInAPermutation)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With NaN on the diagonal the minimum is not checked, only that both outputs are consistent
    // permutations.
    std::vector<double> cost{nan, 1, 2, 3, nan, 1, 2, 3, nan};
    std::vector<int> rows, columns;
    ASSERT_TRUE(solveAssignmentHungarian(cost, rows, columns));
    std::vector<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2}));
    for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(columns[static_cast<std::size_t>(rows[r])], static_cast<int>(r));
}
