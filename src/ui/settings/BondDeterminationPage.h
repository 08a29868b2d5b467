// The "Bond Determination" page: the distance limits and bond-valence thresholds of bond
// determination ("Bonds.*" setting variables).
#pragma once

#include "settings/BondDeterminationSettings.h"  // Scene::BondDeterminationSettings
#include "ui/settings/SettingsPage.h"            // SettingsPage

#include <array>  // the values in order

// The eight values in the order of their variables.
std::array<float*, 8> bondDeterminationValues(Scene::BondDeterminationSettings& values);
// "Min. H-Bond Angle" stays within [90, 180] degrees.
void clampBondDeterminationValues(Scene::BondDeterminationSettings& values);

class BondDeterminationPage : public SettingsPage
{
public:
    std::string_view name() const override { return "Bond Determination"; }
    std::string_view category() const override { return "Chemistry"; }
    void draw() override;
    void reload() override;
    void apply() override;
    void revert() override { working = saved; }
    bool isModified() const override;

    // A value typed into a row, clamped to [0, maximum] as the row does.
    static float rowValue(float typed, float maximum);

    Scene::BondDeterminationSettings saved;
    Scene::BondDeterminationSettings working;
};
