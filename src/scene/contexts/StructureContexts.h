// The five registry context records every structure carries from its creation on, their
// defaults and lookups, and the test whether a structure has a usable periodic cell.
// Nothing here takes a lock: fields are read and written under the structure lock by
// convention; the flags below that commands write without it go through the atomic helpers.
#pragma once

#include "scene/contexts/UnitCellContext.h"      // Scene::UnitCellContext
#include "settings/BondDeterminationSettings.h"     // Scene::BondDeterminationSettings
#include "scene/contexts/MetadataContext.h"      // Scene::MetadataContext
#include "scene/contexts/SceneContext.h"         // Scene::SceneContext
#include "scene/contexts/SceneRotationComponent.h" // Scene::SceneRotationComponent

class Structure;

// Emplaces or replaces, in this order: SceneContext, UnitCellContext, MetadataContext,
// SceneRotationComponent, BondDeterminationSettings, all with their defaults.
void initStructureContexts(Structure& structure);

// The default cell: no space group (the identity operation alone), a = b = c = 1 Å, right angles,
// no uncertainties, an empty text, and the derived blocks of that unit cube.
void initUnitCellContext(Scene::UnitCellContext& context);

// A space group is set, a, b, c > 0, and with the angles in degrees each of α+β+γ, α+β−γ, α−β+γ
// and −α+β+γ lies in (0, 360). (A zero sum would be a flat cell of zero volume, which every
// consumer divides by, so it is refused.)
bool isValidPeriodicCell(const Structure& structure);

// Lookups of the records; every structure has all five, so a missing one ends the program.
Scene::SceneContext& getSceneContext(Structure& structure);
const Scene::SceneContext& getSceneContext(const Structure& structure);
Scene::UnitCellContext* getUnitCellContext(Structure& structure);   // null when missing
const Scene::UnitCellContext* getUnitCellContext(const Structure& structure);
Scene::MetadataContext& getMetadataContext(Structure& structure);
Scene::BondDeterminationSettings& getBondDeterminationSettings(Structure& structure);
Scene::SceneRotationComponent& getSceneRotation(Structure& structure);

// The modified flag of Scene::SceneContext is written by creation, purges and commands and read
// by the document list without the structure lock; these access it atomically.
void setStructureModified(Structure& structure, bool modified);
bool isStructureModified(const Structure& structure);
