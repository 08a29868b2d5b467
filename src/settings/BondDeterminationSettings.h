// Scene::BondDeterminationSettings: the thresholds of bond determination, per structure. The
// settings layer keeps the record (its defaults are the "Bonds.*" setting variables); every
// structure holds a copy in its registry context.
#pragma once

namespace Scene {

struct BondDeterminationSettings {
    float thrCov = 0.3f;             // Å added to the sum of the two covalent radii
    float minDist = 0.6f;            // Å; closer pairs are not examined
    float maxDist = 4.5f;            // Å; upper limit of the bond search
    float thrDative = 0.15f;         // v.u., least bond valence of a dative bond
    float thrHydrogen = 0.5f;        // v.u., least bond valence of a single bond to hydrogen
    float thrHBond = 0.05f;          // v.u., least bond valence of a hydrogen bond
    float thrHBondAngle = 120.0f;    // degrees, least D–H···A angle of a hydrogen bond
    float thrMetallophilic = 0.25f;  // v.u., least bond valence of a metallophilic contact
};

}  // namespace Scene
