// Jacobi eigen decomposition of JacobiSolver3.h: the pivot is the off-diagonal element of
// largest cached magnitude in the upper triangle; at most 30 rotations in all.
#include "kernel/crystal/JacobiSolver3.h"

#include <algorithm>  // stable_sort
#include <cmath>      // atan, cos, sin, fabs

namespace {

// Recomputes the cached maximum of row 0 (columns 1 and 2; a tie keeps column 1) or row 1.
void refreshRowCache(JacobiSolver3& s, int row) {
    const Mat3d& a = s.matrix;
    if (row == 0) {
        s.rowMaximum[0] = std::fabs(a.at(0, 1));
        s.rowMaximumColumn[0] = 1;
        if (std::fabs(a.at(0, 2)) > s.rowMaximum[0]) {
            s.rowMaximum[0] = std::fabs(a.at(0, 2));
            s.rowMaximumColumn[0] = 2;
        }
    } else {
        s.rowMaximum[1] = std::fabs(a.at(1, 2));
        s.rowMaximumColumn[1] = 2;
    }
}

double sortKey(EigenSortOrder order, double value) {
    switch (order) {
        case EigenSortOrder::Ascending: return value;
        case EigenSortOrder::Descending: return -value;
        case EigenSortOrder::AscendingMagnitude: return std::fabs(value);
        case EigenSortOrder::DescendingMagnitude: return -std::fabs(value);
        case EigenSortOrder::Unsorted: break;
    }
    return 0.0;
}

}  // namespace

bool jacobiEigenSymmetric3(JacobiSolver3& s) {
    s.status = 2;
    s.eigenvectors = Mat3d{};
    Mat3d& a = s.matrix;
    Mat3d& v = s.eigenvectors;
    refreshRowCache(s, 0);
    refreshRowCache(s, 1);

    for (int rotation = 0; rotation < 30; ++rotation) {
        int i = 0, j = 1;
        double g = 0, aii = 0, ajj = 0;
        const auto pick = [&] {
            i = s.rowMaximum[1] > s.rowMaximum[0] ? 1 : 0;
            j = static_cast<int>(s.rowMaximumColumn[i]);
            g = a.at(i, j);
            aii = a.at(i, i);
            ajj = a.at(j, j);
        };
        // The element no longer changes the diagonal in double precision, or is zero.
        const auto negligible = [&] {
            return (std::fabs(aii - (aii + g)) < 1e-12 && std::fabs(ajj - (g + ajj)) < 1e-12) || std::fabs(g) < 1e-12;
        };
        pick();
        if (negligible()) {
            // A row outside an earlier rotated pair keeps a cached maximum that may have shrunk
            // since, so its pivot can be negligible while another element is not: stop only when
            // the true largest element is negligible too.
            refreshRowCache(s, 0);
            refreshRowCache(s, 1);
            pick();
        }
        if (std::fabs(aii - (aii + g)) < 1e-12 && std::fabs(ajj - (g + ajj)) < 1e-12) {
            a.at(i, j) = 0.0;
            refreshRowCache(s, i);
            break;
        }
        if (std::fabs(g) < 1e-12) break;
        // An equal diagonal gives ±π/4 through the infinite quotient.
        const double theta = 0.5 * std::atan(2.0 * g / (aii - ajj));
        const double c = std::cos(theta), sn = std::sin(theta);
        for (int k = 0; k < 3; ++k) {
            const double ajk = a.at(j, k), aik = a.at(i, k);
            a.at(j, k) = c * ajk - sn * aik;
            a.at(i, k) = c * aik + sn * ajk;
        }
        for (int k = 0; k < 3; ++k) {
            const double akj = a.at(k, j), aki = a.at(k, i);
            a.at(k, j) = c * akj - sn * aki;
            a.at(k, i) = c * aki + sn * akj;
        }
        for (int k = 0; k < 3; ++k) {
            const double vjk = v.at(j, k), vik = v.at(i, k);
            v.at(j, k) = c * vjk - sn * vik;
            v.at(i, k) = c * vik + sn * vjk;
        }
        for (int r = 0; r < 2; ++r) {
            if (r == i || r == j) {
                refreshRowCache(s, r);
            } else {
                // A row outside the rotated pair keeps its column; its maximum is only raised.
                const double value = std::fabs(a.at(r, static_cast<int>(s.rowMaximumColumn[r])));
                if (value > s.rowMaximum[r]) s.rowMaximum[r] = value;
            }
        }
    }

    EigenPair pairs[3];
    for (int k = 0; k < 3; ++k) {
        pairs[k].eigenvalue = a.at(k, k);
        for (int c = 0; c < 3; ++c) pairs[k].eigenvector[c] = v.at(k, c);
    }
    if (s.sortOrder != EigenSortOrder::Unsorted) {
        const EigenSortOrder order = s.sortOrder;
        std::stable_sort(pairs, pairs + 3, [order](const EigenPair& x, const EigenPair& y) {
            return sortKey(order, x.eigenvalue) < sortKey(order, y.eigenvalue);
        });
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) v.at(k, c) = pairs[k].eigenvector[c];
    }
    for (int k = 0; k < 3; ++k) s.eigenvalues[k] = pairs[k].eigenvalue;
    s.status = 1;
    return true;
}
