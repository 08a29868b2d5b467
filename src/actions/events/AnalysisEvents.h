// Events of the chemistry and analysis commands: charges, bond determination, design rules,
// electron density, surfaces, hybridization and the analytic test surface.
#pragma once

#include <cstdint>                               // payload fields
#include <memory>                                // std::weak_ptr

#include "settings/BondDeterminationSettings.h"     // Scene::BondDeterminationSettings

class Structure;

// ChargeMethod: 0 "QEq" (hydrogen hardness follows its charge), 1 "QEq-H" (it does not).
enum class ChargeMethod : std::int32_t { QEq = 0, QEqWithoutHydrogenCorrection = 1 };
// DipoleConvention: 0 physics (negative to positive), 1 chemistry (positive to negative).
enum class DipoleConvention : std::uint8_t { Physics = 0, Chemistry = 1 };

struct CalculateChargesEvent {
    std::weak_ptr<Structure> structure;
    std::int32_t method = 0;           // ChargeMethod
    float totalCharge = 0.0f;          // Σ q of the chosen atoms, elementary charges
    std::uint8_t selectionOnly = 0;    // 1: the selected atoms only
    std::uint8_t dipoleMoment = 0;     // 1: also the dipole moment
    std::uint8_t dipoleConvention = 0; // DipoleConvention
};

struct DetermineBondsEvent {
    std::weak_ptr<Structure> structure;
    Scene::BondDeterminationSettings settings;
    std::uint8_t replaceExistingBonds = 0;
    std::uint8_t updateMoleculeDefinitions = 0;
};

struct ApplyAtomDesignRulesEvent { std::weak_ptr<Structure> structure; };
struct ApplyBondDesignRulesEvent { std::weak_ptr<Structure> structure; };
struct DetermineHybridizationEvent { std::weak_ptr<Structure> structure; };
// Posted by nothing in the program: an analytic d-orbital-like grid for trying surfaces out.
struct CreateTestSurfaceEvent { std::weak_ptr<Structure> structure; };

// filterMode: 0 all atoms, 1 the selected atoms, 2 all but the selected atoms.
struct CalculateElectronDensityEvent {
    std::weak_ptr<Structure> structure;
    std::uint32_t filterMode = 0;
    float gridResolution = 0.0f;       // Å
    float cutoffRadius = 0.0f;         // Å
    float originShift[3] = {0, 0, 0};  // fractional
};

// surfaceKind: 0 van-der-Waals surface, 1 void space, 2 contact surface.
struct CalculateSurfaceEvent {
    std::weak_ptr<Structure> structure;
    std::int32_t surfaceKind = 0;
    float gridResolution = 0.0f;       // Å
    float probeRadius = 0.0f;          // Å
    float originShift[3] = {0, 0, 0};  // fractional
    std::uint32_t filterMode = 0;
};
