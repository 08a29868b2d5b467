// The analysis routines the actions run (the actions sit below the analysis layer and may not
// include it): the grid commands with their status texts and undo steps, centroids and centres of
// mass, the new structure's unit-cell objects, the centroid atom, the cycle alignment and the
// rectangle selection. The Application hands the table to the actions' context when it wires them.
#pragma once

#include "actions/AnalysisRoutines.h"  // AnalysisRoutines

AnalysisRoutines actionRoutines();
