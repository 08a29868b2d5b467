// Bond design rules: built-in rules, matching, and the "BondDesigns.json" format.
#include "settings/atomic/BondDesignRules.h"

#include "settings/atomic/ElementTable.h"    // elementRow
#include "settings/JsonFile.h"        // readJsonFile, JsonFileGuard, settingsFileHeader
#include "base/Logging.h"     // logWarning, logCritical
#include "settings/UserConfigFile.h"  // userConfigFilePath

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr const char* kFileName = "BondDesigns.json";

// One guard serves the load, the edits and the shutdown save, so what it learns at loading is
// there when the file is written. It is built on first use.
JsonFileGuard& fileGuard()
{
    static JsonFileGuard guard;
    return guard;
}

// Colours in the JSON colour form: four numbers, bytes 0 … 255, or fractions 0 … 1
// when any of them is a floating-point number.
bool colorFromJson(const nlohmann::json& value, ColorRgba& color)
{
    if (!value.is_array() || value.size() < 4)
        return false;
    // One floating-point number switches the meaning of all four: [1, 1, 1, 1] is read as bytes
    // and gives 1/255 each, while [1.0, 1, 1, 1] gives full white.
    bool anyFloat = false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number())
            return false;
        anyFloat = anyFloat || value[i].is_number_float();
    }
    float c[4];
    for (std::size_t i = 0; i < 4; ++i) {
        double v = value[i].get<double>();
        if (!anyFloat)
            v /= 255.0;
        c[i] = static_cast<float>(std::clamp(v, 0.0, 1.0));
        // Clamping lets a NaN through, since it compares neither below nor above the limits, so it
        // is turned into 0 separately.
        if (std::isnan(v))
            c[i] = 0.0f;
    }
    // The target is written only after all four numbers were accepted; on failure it keeps the
    // caller's value.
    color = {c[0], c[1], c[2], c[3]};
    return true;
}

// Writes integers throughout, so that colorFromJson takes them as bytes again. The rounding makes
// 0.5 into 128, which reads back as about 0.502.
nlohmann::json colorToJson(const ColorRgba& color)
{
    nlohmann::json array = nlohmann::json::array();
    for (const float c : {color.r, color.g, color.b, color.a})
        array.push_back(static_cast<unsigned>(std::lround(std::clamp(255.0 * c, 0.0, 255.0))));
    return array;
}

// Widening a float exposes digits that would clutter the file: 0.07f becomes 0.0700000003 or so,
// and rounding to four decimals restores 0.07. Values that are not finite pass through; the JSON
// library writes them as null, which the reader ignores.
double roundForJson(float x)
{
    const double d = static_cast<double>(x);
    if (!std::isfinite(d))
        return d;
    return std::round(d * 10000.0) / 10000.0;
}

// Reduces an integer to its low eight bits instead of rejecting large ones: 300 gives 44 and -1
// gives 255. Other types, floating-point numbers included, give no value.
std::optional<std::uint8_t> lowByte(const nlohmann::json& value)
{
    if (value.is_number_unsigned())
        return static_cast<std::uint8_t>(value.get<std::uint64_t>() & 0xFFu);
    if (value.is_number_integer())
        return static_cast<std::uint8_t>(static_cast<std::uint64_t>(value.get<std::int64_t>()) & 0xFFu);
    return std::nullopt;
}

// Leaves both atom conditions unset, so a built-in rule is selected by bond type alone, or matches
// every bond when it has no type either.
BondDesignRule builtInRule(const char* name, std::optional<std::uint8_t> type, std::optional<std::uint8_t> fragments,
                           std::uint32_t priority)
{
    BondDesignRule rule;
    rule.name = name;
    rule.bondType = type;
    rule.fragments = fragments;
    rule.priority = priority;
    return rule;
}

// Used for the snapshot at loading and for each write, so equal rules in equal order give equal
// text and the two can be compared.
std::string serialise(const std::vector<BondDesignRule>& list)
{
    return bondDesignRulesToJson(list).dump(4);
}

} // namespace

// An unset field accepts every element, and all the set ones must hold together. A condition with
// nothing set therefore matches any atom.
bool AtomCondition::holdsFor(std::uint8_t z) const
{
    const ElementRow& row = elementRow(z);
    return (!element || *element == z) && (!group || *group == row.group) && (!period || *period == row.period)
        && (!metal || *metal == row.metal);
}

// Returned without a lock: the caller must hold bondDesignRulesMutex, shared for reading and
// exclusive for changing, as long as it uses the list.
std::vector<BondDesignRule>& bondDesignRules()
{
    static std::vector<BondDesignRule> list;
    return list;
}

std::shared_mutex& bondDesignRulesMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

// The entries are added in ascending priority, so the list is ready for matching without a sort.
// The catch-all rule has the highest number and must stay last, or it would hide the rules behind
// it.
void setDefaultBondDesignRules(std::vector<BondDesignRule>& list)
{
    list.clear();
    list.reserve(5);
    list.push_back(builtInRule("Hydrogen Bonds", 10, 5, 80));
    list.push_back(builtInRule("Dative Bonds", 12, 1, 85));
    list.push_back(builtInRule("vdW Bonds", 13, 7, 90));
    list.push_back(builtInRule("Metallophilic Bonds", 14, 7, 95));
    list.push_back(builtInRule("Default Bonds", std::nullopt, std::nullopt, 100));
}

// A lower number means earlier and thus stronger, because matching stops at the first hit. The
// sort is not stable, so the order among rules of equal priority is not guaranteed.
void sortBondDesignRules(std::vector<BondDesignRule>& list)
{
    std::sort(list.begin(), list.end(),
              [](const BondDesignRule& a, const BondDesignRule& b) { return a.priority < b.priority; });
}

// Takes the first enabled rule that fits, so the list must already be sorted by priority. It takes
// no lock itself, which lets it run on any list the caller controls.
void matchBondDesignIn(const std::vector<BondDesignRule>& list, BondDesign& out, std::int8_t bondType,
                       std::uint8_t elementA, std::uint8_t elementB)
{
    // Resetting first means that a bond without a matching rule gets the plain defaults, not what
    // the caller's object held before.
    out = BondDesign{};
    // Rules store the type as an unsigned byte, so a negative bond type is compared by its bit
    // pattern: -1 matches a rule with 255.
    const auto type = static_cast<std::uint8_t>(bondType);
    for (const BondDesignRule& rule : list) {
        if (!rule.enabled || (rule.bondType && *rule.bondType != type))
            continue;
        // A bond has no direction, so both assignments of the atoms are tried: a rule for elements
        // 8 and 1 also fits a bond given as 1 and 8.
        const bool matches = (rule.atomA.holdsFor(elementA) && rule.atomB.holdsFor(elementB))
            || (rule.atomA.holdsFor(elementB) && rule.atomB.holdsFor(elementA));
        if (!matches)
            continue;
        // Without colours in the rule, those of the reset above remain. The other unset properties
        // get their defaults from the lines below.
        if (rule.colors) {
            out.firstColor = rule.colors->first;
            out.secondColor = rule.colors->second;
        }
        out.bondStyle = rule.bondStyle.value_or(0);
        out.radius = rule.radius.value_or(0.07f);
        out.fragments = rule.fragments.value_or(1);
        out.lighting = rule.lighting.value_or(true);
        return;
    }
}

void matchBondDesign(BondDesign& out, std::int8_t bondType, std::uint8_t elementA, std::uint8_t elementB)
{
    // Held for the whole search, since a replacement of the list would invalidate the rules being
    // walked. The result is copied into the caller's object and outlives the lock.
    std::shared_lock lock(bondDesignRulesMutex());
    matchBondDesignIn(bondDesignRules(), out, bondType, elementA, elementB);
}

// Unset fields are left out instead of being written as null or 0, so they are still unset when
// read back.
void atomConditionToJson(const AtomCondition& condition, nlohmann::json& object)
{
    if (condition.element)
        object["type"] = static_cast<unsigned>(*condition.element);
    if (condition.group)
        object["group"] = static_cast<unsigned>(*condition.group);
    if (condition.period)
        object["period"] = static_cast<unsigned>(*condition.period);
    if (condition.metal)
        object["isMetal"] = *condition.metal;
}

// A value of the wrong type leaves its field unset, which widens the condition: with "type" given
// as text, the element is not restricted.
void atomConditionFromJson(const nlohmann::json& value, AtomCondition& condition)
{
    if (!value.is_object())
        return;
    if (const auto it = value.find("type"); it != value.end())
        if (const auto b = lowByte(*it))
            condition.element = b;
    if (const auto it = value.find("group"); it != value.end())
        if (const auto b = lowByte(*it))
            condition.group = b;
    if (const auto it = value.find("period"); it != value.end())
        if (const auto b = lowByte(*it))
            condition.period = b;
    if (const auto it = value.find("isMetal"); it != value.end() && it->is_boolean())
        condition.metal = it->get<bool>();
}

// Reads leniently: a wrong top level gives an empty list, which the loader replaces with the
// built-in rules, and a bad field keeps its default without losing the rule. The result is in file
// order and still has to be sorted.
std::vector<BondDesignRule> bondDesignRulesFromJson(const nlohmann::json& root)
{
    std::vector<BondDesignRule> rules;
    if (!root.is_object())
        return rules;
    const auto designs = root.find("bondDesigns");
    if (designs == root.end() || !designs->is_array())
        return rules;
    for (const nlohmann::json& item : *designs) {
        if (!item.is_object())
            continue;
        BondDesignRule rule;
        if (const auto it = item.find("priority"); it != item.end()) {
            // The unsigned test comes first because the library counts unsigned numbers as
            // integers too. The cast keeps the low 32 bits, so -1 becomes 4294967295 and sorts
            // last.
            if (it->is_number_unsigned())
                rule.priority = static_cast<std::uint32_t>(it->get<std::uint64_t>());
            else if (it->is_number_integer())
                rule.priority = static_cast<std::uint32_t>(it->get<std::int64_t>());
        }
        // The number counts the rules accepted so far, so skipped entries use none up: in [5, {}]
        // the object is named "Rule 1".
        if (const auto it = item.find("tag"); it != item.end() && it->is_string())
            rule.name = it->get<std::string>();
        else
            rule.name = fmt::format("Rule {:d}", rules.size() + 1);
        if (const auto it = item.find("enabled"); it != item.end() && it->is_boolean())
            rule.enabled = it->get<bool>();
        if (const auto c = item.find("conditions"); c != item.end() && c->is_object()) {
            if (const auto a = c->find("atomA"); a != c->end() && a->is_object())
                atomConditionFromJson(*a, rule.atomA);
            if (const auto b = c->find("atomB"); b != c->end() && b->is_object())
                atomConditionFromJson(*b, rule.atomB);
            if (const auto t = c->find("type"); t != c->end())
                if (const auto b = lowByte(*t))
                    rule.bondType = b;
        }
        if (const auto d = item.find("design"); d != item.end() && d->is_object()) {
            // Outside input: kept within what the editor allows, since the renderer divides by
            // the fragment count and indexes by the style.
            if (const auto r = d->find("radius"); r != d->end() && r->is_number() && std::isfinite(r->get<double>()))
                rule.radius = static_cast<float>(std::clamp(r->get<double>(), 0.0, 10000.0));
            if (const auto s = d->find("bondStyle"); s != d->end() && s->is_number_integer())
                rule.bondStyle = static_cast<std::int32_t>(std::clamp<std::int64_t>(s->get<std::int64_t>(), 0, 2));
            // Large unsigned values are clamped in their own type: read as signed, one above the
            // signed range would turn negative and end at 1 instead of 255.
            if (const auto f = d->find("fragments"); f != d->end()) {
                if (f->is_number_unsigned())
                    rule.fragments = static_cast<std::uint8_t>(std::clamp<std::uint64_t>(f->get<std::uint64_t>(), 1, 255));
                else if (f->is_number_integer())
                    rule.fragments = static_cast<std::uint8_t>(std::clamp<std::int64_t>(f->get<std::int64_t>(), 1, 255));
            }
            if (const auto l = d->find("lighting"); l != d->end() && l->is_boolean())
                rule.lighting = l->get<bool>();
            if (const auto cs = d->find("colors"); cs != d->end() && cs->is_array() && cs->size() >= 2) {
                // Starts from the default colours, so when one of the two cannot be read the other
                // still counts and the rule keeps a complete pair.
                std::pair<ColorRgba, ColorRgba> colors{BondDesign{}.firstColor, BondDesign{}.secondColor};
                if (!colorFromJson((*cs)[0], colors.first))
                    logWarning(LogCategory::App, "Error deserializing color value.");
                if (!colorFromJson((*cs)[1], colors.second))
                    logWarning(LogCategory::App, "Error deserializing color value.");
                rule.colors = colors;
            }
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

nlohmann::json bondDesignRulesToJson(const std::vector<BondDesignRule>& list)
{
    nlohmann::json designs = nlohmann::json::array();
    for (const BondDesignRule& rule : list) {
        nlohmann::json conditions = nlohmann::json::object();
        nlohmann::json atomA = nlohmann::json::object();
        nlohmann::json atomB = nlohmann::json::object();
        atomConditionToJson(rule.atomA, atomA);
        atomConditionToJson(rule.atomB, atomB);
        // An atom without conditions gets no entry, and reading its absence gives the same
        // match-anything condition again.
        if (!atomA.empty())
            conditions["atomA"] = std::move(atomA);
        if (!atomB.empty())
            conditions["atomB"] = std::move(atomB);
        if (rule.bondType)
            conditions["type"] = static_cast<unsigned>(*rule.bondType);
        nlohmann::json design = nlohmann::json::object();
        if (rule.radius)
            design["radius"] = roundForJson(*rule.radius);
        if (rule.bondStyle)
            design["bondStyle"] = *rule.bondStyle;
        if (rule.fragments)
            design["fragments"] = static_cast<unsigned>(*rule.fragments);
        if (rule.lighting)
            design["lighting"] = *rule.lighting;
        if (rule.colors)
            design["colors"] = nlohmann::json::array({colorToJson(rule.colors->first), colorToJson(rule.colors->second)});
        designs.push_back(nlohmann::json{{"conditions", std::move(conditions)},
                                         {"design", std::move(design)},
                                         {"priority", rule.priority},
                                         {"tag", rule.name},
                                         {"enabled", rule.enabled}});
    }
    return nlohmann::json{{"settings", settingsFileHeader()}, {"bondDesigns", std::move(designs)}};
}

// A missing file, an unparsable one and one without usable rules all end with the built-in rules.
// The guard is told about the unparsable case, so it can tell that file from one that was merely
// absent.
void readBondDesignRulesFrom(const std::string& path)
{
    std::vector<BondDesignRule> rules;
    bool unreadable = false;
    nlohmann::json root;
    switch (readJsonFile(path, root)) {
    case JsonReadStatus::Missing:
        break;
    case JsonReadStatus::Unparsable:
        logCritical(LogCategory::App, fmt::format("Failed to parse bond designs from file \"{:s}\".", path));
        unreadable = true;
        break;
    case JsonReadStatus::Ok:
        rules = bondDesignRulesFromJson(root);
        break;
    }
    if (rules.empty())
        setDefaultBondDesignRules(rules);
    else
        sortBondDesignRules(rules);
    // Has to be taken before the move empties the local list, and after sorting or filling in
    // defaults, so that it has the form the shutdown save compares against.
    const std::string snapshot = serialise(rules);
    {
        std::unique_lock lock(bondDesignRulesMutex());
        bondDesignRules() = std::move(rules);
    }
    fileGuard().loaded(snapshot, unreadable);
}

void readBondDesignRules()
{
    const std::string path = userConfigFilePath(kFileName);
    // Without a user directory there is no file to guard, so the defaults go straight into the
    // shared list.
    if (path.empty()) {
        std::unique_lock lock(bondDesignRulesMutex());
        setDefaultBondDesignRules(bondDesignRules());
        return;
    }
    readBondDesignRulesFrom(path);
}

void writeBondDesignsTo(const std::vector<BondDesignRule>& list, const std::string& path)
{
    if (!fileGuard().write(path, serialise(list)))
        logCritical(LogCategory::App, fmt::format("Could not save bond designs to file \"{:s}\".", path));
}

// Does nothing, and logs nothing, when the user directory is unknown; the changed rules then last
// until the program ends.
void writeBondDesigns(const std::vector<BondDesignRule>& list)
{
    const std::string path = userConfigFilePath(kFileName);
    if (!path.empty())
        writeBondDesignsTo(list, path);
}

// Takes the list by value, so it can be sorted before any lock is held and then moved into place.
void replaceBondDesignRules(std::vector<BondDesignRule> rules)
{
    sortBondDesignRules(rules);
    {
        std::unique_lock lock(bondDesignRulesMutex());
        bondDesignRules() = std::move(rules);
    }
    // The exclusive lock was given up above, because a thread may not take this mutex twice. A
    // shared one is enough for writing the file and lets other threads go on matching bonds
    // meanwhile.
    std::shared_lock lock(bondDesignRulesMutex());
    writeBondDesigns(bondDesignRules());
}

void saveBondDesignsAtShutdown()
{
    const std::string path = userConfigFilePath(kFileName);
    if (path.empty())
        return;
    std::shared_lock lock(bondDesignRulesMutex());
    const std::string text = serialise(bondDesignRules());
    // The guard is asked first and the write is skipped when it sees no need, so the message
    // appears just for a write that was tried and failed.
    if (fileGuard().needsWrite(path, text) && !fileGuard().write(path, text))
        logCritical(LogCategory::App, fmt::format("Could not save bond designs to file \"{:s}\".", path));
}
