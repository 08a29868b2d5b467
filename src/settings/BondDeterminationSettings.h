// Scene::BondDeterminationSettings: the thresholds of bond determination, per structure.
#pragma once

namespace Scene {

struct BondDeterminationSettings {
    float thrCov = 0.3f;
    float minDist = 0.6f;
    float maxDist = 4.5f;
    float thrDative = 0.15f;
    float thrHydrogen = 0.5f;
    float thrHBond = 0.05f;
    float thrHBondAngle = 120.0f;
    float thrMetallophilic = 0.25f;
};

}  // namespace Scene
