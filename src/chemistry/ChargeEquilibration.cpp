// Index: parameter table · orbitals · exp-polynomial integrals · Slater Coulomb integrals ·
// matrix element · matrix-vector product.
#include "chemistry/ChargeEquilibration.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBohr = 0.529177210544;                // Å per bohr
constexpr double kHartreeInEv = 27.211386245951182;
constexpr double kHydrogenZeta = 1.0511513350684658;    // the orbital rule for H (n = 1, 0.371 Å)
constexpr double kHydrogenHardness = 13.8904;

// ---------------------------------------------------------------------------------------------
// Parameter table
// ---------------------------------------------------------------------------------------------

// χ, J⁰ and R of Rappé and Goddard, J. Phys. Chem. 95 (1991) 3358, extended to Z = 103 with
// the values the program has always used; row 0 is all zeros.
constexpr QEqParameters kTable[kQEqMaxAtomicNumber + 1] = {
    {0, 0.0, 0.0, 0.0},
    {1, 4.528, 13.8904, 0.371}, // H
    {2, 9.66, 29.8397, 1.3}, // He
    {3, 3.006, 4.772, 1.557}, // Li
    {4, 4.877, 8.8859, 1.24}, // Be
    {5, 5.11, 9.4999, 0.822}, // B
    {6, 5.343, 10.1259, 0.759}, // C
    {7, 6.899, 11.7599, 0.715}, // N
    {8, 8.741, 13.3639, 0.669}, // O
    {9, 10.874, 14.9479, 0.706}, // F
    {10, 11.04, 21.0998, 1.768}, // Ne
    {11, 2.843, 4.5919, 2.085}, // Na
    {12, 3.951, 7.3859, 1.5}, // Mg
    {13, 4.06, 7.1799, 1.201}, // Al
    {14, 4.168, 6.974, 1.176}, // Si
    {15, 5.463, 7.9999, 1.102}, // P
    {16, 6.928, 8.9719, 1.047}, // S
    {17, 8.564, 9.8919, 0.994}, // Cl
    {18, 9.465, 12.7099, 2.108}, // Ar
    {19, 2.421, 3.84, 2.586}, // K
    {20, 3.231, 5.7599, 2}, // Ca
    {21, 3.395, 6.16, 1.75}, // Sc
    {22, 3.47, 6.7599, 1.607}, // Ti
    {23, 3.65, 6.8199, 1.47}, // V
    {24, 3.415, 7.7299, 1.402}, // Cr
    {25, 3.325, 8.2099, 1.533}, // Mn
    {26, 3.76, 8.2799, 1.393}, // Fe
    {27, 4.105, 8.3499, 1.406}, // Co
    {28, 4.465, 8.4099, 1.398}, // Ni
    {29, 4.2, 8.4399, 1.434}, // Cu
    {30, 5.106, 8.5699, 1.4}, // Zn
    {31, 3.641, 6.32, 1.211}, // Ga
    {32, 4.051, 6.8759, 1.189}, // Ge
    {33, 5.188, 7.6179, 1.204}, // As
    {34, 6.428, 8.2619, 1.224}, // Se
    {35, 7.79, 8.8499, 1.141}, // Br
    {36, 8.505, 11.4299, 2.27}, // Kr
    {37, 2.331, 3.692, 2.77}, // Rb
    {38, 3.024, 4.88, 2.415}, // Sr
    {39, 3.83, 5.6199, 1.998}, // Y
    {40, 3.4, 7.0999, 1.758}, // Zr
    {41, 3.55, 6.7599, 1.603}, // Nb
    {42, 3.465, 7.5099, 1.53}, // Mo
    {43, 3.29, 7.9799, 1.5}, // Tc
    {44, 3.575, 8.0299, 1.5}, // Ru
    {45, 3.975, 8.0099, 1.509}, // Rh
    {46, 4.32, 7.9999, 1.544}, // Pd
    {47, 4.436, 6.268, 1.622}, // Ag
    {48, 5.034, 7.9139, 1.6}, // Cd
    {49, 3.506, 5.7919, 1.404}, // In
    {50, 3.987, 6.248, 1.354}, // Sn
    {51, 4.899, 6.6839, 1.404}, // Sb
    {52, 5.816, 7.0519, 1.38}, // Te
    {53, 6.822, 7.5239, 1.333}, // I
    {54, 7.595, 9.9499, 2.459}, // Xe
    {55, 2.183, 3.422, 2.984}, // Cs
    {56, 2.814, 4.792, 2.442}, // Ba
    {57, 2.8355, 5.483, 2.071}, // La
    {58, 2.774, 5.384, 1.925}, // Ce
    {59, 2.858, 5.128, 2.007}, // Pr
    {60, 2.8685, 5.241, 2.007}, // Nd
    {61, 2.881, 5.3459, 2}, // Pm
    {62, 2.9115, 5.439, 1.978}, // Sm
    {63, 2.8785, 5.575, 2.227}, // Eu
    {64, 3.1665, 5.949, 1.968}, // Gd
    {65, 3.018, 5.6679, 1.954}, // Tb
    {66, 3.0555, 5.743, 1.934}, // Dy
    {67, 3.127, 5.782, 1.925}, // Ho
    {68, 3.1865, 5.829, 1.915}, // Er
    {69, 3.2514, 5.8657, 2}, // Tm
    {70, 3.2889, 5.93, 2.158}, // Yb
    {71, 2.9629, 4.9258, 1.896}, // Lu
    {72, 3.7, 6.7999, 1.759}, // Hf
    {73, 5.1, 5.6999, 1.605}, // Ta
    {74, 4.63, 6.6199, 1.538}, // W
    {75, 3.96, 7.8399, 1.6}, // Re
    {76, 5.14, 7.2599, 1.7}, // Os
    {77, 5, 7.9999, 1.866}, // Ir
    {78, 4.79, 8.8599, 1.557}, // Pt
    {79, 4.894, 5.172, 1.618}, // Au
    {80, 6.27, 8.3199, 1.6}, // Hg
    {81, 3.2, 5.7999, 1.53}, // Tl
    {82, 3.9, 7.0599, 1.444}, // Pb
    {83, 4.69, 7.4799, 1.514}, // Bi
    {84, 4.21, 8.4199, 1.48}, // Po
    {85, 4.75, 9.4999, 1.47}, // At
    {86, 5.37, 10.7399, 2.2}, // Rn
    {87, 2, 4, 2.3}, // Fr
    {88, 2.843, 4.868, 2.2}, // Ra
    {89, 2.835, 5.67, 2.108}, // Ac
    {90, 3.175, 5.81, 2.018}, // Th
    {91, 2.985, 5.81, 1.8}, // Pa
    {92, 3.341, 5.706, 1.713}, // U
    {93, 3.549, 5.434, 1.8}, // Np
    {94, 3.243, 5.638, 1.84}, // Pu
    {95, 2.9895, 6.0069, 1.942}, // Am
    {96, 2.8315, 6.3789, 1.9}, // Cm
    {97, 3.1935, 6.0709, 1.9}, // Bk
    {98, 3.197, 6.2019, 1.9}, // Cf
    {99, 3.333, 6.1779, 1.9}, // Es
    {100, 3.4, 6.2, 1.9}, // Fm
    {101, 3.47, 6.22, 1.9}, // Md
    {102, 3.475, 6.3499, 1.9}, // No
    {103, 3.5, 6.4, 1.9}, // Lr
};

} // namespace

const QEqParameters& qeqParameters(std::uint8_t z)
{
    return z <= kQEqMaxAtomicNumber ? kTable[z] : kTable[0];
}

std::uint32_t principalQuantumNumber(std::uint8_t z)
{
    if (z == 0 || z > 118)
        return 0;
    if (z <= 2)
        return 1;
    if (z <= 10)
        return 2;
    if (z <= 18)
        return 3;
    if (z <= 36)
        return 4;
    if (z <= 54)
        return 5;
    if (z <= 86)
        return 6;
    return 7;
}

// ---------------------------------------------------------------------------------------------
// Exp-polynomial integrals
// ---------------------------------------------------------------------------------------------
//
// The Coulomb integrals reduce to integrals of s^k e^(−λ s) over [0, R], [R, ∞) and [0, ∞). The
// pieces over [0, R] are written as ∫₀¹ u^k e^(−A(1−u) − B u) du with A, B ≥ 0 and evaluated by
// series of positive terms (or a recurrence that damps errors), never by the textbook form in
// 1/(A − B)^k: that form cancels catastrophically when two exponents are close, which happens for
// real element pairs (Zn and In differ by 0.3 % in ζ).

namespace {

double factorial(int k)
{
    double f = 1.0;
    for (int i = 2; i <= k; ++i)
        f *= i;
    return f;
}

double binomial(int n, int k)
{
    return factorial(n) / (factorial(k) * factorial(n - k));
}

// ∫₀¹ u^k e^(−x(1−u)) du for x ≥ 0.
double risingWeight(int k, double x)
{
    if (x <= 40.0) {
        // e^(−x) Σ_m x^m / (m! (k + m + 1)); the terms peak near m = x and are all positive.
        double term = 1.0;
        double sum = 1.0 / (k + 1);
        for (int m = 1; m < 400; ++m) {
            term *= x / m;
            const double add = term / (k + m + 1);
            sum += add;
            if (add <= 1e-17 * sum)
                break;
        }
        return std::exp(-x) * sum;
    }
    // P_k = (1 − k P_(k−1)) / x: each step scales an error by k/x < 1/3.
    double p = (1.0 - std::exp(-x)) / x;
    for (int j = 1; j <= k; ++j)
        p = (1.0 - j * p) / x;
    return p;
}

// ∫₀¹ u^k e^(−y u) du for y ≥ 0.
double fallingWeight(int k, double y)
{
    if (y <= 40.0) {
        // e^(−y) Σ_m y^m / ((k + 1)(k + 2) … (k + 1 + m)), positive terms.
        double term = 1.0 / (k + 1);
        double sum = term;
        for (int m = 1; m < 400; ++m) {
            term *= y / (k + 1 + m);
            sum += term;
            if (term <= 1e-17 * sum)
                break;
        }
        return std::exp(-y) * sum;
    }
    // k!/y^(k+1) (1 − e^(−y) Σ_(j≤k) y^j/j!); the bracket is close to 1 here.
    double partial = 0.0;
    double power = 1.0;
    for (int j = 0; j <= k; ++j) {
        partial += power;
        power *= y / (j + 1);
    }
    return factorial(k) / std::pow(y, k + 1) * (1.0 - std::exp(-y) * partial);
}

// ∫₀¹ u^k e^(−A(1−u) − B u) du for A, B ≥ 0.
double segment(int k, double a, double b)
{
    if (a >= b)
        return std::exp(-b) * risingWeight(k, a - b);
    return std::exp(-a) * fallingWeight(k, b - a);
}

// ∫_R^∞ s^k e^(−λ s) ds for λ > 0.
double tail(int k, double lambda, double r)
{
    double sum = 0.0;
    double rPower = 1.0;
    for (int j = 0; j <= k; ++j) {
        sum += factorial(k) / factorial(j) * rPower / std::pow(lambda, k - j + 1);
        rPower *= r;
    }
    return std::exp(-lambda * r) * sum;
}

// ---------------------------------------------------------------------------------------------
// Slater Coulomb integrals
// ---------------------------------------------------------------------------------------------
//
// Orbital a gives the potential, orbital b the density. With m = 2n and α = 2ζ the radial charge
// of a density is α^(m+1)/m! s^m e^(−α s), and r·V_a(r) = 1 − e^(−α r) Σ_(k<m) w_k r^k with
// w_k = (m − k)/(m k!) α^k. The spherical average of V_a over a sphere of radius s about the
// other centre is (H(R + s) − H(|R − s|)) / (2 s R) with H(t) = ∫₀^t u V_a(u) du
// = t − (m + 1)/(2α) + e^(−α t) Σ_(j<m) h_j t^j, h_j = α^(j−1)/j! · (m − j)(m − j + 1)/(2m).

struct Orbital {
    int m = 2;          // 2n
    double alpha = 2;   // 2ζ
};

double oneCentre(const Orbital& a, const Orbital& b)
{
    const int p = b.m - 1;
    const double lambda = a.alpha + b.alpha;
    double screened = 0.0;
    for (int k = 0; k < a.m; ++k) {
        const double w = (a.m - k) / (a.m * factorial(k)) * std::pow(a.alpha, k);
        screened += w * factorial(p + k) / std::pow(lambda, p + k + 1);
    }
    const double norm = std::pow(b.alpha, b.m + 1) / factorial(b.m);
    return norm * (factorial(p) / std::pow(b.alpha, p + 1) - screened);
}

double twoCentre(const Orbital& a, const Orbital& b, double r)
{
    const int p = b.m - 1;   // power of s in the density divided by s
    const double lambda = a.alpha + b.alpha;
    const double bigA = a.alpha * r;
    const double bigB = b.alpha * r;
    double h[6] = {};
    for (int j = 0; j < a.m; ++j)
        h[j] = std::pow(a.alpha, j - 1) / factorial(j) * (a.m - j) * (a.m - j + 1) / (2.0 * a.m);

    // The linear part of H: (R + s) − |R − s| = 2 min(R, s).
    const double inner = std::pow(r, p + 2) * segment(p + 1, 0.0, bigB);
    const double outer = 2.0 * r * tail(p, b.alpha, r);
    // e^(−α(R+s)) Q(R+s) over s ≥ 0, expanded in powers of s.
    double farSide = 0.0;
    for (int j = 0; j < a.m; ++j)
        for (int i = 0; i <= j; ++i)
            farSide += h[j] * binomial(j, i) * std::pow(r, j - i) * factorial(p + i) / std::pow(lambda, p + i + 1);
    farSide *= std::exp(-bigA);
    // e^(−α(R−s)) Q(R−s) over 0 ≤ s ≤ R, with (1 − u)^j expanded (at most 2^5 of amplification).
    double nearInside = 0.0;
    for (int j = 0; j < a.m; ++j) {
        double row = 0.0;
        for (int i = 0; i <= j; ++i)
            row += ((i % 2) != 0 ? -1.0 : 1.0) * binomial(j, i) * segment(p + i, bigA, bigB);
        nearInside += h[j] * std::pow(r, j + p + 1) * row;
    }
    // e^(−α(s−R)) Q(s−R) over s ≥ R, with s = R + v expanded in powers of v.
    double nearOutside = 0.0;
    for (int j = 0; j < a.m; ++j)
        for (int i = 0; i <= p; ++i)
            nearOutside += h[j] * binomial(p, i) * std::pow(r, p - i) * factorial(i + j) / std::pow(lambda, i + j + 1);
    nearOutside *= std::exp(-bigB);

    const double norm = std::pow(b.alpha, b.m + 1) / factorial(b.m);
    return norm / (2.0 * r) * (2.0 * inner + outer + farSide - nearInside - nearOutside);
}

} // namespace

double slaterCoulombIntegral(std::uint32_t na, std::uint32_t nb, double r, double zetaA, double zetaB)
{
    r = std::fabs(r);
    zetaA = std::fabs(zetaA);
    zetaB = std::fabs(zetaB);
    if (na < 1 || na > 3 || nb < 1 || nb > 3 || !std::isfinite(r) || !std::isfinite(zetaA) ||
        !std::isfinite(zetaB) || zetaA == 0.0 || zetaB == 0.0)
        return 0.0;
    if (std::fabs(zetaA - zetaB) < 1e-5)
        zetaB = zetaA;
    // One fixed order of the two orbitals, so that J(i, j) and J(j, i) agree to the last bit.
    if (nb < na || (nb == na && zetaB < zetaA)) {
        std::swap(na, nb);
        std::swap(zetaA, zetaB);
    }
    const Orbital a{static_cast<int>(2 * na), 2.0 * zetaA};
    const Orbital b{static_cast<int>(2 * nb), 2.0 * zetaB};
    if (r < 1e-5)
        return oneCentre(a, b);
    // Beyond this every exponential term is below e^(−700): the point-charge value, without
    // evaluating powers of a huge distance.
    if (std::min(a.alpha, b.alpha) * r > 700.0)
        return 1.0 / r;
    return twoCentre(a, b, r);
}

// ---------------------------------------------------------------------------------------------
// Matrix element
// ---------------------------------------------------------------------------------------------

void QEqSystem::orbitalOf(std::uint32_t i, std::uint32_t& n, double& zeta) const
{
    const std::uint8_t z = atoms[i].atomicNumber;
    // The integrals are defined up to 3s; a larger maximum changes nothing.
    n = std::min({principalQuantumNumber(z), maxPrincipalQuantumNumber, 3u});
    if (n == 0)
        n = 1;
    const double radiusBohr = std::fabs(qeqParameters(z).radius) / kBohr;
    zeta = radiusBohr < 0.001 ? 1.0 : 0.4913 * (2.0 * n + 1.0) / (2.0 * radiusBohr);
}

double QEqSystem::qeqCoulomb(std::uint32_t i, std::uint32_t j) const
{
    if (std::max(i, j) >= atoms.size())
        return 0.0;
    if (i == j) {
        const std::uint8_t z = atoms[i].atomicNumber;
        if (hydrogenCorrection != 0 && z == 1) {
            const double q = i < charges.size() ? charges[i] : 0.0;
            return (q / kHydrogenZeta + 1.0) * kHydrogenHardness;
        }
        return qeqParameters(z).hardness;
    }
    const std::array<double, 3>& a = atoms[i].position;
    const std::array<double, 3>& b = atoms[j].position;
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    const double r = std::sqrt(0.0 + dx * dx + dy * dy + dz * dz) / kBohr;
    std::uint32_t ni = 1;
    std::uint32_t nj = 1;
    double zi = 1.0;
    double zj = 1.0;
    orbitalOf(i, ni, zi);
    orbitalOf(j, nj, zj);
    return kHartreeInEv * slaterCoulombIntegral(ni, nj, r, zi, zj);
}

