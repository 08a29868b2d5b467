// Routines of UnitCellContext.h that need the whole cell record.
#include "scene/contexts/UnitCellContext.h"

#include <cmath>  // fabs

#include "scene/atoms/AtomComponents.h" // AtomDisplacementComponent

Vec3f applyCellMatrixF(const Scene::UnitCellContext& context, const Vec3f& p) {
    const Mat3f& f = context.cellMatrices.fractionalisationF;
    return {f.at(0, 0) * p.x + f.at(0, 1) * p.y + f.at(0, 2) * p.z, f.at(1, 1) * p.y + f.at(1, 2) * p.z,
            f.at(2, 2) * p.z};
}

bool isDisplacementIsotropic(const Scene::AtomDisplacementComponent& d) {
    // A tensor whose eigenvectors are the crystal axes has a unit diagonal there.
    const double* axes = d.crystalAxes;
    return std::fabs(d.uij[0] - d.uij[1]) < 1e-8 && std::fabs(d.uij[1] - d.uij[2]) < 1e-8 &&
           std::fabs(axes[0] - 1.0) < 1e-8 && std::fabs(axes[4] - 1.0) < 1e-8 && std::fabs(axes[8] - 1.0) < 1e-8;
}
