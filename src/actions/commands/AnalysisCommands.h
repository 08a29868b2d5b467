// The chemistry and analysis commands run on one structure at the user's request: bond
// determination, the atom and bond design rules, promolecule electron density and surface grids
// (run by the analysis layer's routines), hybridization, and an analytic test surface.
#pragma once

#include "actions/events/AnalysisEvents.h"  // the events
#include "ecs/Dispatcher.h"                 // entt::dispatcher
#include "ecs/Entity.h"                     // entt::entity

#include <memory>                     // std::weak_ptr

struct ActionContext;
class Structure;

// Command bodies. `weak` names `structure` in the result events; the caller holds no structure
// lock. Each reports its outcome itself (status text, undo step, render update); a bond
// determination that fails changes and reports nothing.
void determineBondsCommand(ActionContext& context, const DetermineBondsEvent& event, Structure& structure);
void applyAtomDesignRules(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure);
void applyBondDesignRules(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure);
// The 40³ grid of 11.739171751974272 (3z² − r²) e^(−5.165253465916571 r) with 0.1 Å steps about
// the grid point (20, 20, 20); answers the new surface.
entt::entity createTestSurface(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure);

// Connects the listeners of these events, of the grid events and of DetermineHybridizationEvent,
// bound to the context (dispatcher.disconnect(&context) removes them).
void connectAnalysisListeners(ActionContext& context);
