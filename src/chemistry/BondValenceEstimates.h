// Bond-valence parameter estimates: R0 from a cation's electron configuration (Brown 1985),
// R0 from per-element r and c (Brese and O'Keeffe 1991), and a bond valence from a length.
#pragma once

#include <cstdint>  // element bytes, oxidation states

// R0 in Å of a cation (atomic number at most 118) in the oxidation state with the anion;
// 0 when there is no estimate.
double predictBondValenceR0(std::uint8_t cation, std::int8_t oxidationState, std::uint8_t anion);

// s = exp((R0 − d)/B). R0 exactly 0 is estimated by predictBondValenceR0; B ≤ 0 becomes 0.37;
// 0 when R0 or d is below 1e-8.
double bondValence(std::uint8_t cation, std::int8_t oxidationState, std::uint8_t anion, double d, double r0,
                   double b);

// The Brese–O'Keeffe R0 of the two elements (either order); 0 when either has no parameters.
double estimateBondValenceR0(std::uint8_t z1, std::uint8_t z2);

// The per-element r (Å) and c of the Brese–O'Keeffe rule; 0 outside 1 to 118.
struct ValenceRadiusParameter {
    float r = 0.0f;
    float c = 0.0f;
    float sqrtC = 0.0f;
    float cr = 0.0f;
};
const ValenceRadiusParameter& valenceRadiusParameters(std::uint8_t z);
