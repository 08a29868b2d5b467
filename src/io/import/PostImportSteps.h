// The default steps that the import driver runs on every new structure before it is shared,
// each skipped when the reader's flags say the file supplied its result.
#pragma once

#include <cstdint>        // operation indices
#include <filesystem>     // the file's path (the structure is named after it)
#include <vector>         // images

#include "crystal/LinearAlgebra.h"      // Vec3d
#include "crystal/SymmetryOperation.h"  // SymmetryOperation
#include "io/import/FileImporter.h"     // ImportViewDefaults
#include "io/import/FormatReader.h"     // ImportFlags

// Runs the steps in their fixed order on a structure that no other thread can see yet.
void runPostImportSteps(Structure& structure, const ImportFlags& flags, const ImportViewDefaults& defaults,
    const std::filesystem::path& path);

// The images of one site that the unit cell holds: operation 0 keeps the position as stored;
// the other images are wrapped, components below 1e-4 set to 0, and an image is dropped when it
// coincides (squared distance below 1e-6) with the untransformed copy or a later image, or lies
// within 1e-4 of a cell face at 1.
struct SiteImage
{
    uint8_t operation = 0;
    Vec3d position;
};
std::vector<SiteImage> unitCellImages(const std::vector<SymmetryOperation>& operations, const Vec3d& site);

// Least form of the expansion until the periodic structure operations land: one unit-cell atom
// (a clone of its site) per image, atom ids 1, 2, ... by site and operation.
bool expandAsymmetricUnitLeast(Structure& structure);
