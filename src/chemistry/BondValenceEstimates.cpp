/*
 * Estimates the bond-valence length R0 in two independent ways and turns a bond length into a
 * valence. The first way counts the electrons a cation keeps at its charge and corrects a base
 * value for its group and period; bondValence falls back on it when handed an R0 of 0. The second
 * combines two numbers per element and needs neither a charge nor a choice of cation. A result of
 * 0 stands for no estimate. The only shared state is constant tables, one of them built on first
 * use.
 */
#include "chemistry/BondValenceEstimates.h"

#include <algorithm>  // std::min
#include <array>      // tables
#include <cmath>      // std::exp, std::sqrt

#include "settings/atomic/ElementTable.h"  // period and group

namespace {

// Lowest and highest oxidation state with an estimate, Z = 1 to 118.
constexpr std::int8_t kOxidationRange[118][2] = {
    {-1, 1}, {0, 0}, {0, 1}, {0, 2}, {-5, 3}, {-4, 4}, {-3, 5}, {-2, 2}, {-1, 0}, {0, 0},
    {-1, 1}, {0, 2}, {-2, 3}, {-4, 4}, {-3, 5}, {-2, 6}, {-1, 7}, {0, 0}, {-1, 1}, {0, 2},
    {0, 3}, {-2, 4}, {-3, 5}, {-4, 6}, {-3, 7}, {-4, 7}, {-3, 5}, {-2, 4}, {-2, 4}, {-2, 2},
    {-5, 3}, {-4, 4}, {-3, 5}, {-2, 6}, {-1, 7}, {0, 2}, {-1, 1}, {0, 2}, {0, 3}, {-2, 4},
    {-3, 5}, {-4, 6}, {-1, 7}, {-4, 8}, {-3, 7}, {0, 5}, {-2, 3}, {-2, 2}, {-5, 3}, {-4, 4},
    {-3, 5}, {-2, 6}, {-1, 7}, {0, 8}, {-1, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 4},
    {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 4}, {0, 4}, {0, 3}, {0, 3}, {0, 3}, {0, 3},
    {0, 3}, {-2, 4}, {-3, 5}, {-4, 6}, {-3, 7}, {-4, 8}, {-3, 8}, {-3, 6}, {-3, 5}, {-2, 2},
    {-5, 3}, {-4, 4}, {-3, 5}, {-2, 6}, {-1, 7}, {0, 6}, {0, 1}, {0, 2}, {0, 3}, {-1, 4},
    {0, 5}, {-1, 6}, {0, 7}, {0, 8}, {0, 7}, {0, 6}, {0, 5}, {0, 5}, {0, 4}, {0, 3},
    {0, 3}, {0, 3}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 0}, {0, 0},
    {0, 0}, {0, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
};

// Base R0 (Å) by the cation's group (rows 1 to 18) and period (columns 1 to 7); 0 is none.
constexpr double kR0Base[18][7] = {
    {0.87, 1.466, 1.802, 2.126, 2.267, 2.438, 2.5},
    {0, 1.378, 1.693, 1.967, 2.117, 2.28, 2.4},
    {0, 0, 0, 1.849, 2.014, 2.17, 2.07},
    {0, 0, 0, 1.814, 1.928, 1.925, 0},
    {0, 0, 0, 1.804, 1.912, 1.922, 0},
    {0, 0, 0, 1.794, 1.907, 1.917, 0},
    {0, 0, 0, 1.79, 1.91, 1.91, 0},
    {0, 0, 0, 1.76, 1.91, 1.91, 0},
    {0, 0, 0, 1.685, 1.81, 1.86, 0},
    {0, 0, 0, 1.794, 1.9, 1.9, 0},
    {0, 0, 0, 1.895, 2.06, 2.06, 0},
    {0, 0, 0, 2.084, 2.284, 2.352, 0},
    {0, 1.371, 1.651, 1.718, 1.902, 2.06, 0},
    {0, 1.39, 1.624, 1.748, 1.925, 2.042, 0},
    {0, 1.432, 1.617, 1.76, 1.928, 2.02, 0},
    {0, 1.43, 1.624, 1.782, 1.926, 2.09, 0},
    {0, 1.43, 1.632, 1.822, 1.955, 2.09, 0},
    {0, 1.43, 1.63, 1.94, 1.95, 2.09, 0},
};

// Indexed by the d-electron count minus 1 and subtracted from R0, so a positive entry shortens it;
// the entry for five, -0.005, lengthens it slightly.
constexpr double kDElectronCorrection[10] = {0.02, 0.04, 0.06, 0.03, -0.005, 0.033, -0.007, 0.14, 0.22, 0.38};

// Shift of R0 (Å) for the anion. Elements not listed, oxygen among them, get 0 and leave the base
// value as it is.
double anionIncrement(unsigned anion)
{
    switch (anion & 127u) {
    case 7: return 0.09;
    case 15: return 0.3;
    case 16: return 0.49;
    case 34: return 0.6;
    case 52: return 0.8;
    case 9: return -0.11;
    case 17: return 0.38;
    case 35: return 0.54;
    case 53: return 0.801;
    default: return 0.0;
    }
}

// r / c of Brese and O'Keeffe (1991), Z = 1 to 118.
constexpr float kRC[118][2] = {
    {0.38f, 0.89f}, {0.46f, 3.63f}, {1.0f, 0.97f}, {0.81f, 1.47f}, {0.79f, 1.6f}, {0.78f, 2.0f},
    {0.72f, 2.61f}, {0.63f, 3.15f}, {0.58f, 3.98f}, {0.67f, 5.42f}, {1.36f, 1.01f}, {1.21f, 1.23f},
    {1.13f, 1.47f}, {1.12f, 1.58f}, {1.09f, 1.96f}, {1.03f, 2.35f}, {0.99f, 2.74f}, {0.96f, 3.37f},
    {1.73f, 0.91f}, {1.5f, 1.04f}, {1.34f, 1.2f}, {1.27f, 1.32f}, {1.21f, 1.45f}, {1.16f, 1.56f},
    {1.17f, 1.6f}, {1.16f, 1.64f}, {1.09f, 1.7f}, {1.04f, 1.75f}, {0.87f, 1.75f}, {1.07f, 1.66f},
    {1.14f, 1.82f}, {1.21f, 1.51f}, {1.21f, 2.23f}, {1.18f, 2.51f}, {1.13f, 2.58f}, {1.17f, 2.91f},
    {1.84f, 0.89f}, {1.66f, 0.99f}, {1.52f, 1.11f}, {1.43f, 1.22f}, {1.4f, 1.23f}, {1.37f, 1.3f},
    {1.28f, 1.53f}, {1.21f, 1.42f}, {1.18f, 1.54f}, {1.11f, 1.35f}, {1.12f, 1.42f}, {1.28f, 1.46f},
    {1.34f, 1.49f}, {1.37f, 1.72f}, {1.41f, 1.72f}, {1.4f, 2.72f}, {1.33f, 2.38f}, {1.31f, 2.47f},
    {2.05f, 0.86f}, {1.88f, 0.97f}, {1.71f, 1.08f}, {1.68f, 1.08f}, {1.66f, 1.07f}, {1.64f, 1.07f},
    {1.73f, 1.09f}, {1.61f, 1.07f}, {1.62f, 1.01f}, {1.58f, 1.11f}, {1.56f, 1.1f}, {1.54f, 1.1f},
    {1.53f, 1.1f}, {1.51f, 1.11f}, {1.5f, 1.11f}, {1.49f, 1.06f}, {1.47f, 1.14f}, {1.42f, 1.23f},
    {1.39f, 1.33f}, {1.38f, 1.4f}, {1.37f, 1.46f}, {1.37f, 1.46f}, {1.37f, 1.55f}, {1.36f, 1.43f},
    {1.35f, 1.47f}, {1.32f, 1.44f}, {1.62f, 1.44f}, {1.53f, 1.55f}, {1.54f, 1.67f}, {1.45f, 1.93f},
    {1.47f, 2.01f}, {1.42f, 2.21f}, {2.23f, 0.9f}, {2.01f, 1.0f}, {1.86f, 1.06f}, {1.7f, 1.11f},
    {1.69f, 1.12f}, {1.59f, 1.22f}, {1.7f, 1.12f}, {1.72f, 1.09f}, {1.66f, 1.12f}, {1.66f, 1.14f},
    {1.68f, 1.11f}, {1.68f, 1.11f}, {1.65f, 1.12f}, {1.67f, 1.11f}, {1.73f, 1.09f}, {1.76f, 1.07f},
    {1.61f, 1.16f}, {1.57f, 1.18f}, {1.49f, 1.23f}, {1.43f, 1.27f}, {1.41f, 1.29f}, {1.34f, 1.34f},
    {1.29f, 1.39f}, {1.28f, 1.4f}, {1.21f, 1.48f}, {1.22f, 1.47f}, {1.36f, 1.45f}, {1.43f, 1.5f},
    {1.62f, 1.42f}, {1.75f, 1.4f}, {1.65f, 1.57f}, {1.57f, 1.95f},
};

// Built once, on the first call; the language makes that initialization thread-safe. Rows 0 and
// 119 to 127 stay zero, which estimateBondValenceR0 reads as no parameters.
const std::array<ValenceRadiusParameter, 128>& parameterTable()
{
    static const std::array<ValenceRadiusParameter, 128> table = [] {
        std::array<ValenceRadiusParameter, 128> t{};
        for (unsigned z = 1; z <= 118; ++z) {
            const float r = kRC[z - 1][0];
            const float c = kRC[z - 1][1];
            t[z] = {r, c, std::sqrt(c), c * r};
        }
        return t;
    }();
    return table;
}

// Takes up to cap electrons from the rest x.
int take(int& x, int cap)
{
    // x must not be negative, or the minimum would be negative too; the core check in
    // predictBondValenceR0 ensures this.
    const int n = std::min(x, cap);
    x -= n;
    return n;
}

}  // namespace

const ValenceRadiusParameter& valenceRadiusParameters(std::uint8_t z)
{
    // The mask keeps the index inside the 128 rows for every byte value.
    return parameterTable()[z & 127u];
}

double predictBondValenceR0(std::uint8_t cation, std::int8_t q, std::uint8_t anion)
{
    if (cation < 1 || cation > 118)
        return 0.0;
    const std::int8_t* range = kOxidationRange[cation - 1];
    if (q < range[0] || q > range[1])
        return 0.0;
    const int period = elementRow(cation).period;
    const int group = elementRow(cation).group;
    static constexpr int kCore[8] = {0, 0, 2, 10, 18, 36, 54, 86};
    int x = static_cast<int>(cation) - q;
    // kCore holds the electrons of the closed shells below each period. The period is tested first
    // because it indexes that array; fewer electrons than the core means no estimate.
    if (period < 1 || period > 7 || x < kCore[period])
        return 0.0;
    x -= kCore[period];
    int f = 0, d = 0, p = 0;
    switch (period) {
    case 1: break;
    case 2:
    case 3:
        if (group <= 12)
            take(x, 2);
        p = take(x, 6);
        break;
    case 4:
    case 5:
        // In groups 1 and 2 the s shell fills first. Neutral calcium has 2 electrons left; counted
        // as d they would wrongly subtract 0.04.
        if (group <= 2) {
            take(x, 2);
            d = take(x, 10);
            p = take(x, 6);
        } else {
            // Elsewhere d fills before s, as transition metals lose their s electrons first: Fe 2+
            // keeps 6, all d.
            d = take(x, 10);
            // From group 13 on no s electrons are set aside, so an outer s pair lands in p. Sn 2+
            // has 12 left: 10 d and 2 counted as p, which adds 0.0175 * 3 below.
            if (group <= 12)
                take(x, 2);
            p = take(x, 6);
        }
        break;
    default:
        if (group <= 2) {
            take(x, 2);
            f = take(x, 14);
            d = take(x, 10);
            p = take(x, 6);
        } else {
            f = take(x, 14);
            d = take(x, 10);
            if (group <= 12)
                take(x, 2);
            p = take(x, 6);
        }
        break;
    }
    // Outside these two series a filled f shell must not count: Hf 4+ takes 14 f electrons here,
    // which would otherwise shorten R0 by 0.224 Å.
    const bool fBlock = (cation >= 58 && cation <= 71) || (cation >= 90 && cation <= 103);
    if (!fBlock)
        f = 0;
    int correctionIndex = 0;
    // Ag 1+ has ten d electrons but uses the ninth entry, 0.22 instead of 0.38.
    if (cation == 47 && q == 1) {
        f = 0;
        correctionIndex = 9;
    } else {
        // The d shell below the valence electrons is dropped for these groups; ten d electrons
        // would otherwise subtract 0.38.
        if (group >= 13) {
            f = 0;
            d = 0;
        }
        // Mn 4+ has three d electrons, yet takes the entry for one: 0.02 instead of 0.06.
        if (cation == 25 && q == 4) {
            correctionIndex = 1;
            p = 0;
        } else if (cation == 92 && q == 4) {
            // For U 4+ the non-zero p switches on the period term: 0.0175 * 5 is added and 0.016 *
            // 2 for the f electrons subtracted.
            f = 2;
            p = 6;
            correctionIndex = 0;
        } else {
            correctionIndex = d;
        }
    }
    const double correction =
        (correctionIndex >= 1 && correctionIndex <= 10) ? kDElectronCorrection[correctionIndex - 1] : 0.0;
    const double v = (group >= 1 && group <= 18) ? kR0Base[group - 1][period - 1] : 0.0;
    // Groups 3 to 12 feel only 0.8 of the anion's shift: sulfur adds 0.392 instead of 0.49.
    const double m = (group >= 3 && group <= 12) ? 0.8 : 1.0;
    double r0 = v;
    r0 += m * anionIncrement(anion);
    r0 += p != 0 ? 0.0175 * (period - 2) : 0.0;
    r0 -= correction;
    r0 -= 0.016 * f;
    return r0;
}

double bondValence(std::uint8_t cation, std::int8_t q, std::uint8_t anion, double d, double r0, double b)
{
    if (r0 == 0.0) {
        if (cation > 118)
            return 0.0;
        r0 = predictBondValenceR0(cation, q, anion);
    }
    // Catches a failed estimate as well as a zero or negative length.
    if (std::fabs(r0) < 1e-8 || d < 1e-8)
        return 0.0;
    // With 0.37, a bond of length R0 has valence 1, and one 0.37 Å longer about 0.37.
    const double bPrime = b > 0.0 ? b : 0.37;
    return std::exp((r0 - d) / bPrime);
}

double estimateBondValenceR0(std::uint8_t z1, std::uint8_t z2)
{
    const ValenceRadiusParameter& p1 = valenceRadiusParameters(z1);
    const ValenceRadiusParameter& p2 = valenceRadiusParameters(z2);
    // Also prevents a division of zero by zero when both rows are empty.
    if (p1.r == 0.0f || p2.r == 0.0f)
        return 0.0;
    // Smaller minus larger gives the same bits for either order of the elements; the sign vanishes
    // in the square.
    const float delta = std::min(p1.sqrtC, p2.sqrtC) - std::max(p1.sqrtC, p2.sqrtC);
    const double delta2 = static_cast<double>(delta) * static_cast<double>(delta);
    const float sum = p1.r + p2.r;
    const float product = p1.r * p2.r;
    return static_cast<double>(sum) - static_cast<double>(product) * delta2 / (static_cast<double>(p1.cr) + p2.cr);
}
