// Every setting variable of the program with its kind, default and validator, the
// routines that define them in groups at start-up, and the load and save of the bond
// determination variables.
#pragma once

#include <string_view>

namespace Scene { struct BondDeterminationSettings; }

// "Quorvin.Version" (String) and "Quorvin.VersionMajor/Minor/Patch" (Int32), all
// read-only and holding this release's numbers.
void defineVersionCVars();
// "Updates.LastCheck" and "Updates.Frequency" (UInt64, 0 and 86400 s) when not yet
// defined, then both set from the settings group "Updates".
void defineUpdateCVars();
// Writes "Updates"/"LastCheck" and "Frequency" from their variables (0 and 86400 when
// a variable is missing or not unsigned 64-bit); at every shutdown and after the
// Updates page applies.
void saveUpdateSettings();
// The nine "Default.View.*" variables.
void defineViewDefaultCVars();
// The eight highlight variables ("Selections.*", "Renderer.*Color", "Renderer.Show*").
void defineHighlightCVars();
// The eighteen "Vulkan.*" variables; never stored in the settings file.
void defineVulkanCVars();
// The eight "Bonds.*" Double variables when not yet defined, then loaded from the
// settings group "Bonds" (values rounded to four decimals).
void defineBondCVars();

// Reads the key of group "Bonds" and sets the variable; see defineBondCVars.
void loadBondsSetting(std::string_view name, std::string_view key, double fallback);
// Writes the variable (or its rounded default when missing or not Double) to "Bonds".
void saveBondSetting(std::string_view name, std::string_view key, double fallback);
void saveBondSettings();

// The bond variables narrowed to float; defaults for missing or non-Double ones.
Scene::BondDeterminationSettings& readBondDeterminationSettings(Scene::BondDeterminationSettings& out);
