// Charge equilibration (QEq, Rappé and Goddard 1991): the per-element parameters, the Coulomb
// integrals between normalised Slater ns densities, the interaction-matrix element of a system
// of atoms and the dense matrix-vector product the solver uses.
#pragma once

#include <array>     // positions
#include <cstdint>   // atomic numbers, indices
#include <vector>    // atoms, charges, matrices

// Electronegativity χ (eV), hardness J⁰ (eV) and radius (Å) of one element.
struct QEqParameters {
    std::uint8_t atomicNumber = 0;
    double electronegativity = 0.0;
    double hardness = 0.0;
    double radius = 0.0;
};

inline constexpr std::uint8_t kQEqMaxAtomicNumber = 103;

// The row of atomic number z (0 … 103); the all-zero row 0 for any z above 103.
const QEqParameters& qeqParameters(std::uint8_t z);
// The period of z in the periodic table: 1 for 1–2, 2 for 3–10, … 7 for 87–118; 0 otherwise.
std::uint32_t principalQuantumNumber(std::uint8_t z);

struct QEqAtom {
    std::array<double, 3> position{};   // Cartesian, Å
    std::uint8_t atomicNumber = 0;
};

// One run's system: the solver builds it and asks it for every matrix element.
struct QEqSystem {
    double totalCharge = 0.0;                      // required Σ q, elementary charges
    std::vector<QEqAtom> atoms;
    std::vector<double> charges;                   // current charges; read by the hydrogen term only
    std::uint32_t maxPrincipalQuantumNumber = 3;   // the orbitals are defined up to 3s
    std::uint32_t hydrogenCorrection = 0;          // non-zero: hydrogen's hardness follows its charge

    // J(i, j) in eV: the hardness on the diagonal (for hydrogen with the correction on,
    // (q/ζ_H + 1)·13.8904), the Slater Coulomb integral between the two atoms' orbitals off it;
    // 0 when either index is out of range. Symmetric in i and j.
    double qeqCoulomb(std::uint32_t i, std::uint32_t j) const;
    // The orbital of atom i: quantum number n (1 … max) and exponent ζ (bohr⁻¹).
    void orbitalOf(std::uint32_t i, std::uint32_t& n, double& zeta) const;
};

// [n_a s | n_b s](R; ζ_a, ζ_b) in hartree for 1 ≤ n ≤ 3, R in bohr, ζ in bohr⁻¹: the
// electrostatic energy of two unit charge densities |φ|² of normalised Slater s orbitals whose
// centres are R apart. Arguments are taken by absolute value; exponents closer than 1e-5 count as
// equal and R below 1e-5 as the one-centre value. 0 for a zero or non-finite exponent, or an n
// outside 1 … 3.
double slaterCoulombIntegral(std::uint32_t na, std::uint32_t nb, double r, double zetaA, double zetaB);

