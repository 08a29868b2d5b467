// The one-line text of a cell's parameters with their standard uncertainties, kept in the cell
// record next to the numbers ("5.4321(12), 5.432, 10, 90, 90, 120").
#pragma once

namespace Scene { struct UnitCellContext; }

// Rebuilds the record's cellParametersText from its twelve numbers (angles shown in degrees).
// Writes the record: the caller holds the structure lock exclusively or owns an unshared record.
void cellParametersText(Scene::UnitCellContext& context);
