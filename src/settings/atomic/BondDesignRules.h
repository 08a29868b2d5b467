// Bond design rules: how a new bond looks when its type and the elements of its two
// atoms fit a rule. One process-wide list in ascending priority, read from
// "BondDesigns.json" (or five built-in rules), consulted by `matchBondDesign`.
#pragma once

#include "settings/Color.h"         // ColorRgba
#include <nlohmann/json_fwd.hpp>    // nlohmann::json

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

// One side of a rule; a condition with no field present holds for every element.
struct AtomCondition
{
    std::optional<std::uint8_t> element;  // "type": Z equals it
    std::optional<std::uint8_t> group;    // "group": built-in group of Z & 127
    std::optional<std::uint8_t> period;   // "period": built-in period of Z & 127
    std::optional<bool> metal;            // "isMetal": built-in metal flag of Z & 127

    bool holdsFor(std::uint8_t element) const;
    friend bool operator==(const AtomCondition&, const AtomCondition&) = default;
};

struct BondDesignRule
{
    AtomCondition atomA;
    AtomCondition atomB;
    std::optional<std::uint8_t> bondType;                   // "conditions"/"type"
    std::optional<std::pair<ColorRgba, ColorRgba>> colors;  // "design"/"colors"
    std::optional<float> radius;                            // "design"/"radius", Å
    std::optional<std::int32_t> bondStyle;                  // "design"/"bondStyle"
    std::optional<std::uint8_t> fragments;                  // "design"/"fragments"
    std::optional<bool> lighting;                           // "design"/"lighting"
    std::string name;                                       // "tag"
    std::uint32_t priority = 100;                           // smaller first
    bool enabled = true;

    friend bool operator==(const BondDesignRule&, const BondDesignRule&) = default;
};

// The look of one bond, as `matchBondDesign` answers it.
struct BondDesign
{
    ColorRgba firstColor = colorFromBytes(255, 140, 0);
    ColorRgba secondColor = colorFromBytes(255, 140, 0);
    std::int32_t bondStyle = 0;     // 0 takes the colours from the atoms
    float radius = 0.07f;           // Å
    std::uint8_t fragments = 1;
    bool lighting = true;
};

// The process-wide list, constructed on first use. Readers on worker threads hold
// `bondDesignRulesMutex()` shared (matchBondDesign does so itself); code that changes
// the list holds it exclusively — or uses `replaceBondDesignRules`.
std::vector<BondDesignRule>& bondDesignRules();
std::shared_mutex& bondDesignRulesMutex();

void setDefaultBondDesignRules(std::vector<BondDesignRule>& list);
void sortBondDesignRules(std::vector<BondDesignRule>& list);  // by priority as unsigned 32-bit

// The first enabled rule (in list order) whose type condition equals the bond type and
// whose conditions hold for the two elements in either order; else the default design.
// Colours come in the rule's order whichever orientation matched. Takes the shared lock.
void matchBondDesign(BondDesign& out, std::int8_t bondType, std::uint8_t elementA, std::uint8_t elementB);
// The same over a given list, without locking.
void matchBondDesignIn(const std::vector<BondDesignRule>& list, BondDesign& out, std::int8_t bondType,
                       std::uint8_t elementA, std::uint8_t elementB);

void atomConditionToJson(const AtomCondition& condition, nlohmann::json& object);
void atomConditionFromJson(const nlohmann::json& value, AtomCondition& condition);

// Rules from the root of a bond designs document; empty when it has none usable.
std::vector<BondDesignRule> bondDesignRulesFromJson(const nlohmann::json& root);
// The document written to "BondDesigns.json" (and to exported ".qbdf" files).
nlohmann::json bondDesignRulesToJson(const std::vector<BondDesignRule>& list);

// Start-up reader: empties the list and reads "BondDesigns.json" of the user Config
// directory, falling back to the built-in rules. `path` overrides the location.
void readBondDesignRules();
void readBondDesignRulesFrom(const std::string& path);

// Writes the list to "BondDesigns.json" (an explicit save, e.g. the settings page).
void writeBondDesigns(const std::vector<BondDesignRule>& list);
void writeBondDesignsTo(const std::vector<BondDesignRule>& list, const std::string& path);

// Replaces the whole list (sorted), then writes the file.
void replaceBondDesignRules(std::vector<BondDesignRule> rules);

// The shutdown save: writes the list only when it changed since it was read, or when no
// file exists, so an unreadable file the user may still repair is never replaced by the
// built-in rules.
void saveBondDesignsAtShutdown();
