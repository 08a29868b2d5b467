// Which Wyckoff position a site lies on, in metric terms: on a position when it lies within a
// distance in ångström of one of the position's coordinate triplets, modulo lattice translations,
// and where on that position it lies, with the position's free parameters as the site gives them.
#pragma once

#include <cstdint>  // pivot rows
#include <span>     // the setting's entries
#include <vector>   // prepared triplets

#include "kernel/crystal/LinearAlgebra.h"  // Vec3d, Mat3d
#include "kernel/crystal/WyckoffTable.h"   // WyckoffPositionEntry

// Two images of a site closer than this are one place, and a site this close to a special
// position lies on it (Å).
inline constexpr double kSiteToleranceAngstrom = 0.01;

// Whether two fractional positions lie within `tolerance` Å of each other, modulo lattice
// translations (`orthogonalisation`: the cell's fractional-to-Cartesian matrix).
[[nodiscard]] bool sitesCoincide(const Mat3d& orthogonalisation, const Vec3d& a, const Vec3d& b,
                                 double tolerance = kSiteToleranceAngstrom);

// The result of a lookup: the entry (null when no entry holds, as for a setting without data),
// the site moved onto that triplet and the distance it lies from it.
struct WyckoffMatch {
    const WyckoffPositionEntry* entry = nullptr;
    Vec3d onPosition;        // fractional; only the coordinates the position fixes differ from the site's
    double distance = 0.0;   // Å from the site to the nearest point of the triplet
};

// Prepared once per cell and setting; lookups are read-only and may run on several threads.
// A lookup costs one small quadratic form per special-position triplet of the setting.
class WyckoffMatcher {
public:
    WyckoffMatcher() = default;
    // `entries` as SpaceGroupData holds them (lowest multiplicity first); they must outlive the
    // matcher. `orthogonalisation` is the cell's fractional-to-Cartesian matrix (Å).
    WyckoffMatcher(std::span<const WyckoffPositionEntry> entries, const Mat3d& orthogonalisation);

    [[nodiscard]] bool empty() const { return triplets_.empty() && general_ == nullptr; }
    // Multiplicity of the general position (the setting's operation count), 0 without entries.
    [[nodiscard]] unsigned generalMultiplicity() const { return general_ != nullptr ? general_->multiplicity : 0u; }

    // The position of smallest multiplicity one of whose triplets lies within `tolerance` Å of
    // the fractional site p (of two at that multiplicity, the nearer). The general position
    // holds for every site; without entries the result has no entry and onPosition = p.
    [[nodiscard]] WyckoffMatch match(const Vec3d& p, double tolerance = kSiteToleranceAngstrom) const;

private:
    struct Triplet {
        const WyckoffPositionEntry* entry = nullptr;
        Mat3d residualMetric;          // AᵀQA, Q the projector off the triplet's directions
        Mat3d pivotInverse;            // parameters from the pivot rows: u = S·(p − t) on those rows
        std::uint8_t pivotRows[3] = {};
        std::uint8_t parameterColumns[3] = {};
        std::uint8_t rank = 0;
    };
    [[nodiscard]] double squaredDistance(const Triplet& triplet, const Vec3d& p, Vec3d& onPosition) const;

    std::vector<Triplet> triplets_;   // special-position triplets, lowest multiplicity first
    const WyckoffPositionEntry* general_ = nullptr;
};
