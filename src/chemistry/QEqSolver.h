// The charge-equilibration solver: the charges q that satisfy χ_i + Σ_j J_ij q_j = μ for every
// atom with Σ q = Q, with J from QEqSystem::qeqCoulomb (negative elements taken as 0).
#pragma once

#include <cstdint>   // status
#include <string_view>
#include <vector>    // charges

#include "chemistry/ChargeEquilibration.h"   // QEqSystem

enum class QEqStatus : std::uint8_t {
    Ok,
    NoAtoms,    // the system has no atom
    Singular,   // a pivot of the decomposition was below 1e-8 in magnitude: no charges
};
std::string_view toString(QEqStatus status);

struct QEqSolution {
    QEqStatus status = QEqStatus::NoAtoms;
    std::vector<double> charges;   // one per atom on Ok, else empty
    std::uint32_t passes = 0;      // passes run
};

// One atom takes the whole total charge. Otherwise the charges start at 0 and the matrix is
// rebuilt from the current charges 50 times when the hydrogen correction is on and a hydrogen
// atom is present, else once; there is no convergence test. system.charges holds the last
// charges on return. Only hydrogen's diagonal depends on the charges, so the charge-independent
// atoms are eliminated once and each pass factors only the hydrogen block (LDLᵀ without
// pivoting). O(n²) memory; O(n³) work once plus O(h³ + n²) per pass for h hydrogen atoms.
QEqSolution solveQEqCharges(QEqSystem& system);

