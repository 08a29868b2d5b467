// "bonds" and "bondSettings".
#include "io/document/sections/BondJsonSections.h"

#include <algorithm>      // std::clamp, std::swap
#include <cmath>          // std::isfinite
#include <shared_mutex>   // std::shared_lock
#include <span>           // runs of bonds
#include <utility>        // std::pair
#include <vector>         // pairs read

#include "chemistry/BondDetermination.h"  // BondCandidate
#include "chemistry/BondManager.h"     // BondEntity, kDefaultBondColor, createBonds
#include "io/document/sections/AtomJsonSections.h"  // jsonFlagsRemoveComponents
#include "scene/JsonEncoding.h"        // colours, flags
#include "scene/bonds/BondComponents.h" // Scene::BondColorComponent
#include "scene/Structure.h"           // Structure
#include "scene/contexts/StructureContexts.h" // getBondDeterminationSettings
#include "scene/StructureList.h"       // the document's services

using nlohmann::json;

namespace {

// Carries bonds and the thresholds of bond determination between a structure and JSON. A written
// bond names its atoms by position in an atom list, so it can be read back only against atoms in
// that same order. Reading has two stages: bondRecordFromJson decodes an element without the
// structure, then readBonds checks the positions against the created atoms and makes the bonds in
// bulk. Records may also be handed in already decoded. The thresholds use one key table for both
// directions, and their reader restores defaults before applying any key.
bool writeBondList(Structure& structure, json& target, const EntityLists::List& bonds,
    const EntityLists::List& atoms)
{
    // Position of each listed atom, by entity index (ids are dense, so a table beats a hash map).
    std::vector<std::pair<entt::entity, std::uint64_t>> position;
    // The table grows to the highest entity index seen. Atoms with indices 7 and 3 give eight
    // slots, slot 7 holding position 0 and slot 3 position 1; the others keep a null entity, which
    // matches no atom.
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const std::size_t index = entt::to_entity(atoms[i]);
        if (index >= position.size())
            position.resize(index + 1, {entt::entity{entt::null}, 0});
        position[index] = {atoms[i], i};
    }
    // Answers a pointer into the table, or null for an atom not in the list. The pointers stay
    // good because the table no longer grows from here on.
    auto positionOf = [&](entt::entity e) -> const std::uint64_t* {
        const std::size_t index = entt::to_entity(e);
        // The whole id is compared, version included, so an entity that reuses the index of a
        // listed atom is not taken for it.
        return e != entt::null && index < position.size() && position[index].first == e ? &position[index].second
                                                                                        : nullptr;
    };
    json list = json::array();
    for (entt::entity entity : bonds) {
        BondEntity bond(&structure, entity);
        const std::uint64_t* a = positionOf(bond.getAtomA());
        const std::uint64_t* b = positionOf(bond.getAtomB());
        // A bond whose atom is not in the list cannot be named; it is left out.
        if (a == nullptr || b == nullptr)
            continue;
        json object = json::object();
        object["atoms"] = json::array({*a, *b});
        const int style = bond.getStyle();
        object["style"] = static_cast<std::int64_t>(style);
        // Style 0 is written without colours; bondRecordFromJson then gives both ends
        // kDefaultBondColor.
        if (style != 0)
            object["colors"] = json::array({colorRgbaToJson(bond.getFirstColor()), colorRgbaToJson(bond.getSecondColor())});
        object["radius"] = roundDecimals(static_cast<double>(bond.getRadius()), 3);
        object["type"] = static_cast<std::uint64_t>(bond.getType());
        // A bond without the type component counts as one fragment, which is also what the reader
        // assumes when the key is absent.
        std::uint8_t fragments = 1;
        if (const auto* t = structure.registry.try_get<Scene::BondTypeComponent>(entity))
            fragments = t->fragments;
        if (fragments != 1)
            object["fragments"] = static_cast<std::uint64_t>(fragments);
        entityFlagsToJson(object, bond, true);
        list.push_back(std::move(object));
    }
    // Reached with an empty list when every bond was skipped for a missing atom; the target is
    // then left untouched.
    if (list.empty())
        return false;
    target["bonds"] = std::move(list);
    return true;
}

}  // namespace

bool BondsJsonWriter::execute(Structure& structure)
{
    const EntityLists::List bonds = structure.entityLists.copyOf(&EntityLists::allBonds);
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAtoms);
    if (bonds.empty() || atoms.empty())
        return false;
    return writeBondList(structure, *target, bonds, atoms);
}

bool SelectedBondsJsonWriter::execute(Structure& structure)
{
    const EntityLists::List bonds = structure.entityLists.copyOf(&EntityLists::selectedBonds);
    // With atoms in the structure but none selected, writeBondList finds no position for any bond
    // and still answers false.
    if (bonds.empty() || structure.entityLists.copyOf(&EntityLists::allAtoms).empty())
        return false;
    return writeBondList(structure, *target, bonds, structure.entityLists.copyOf(&EntityLists::selectedAtoms));
}

BondRecord bondRecordFromJson(const json& object)
{
    BondRecord r;
    // The early returns leave the remaining fields at their defaults, and unusable() then answers
    // true for the record.
    r.isObject = object.is_object();
    if (!r.isObject)
        return r;
    auto pairIt = object.find("atoms");
    // Only the shape is judged here, exactly two numbers. Whether the positions exist is left to
    // readBonds, which knows the atom count.
    r.pairRead = pairIt != object.end() && pairIt->is_array() && pairIt->size() == 2 && (*pairIt)[0].is_number()
                 && (*pairIt)[1].is_number();
    if (!r.pairRead)
        return r;
    // Range-checked later as 64-bit values, so 2^32 + 1 is not taken for 1.
    r.i = jsonNumberToInt64((*pairIt)[0]);
    r.j = jsonNumberToInt64((*pairIt)[1]);
    BondDesign& design = r.design;
    design.firstColor = design.secondColor = kDefaultBondColor;
    r.designRead = true;
    // An array of the wrong length is ignored and the default colours stay. An array of two with
    // an unreadable colour clears designRead, which makes readBonds stop at this bond.
    if (auto c = object.find("colors"); c != object.end() && c->is_array() && c->size() == 2)
        r.designRead = colorRgbaFromJson((*c)[0], design.firstColor) && colorRgbaFromJson((*c)[1], design.secondColor);
    design.bondStyle = 1;
    // Out of range styles are clamped, so -1 becomes 0 and 7 becomes 3; an absent key leaves style
    // 1, not 0.
    if (auto st = object.find("style"); st != object.end() && st->is_number())
        design.bondStyle = static_cast<int>(std::clamp<std::int64_t>(jsonNumberToInt64(*st), 0, 3));
    design.radius = 0.07f;
    if (auto rad = object.find("radius"); rad != object.end() && rad->is_number())
        design.radius = std::max(rad->get<float>(), 0.0f);
    if (auto t = object.find("type"); t != object.end() && t->is_number())
        r.type = static_cast<std::uint8_t>(jsonNumberToInt64(*t) & 0xFF);
    design.fragments = 1;
    if (auto f = object.find("fragments"); f != object.end() && f->is_number()) {
        const std::int64_t v = jsonNumberToInt64(*f);
        // Limited before the narrowing cast, so 256 gives 255 and not 0; zero and negative counts
        // give 1.
        design.fragments = v > 0 ? static_cast<std::uint8_t>(std::min<std::int64_t>(v, 255)) : 1;
    }
    r.marks = entityMarksOf(object);
    return r;
}

namespace {

// Works in three passes: check every pair, gather the bonds that can be made, then create them. A
// false from the first pass leaves the structure untouched, while a false from an unusable design
// or entity comes after the bonds before it have been made.
bool readBonds(Structure& structure, std::span<const BondRecord> records, const std::vector<entt::entity>* atoms)
{
    // Tested before the atoms, so a document without bonds succeeds even when it has no atoms.
    if (records.empty())
        return true;
    if (atoms == nullptr || atoms->empty())
        return false;
    // Every pair is checked before the first bond is made, so a bad list adds no bond at all
    // (paste merges into a live structure). A sorted list finds repeated pairs without a hash
    // set's allocation per bond.
    const std::uint64_t atomCount = atoms->size();
    std::vector<std::uint64_t> keys;
    keys.reserve(records.size());
    for (const BondRecord& r : records) {
        // With 5 atoms the positions 0 to 4 pass; a 5, a -1 or a pair such as 2, 2 refuses the
        // whole list.
        if (r.unusable() || r.i < 0 || r.j < 0 || static_cast<std::uint64_t>(r.i) >= atomCount
            || static_cast<std::uint64_t>(r.j) >= atomCount || r.i == r.j)
            return false;
        const auto i = static_cast<std::uint64_t>(r.i), j = static_cast<std::uint64_t>(r.j);
        // The smaller position goes into the high half, so 3, 1 and 1, 3 both give 2^32 + 3 and
        // count as the same bond.
        keys.push_back((std::min(i, j) << 32) | std::max(i, j));
    }
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end())
        return false;
    // The bonds before the first unreadable design (or the first pair createBond would refuse)
    // are made in bulk steps, each up to a bond whose flags take a component away, which leaves
    // what making them one by one and stopping there leaves.
    std::vector<BondCandidate> candidates;
    std::vector<BondDesign> designs;
    candidates.reserve(records.size());
    designs.reserve(records.size());
    bool ok = true;
    for (const BondRecord& r : records) {
        const entt::entity a = (*atoms)[static_cast<std::size_t>(r.i)];
        const entt::entity b = (*atoms)[static_cast<std::size_t>(r.j)];
        // Different positions could still lead to one entity or to an invalid one, so the entities
        // are tested too. Leaving the loop here, and never skipping a record, keeps candidates[k]
        // paired with records[k], which the creation loop below relies on.
        if (!r.designRead || a == b || !structure.isValidEntity(a) || !structure.isValidEntity(b)) {
            ok = false;
            break;
        }
        BondCandidate candidate;
        candidate.atomA = entt::to_integral(a);
        candidate.atomB = entt::to_integral(b);
        candidate.type = r.type;
        candidates.push_back(candidate);
        designs.push_back(r.design);
    }
    std::vector<entt::entity> bonds;
    for (std::size_t start = 0; start < candidates.size();) {
        std::size_t end = start;
        while (end < candidates.size() && !jsonFlagsRemoveComponents(records[end].marks))
            ++end;
        // Takes in the bond that stopped the scan, which also guarantees progress; the minimum
        // covers a scan that ran to the end. With five bonds where record 2 removes a component,
        // the batches are 0 to 2 and 3 to 4.
        end = std::min(end + 1, candidates.size());
        structure.bondManager->createBonds(std::span(candidates).subspan(start, end - start),
                                          std::span(designs).subspan(start, end - start), bonds);
        for (std::size_t k = 0; k < bonds.size(); ++k) {
            BondEntity bond(&structure, bonds[k]);
            // The index start + k relies on `bonds` holding just this batch, in the order of its
            // candidates.
            entityFlagsFromJson(records[start + k].marks, bond, true);
        }
        start = end;
    }
    if (!ok)
        return false;
    structure.bondAngleJob.markDirty();
    return true;
}

}  // namespace

bool BondsJsonReader::execute(Structure& structure)
{
    if (records != nullptr)
        return readBonds(structure, *records, atoms);
    const json* section = find("bonds");
    if (section == nullptr)
        return true;
    if (!section->is_array())
        return false;
    std::vector<BondRecord> read;
    read.reserve(section->size());
    for (const json& element : *section) {
        read.push_back(bondRecordFromJson(element));
        // The unusable record stays in the list on purpose: readBonds meets it in its first pass
        // and refuses the section before making any bond.
        if (read.back().unusable())
            break;
    }
    return readBonds(structure, read, atoms);
}

namespace {

// Ties a JSON key to the setting it fills. The bounds apply only when reading, the decimals only
// when writing.
struct BondSettingKey
{
    const char* key;
    float Scene::BondDeterminationSettings::*field;
    float lo, hi;
    int decimals;
};

// Table order is the writer's; the reader takes minDist after maxDist, which changes nothing
// since each key clamps on its own and the swap follows.
constexpr BondSettingKey kBondSettingKeys[] = {
    {"thrCov", &Scene::BondDeterminationSettings::thrCov, 0.0f, 1.0f, 4},
    {"minDist", &Scene::BondDeterminationSettings::minDist, 0.001f, 5.0f, 4},
    {"maxDist", &Scene::BondDeterminationSettings::maxDist, 0.001f, 5.0f, 4},
    {"thrDative", &Scene::BondDeterminationSettings::thrDative, 0.001f, 5.0f, 4},
    {"thrHydrogen", &Scene::BondDeterminationSettings::thrHydrogen, 0.001f, 5.0f, 4},
    {"thrHBond", &Scene::BondDeterminationSettings::thrHBond, 0.001f, 5.0f, 4},
    {"thrHBondAngle", &Scene::BondDeterminationSettings::thrHBondAngle, 90.0f, 180.0f, 2},
    {"thrMetallophilic", &Scene::BondDeterminationSettings::thrMetallophilic, 0.001f, 5.0f, 4},
};

// A floating-point value clamped into the key's range; NaN or infinite: false.
bool readClampedBondSetting(const json& section, const BondSettingKey& key, Scene::BondDeterminationSettings& out)
{
    auto it = section.find(key.key);
    // An absent key or a value not held as floating point leaves the setting as it was: 2.5 is
    // taken, the integer 3 is not.
    if (it == section.end() || !it->is_number_float())
        return true;
    const double v = it->get<double>();
    if (!std::isfinite(v))
        return false;
    // The inner clamp brings the double into the range of a float before the cast, the outer one
    // applies the key's bounds. A "maxDist" of 1e300 thus ends as 5.
    out.*key.field = std::clamp(static_cast<float>(std::clamp(v, -1e30, 1e30)), key.lo, key.hi);
    return true;
}

}  // namespace

bool BondSettingsJsonWriter::execute(Structure& structure)
{
    json object = json::object();
    {
        const Scene::BondDeterminationSettings& s = getBondDeterminationSettings(structure);
        for (const BondSettingKey& key : kBondSettingKeys)
            object[key.key] = roundDecimals(static_cast<double>(s.*key.field), key.decimals);
    }
    (*target)["bondSettings"] = std::move(object);
    return true;
}

bool BondSettingsJsonReader::execute(Structure& structure)
{
    Scene::BondDeterminationSettings& settings = getBondDeterminationSettings(structure);
    // Defaults come in two layers, the built-in values and then those of the document's service if
    // it has one. Both must precede the keys, which they would otherwise overwrite.
    settings = Scene::BondDeterminationSettings{};
    if (structure.document != nullptr && structure.document->services.bondDeterminationSettings != nullptr)
        structure.document->services.bondDeterminationSettings(settings);
    const json* section = find("bondSettings");
    if (section == nullptr)
        return true;
    if (!section->is_object())
        return false;
    // A refusal leaves the settings of the keys before it in the table already applied, and the
    // swaps below are not reached.
    for (const BondSettingKey& key : kBondSettingKeys)
        if (!readClampedBondSetting(*section, key, settings))
            return false;
    // A reversed pair is swapped, not refused: minDist 3 and maxDist 1 become 1 and 3. This waits
    // for all keys because one of the two may come from the defaults. Both have the same bounds,
    // so a swap keeps them in range.
    if (settings.minDist > settings.maxDist)
        std::swap(settings.minDist, settings.maxDist);
    if (settings.thrHBond > settings.thrHydrogen)
        std::swap(settings.thrHBond, settings.thrHydrogen);
    return true;
}
