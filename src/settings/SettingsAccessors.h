// Typed reads and writes of single keys of the settings file "Quorvin.ini". A read
// answers the default when the key is absent; stored values convert the way Qt
// converts a variant (a text that is no number reads as 0). None re-reads or flushes
// the file. Every access goes through `settingsFileMutex()`, because the one QSettings
// object is shared by the GUI thread and workers; code that uses the QSettings object
// directly (beginGroup … endGroup) holds that mutex too.
#pragma once

#include "settings/Color.h"  // ColorRgb, ColorRgba

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class SettingsStore;

// Recursive so that a caller holding it may use the accessors below.
std::recursive_mutex& settingsFileMutex();

std::int32_t getSettingInt(SettingsStore& store, std::string_view group, std::string_view key, std::int32_t fallback);
std::uint64_t getSettingUInt64(SettingsStore& store, std::string_view group, std::string_view key, std::uint64_t fallback);
float getSettingFloat(SettingsStore& store, std::string_view group, std::string_view key, float fallback);
double getSettingDouble(SettingsStore& store, std::string_view group, std::string_view key, double fallback);
bool getSettingBool(SettingsStore& store, std::string_view group, std::string_view key, bool fallback);
// Texts are UTF-8 on both sides.
std::string getSettingString(SettingsStore& store, std::string_view group, std::string_view key, std::string_view fallback);
// Stored as "#AARRGGBB".
ColorRgba getSettingColor(SettingsStore& store, std::string_view group, std::string_view key, ColorRgba fallback);
// Stored as "#RRGGBB"; an alpha read back is dropped.
ColorRgb getSettingColorRgb(SettingsStore& store, std::string_view group, std::string_view key, ColorRgb fallback);

void setSettingInt(SettingsStore& store, std::string_view group, std::string_view key, std::int32_t value);
void setSettingUInt64(SettingsStore& store, std::string_view group, std::string_view key, std::uint64_t value);
void setSettingFloat(SettingsStore& store, std::string_view group, std::string_view key, float value);
void setSettingDouble(SettingsStore& store, std::string_view group, std::string_view key, double value);
void setSettingBool(SettingsStore& store, std::string_view group, std::string_view key, bool value);
void setSettingString(SettingsStore& store, std::string_view group, std::string_view key, std::string_view value);
void setSettingColor(SettingsStore& store, std::string_view group, std::string_view key, ColorRgba value);
void setSettingColorRgb(SettingsStore& store, std::string_view group, std::string_view key, ColorRgb value);

// The same on the settings() singleton.
std::int32_t getSettingInt(std::string_view group, std::string_view key, std::int32_t fallback);
std::uint64_t getSettingUInt64(std::string_view group, std::string_view key, std::uint64_t fallback);
float getSettingFloat(std::string_view group, std::string_view key, float fallback);
double getSettingDouble(std::string_view group, std::string_view key, double fallback);
bool getSettingBool(std::string_view group, std::string_view key, bool fallback);
std::string getSettingString(std::string_view group, std::string_view key, std::string_view fallback = {});
void setSettingInt(std::string_view group, std::string_view key, std::int32_t value);
void setSettingUInt64(std::string_view group, std::string_view key, std::uint64_t value);
void setSettingFloat(std::string_view group, std::string_view key, float value);
void setSettingDouble(std::string_view group, std::string_view key, double value);
void setSettingBool(std::string_view group, std::string_view key, bool value);
void setSettingString(std::string_view group, std::string_view key, std::string_view value);

// The child keys of a group, and the removal of every key of a group.
std::vector<std::string> settingGroupKeys(SettingsStore& store, std::string_view group);
void removeSettingGroup(SettingsStore& store, std::string_view group);
