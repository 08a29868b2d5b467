#include "kernel/crystal/WyckoffMatcher.h"

#include <algorithm>  // std::stable_sort, std::max
#include <bit>        // std::popcount
#include <cmath>      // std::round, std::sqrt, std::abs

namespace {

// Row r, column c of the triplet's matrix (stored as Mat3d stores it).
double entryAt(const WyckoffPositionEntry& e, int row, int column)
{
    return e.map[3 * column + row];
}

double determinant(const double m[3][3], int n)
{
    if (n == 0)
        return 1.0;
    if (n == 1)
        return m[0][0];
    if (n == 2)
        return m[0][0] * m[1][1] - m[0][1] * m[1][0];
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Inverse of the leading n×n block (n ≤ 3) by cofactors; the caller checked det = ±1.
void invert(const double m[3][3], int n, double out[3][3])
{
    const double d = determinant(m, n);
    if (n == 1) {
        out[0][0] = 1.0 / d;
    } else if (n == 2) {
        out[0][0] = m[1][1] / d;
        out[0][1] = -m[0][1] / d;
        out[1][0] = -m[1][0] / d;
        out[1][1] = m[0][0] / d;
    } else if (n == 3) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
                out[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / d;
            }
    }
}

}  // namespace

bool sitesCoincide(const Mat3d& orthogonalisation, const Vec3d& a, const Vec3d& b, double tolerance)
{
    // The tolerance is far below any cell edge, so the nearest translation is the one that
    // rounds each difference.
    Vec3d d{a.x - b.x, a.y - b.y, a.z - b.z};
    d = {d.x - std::round(d.x), d.y - std::round(d.y), d.z - std::round(d.z)};
    const Vec3d c = multiplyMatrix3(orthogonalisation, d);
    return c.x * c.x + c.y * c.y + c.z * c.z < tolerance * tolerance;
}

WyckoffMatcher::WyckoffMatcher(std::span<const WyckoffPositionEntry> entries, const Mat3d& orthogonalisation)
{
    for (const WyckoffPositionEntry& entry : entries) {
        Triplet t;
        t.entry = &entry;
        for (int c = 0; c < 3; ++c) {
            bool used = false;
            for (int r = 0; r < 3; ++r)
                used = used || entryAt(entry, r, c) != 0.0;
            if (used)
                t.parameterColumns[t.rank++] = static_cast<std::uint8_t>(c);
        }
        if (t.rank == 3) {
            // Every site lies on the general position; it is the answer when nothing else holds.
            if (general_ == nullptr)
                general_ = &entry;
            continue;
        }

        // Pivot rows: a set of rows whose block of the matrix is unimodular, so that the free
        // parameters are read from the site's own coordinates there and integer shifts of those
        // coordinates stay lattice translations. Rows that hold one parameter alone come first.
        const int n = t.rank;
        int bestScore = -1;
        for (int mask = 0; mask < 8; ++mask) {
            if (std::popcount(static_cast<unsigned>(mask)) != n)
                continue;
            double block[3][3] = {};
            std::uint8_t rows[3] = {};
            int k = 0, score = 0;
            for (int r = 0; r < 3; ++r) {
                if ((mask & (1 << r)) == 0)
                    continue;
                int nonZero = 0;
                for (int j = 0; j < n; ++j) {
                    block[k][j] = entryAt(entry, r, t.parameterColumns[j]);
                    nonZero += block[k][j] != 0.0 ? 1 : 0;
                }
                score += nonZero == 1 ? 1 : 0;
                rows[k++] = static_cast<std::uint8_t>(r);
            }
            if (std::abs(std::abs(determinant(block, n)) - 1.0) > 1e-9 || score <= bestScore)
                continue;
            bestScore = score;
            double inverse[3][3] = {};
            invert(block, n, inverse);
            for (int i = 0; i < n; ++i) {
                t.pivotRows[i] = rows[i];
                for (int j = 0; j < n; ++j)
                    t.pivotInverse.at(i, j) = inverse[i][j];
            }
        }
        // The table's triplets all have such rows; one without would only be tested as never holding.
        if (bestScore < 0)
            continue;

        // Q projects Cartesian vectors off the triplet's directions (the columns of A·M, made
        // orthonormal); AᵀQA turns a fractional offset into its squared distance from the triplet.
        Vec3d basis[3];
        int dims = 0;
        for (int j = 0; j < n; ++j) {
            const int c = t.parameterColumns[j];
            Vec3d v = multiplyMatrix3(orthogonalisation, Vec3d{entryAt(entry, 0, c), entryAt(entry, 1, c), entryAt(entry, 2, c)});
            for (int b = 0; b < dims; ++b) {
                const double dot = v.x * basis[b].x + v.y * basis[b].y + v.z * basis[b].z;
                v = {v.x - dot * basis[b].x, v.y - dot * basis[b].y, v.z - dot * basis[b].z};
            }
            const double length = vec3dLength(v);
            if (length > 1e-12)
                basis[dims++] = {v.x / length, v.y / length, v.z / length};
        }
        Mat3d q;
        for (int b = 0; b < dims; ++b) {
            const double e[3] = {basis[b].x, basis[b].y, basis[b].z};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    q.at(r, c) -= e[r] * e[c];
        }
        t.residualMetric = multiplyMatrix3(transposeMatrix3(orthogonalisation), multiplyMatrix3(q, orthogonalisation));
        triplets_.push_back(t);
    }
    std::stable_sort(triplets_.begin(), triplets_.end(),
                     [](const Triplet& a, const Triplet& b) { return a.entry->multiplicity < b.entry->multiplicity; });
}

double WyckoffMatcher::squaredDistance(const Triplet& triplet, const Vec3d& p, Vec3d& onPosition) const
{
    const WyckoffPositionEntry& entry = *triplet.entry;
    const double site[3] = {p.x, p.y, p.z};
    const double delta[3] = {p.x - entry.map[9], p.y - entry.map[10], p.z - entry.map[11]};
    const int n = triplet.rank;
    double u[3] = {};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            u[i] += triplet.pivotInverse.at(i, j) * delta[triplet.pivotRows[j]];
    double point[3], offset[3];
    for (int r = 0; r < 3; ++r) {
        double along = 0.0;
        for (int i = 0; i < n; ++i)
            along += entryAt(entry, r, triplet.parameterColumns[i]) * u[i];
        // Pivot rows are met exactly; every other row is met up to a whole cell.
        const double shift = std::round(delta[r] - along);
        offset[r] = delta[r] - along - shift;
        point[r] = entry.map[9 + r] + along + shift;
    }
    for (int i = 0; i < n; ++i) {
        const int r = triplet.pivotRows[i];
        offset[r] = 0.0;
        point[r] = site[r];
    }
    onPosition = {point[0], point[1], point[2]};
    double squared = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            squared += offset[r] * triplet.residualMetric.at(r, c) * offset[c];
    return squared;
}

WyckoffMatch WyckoffMatcher::match(const Vec3d& p, double tolerance) const
{
    WyckoffMatch best;
    best.onPosition = p;
    best.entry = general_;
    const double limit = tolerance * tolerance;
    double bestSquared = 0.0;
    bool special = false;
    for (const Triplet& triplet : triplets_) {
        if (special && triplet.entry->multiplicity > best.entry->multiplicity)
            break;
        Vec3d onPosition;
        const double squared = squaredDistance(triplet, p, onPosition);
        if (squared <= limit && (!special || squared < bestSquared)) {
            special = true;
            bestSquared = squared;
            best.entry = triplet.entry;
            best.onPosition = onPosition;
        }
    }
    best.distance = special ? std::sqrt(std::max(bestSquared, 0.0)) : 0.0;
    return best;
}
