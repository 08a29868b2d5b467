// Schoenflies point groups of coordination environments: the index the point-group search
// answers, its names, and the decision tree that reads a finished search's operations
// (PointGroupFinder.h) and turns them into an index.
#pragma once

#include <cstdint>      // std::uint8_t
#include <string_view>  // std::string_view

class PointGroupFinder;

// Index 0 … 84. The families are laid out so that most members follow from the principal order n
// by a fixed offset from the family's first member: Cn = n, Dn = n + 11, Cnv = n + 22,
// Cnh = n + 34, S2n = n + 46, Dnh = n + 51, Dnd = n + 62 (n = 2 … 12; S2n for n ≤ 6 only).
enum class PointGroup : std::uint8_t {
    Undetermined = 0,  // no group determined; named like C1
    C1 = 1,
    C2 = 2,    // … C12 = 12
    D2 = 13,   // … D12 = 23
    C2v = 24,  // … C12v = 34
    Cs = 35,
    C2h = 36,  // … C12h = 46
    Ci = 47,
    S4 = 48,   // S4, S6, S8, S10, S12 = 52
    D2h = 53,  // … D12h = 63
    D2d = 64,  // … D12d = 74
    T = 75,
    Td = 76,
    Th = 77,
    O = 78,
    Oh = 79,
    I = 80,
    Ih = 81,
    CInfinityV = 82,
    DInfinityH = 83,
    SO3 = 84,  // named, never produced by the classification
};

inline constexpr std::uint8_t kPointGroupCount = 85;  // indices 0 … 84

// "C1", "C2v", "D∞h" (UTF-8), …; a view of constant text. Any index outside 1 … 84 gives "C1".
std::string_view pointGroupName(PointGroup group);

// The group of a finished search: fills the finder's principal order (largest proper-rotation
// order, 1 without one), mirror count and improper count from its operation list and applies the
// Schoenflies decision tree with its inversion flag; `linear` is the search's linear verdict.
// Relies on the search storing every rotation power separately (a C2 that is the square of a C4
// counts as a two-fold axis) and the inversion as a flag, never as an improper rotation.
PointGroup classifyPointGroup(PointGroupFinder& finder, bool linear);
