// Jonker–Volgenant style: column reduction, a greedy pass over rows that takes exact zeros, then one
// Dijkstra search over reduced costs per row left free. Potentials keep every reduced cost
// non-negative, so each search ends at a free column after at most n steps.
#include "kernel/shapes/HungarianAssignment.h"

#include <cmath>    // std::sqrt
#include <cstddef>  // std::size_t
#include <limits>   // std::numeric_limits

namespace {

std::size_t integerSquareRoot(std::size_t value)
{
    auto root = static_cast<std::size_t>(std::sqrt(static_cast<double>(value)));
    while (root * root > value) --root;
    while ((root + 1) * (root + 1) <= value) ++root;
    return root;
}

} // namespace

bool solveAssignmentHungarian(std::vector<double>& cost, std::vector<int>& rowToColumn,
                              std::vector<int>& columnToRow)
{
    HungarianWorkspace workspace;
    return solveAssignmentHungarian(cost, rowToColumn, columnToRow, workspace);
}

bool solveAssignmentHungarian(std::vector<double>& cost, std::vector<int>& rowToColumn,
                              std::vector<int>& columnToRow, HungarianWorkspace& workspace)
{
    const std::size_t n = integerSquareRoot(cost.size());
    if (n < 2 || n * n != cost.size()) return false;
    const auto at = [&](std::size_t row, std::size_t column) -> double& { return cost[row * n + column]; };
    constexpr double kLargest = std::numeric_limits<double>::max();

    // 1. Column reduction.
    for (std::size_t c = 0; c < n; ++c) {
        double least = at(0, c);
        for (std::size_t r = 1; r < n; ++r)
            if (at(r, c) < least) least = at(r, c);
        for (std::size_t r = 0; r < n; ++r) at(r, c) -= least;
    }

    // 2. Row potentials and the greedy pass over exact zeros of the reduced matrix.
    auto& rowPotential = workspace.rowPotential;
    auto& columnPotential = workspace.columnPotential;
    rowPotential.assign(n, 0.0);
    columnPotential.assign(n, 0.0);
    // The outputs double as the working assignment; they are written only on success, which is
    // certain from here on.
    std::vector<int>& rowColumn = rowToColumn;
    std::vector<int>& columnRow = columnToRow;
    rowColumn.assign(n, -1);
    columnRow.assign(n, -1);
    auto& freeRows = workspace.freeRows;
    freeRows.clear();
    for (std::size_t r = 0; r < n; ++r) {
        double least = at(r, 0);
        for (std::size_t c = 1; c < n; ++c)
            if (at(r, c) < least) least = at(r, c);
        rowPotential[r] = least;
        bool placed = false;
        for (std::size_t c = 0; c < n && !placed; ++c) {
            if (at(r, c) == least && columnRow[c] < 0) {
                rowColumn[r] = static_cast<int>(c);
                columnRow[c] = static_cast<int>(r);
                placed = true;
            }
        }
        if (!placed) freeRows.push_back(r);
    }

    // 3. One shortest augmenting path per free row.
    auto& slack = workspace.slack;
    auto& slackRow = workspace.slackRow;
    auto& columnDone = workspace.columnDone;
    auto& visitedRows = workspace.visitedRows;
    for (const std::size_t start : freeRows) {
        slack.assign(n, kLargest);
        slackRow.assign(n, -1);
        columnDone.assign(n, 0);
        visitedRows.clear();
        visitedRows.push_back(start);
        std::size_t row = start;
        std::size_t reached = n;
        // Each step settles one column, so the search takes at most n steps even when costs are
        // not finite (then the result is some perfect assignment, never an endless loop).
        for (std::size_t step = 0; step < n; ++step) {
            // Scan the new tree row and pick the pending column of least slack (the first on ties).
            std::size_t next = n;
            double delta = kLargest;
            const double* costRow = cost.data() + row * n;
            const double potential = rowPotential[row];
            for (std::size_t c = 0; c < n; ++c) {
                if (columnDone[c]) continue;
                const double reduced = costRow[c] - potential - columnPotential[c];
                if (reduced < slack[c]) {
                    slack[c] = reduced;
                    slackRow[c] = static_cast<int>(row);
                }
                if (next == n || slack[c] < delta) {
                    delta = slack[c];
                    next = c;
                }
            }
            if (slackRow[next] < 0) slackRow[next] = static_cast<int>(row);
            // Lower the pending slacks and move the potentials of the tree by the same amount.
            for (const std::size_t r : visitedRows) rowPotential[r] += delta;
            for (std::size_t c = 0; c < n; ++c) {
                if (columnDone[c]) columnPotential[c] -= delta;
                else slack[c] -= delta;
            }
            columnDone[next] = 1;
            if (columnRow[next] < 0) {
                reached = next;
                break;
            }
            row = static_cast<std::size_t>(columnRow[next]);
            visitedRows.push_back(row);
        }
        // Flip the assignments along the path back to the start row.
        for (std::size_t column = reached; column < n;) {
            const auto pathRow = static_cast<std::size_t>(slackRow[column]);
            const int previous = rowColumn[pathRow];
            rowColumn[pathRow] = static_cast<int>(column);
            columnRow[column] = static_cast<int>(pathRow);
            if (pathRow == start || previous < 0) break;
            column = static_cast<std::size_t>(previous);
        }
    }
    return true;
}
