/*
 * Groups a setting's symmetry operations by rotation part and answers questions about reflections
 * from those groups. The constructor collects the translations of each distinct rotation, then
 * uses the identity's translations to pick out the rotations that can add absences of their own.
 * The absence test reads those translations, while the equivalence test and the two choices of
 * representative need only the rotations, walking h·R and its negative. Nothing changes after
 * construction.
 */
#include "analysis/ReflectionSymmetry.h"

#include <algorithm>   // std::equal, std::find_if, std::all_of, std::any_of
#include <cmath>       // std::lround, std::round

namespace {

// A rotation element rounded to the nearest integer, halves away from zero (std::lround's rule).
std::int32_t roundedElement(double value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

// How a triple ranks as a family's name: the number of indices ≥ 0 times 4 plus the number > 0;
// ties go to the greater h, k, l.
std::int32_t signRank(const MillerIndex& h)
{
    // At most three indices are positive, so the weight 4 lets one more index ≥ 0 outweigh them:
    // (1, 1, 0) ranks 14, (2, −1, 0) ranks 9.
    std::int32_t rank = 0;
    for (const std::int32_t x : h)
        rank += (x >= 0 ? 4 : 0) + (x > 0 ? 1 : 0);
    return rank;
}

// t − c an integer vector (within 1e-6).
bool isLatticeTranslation(const std::array<double, 3>& t, const std::array<double, 3>& c)
{
    for (int x = 0; x < 3; ++x) {
        const double d = t[static_cast<std::size_t>(x)] - c[static_cast<std::size_t>(x)];
        if (std::abs(d - std::round(d)) > 1e-6)
            return false;
    }
    return true;
}

MillerIndex negated(const MillerIndex& h)
{
    return {-h[0], -h[1], -h[2]};
}

} // namespace

ReflectionSymmetry::ReflectionSymmetry(SpaceGroupCode code)
{
    // Seeded before the loop so that rotations[0] is the identity whatever order the operations
    // come in; the centring tests rely on that slot.
    Rotation identity;
    identity.m[0] = identity.m[4] = identity.m[8] = 1;
    rotations.push_back(identity);
    for (const SymmetryOperation& op : spaceGroupOperations(code)) {
        Rotation r;
        const double elements[9] = {op.r00, op.r01, op.r02, op.r10, op.r11, op.r12, op.r20, op.r21, op.r22};
        for (int i = 0; i < 9; ++i)
            r.m[i] = roundedElement(elements[i]);
        auto same = std::find_if(rotations.begin(), rotations.end(),
                                 [&](const Rotation& known) { return std::equal(known.m, known.m + 9, r.m); });
        if (same == rotations.end()) {
            rotations.push_back(r);
            // push_back may have moved the elements, so the iterator is taken again before the
            // translation is stored.
            same = rotations.end() - 1;
        }
        same->translations.push_back({op.t0, op.t1, op.t2});
    }
    // Read only after the grouping is complete: the centring list must be whole, and further
    // growth of rotations could leave this reference dangling.
    const std::vector<std::array<double, 3>>& centring = rotations[0].translations;
    for (std::size_t r = 1; r < rotations.size(); ++r) {
        const bool onlyCentring = std::all_of(rotations[r].translations.begin(), rotations[r].translations.end(), [&](const auto& t) {
            return std::any_of(centring.begin(), centring.end(), [&](const auto& c) { return isLatticeTranslation(t, c); });
        });
        if (!onlyCentring)
            screwsAndGlides.push_back(r);
    }
    centred = std::any_of(centring.begin(), centring.end(), [](const auto& c) { return !isLatticeTranslation(c, {0, 0, 0}); });
}

bool ReflectionSymmetry::isSystematicallyAbsent(const MillerIndex& h) const
{
    const auto cancels = [&](const Rotation& rotation) {
        return std::any_of(rotation.translations.begin(), rotation.translations.end(), [&](const std::array<double, 3>& t) {
            // With t = (0, 0, 1/2), (0, 0, 1) gives 0.5 and cancels, while (0, 0, 2) gives 1 and
            // does not.
            const double phase = h[0] * t[0] + h[1] * t[1] + h[2] * t[2];
            return std::abs(phase - std::round(phase)) > 1e-6;
        });
    };
    // The centring first (h·R = h for the identity); once h passes it, an operation whose
    // translation is a centring vector gives an integer h·t as well and can be passed over.
    if (centred && cancels(rotations[0]))
        return true;
    for (const std::size_t r : screwsAndGlides)
        if (image(h, r) == h && cancels(rotations[r]))
            return true;
    return false;
}

MillerIndex ReflectionSymmetry::canonicalRepresentative(const MillerIndex& h) const
{
    const auto greater = [](const MillerIndex& a, const MillerIndex& b) {
        return a[0] != b[0] ? a[0] > b[0] : a[1] != b[1] ? a[1] > b[1] : a[2] > b[2];
    };
    MillerIndex best = h;
    for (std::size_t r = 0; r < rotations.size(); ++r) {
        const MillerIndex g = image(h, r);
        if (greater(g, best))
            best = g;
        const MillerIndex minusG = negated(g);
        if (greater(minusG, best))
            best = minusG;
    }
    return best;
}

bool ReflectionSymmetry::areEquivalent(const MillerIndex& a, const MillerIndex& b) const
{
    // −(a·R) = b is the same as a·R = −b, so negating b once covers the Friedel mates.
    const MillerIndex minusB = negated(b);
    for (std::size_t r = 0; r < rotations.size(); ++r) {
        const MillerIndex g = image(a, r);
        if (g == b || g == minusB)
            return true;
    }
    return false;
}

MillerIndex ReflectionSymmetry::familyRepresentative(const MillerIndex& h) const
{
    MillerIndex best = h;
    std::int32_t bestRank = signRank(h);
    const auto consider = [&](const MillerIndex& candidate) {
        const std::int32_t rank = signRank(candidate);
        // Rank comes before size, so this can differ from canonicalRepresentative: in an orbit
        // holding both (2, −1, 0) and (1, 1, 0), that one prefers the former, this one the latter.
        if (rank > bestRank || (rank == bestRank && candidate > best)) {
            best = candidate;
            bestRank = rank;
        }
    };
    for (std::size_t r = 0; r < rotations.size(); ++r) {
        const MillerIndex g = image(h, r);
        consider(g);
        consider(negated(g));
    }
    return best;
}
