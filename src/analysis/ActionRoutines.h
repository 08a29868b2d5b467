// The analysis routines the actions run (they sit below the analysis layer): the grid commands,
// centroids, centres of mass, the unit-cell objects, the centroid atom, the cycle alignment and
// the rectangle selection. The Application hands the table to the actions when it wires them.
// Layering: analysis/ may use actions/ and what those use (src/Layers.txt).
#pragma once

#include "actions/AnalysisRoutines.h"  // AnalysisRoutines

AnalysisRoutines actionRoutines();
