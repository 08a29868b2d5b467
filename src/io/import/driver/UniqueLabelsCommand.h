// Names every displayed atom after its element and one running number over all elements
// ("O1", "Si2", "O3"), so that no two displayed atoms share a name.
#pragma once

#include "scene/StructureCommand.h"    // StructureCommand

class UniqueLabelsCommand final : public StructureCommand
{
public:
    // Always true. Walks the scene-atom list in its current order (no re-sort); asymmetric-unit
    // and unit-cell atoms keep their names. Takes the structure lock once per name.
    bool execute(Structure& structure) override;
};
