// Calculate Charges: QEq partial charges of a structure's atoms (or of its selection), stored as
// each atom's total charge, with the molecular dipole moment as an optional vector object.
#pragma once

#include <cstddef>                          // std::size_t

#include "actions/events/AnalysisEvents.h"  // CalculateChargesEvent

struct ActionContext;
class Structure;

inline constexpr std::size_t kMaxChargeAtoms = 500;

// The command body: runs on the GUI thread with no structure lock held; takes the locks it needs.
// Reports through the context's dispatcher: one NotificationEvent on every path; the dirty flag
// and one whole-structure undo step only when charges were stored. Charges depend on the
// Cartesian positions of the chosen atoms alone (no periodic images); the dipole moment is taken
// about the centre of mass of the context's analysis routine.
void calculateCharges(ActionContext& context, Structure& structure, const CalculateChargesEvent& event);

// Connects the CalculateChargesEvent listener (the command through runOnStructure), bound to the
// context (dispatcher.disconnect(&context) removes it).
void connectChargeListeners(ActionContext& context);
