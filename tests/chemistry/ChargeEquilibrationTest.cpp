// Slater Coulomb integrals against numerical quadrature of their definition and against the
// known closed forms; the QEq matrix element; the solver against a plain inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chemistry/ChargeEquilibration.h"
#include "chemistry/QEqSolver.h"

namespace {

constexpr double kBohr = 0.529177210544;
constexpr double kHartree = 27.211386245951182;
constexpr double kZetaH = 1.0511513350684658;

double factorial(int k)
{
    double f = 1.0;
    for (int i = 2; i <= k; ++i)
        f *= i;
    return f;
}

// Gauss–Legendre nodes and weights on [-1, 1] by Newton's iteration on P_n.
struct GaussLegendre {
    std::vector<double> x;
    std::vector<double> w;
    explicit GaussLegendre(int n)
    {
        for (int i = 1; i <= n; ++i) {
            double z = std::cos(3.14159265358979323846 * (i - 0.25) / (n + 0.5));
            double dp = 0.0;
            for (int it = 0; it < 100; ++it) {
                double p0 = 1.0;
                double p1 = z;
                for (int k = 2; k <= n; ++k) {
                    const double p2 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (z * p1 - p0) / (z * z - 1.0);
                const double step = p1 / dp;
                z -= step;
                if (std::fabs(step) < 1e-16)
                    break;
            }
            x.push_back(z);
            w.push_back(2.0 / ((1.0 - z * z) * dp * dp));
        }
    }
    // ∫_a^b f in `panels` equal panels.
    template<class F>
    double integrate(double a, double b, int panels, F&& f) const
    {
        double sum = 0.0;
        const double h = (b - a) / panels;
        for (int p = 0; p < panels; ++p) {
            const double lo = a + p * h;
            for (std::size_t i = 0; i < x.size(); ++i)
                sum += w[i] * 0.5 * h * f(lo + 0.5 * h * (x[i] + 1.0));
        }
        return sum;
    }
};

// The potential of a unit Slater ns density with exponent ζ at distance t, textbook form:
// (1/t)(1 − e^(−x) Σ_(k≤m) x^k/k!) + (α/m) e^(−x) Σ_(k<m) x^k/k!, x = αt, α = 2ζ, m = 2n.
double potential(int n, double zeta, double t)
{
    const int m = 2 * n;
    const double alpha = 2.0 * zeta;
    const double x = alpha * t;
    double inner = 0.0;
    double term = 1.0;
    double outer = 0.0;
    for (int k = 0; k <= m; ++k) {
        inner += term;
        if (k < m)
            outer += term;
        term *= x / (k + 1);
    }
    return (1.0 - std::exp(-x) * inner) / t + alpha / m * std::exp(-x) * outer;
}

// ∫ D_b(s) ⟨V_a⟩ ds, the angular average done as (1/(2Rs)) ∫_{|R−s|}^{R+s} t V_a(t) dt.
double quadrature(int na, int nb, double r, double za, double zb)
{
    static const GaussLegendre rule(40);
    const int mb = 2 * nb;
    const double beta = 2.0 * zb;
    const double norm = std::pow(beta, mb + 1) / factorial(mb);
    auto outer = [&](double s) {
        const double lo = std::fabs(r - s);
        const double inner = rule.integrate(lo, r + s, 8, [&](double t) { return t * potential(na, za, t); });
        return norm * std::pow(s, mb) * std::exp(-beta * s) * inner / (2.0 * r * s);
    };
    const double reach = (mb + 45.0) / beta;
    return rule.integrate(0.0, r, 12, outer) + rule.integrate(r, r + reach, 40, outer);
}

QEqAtom atom(std::uint8_t z, double x, double y = 0.0, double zc = 0.0)
{
    return QEqAtom{{x, y, zc}, z};
}

} // namespace

TEST(ChargeEquilibrationTest, IntegralsMatchQuadratureOfTheirDefinition)
{
    struct Case {
        std::uint32_t na, nb;
        double r, za, zb;
    };
    const Case cases[] = {
        {1, 1, 1.4, 1.05, 1.05}, {1, 1, 2.0, 1.0, 1.6},  {1, 2, 2.5, 1.05, 0.9}, {2, 1, 2.5, 0.9, 1.05},
        {2, 2, 3.0, 0.8, 0.8},   {2, 2, 3.0, 0.8, 1.1},  {1, 3, 4.0, 1.05, 0.7}, {2, 3, 3.5, 0.9, 0.75},
        {3, 3, 5.0, 0.75, 0.7522}, // exponents 0.3 % apart, as for Zn and In
        {3, 3, 0.3, 0.7, 0.7},   {3, 2, 0.05, 0.7, 1.2}, {2, 3, 18.0, 0.9, 0.7},
    };
    for (const Case& c : cases) {
        const double closed = slaterCoulombIntegral(c.na, c.nb, c.r, c.za, c.zb);
        const double numeric = quadrature(static_cast<int>(c.na), static_cast<int>(c.nb), c.r, c.za, c.zb);
        EXPECT_NEAR(closed, numeric, 1e-9 * numeric) << c.na << "s" << c.nb << "s R=" << c.r;
        // Either orbital may give the potential: the value does not depend on the order.
        EXPECT_EQ(closed, slaterCoulombIntegral(c.nb, c.na, c.r, c.zb, c.za));
    }
}

TEST(ChargeEquilibrationTest, IntegralsMatchTheKnownClosedForms)
{
    // One centre, equal exponents: c·ζ.
    const double zeta = 1.3;
    EXPECT_NEAR(slaterCoulombIntegral(1, 1, 0.0, zeta, zeta), 5.0 / 8.0 * zeta, 1e-14);
    EXPECT_NEAR(slaterCoulombIntegral(1, 2, 0.0, zeta, zeta), 7.0 / 16.0 * zeta, 1e-14);
    EXPECT_NEAR(slaterCoulombIntegral(2, 2, 0.0, zeta, zeta), 93.0 / 256.0 * zeta, 1e-14);
    EXPECT_NEAR(slaterCoulombIntegral(1, 3, 0.0, zeta, zeta), 41.0 / 128.0 * zeta, 1e-14);
    EXPECT_NEAR(slaterCoulombIntegral(2, 3, 0.0, zeta, zeta), 451.0 / 1536.0 * zeta, 1e-14);
    EXPECT_NEAR(slaterCoulombIntegral(3, 3, 0.0, zeta, zeta), 793.0 / 3072.0 * zeta, 1e-14);

    // One centre, unequal exponents (a the 1s exponent).
    const double a = 1.2;
    const double b = 0.7;
    EXPECT_NEAR(slaterCoulombIntegral(1, 1, 0.0, a, b), a * b * (a * a + 3 * a * b + b * b) / std::pow(a + b, 3), 1e-14);
    EXPECT_NEAR(slaterCoulombIntegral(1, 2, 0.0, a, b),
                a * b * (std::pow(b, 4) + 5 * a * std::pow(b, 3) + 5 * a * a * b * b + 2.5 * std::pow(a, 3) * b +
                         0.5 * std::pow(a, 4)) /
                    std::pow(a + b, 5),
                1e-14);

    // 1s 1s at R = 1.7 bohr: the equal-exponent and the two-exponent forms.
    const double r = 1.7;
    const double d = a * r;
    EXPECT_NEAR(slaterCoulombIntegral(1, 1, r, a, a),
                (1.0 - std::exp(-2 * d) * (1 + 11 * d / 8 + 3 * d * d / 4 + d * d * d / 6)) / r, 1e-14);
    const double k = (a * a + b * b) / (a * a - b * b);
    EXPECT_NEAR(slaterCoulombIntegral(1, 1, r, a, b),
                (1.0 - (1 - k) * (1 - k) * ((2 + k) / 4 + a * r / 4) * std::exp(-2 * a * r) -
                 (1 + k) * (1 + k) * ((2 - k) / 4 + b * r / 4) * std::exp(-2 * b * r)) /
                    r,
                1e-14);

    // The regimes meet: just above the one-centre threshold, and exponents just apart.
    EXPECT_NEAR(slaterCoulombIntegral(2, 3, 1.1e-5, 0.9, 0.7), slaterCoulombIntegral(2, 3, 0.0, 0.9, 0.7), 1e-9);
    EXPECT_NEAR(slaterCoulombIntegral(3, 3, 2.0, 0.7, 0.70002), slaterCoulombIntegral(3, 3, 2.0, 0.7, 0.7), 1e-5);
}

TEST(ChargeEquilibrationTest, IntegralsOfDegenerateArguments)
{
    EXPECT_EQ(slaterCoulombIntegral(1, 1, 1.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(slaterCoulombIntegral(4, 1, 1.0, 1.0, 1.0), 0.0);
    EXPECT_EQ(slaterCoulombIntegral(1, 1, NAN, 1.0, 1.0), 0.0);
    // Negative arguments count by their magnitude; far apart, two point charges.
    EXPECT_EQ(slaterCoulombIntegral(1, 2, -2.0, -1.0, 0.8), slaterCoulombIntegral(1, 2, 2.0, 1.0, 0.8));
    EXPECT_DOUBLE_EQ(slaterCoulombIntegral(3, 3, 1e6, 0.7, 0.8), 1e-6);
    EXPECT_TRUE(std::isfinite(slaterCoulombIntegral(3, 3, 1e300, 0.7, 0.8)));
}

TEST(ChargeEquilibrationTest, MatrixElements)
{
    QEqSystem s;
    s.atoms = {atom(1, 0.0), atom(1, 0.74), atom(6, 3.0), atom(14, 4.8), atom(26, 8.0), atom(8, 8.0)};
    s.charges = {0.5, 0.0, 0.0, 0.0, 0.0, 0.0};
    s.hydrogenCorrection = 1;

    // H–H at 0.74 Å: the 1s 1s integral with the hydrogen exponent.
    EXPECT_NEAR(s.qeqCoulomb(0, 1), kHartree * slaterCoulombIntegral(1, 1, 0.74 / kBohr, kZetaH, kZetaH), 1e-12);
    EXPECT_EQ(s.qeqCoulomb(0, 1), s.qeqCoulomb(1, 0));
    // The hydrogen diagonal follows its charge only with the correction on.
    EXPECT_NEAR(s.qeqCoulomb(0, 0), (0.5 / kZetaH + 1.0) * 13.8904, 1e-12);
    s.hydrogenCorrection = 0;
    EXPECT_EQ(s.qeqCoulomb(0, 0), 13.8904);
    EXPECT_EQ(s.qeqCoulomb(2, 2), 10.1259);

    // C–Si: 2s 3s with the carbon exponent first.
    std::uint32_t n = 0;
    double zc = 0.0;
    double zsi = 0.0;
    s.orbitalOf(2, n, zc);
    EXPECT_EQ(n, 2u);
    EXPECT_NEAR(zc, 0.4913 * 5 / (2 * 0.759 / kBohr), 1e-15);
    s.orbitalOf(3, n, zsi);
    EXPECT_EQ(n, 3u);
    EXPECT_NEAR(s.qeqCoulomb(2, 3), kHartree * slaterCoulombIntegral(2, 3, 1.8 / kBohr, zc, zsi), 1e-12);

    // Iron (period 4) is treated as 3s with its exponent for n = 3; iron and oxygen at the same
    // place give the one-centre value.
    double zfe = 0.0;
    double zo = 0.0;
    s.orbitalOf(4, n, zfe);
    EXPECT_EQ(n, 3u);
    EXPECT_NEAR(zfe, 0.4913 * 7 / (2 * 1.393 / kBohr), 1e-15);
    s.orbitalOf(5, n, zo);
    EXPECT_NEAR(s.qeqCoulomb(4, 5), kHartree * slaterCoulombIntegral(2, 3, 0.0, zo, zfe), 1e-12);

    // An index equal to the atom count.
    EXPECT_EQ(s.qeqCoulomb(6, 0), 0.0);
    EXPECT_EQ(s.qeqCoulomb(0, 6), 0.0);
}

TEST(ChargeEquilibrationTest, ParameterTableRows)
{
    EXPECT_EQ(qeqParameters(0).hardness, 0.0);
    for (std::uint8_t z = 1; z <= kQEqMaxAtomicNumber; ++z) {
        const QEqParameters& p = qeqParameters(z);
        EXPECT_EQ(p.atomicNumber, z);
        EXPECT_GT(p.electronegativity, 0.0);
        EXPECT_GT(p.hardness, 0.0);
        EXPECT_GT(p.radius, 0.0);
    }
    EXPECT_EQ(qeqParameters(8).electronegativity, 8.741);
    EXPECT_EQ(qeqParameters(104).atomicNumber, 0);
    EXPECT_EQ(principalQuantumNumber(2), 1u);
    EXPECT_EQ(principalQuantumNumber(10), 2u);
    EXPECT_EQ(principalQuantumNumber(86), 6u);
    EXPECT_EQ(principalQuantumNumber(87), 7u);
}

namespace {

// The reference solution's plain algebra: y = M·x for a dense n × n row-major M.
std::vector<double> matrixVectorProduct(const std::vector<double>& matrix, const std::vector<double>& vector,
                                        std::uint32_t n)
{
    std::vector<double> result(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            result[i] += matrix[i * n + j] * vector[j];
    return result;
}

// χ (eV) of each atom's element, in order.
std::vector<double> qeqElectronegativities(const QEqSystem& system)
{
    std::vector<double> chi;
    for (const QEqAtom& atom : system.atoms)
        chi.push_back(qeqParameters(atom.atomicNumber).electronegativity);
    return chi;
}

// The textbook solver: LU without pivoting, the explicit inverse, then the products.
std::vector<double> referenceCharges(QEqSystem s)
{
    const std::uint32_t n = static_cast<std::uint32_t>(s.atoms.size());
    s.charges.assign(n, 0.0);
    bool hydrogen = false;
    for (const QEqAtom& a : s.atoms)
        hydrogen = hydrogen || a.atomicNumber == 1;
    const int passes = (s.hydrogenCorrection != 0 && hydrogen) ? 50 : 1;
    const std::vector<double> chi = qeqElectronegativities(s);
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<double> lu(n * n);
        for (std::uint32_t i = 0; i < n; ++i)
            for (std::uint32_t j = 0; j < n; ++j)
                lu[i * n + j] = std::max(0.0, s.qeqCoulomb(i, j));
        for (std::uint32_t k = 0; k < n; ++k)
            for (std::uint32_t i = k + 1; i < n; ++i) {
                lu[i * n + k] /= lu[k * n + k];
                for (std::uint32_t j = k + 1; j < n; ++j)
                    lu[i * n + j] -= lu[i * n + k] * lu[k * n + j];
            }
        std::vector<double> inverse(n * n);
        for (std::uint32_t col = 0; col < n; ++col) {
            std::vector<double> x(n, 0.0);
            x[col] = 1.0;
            for (std::uint32_t i = 0; i < n; ++i)
                for (std::uint32_t k = 0; k < i; ++k)
                    x[i] -= lu[i * n + k] * x[k];
            for (std::uint32_t i = n; i-- > 0;) {
                for (std::uint32_t k = i + 1; k < n; ++k)
                    x[i] -= lu[i * n + k] * x[k];
                x[i] /= lu[i * n + i];
            }
            for (std::uint32_t i = 0; i < n; ++i)
                inverse[i * n + col] = x[i];
        }
        const std::vector<double> c = matrixVectorProduct(inverse, chi, n);
        const std::vector<double> d = matrixVectorProduct(inverse, std::vector<double>(n, 1.0), n);
        double sc = 0.0;
        double sd = 0.0;
        for (std::uint32_t i = 0; i < n; ++i) {
            sc += c[i];
            sd += d[i];
        }
        const double mu = (s.totalCharge + sc) / sd;
        std::vector<double> shifted(n);
        for (std::uint32_t i = 0; i < n; ++i)
            shifted[i] = chi[i] - mu;
        const std::vector<double> q = matrixVectorProduct(inverse, shifted, n);
        for (std::uint32_t i = 0; i < n; ++i)
            s.charges[i] = -q[i];
    }
    return s.charges;
}

} // namespace

TEST(ChargeEquilibrationTest, SolverMatchesThePlainInverse)
{
    // Methanol and a water molecule; hydrogen interleaved with the heavy atoms, so that the
    // solver's reordering is exercised.
    QEqSystem s;
    s.atoms = {atom(6, 0.0),         atom(1, -0.36, 1.03),  atom(8, 1.43),         atom(1, 1.75, 0.9),
               atom(1, -0.36, -0.5, 0.9), atom(1, -0.36, -0.5, -0.9), atom(8, 4.0, 1.0), atom(1, 4.6, 1.7),
               atom(1, 4.5, 0.2)};
    s.totalCharge = 0.0;
    for (std::uint32_t correction : {1u, 0u}) {
        s.hydrogenCorrection = correction;
        const std::vector<double> expected = referenceCharges(s);
        const QEqSolution solution = solveQEqCharges(s);
        ASSERT_EQ(solution.status, QEqStatus::Ok);
        EXPECT_EQ(solution.passes, correction != 0 ? 50u : 1u);
        double sum = 0.0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(solution.charges[i], expected[i], 1e-11) << i;
            sum += solution.charges[i];
        }
        EXPECT_NEAR(sum, 0.0, 1e-12);
        EXPECT_LT(solution.charges[2], 0.0);   // oxygen negative, the hydroxyl hydrogen positive
        EXPECT_GT(solution.charges[3], 0.0);
    }
}

TEST(ChargeEquilibrationTest, SolverMatchesThePlainInverseOnAWaterCluster)
{
    // 24 water molecules: enough rows for the matrix to be filled in parallel parts, and 50
    // passes that each restore and refactor the hydrogen block.
    QEqSystem s;
    s.hydrogenCorrection = 1;
    s.totalCharge = 1.0;
    for (int i = 0; i < 24; ++i) {
        const double x = 3.1 * (i % 3), y = 3.1 * (i / 3 % 4), z = 3.1 * (i / 12);
        s.atoms.push_back(atom(8, x, y, z));
        s.atoms.push_back(atom(1, x + 0.9572, y, z));
        s.atoms.push_back(atom(1, x - 0.24, y + 0.9266, z));
    }
    const std::vector<double> expected = referenceCharges(s);
    const QEqSolution solution = solveQEqCharges(s);
    ASSERT_EQ(solution.status, QEqStatus::Ok);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(solution.charges[i], expected[i], 1e-10) << i;
}

TEST(ChargeEquilibrationTest, SolverEdgeCases)
{
    QEqSystem one;
    one.atoms = {atom(8, 0.0)};
    one.totalCharge = -2.0;
    EXPECT_EQ(solveQEqCharges(one).charges, (std::vector<double>{-2.0}));

    QEqSystem pair;
    pair.atoms = {atom(7, 0.0), atom(7, 1.1)};
    for (double q : {0.0, 1.0}) {
        pair.totalCharge = q;
        const QEqSolution solution = solveQEqCharges(pair);
        ASSERT_EQ(solution.status, QEqStatus::Ok);
        EXPECT_NEAR(solution.charges[0], q / 2, 1e-14);
        EXPECT_NEAR(solution.charges[1], q / 2, 1e-14);
    }

    // Atoms without parameters have no hardness: the first pivot is 0.
    QEqSystem dummies;
    dummies.atoms = {atom(0, 0.0), atom(0, 2.0)};
    const QEqSolution singular = solveQEqCharges(dummies);
    EXPECT_EQ(singular.status, QEqStatus::Singular);
    EXPECT_TRUE(singular.charges.empty());

    QEqSystem empty;
    EXPECT_EQ(solveQEqCharges(empty).status, QEqStatus::NoAtoms);
}
