#include "analysis/ReflectionSymmetry.h"

#include <algorithm>   // std::equal, std::count_if
#include <cmath>       // std::lround, std::round

namespace {

// A rotation element rounded to the nearest integer, halves away from zero (std::lround's rule).
std::int32_t roundedElement(double value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

// Larger is better: the most indices ≥ 0, then the most > 0, then h, k, l.
bool isBetterFamilyName(const MillerIndex& a, const MillerIndex& b)
{
    const auto nonNegative = [](const MillerIndex& h) { return std::count_if(h.begin(), h.end(), [](std::int32_t x) { return x >= 0; }); };
    const auto positive = [](const MillerIndex& h) { return std::count_if(h.begin(), h.end(), [](std::int32_t x) { return x > 0; }); };
    if (nonNegative(a) != nonNegative(b))
        return nonNegative(a) > nonNegative(b);
    if (positive(a) != positive(b))
        return positive(a) > positive(b);
    return a > b;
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
            same = rotations.end() - 1;
        }
        same->translations.push_back({op.t0, op.t1, op.t2});
    }
    const std::vector<std::array<double, 3>>& centring = rotations[0].translations;
    for (std::size_t r = 1; r < rotations.size(); ++r) {
        const bool onlyCentring = std::all_of(rotations[r].translations.begin(), rotations[r].translations.end(), [&](const auto& t) {
            return std::any_of(centring.begin(), centring.end(), [&](const auto& c) { return isLatticeTranslation(t, c); });
        });
        if (!onlyCentring)
            screwsAndGlides.push_back(r);
    }
}

bool ReflectionSymmetry::isSystematicallyAbsent(const MillerIndex& h) const
{
    const auto cancels = [&](const Rotation& rotation) {
        return std::any_of(rotation.translations.begin(), rotation.translations.end(), [&](const std::array<double, 3>& t) {
            const double phase = h[0] * t[0] + h[1] * t[1] + h[2] * t[2];
            return std::abs(phase - std::round(phase)) > 1e-6;
        });
    };
    // The centring first (h·R = h for the identity); once h passes it, an operation whose
    // translation is a centring vector gives an integer h·t as well and can be passed over.
    if (cancels(rotations[0]))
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
    for (std::size_t r = 0; r < rotations.size(); ++r) {
        const MillerIndex g = image(h, r);
        for (const MillerIndex& candidate : {g, negated(g)})
            if (isBetterFamilyName(candidate, best))
                best = candidate;
    }
    return best;
}
