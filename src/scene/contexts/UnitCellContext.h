// The cell record of a structure (a registry context value): its space-group setting, cell
// parameters with text, and the derived blocks. Nothing here locks: the caller holds the
// structure lock or works on a record that is not yet shared.
#pragma once

#include <string>  // cellParametersText

#include "kernel/crystal/CellParameters.h"  // CellParameters and derived blocks
#include "kernel/crystal/LinearAlgebra.h"   // Vec3f
#include "kernel/crystal/SpaceGroupData.h"  // SpaceGroupData

namespace Scene {

struct AtomDisplacementComponent;  // scene/atoms/AtomComponents.h

// Moving moves the space-group lists and the text and copies the rest.
struct UnitCellContext {
    SpaceGroupData spaceGroupData;
    CellParameters cellParameters;
    std::string cellParametersText;  // rebuilt by the structure model's cellParametersText
    CellMatrices cellMatrices;
    CellVolume cellVolume;
    ReciprocalCell reciprocalCell;
    MetricCofactors metricCofactors;
};

}  // namespace Scene

// Cartesian → fractional in single precision through the upper triangle of the float A⁻¹.
Vec3f applyCellMatrixF(const Scene::UnitCellContext& context, const Vec3f& cartesian);

// True when U11 = U22 = U33 (within 1e-8) and the principal-axes matrix in crystal axes has a
// unit diagonal (within 1e-8); the off-diagonal Uij are not looked at.
bool isDisplacementIsotropic(const Scene::AtomDisplacementComponent& displacement);
