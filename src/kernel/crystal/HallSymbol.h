// Operation lists of a space-group setting generated from its Hall symbol (International
// Tables, Volume B), with an optional change-of-basis suffix in parentheses. The built-in table
// is generated with this code once (tools/crystal/generate_crystal_tables.cpp); the program
// itself reads the constant table and never calls it at run time.
#pragma once

#include <string_view>  // symbols
#include <vector>       // lists

#include "kernel/crystal/SymmetryOperation.h"  // SymmetryOperation

struct HallSettingOperations {
    std::vector<SymmetryOperation> operations;         // primitive ones, then per lattice translation
    std::vector<SymmetryOperation> inverseOperations;  // exact inverses, translations not reduced
    std::vector<SymmetryOperation> primitiveOperations;
};

// False for a symbol that cannot be read (unknown lattice, matrix or axis symbol, a suffix that
// is neither three integers nor an invertible coordinate triplet, or a basis change that does
// not map the group onto integer rotations).
bool generateHallSetting(std::string_view hallSymbol, HallSettingOperations& out);

// An affine coordinate triplet such as "x+1/2*z,y,1/2*z" or "1/4,x,-x+1/2": rows of M (row by
// row, like SymmetryOperation) and t, each coefficient an integer or a fraction n/m, optionally
// followed by "*" and the letter. False for anything else.
bool parseAffineTriplet(std::string_view text, double rows[9], double translation[3]);
