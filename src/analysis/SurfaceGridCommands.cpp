#include "analysis/SurfaceGridCommands.h"

// FIXME-ANALYSIS: the density and surface grids are not computed yet; until they are, both
// commands produce no surface, which their callers report as an empty surface.

bool computePromoleculeDensity(const ElectronDensityCommand&, Structure&)
{
    return false;
}

bool computeSurfaceGrid(const SurfaceCommand&, Structure&)
{
    return false;
}
