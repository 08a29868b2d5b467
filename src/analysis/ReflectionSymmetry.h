// What a space-group setting says about Miller indices: the integer rotations acting on them, the
// systematic absences that follow from the operations, and orbits of equivalent reflections with
// their Friedel mates.
#pragma once

#include <array>     // MillerIndex
#include <cstddef>   // std::size_t
#include <cstdint>   // index components
#include <vector>    // rotations

#include "kernel/crystal/SpaceGroupTable.h"   // SpaceGroupCode

// (h, k, l). 32-bit, so that no cell or wavelength can make an index or an index product wrap.
using MillerIndex = std::array<std::int32_t, 3>;

// The largest |h|, |k| or |l| a reflection list is built with. Far beyond any useful pattern (a
// 1000 Å cell at 0.3 Å reaches 6667), it keeps every h·R and every product of two indices exact
// in 64-bit and every h·t exact to far below the 1e-6 an integer test allows.
inline constexpr std::int32_t kMaxMillerIndex = 1 << 20;

// Built once per setting and then read only, so one instance may serve many threads.
class ReflectionSymmetry {
public:
    // The setting's operations (centring included) with their rotation parts rounded to integers,
    // halves away from zero; a code missing from the table gives the identity alone.
    explicit ReflectionSymmetry(SpaceGroupCode code);

    // h·R with h a row vector: h′_j = Σ_i h_i R_ij, for rotation r (0 ≤ r < rotationCount()).
    MillerIndex image(const MillerIndex& h, std::size_t r) const
    {
        const std::int32_t* m = rotations[r].m;
        return {h[0] * m[0] + h[1] * m[3] + h[2] * m[6], h[0] * m[1] + h[1] * m[4] + h[2] * m[7],
                h[0] * m[2] + h[1] * m[5] + h[2] * m[8]};
    }
    std::size_t rotationCount() const { return rotations.size(); }

    // True when some operation (R, t) has h·R = h and h·t not an integer: the waves scattered by
    // the two copies of every atom it relates then cancel. The same for every member of an orbit.
    bool isSystematicallyAbsent(const MillerIndex& h) const;

    // The lexicographically greatest triple among h·R and −h·R over all rotations: one value per
    // orbit of equivalent reflections, Friedel mates included.
    MillerIndex canonicalRepresentative(const MillerIndex& h) const;

    // True when some rotation maps a onto b or onto −b.
    bool areEquivalent(const MillerIndex& a, const MillerIndex& b) const;

    // The member of h's orbit (h, every h·R and every −h·R) a pattern names its family by: the
    // one with the most indices ≥ 0, then the most indices > 0, then the greatest h, k and l.
    MillerIndex familyRepresentative(const MillerIndex& h) const;

private:
    struct Rotation {
        std::int32_t m[9] = {};                // row-major, as SymmetryOperation
        std::vector<std::array<double, 3>> translations;   // of every operation with this R
    };
    std::vector<Rotation> rotations;           // distinct; the identity first
    // The rotations other than the identity with a translation that is no centring vector: only
    // they (a screw axis, a glide plane) can add an absence to the centring's.
    std::vector<std::size_t> screwsAndGlides;
    bool centred = false;   // the identity comes with a translation: a centred lattice
};
