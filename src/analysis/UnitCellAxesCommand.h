// Decorates a newly opened or imported structure as the view defaults ask: reference axes, the
// show-hydrogen switch and, for a periodic structure, the unit-cell box, the letters "a", "b", "c"
// at the middle of the cell edges and vectors along the three lattice vectors.
#pragma once

#include "scene/StructureCommand.h"     // StructureCommand
#include "io/import/driver/FileImporter.h"     // ImportViewDefaults

class UnitCellAxesCommand final : public StructureCommand {
public:
    UnitCellAxesCommand() = default;
    explicit UnitCellAxesCommand(const ImportViewDefaults& defaults) : defaults(defaults) {}

    // Always true. Every run creates new objects, so callers run it once per structure, before
    // other code edits it. The caller holds no structure lock.
    bool execute(Structure& structure) override;

    ImportViewDefaults defaults;
};
