// Atom kinds and atom styles of the structure model.
#pragma once

#include <cstdint>

// Passed as a 32-bit integer; every value other than 1 and 2 makes a scene atom.
enum class AtomKind : std::int32_t {
    SceneAtom = 0,            // drawn, selectable, bonded
    AsymmetricUnitAtom = 1,   // an independent site of a crystal structure; never drawn
    UnitCellAtom = 2,         // a symmetry image of a site inside the unit cell; never drawn
};

enum class AtomStyle : std::int32_t {
    Sphere = 0,
    Ellipsoid = 1,
    EllipsoidWithLines = 2,
    SpaceFilling = 3,
    Covalent = 4,
    Normalized = 5,
    Hidden = 6,   // radius 0, no label
};

enum class Hybridization : std::uint8_t {
    Unspecified = 0,
    S = 1,
    Sp = 2,
    Sp2 = 3,
    Sp3 = 5,
    Dsp2 = 6,
    Dsp3 = 7,
    D2sp3 = 8,
    D3sp3 = 9,
    Other = 10,
};
