// Minimum-cost perfect assignment on a square cost matrix (Hungarian method with shortest
// augmenting paths); pairs ligands with reference vertices in the heuristic shape-measure search.
#pragma once

#include <cstddef>  // std::size_t
#include <vector>   // std::vector

// cost: n × n doubles, row by row (row r, column c at r·n + c); n is the integer square root of
// its length. Fails, leaving both outputs untouched, when n < 2 or n² differs from the length.
// On success rowToColumn[r] is the column of row r and columnToRow[c] the row of column c, both
// resized to n. The matrix is reduced in place. Among assignments of equal minimum cost the one
// returned follows from the augmentation order (rows in index order, first minimum wins).
// O(n³) time; allocates O(n) working storage.
[[nodiscard]] bool solveAssignmentHungarian(std::vector<double>& cost, std::vector<int>& rowToColumn,
                                            std::vector<int>& columnToRow);

// Working storage of the solver, kept by callers that solve many matrices of one size so that
// repeated solves allocate nothing.
struct HungarianWorkspace {
    std::vector<double> rowPotential, columnPotential, slack;
    std::vector<int> slackRow;
    std::vector<char> columnDone;
    std::vector<std::size_t> freeRows, visitedRows;
};

// The same solve with the caller's working storage.
[[nodiscard]] bool solveAssignmentHungarian(std::vector<double>& cost, std::vector<int>& rowToColumn,
                                            std::vector<int>& columnToRow, HungarianWorkspace& workspace);
