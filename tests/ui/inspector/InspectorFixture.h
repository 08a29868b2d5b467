// What the Inspector and Navigator tests build their structures with: a cubic cell in a given
// setting, and the lists rebuilt after the test made its objects.
#pragma once

#include <mutex>

#include "kernel/crystal/CellParameters.h"
#include "kernel/crystal/SpaceGroupData.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/contexts/UnitCellContext.h"

namespace inspector_test {

inline void setCubicCell(Structure& s, SpaceGroupCode code, double a)
{
    std::unique_lock hold(s.lock);
    Scene::UnitCellContext& cell = *getUnitCellContext(s);
    setSpaceGroup(cell.spaceGroupData, code);
    cell.cellParameters.a = cell.cellParameters.b = cell.cellParameters.c = a;
    cell.cellParameters.alpha = cell.cellParameters.beta = cell.cellParameters.gamma = 3.14159265358979323846 / 2.0;
    computeCellMatrices(cell.cellParameters, cell.cellMatrices);
}

inline void resort(Structure& s)
{
    s.entityLists.raiseResortLevel(ResortLevel::ResortPools);
    s.entityLists.sortPools();
}

} // namespace inspector_test
