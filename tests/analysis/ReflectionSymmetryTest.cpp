// Absences from the operations, orbits with their Friedel mates, canonical and family
// representatives, on settings whose answers International Tables states.
#include "analysis/ReflectionSymmetry.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::set<MillerIndex> orbitOf(const ReflectionSymmetry& symmetry, const MillerIndex& h)
{
    std::set<MillerIndex> orbit;
    for (std::size_t r = 0; r < symmetry.rotationCount(); ++r) {
        const MillerIndex g = symmetry.image(h, r);
        orbit.insert(g);
        orbit.insert({-g[0], -g[1], -g[2]});
    }
    return orbit;
}

TEST(ReflectionSymmetry, DistinctRotationsOfASetting)
{
    EXPECT_EQ(ReflectionSymmetry(0).rotationCount(), 1u);       // no space group: the identity
    EXPECT_EQ(ReflectionSymmetry(23100).rotationCount(), 1u);   // a code missing from the table
    EXPECT_EQ(ReflectionSymmetry(100).rotationCount(), 1u);     // P 1
    EXPECT_EQ(ReflectionSymmetry(22100).rotationCount(), 48u);  // P m -3 m
    EXPECT_EQ(ReflectionSymmetry(22500).rotationCount(), 48u);  // F m -3 m: centring adds no rotation
    EXPECT_EQ(ReflectionSymmetry(19400).rotationCount(), 24u);  // P 63/m m c
}

TEST(ReflectionSymmetry, AbsencesFollowFromTheOperations)
{
    struct Case {
        SpaceGroupCode code;
        MillerIndex hkl;
        bool absent;
    };
    const Case cases[] = {
        {100, {1, 0, 0}, false},   // P 1
        {400, {0, 1, 0}, true},    // P 1 21 1: screw along b, 0k0 k odd
        {400, {0, 2, 0}, false},
        {400, {1, 1, 0}, false},
        {22500, {1, 0, 0}, true},  // F m -3 m: h, k, l of mixed parity
        {22500, {1, 1, 1}, false},
        {22500, {2, 0, 0}, false},
        {22700, {2, 0, 0}, true},  // F d -3 m: h00 needs h = 4n
        {22700, {4, 0, 0}, false},
        {22700, {2, 2, 2}, false}, // absent for carbon on 8a only, not by symmetry
        {10300, {1, 1, 1}, true},  // P 4 c c: hhl l odd
        {10300, {1, -1, 1}, true}, // and its image under the fourfold axis
        {10300, {1, 2, 1}, false},
        {14601, {3, 1, 2}, false}, // R 3 in rhombohedral axes: a primitive lattice
        {14600, {1, 0, 0}, true},  // R 3 in hexagonal axes: −h + k + l = 3n
        {14600, {1, 0, 1}, false},
        {16100, {1, 0, 1}, true},  // R 3 c hexagonal: the c glide in h −h 0 l and its equivalents
        {16100, {1, 0, 4}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReflectionSymmetry(c.code).isSystematicallyAbsent(c.hkl), c.absent)
            << c.code << " (" << c.hkl[0] << " " << c.hkl[1] << " " << c.hkl[2] << ")";
}

TEST(ReflectionSymmetry, OrbitsCarryTheirFriedelMates)
{
    const ReflectionSymmetry p1(100);
    EXPECT_EQ(orbitOf(p1, {1, 2, 3}).size(), 2u);
    EXPECT_TRUE(p1.areEquivalent({1, 2, 3}, {-1, -2, -3}));
    EXPECT_FALSE(p1.areEquivalent({1, 2, 3}, {3, 2, 1}));

    const ReflectionSymmetry cubic(22100);
    EXPECT_EQ(orbitOf(cubic, {1, 0, 0}).size(), 6u);
    EXPECT_EQ(orbitOf(cubic, {1, 1, 0}).size(), 12u);
    EXPECT_EQ(orbitOf(cubic, {1, 1, 1}).size(), 8u);
    EXPECT_EQ(orbitOf(cubic, {2, 1, 0}).size(), 24u);
    EXPECT_EQ(orbitOf(cubic, {3, 2, 1}).size(), 48u);
    // Same d, different orbits.
    EXPECT_FALSE(cubic.areEquivalent({3, 0, 0}, {2, 2, 1}));
    EXPECT_TRUE(cubic.areEquivalent({0, -3, 0}, {3, 0, 0}));

    // A polar group: h and −h are not related by a rotation, yet they are one family.
    const ReflectionSymmetry wurtzite(18600);   // P 63 m c
    EXPECT_TRUE(wurtzite.areEquivalent({1, 0, 1}, {-1, 0, -1}));
}

TEST(ReflectionSymmetry, RepresentativesAreTheSameForTheWholeOrbit)
{
    for (const SpaceGroupCode code : {SpaceGroupCode{100}, SpaceGroupCode{1400}, SpaceGroupCode{16600},
                                      SpaceGroupCode{16601}, SpaceGroupCode{22100}}) {
        const ReflectionSymmetry symmetry(code);
        for (const MillerIndex& h : {MillerIndex{1, 0, 0}, MillerIndex{2, -1, 3}, MillerIndex{-1, -1, 2}}) {
            const MillerIndex canonical = symmetry.canonicalRepresentative(h);
            const MillerIndex family = symmetry.familyRepresentative(h);
            for (const MillerIndex& g : orbitOf(symmetry, h)) {
                EXPECT_EQ(symmetry.canonicalRepresentative(g), canonical) << code;
                EXPECT_EQ(symmetry.familyRepresentative(g), family) << code;
                EXPECT_LE(g, canonical);
            }
        }
    }
    const ReflectionSymmetry cubic(22100);
    EXPECT_EQ(cubic.familyRepresentative({0, 0, -1}), (MillerIndex{1, 0, 0}));
    EXPECT_EQ(cubic.familyRepresentative({-1, -2, 0}), (MillerIndex{2, 1, 0}));
    EXPECT_EQ(cubic.canonicalRepresentative({-1, 1, 1}), (MillerIndex{1, 1, 1}));
    // In P 1 only ±h: the one with more non-negative indices names the family.
    const ReflectionSymmetry p1(100);
    EXPECT_EQ(p1.familyRepresentative({-1, -2, 3}), (MillerIndex{1, 2, -3}));
    EXPECT_EQ(p1.familyRepresentative({1, -2, 0}), (MillerIndex{1, -2, 0}));
    EXPECT_EQ(p1.familyRepresentative({-1, 2, 0}), (MillerIndex{1, -2, 0}));
}

} // namespace
