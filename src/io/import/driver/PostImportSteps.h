// The default steps that the import driver runs on every new structure before it is shared,
// each skipped when the reader's flags say the file supplied its result.
#pragma once

#include <cstdint>        // PostImportOutcome
#include <filesystem>     // the file's path (the structure is named after it)

#include "io/import/driver/FileImporter.h"     // ImportViewDefaults
#include "io/import/FormatReader.h"     // ImportFlags
#include "io/import/driver/OpenMemoryEstimate.h"  // OpenMemoryBudget

// The step that makes the unit-cell objects the view defaults ask for (reference axes, the cell
// box, its edge letters, lattice vectors) is UnitCellAxesCommand of the analysis layer above; the
// program registers it once at start-up. Without it that step creates nothing. Process-wide;
// safe to call while other threads import.
using UnitCellObjectsStep = void (*)(Structure& structure, const ImportViewDefaults& defaults);
void setUnitCellObjectsStep(UnitCellObjectsStep step);

// How the steps ended: every step run, or stopped because the structure does not fit in memory
// (the caller refuses it).
enum class PostImportOutcome : std::uint8_t {
    Done = 0,
    UnitCellTooLarge = 1,   // its unit cell would not fit
    OpenTooLarge = 2,       // its bonds, frame data, undo snapshot and view would not fit
};

// Runs the steps in their fixed order on a structure that no other thread can see yet, the
// remaining steps not run once it does not fit in memory. Its bonds and view are admitted into
// `budget` (OpenMemoryEstimate.h), where the caller's other structures stand.
[[nodiscard]] PostImportOutcome runPostImportSteps(Structure& structure, const ImportFlags& flags,
    const ImportViewDefaults& defaults, const std::filesystem::path& path, OpenMemoryBudget& budget);
