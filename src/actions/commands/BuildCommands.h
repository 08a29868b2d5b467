// The structure build commands: filling cell ranges, the asymmetric unit and spheres, growing,
// completing fragments, reducing, removing the periodicity and loose atoms, with their listeners.
#pragma once

#include "actions/events/BuildCommandsEvents.h"  // the events
#include "kernel/crystal/LinearAlgebra.h"        // Vec3f

struct ActionContext;
class Structure;
namespace Scene { struct UnitCellContext; }

// The command bodies on a structure that runOnStructure holds alive; the caller holds no lock of
// it. They report with the result events on the context's dispatcher.
void fillCellRangeOf(ActionContext& context, const FillCellRangeEvent& event, Structure& structure);
void fillAsymmetricUnit(ActionContext& context, const FillAsymmetricUnitEvent& event, Structure& structure);
void fillSphere(ActionContext& context, const FillSphereEvent& event, Structure& structure);
void growStructure(ActionContext& context, const GrowStructureEvent& event, Structure& structure);
void completeFragmentsOf(ActionContext& context, const CompleteFragmentsEvent& event, Structure& structure);
void reduceStructureOf(ActionContext& context, const ReduceStructureEvent& event, Structure& structure);
void removePeriodicity(ActionContext& context, const RemovePeriodicityEvent& event, Structure& structure);
void removeLooseAtomsOf(ActionContext& context, const RemoveLooseAtomsEvent& event, Structure& structure);

// The fractional range that holds the sphere: the componentwise bounds of all eight corners of its
// Cartesian bounding box, transformed with the cell's single-precision Cartesian-to-fractional
// matrix (in an oblique cell the two extreme corners alone would cut the sphere off).
void sphereFillRange(const Scene::UnitCellContext& cell, const Vec3f& centre, float radius, float rangeMin[3],
                     float rangeMax[3]);

// Connects the listeners of these events, bound to the context (dispatcher.disconnect(&context)
// removes them).
void connectBuildCommandListeners(ActionContext& context);
