// The grid commands of the analysis windows: the promolecule electron density over the cell and
// the van-der-Waals, void and contact surface grids, each added to the structure as a surface.
#pragma once

#include <cstdint>   // settings

class Structure;

// filterMode: 0 all atoms, 1 the selected atoms, 2 all but the selected atoms.
struct ElectronDensityCommand {
    std::uint32_t filterMode = 0;
    float gridResolution = 0.0f;        // Å
    float cutoffRadius = 0.0f;          // Å
    float originShift[3] = {0, 0, 0};   // fractional
};

// surfaceKind: 0 van-der-Waals surface, 1 void space, 2 contact surface.
struct SurfaceCommand {
    std::int32_t surfaceKind = 0;
    float gridResolution = 0.0f;        // Å
    float probeRadius = 0.0f;           // Å
    float originShift[3] = {0, 0, 0};   // fractional
    std::uint32_t filterMode = 0;
};

// Each adds one surface entity with its grid; false when no surface was produced. The caller holds
// no structure lock.
bool computePromoleculeDensity(const ElectronDensityCommand& command, Structure& structure);
bool computeSurfaceGrid(const SurfaceCommand& command, Structure& structure);
