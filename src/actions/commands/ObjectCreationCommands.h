// The structure commands that add one object, or one set of objects, to a structure, their
// listeners, and two small vector helpers. Each command runs on a locked structure (through
// runOnStructure), creates through the kind managers and reports with the result events.
#pragma once

#include "actions/events/ObjectCreationEvents.h"  // the events
#include "kernel/crystal/LinearAlgebra.h"         // Vec3d

struct ActionContext;
class Structure;
namespace Scene { struct UnitCellContext; }

// u·a + v·b + w·c with the cell vectors of the record.
Vec3d fractionalToCartesianDouble(const Scene::UnitCellContext& cell, const Vec3d& fractional);

// The command bodies. `weak` names `structure` in the result events. None may be called while the
// caller holds the structure lock. The label and vector commands answer whether they created their
// object (their listeners record the step only then).
void addPolyhedron(ActionContext& context, const AddPolyhedronEvent& event, Structure& structure);
void createPolyhedra(ActionContext& context, const CreatePolyhedraEvent& event, Structure& structure);
void addBond(ActionContext& context, const AddBondEvent& event, Structure& structure);
void createBox(ActionContext& context, const CreateBoxEvent& event, Structure& structure);
void createUnitCellBox(ActionContext& context, const CreateUnitCellBoxEvent& event, Structure& structure);
void addLine(ActionContext& context, const AddLineEvent& event, Structure& structure);
void addCentroid(ActionContext& context, const AddCentroidEvent& event, Structure& structure);
void addReferenceAxes(ActionContext& context, const AddReferenceAxesEvent& event, Structure& structure);
bool createLabel(ActionContext& context, const CreateLabelEvent& event, Structure& structure);
bool addVector(ActionContext& context, const AddVectorEvent& event, Structure& structure);

// Connects the listeners of these events and of AddVoronoiCellEvent, bound to the context
// (dispatcher.disconnect(&context) removes them).
void connectObjectCreationListeners(ActionContext& context);
