// The default steps that the import driver runs on every new structure before it is shared,
// each skipped when the reader's flags say the file supplied its result.
#pragma once

#include <filesystem>     // the file's path (the structure is named after it)

#include "io/import/driver/FileImporter.h"     // ImportViewDefaults
#include "io/import/FormatReader.h"     // ImportFlags

// The step that makes the unit-cell objects the view defaults ask for (reference axes, the cell
// box, its edge letters, lattice vectors) is UnitCellAxesCommand of the analysis layer above; the
// program registers it once at start-up. Without it that step creates nothing. Process-wide;
// safe to call while other threads import.
using UnitCellObjectsStep = void (*)(Structure& structure, const ImportViewDefaults& defaults);
void setUnitCellObjectsStep(UnitCellObjectsStep step);

// Runs the steps in their fixed order on a structure that no other thread can see yet. False, with
// the remaining steps not run, when the structure's unit cell does not fit in memory: the caller
// refuses that structure.
[[nodiscard]] bool runPostImportSteps(Structure& structure, const ImportFlags& flags, const ImportViewDefaults& defaults,
    const std::filesystem::path& path);
