// The Inspector's tab of a light source: colour, position, intensity and the lighting
// coefficients; every change marks the light for the renderer (update request 1).
#pragma once

#include "ui/properties/EntityTab.h"   // EntityTab

namespace Scene {
struct LightDataComponent;
}

namespace Tolmerand::UI {

class LightEntityTab final : public EntityTab {
public:
    LightEntityTab();
    ~LightEntityTab() override = default;
};

// The light's record as a copy (shared lock); false when the entity is no light.
bool readLight(Structure& structure, entt::entity light, Scene::LightDataComponent& out);
// Writes the record back with the tab's ranges kept (intensity and coefficients 0 to 3,
// shininess 1 to 256) under the exclusive lock.
void writeLight(Structure& structure, entt::entity light, const Scene::LightDataComponent& data);

} // namespace Tolmerand::UI
