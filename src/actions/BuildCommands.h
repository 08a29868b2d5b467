// The structure build commands: filling cell ranges, the asymmetric unit and spheres, growing,
// completing fragments, reducing, removing the periodicity and loose atoms, with their listeners.
#pragma once

#include "actions/BuildCommandsEvents.h"   // the events
#include "crystal/kernel/LinearAlgebra.h"         // Vec3f

struct Application;
class Structure;
namespace Scene { struct UnitCellContext; }

// The command bodies on a structure that runOnStructure holds alive; the caller holds no lock of
// it. They report with the result events on the application's dispatcher.
void fillCellRangeOf(Application& app, const FillCellRangeEvent& event, Structure& structure);
void fillAsymmetricUnit(Application& app, const FillAsymmetricUnitEvent& event, Structure& structure);
void fillSphere(Application& app, const FillSphereEvent& event, Structure& structure);
void growStructure(Application& app, const GrowStructureEvent& event, Structure& structure);
void completeFragmentsOf(Application& app, const CompleteFragmentsEvent& event, Structure& structure);
void reduceStructureOf(Application& app, const ReduceStructureEvent& event, Structure& structure);
void removePeriodicity(Application& app, const RemovePeriodicityEvent& event, Structure& structure);
void removeLooseAtomsOf(Application& app, const RemoveLooseAtomsEvent& event, Structure& structure);

// The fractional range that holds the sphere: the componentwise bounds of all eight corners of its
// Cartesian bounding box, transformed with the cell's single-precision Cartesian-to-fractional
// matrix (in an oblique cell the two extreme corners alone would cut the sphere off).
void sphereFillRange(const Scene::UnitCellContext& cell, const Vec3f& centre, float radius, float rangeMin[3],
                     float rangeMax[3]);

// Connects the listeners of these events, bound to the application (dispatcher.disconnect(&app)
// removes them).
void connectBuildCommandListeners(Application& app);
