// The analysis routines that some commands of the actions run. The analysis layer sits above the
// actions, so it hands them over (analysis/ActionRoutines.h) when the Application wires its
// subsystems; a routine not handed over is null, and the command that needs it does nothing.
#pragma once

#include <cstdint>  // the centroid variant
#include <vector>   // entity lists

#include "kernel/crystal/LinearAlgebra.h"  // Vec3d, Vec3f
#include "ecs/Entity.h"                    // entt::entity

class Structure;
struct ImportViewDefaults;
struct CalculateElectronDensityEvent;
struct CalculateSurfaceEvent;
struct ActionContext;
namespace Scene { struct CameraData; }
namespace entt { class dispatcher; }

struct AnalysisRoutines {
    // The centroid of the listed entities' coordinates ((0, 0, 0) for none).
    Vec3f (*centroid)(const std::vector<entt::entity>& entities, Structure& structure) = nullptr;
    // Σ w·r / Σ w of the atoms with w = mass × occupancy.
    Vec3d (*centerOfMass)(const std::vector<entt::entity>& atoms, Structure& structure) = nullptr;
    // A new empty structure's reference axes and unit-cell objects as the view defaults ask.
    void (*decorateNewStructure)(Structure& structure, const ImportViewDefaults& defaults) = nullptr;
    // A dummy atom at the centroid of the selected atoms (periodic: 0 plain, 1 periodic); false
    // when fewer than two atoms are selected.
    bool (*addCentroid)(Structure& structure, std::int32_t periodic) = nullptr;
    // The active view turns to the next (reverse: previous) axis-aligned orientation; nothing
    // turns without an active camera.
    void (*cycleAlignment)(Structure& structure, bool reverse) = nullptr;
    // The selectable entities inside a rectangle of normalised viewport coordinates.
    std::vector<entt::entity> (*marqueeSelect)(Structure& structure, const Scene::CameraData& camera, float x0,
                                               float y0, float x1, float y1) = nullptr;
    // The promolecule density and surface grids, each with its status text and, when it made a
    // surface, its undo step.
    void (*calculateElectronDensity)(entt::dispatcher& dispatcher, const CalculateElectronDensityEvent& event,
                                     Structure& structure) = nullptr;
    // The surface is computed off the GUI thread (ActionContext::jobs) with the calculation
    // popup counted up; its end adds the surface, reports and counts the popup down.
    void (*calculateSurface)(ActionContext& context, const CalculateSurfaceEvent& event,
                             Structure& structure) = nullptr;
};
