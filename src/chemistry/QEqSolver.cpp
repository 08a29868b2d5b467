#include "chemistry/QEqSolver.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "threads/ParallelRanges.h"   // IndexRange, runIndexRanges

namespace {

constexpr double kMinPivot = 1e-8;

// LDLᵀ elimination without pivoting of the pivots kBegin … kEnd − 1 of the symmetric n × n
// row-major matrix held in its lower triangle: afterwards A[k][k] is d_k, A[i][k] (i > k) is
// l_ik, and the block below and right of kEnd holds its Schur complement. False on a pivot below
// 1e-8 in magnitude (or not a number).
bool eliminate(std::vector<double>& a, std::size_t n, std::size_t kBegin, std::size_t kEnd, std::vector<double>& column)
{
    column.resize(n);
    for (std::size_t k = kBegin; k < kEnd; ++k) {
        const double d = a[k * n + k];
        if (!(std::fabs(d) >= kMinPivot) || !std::isfinite(d))
            return false;
        for (std::size_t j = k + 1; j < n; ++j)
            column[j] = a[j * n + k];
        for (std::size_t i = k + 1; i < n; ++i) {
            const double l = column[i] / d;
            double* row = a.data() + i * n;
            for (std::size_t j = k + 1; j <= i; ++j)
                row[j] -= l * column[j];
            row[k] = l;
        }
    }
    return true;
}

// Solves L D Lᵀ x = b for two right-hand sides at once, in place.
void solveTwo(const std::vector<double>& f, std::size_t n, std::vector<double>& x1, std::vector<double>& x2)
{
    for (std::size_t i = 0; i < n; ++i) {
        const double* row = f.data() + i * n;
        double s1 = x1[i];
        double s2 = x2[i];
        for (std::size_t k = 0; k < i; ++k) {
            s1 -= row[k] * x1[k];
            s2 -= row[k] * x2[k];
        }
        x1[i] = s1;
        x2[i] = s2;
    }
    for (std::size_t i = 0; i < n; ++i) {
        x1[i] /= f[i * n + i];
        x2[i] /= f[i * n + i];
    }
    for (std::size_t j = n; j-- > 0;) {
        const double* row = f.data() + j * n;
        for (std::size_t i = 0; i < j; ++i) {
            x1[i] -= row[i] * x1[j];
            x2[i] -= row[i] * x2[j];
        }
    }
}

} // namespace

std::string_view toString(QEqStatus status)
{
    switch (status) {
    case QEqStatus::Ok: return "ok";
    case QEqStatus::NoAtoms: return "no atoms";
    case QEqStatus::Singular: return "singular interaction matrix";
    }
    return "unknown";
}

QEqSolution solveQEqCharges(QEqSystem& system)
{
    QEqSolution solution;
    const std::size_t n = system.atoms.size();
    system.charges.assign(n, 0.0);
    if (n == 0)
        return solution;
    if (n == 1) {
        system.charges[0] = system.totalCharge;
        solution.status = QEqStatus::Ok;
        solution.charges = system.charges;
        return solution;
    }

    const bool anyHydrogen = std::any_of(system.atoms.begin(), system.atoms.end(),
                                         [](const QEqAtom& atom) { return atom.atomicNumber == 1; });
    const bool chargeDependent = system.hydrogenCorrection != 0 && anyHydrogen;
    const std::uint32_t passes = chargeDependent ? 50 : 1;

    // Charge-independent atoms first, the corrected hydrogen atoms last.
    std::vector<std::uint32_t> order;
    order.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
        if (!chargeDependent || system.atoms[i].atomicNumber != 1)
            order.push_back(i);
    const std::size_t fixedCount = order.size();
    for (std::uint32_t i = 0; i < n; ++i)
        if (chargeDependent && system.atoms[i].atomicNumber == 1)
            order.push_back(i);

    // The lower triangle in that order; the charge-dependent diagonals are added per pass. The
    // integrals dominate a single pass: rows are shared out in parts of about equal triangle area.
    std::vector<double> base(n * n, 0.0);
    const unsigned parts = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<IndexRange> rows;
    if (n < 64) {
        rows.push_back({0, n});
    } else {
        for (unsigned k = 0; k < parts; ++k) {
            const auto edge = [&](unsigned i) { return static_cast<std::size_t>(n * std::sqrt(double(i) / parts)); };
            rows.push_back({k == 0 ? 0 : edge(k), k + 1 == parts ? n : edge(k + 1)});
        }
    }
    runIndexRanges(rows, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t a = first; a < end; ++a) {
            for (std::size_t b = 0; b < a; ++b)
                base[a * n + b] = std::max(0.0, system.qeqCoulomb(order[a], order[b]));
            if (a < fixedCount)
                base[a * n + a] = std::max(0.0, system.qeqCoulomb(order[a], order[a]));
        }
    });
    std::vector<double> column;
    solution.status = QEqStatus::Singular;
    if (!eliminate(base, n, 0, fixedCount, column))
        return solution;

    std::vector<double> chi(n);
    for (std::size_t a = 0; a < n; ++a)
        chi[a] = qeqParameters(system.atoms[order[a]].atomicNumber).electronegativity;

    // The pivots before fixedCount never change: each pass restores only the block after them.
    std::vector<double> work = base;
    std::vector<double> c(n);
    std::vector<double> d(n);
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        const std::vector<double>* factor = &base;
        if (fixedCount < n) {
            for (std::size_t a = fixedCount; a < n; ++a)
                std::copy(base.begin() + static_cast<std::ptrdiff_t>(a * n + fixedCount),
                          base.begin() + static_cast<std::ptrdiff_t>(a * n + a + 1),
                          work.begin() + static_cast<std::ptrdiff_t>(a * n + fixedCount));
            for (std::size_t a = fixedCount; a < n; ++a)
                work[a * n + a] += std::max(0.0, system.qeqCoulomb(order[a], order[a]));
            if (!eliminate(work, n, fixedCount, n, column))
                return solution;
            factor = &work;
        }
        std::copy(chi.begin(), chi.end(), c.begin());
        std::fill(d.begin(), d.end(), 1.0);
        solveTwo(*factor, n, c, d);
        double sumC = 0.0;
        double sumD = 0.0;
        for (std::size_t a = 0; a < n; ++a) {
            sumC += c[a];
            sumD += d[a];
        }
        const double mu = (system.totalCharge + sumC) / sumD;
        for (std::size_t a = 0; a < n; ++a)
            system.charges[order[a]] = mu * d[a] - c[a];
        solution.passes = pass + 1;
    }
    if (!std::all_of(system.charges.begin(), system.charges.end(), [](double q) { return std::isfinite(q); })) {
        system.charges.assign(n, 0.0);
        return solution;
    }
    solution.status = QEqStatus::Ok;
    solution.charges = system.charges;
    return solution;
}
