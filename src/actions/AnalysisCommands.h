// The chemistry and analysis commands run on one structure at the user's request: bond
// determination, the atom and bond design rules, promolecule electron density and surface grids,
// hybridization, and an analytic test surface.
#pragma once

#include "actions/AnalysisEvents.h"   // the events
#include "ecs/Dispatcher.h"           // entt::dispatcher
#include "ecs/Entity.h"               // entt::entity

#include <memory>                     // std::weak_ptr

struct Application;
class Structure;

// Command bodies. `weak` names `structure` in the result events; the caller holds no structure
// lock. Each answers whether it changed the structure.
bool determineBondsCommand(Application& app, const DetermineBondsEvent& event, Structure& structure);
bool applyAtomDesignRules(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure);
bool applyBondDesignRules(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure);
bool calculateElectronDensity(entt::dispatcher& dispatcher, const CalculateElectronDensityEvent& event,
                              Structure& structure);
bool calculateSurface(entt::dispatcher& dispatcher, const CalculateSurfaceEvent& event, Structure& structure);
// The 40³ grid of 11.739171751974272 (3z² − r²) e^(−5.165253465916571 r) with 0.1 Å steps about
// the grid point (20, 20, 20); answers the new surface.
entt::entity createTestSurface(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure);

// Connects the listeners of these events and of DetermineHybridizationEvent, bound to the
// application (dispatcher.disconnect(&app) removes them).
void connectAnalysisListeners(Application& app);
