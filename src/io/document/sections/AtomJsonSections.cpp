// "auAtoms" and "atoms": writers, load readers and the paste reader.
//
//   writing   atomCommonToJson, writeAtomList
//   reading   AtomFields (the keys every reader shares), readAtomFields, readAtomList
#include "io/document/sections/AtomJsonSections.h"

#include <algorithm>      // std::clamp
#include <cmath>          // std::abs
#include <shared_mutex>   // std::shared_lock
#include <span>           // runs of atoms
#include <string_view>    // member names
#include <unordered_set>  // ids in use
#include <utility>        // std::pair

#include "scene/JsonEncoding.h"        // colours, vectors, flags
#include "scene/atoms/AtomComponents.h" // displacement, cell shift
#include "scene/atoms/AtomEntity.h"    // AtomEntity
#include "scene/Structure.h"           // Structure
#include "scene/contexts/StructureContexts.h" // isValidPeriodicCell, getUnitCellContext
#include "kernel/crystal/PlausibleValues.h" // position bounds, boundedAtomRadius

using nlohmann::json;

namespace {

// ---------------------------------------------------------------------------------------------
// Writing

double roundRadius(double radius) { return roundDecimals(static_cast<double>(static_cast<float>(radius)), 3); }

// The keys "auAtoms" and "atoms" share (everything but positions, ids and flags).
void atomCommonToJson(json& object, const AtomEntity& atom, const Structure& structure)
{
    object["color"] = colorRgbaToJson(atom.getColor());
    // The value is narrowed to float before rounding to 3 decimals, so what is written follows the
    // stored precision: 1.23456 becomes 1.235.
    object["radius"] = roundRadius(atom.getRadius());
    // Style 0 is what a reader assumes when the key is missing, so it is left out. The same holds
    // for the oxidation state, hybridisation and attached hydrogens below.
    const int style = atom.getStyle();
    if (style != 0)
        object["style"] = static_cast<std::uint64_t>(static_cast<std::uint32_t>(style));
    // Written even when 0, because readAtomFields rejects an element without a numeric "type".
    const std::uint8_t z = atom.getElement();
    object["type"] = static_cast<std::uint64_t>(z);
    if (atom.getOxidationState() != 0)
        object["oxidationState"] = static_cast<std::int64_t>(atom.getOxidationState());
    if (atom.getHybridization() != 0)
        object["hybrid"] = static_cast<std::uint64_t>(atom.getHybridization());
    // Charges are written only when they differ from what the reader derives from the element.
    // With z = 6, a nuclear charge of 6 and an electronic charge of -6 are both left out (-6 + 6 =
    // 0). The 1e-8 tolerance must stay in step with those fallbacks. A NaN fails each of these
    // comparisons, so it is left out too and reads back as the default.
    const float zf = static_cast<float>(z);
    if (std::abs(atom.getNuclearCharge() - zf) >= 1e-8f)
        object["nuclearCharge"] = atom.getNuclearCharge();
    if (std::abs(atom.getElectronicCharge() + zf) >= 1e-8f)
        object["elecCharge"] = atom.getElectronicCharge();
    if (std::abs(atom.getTotalCharge()) >= 1e-8f)
        object["totalCharge"] = atom.getTotalCharge();
    if (std::abs(atom.getOccupancy() - 1.0f) >= 1e-8f)
        object["occupancy"] = atom.getOccupancy();
    if (atom.getAttachedHydrogens() != 0)
        object["attH"] = static_cast<std::uint64_t>(atom.getAttachedHydrogens());
    // Only atoms of a disorder group carry the keys, so documents without disorder keep their bytes.
    if (const std::string_view group = atom.getDisorderGroup(); !group.empty()) {
        // The assembly is written only together with a group, because the reader drops an assembly
        // that has no group.
        object["disorderGroup"] = std::string(group);
        if (const std::string_view assembly = atom.getDisorderAssembly(); !assembly.empty())
            object["disorderAssembly"] = std::string(assembly);
    }
    // The length of the array tells the reader which kind of displacement it is: one value for
    // isotropic, six for anisotropic. Other lengths make the element malformed, and the six values
    // keep the order of uij.
    if (const auto* d = structure.registry.try_get<Scene::AtomDisplacementComponent>(atom.entity)) {
        if (isDisplacementIsotropic(*d))
            object["ellipsoid"] = json::array({d->uij[0]});
        else
            object["ellipsoid"] = json::array({d->uij[0], d->uij[1], d->uij[2], d->uij[3], d->uij[4], d->uij[5]});
    }
}

// Shared by the writers of all and of selected atoms. Returns false and leaves `target` untouched
// when there are no atoms. Otherwise one element is written per entity, in list order and with
// none skipped, since an atom's index in the array is how other sections refer to it.
bool writeAtomList(Structure& structure, json& target, const EntityLists::List& atoms, bool allowFractional)
{
    if (atoms.empty())
        return false;
    // Fractional output needs the caller's permission as well as a valid cell; otherwise the whole
    // list gets "xyz".
    const bool periodic = allowFractional && isValidPeriodicCell(structure);
    json list = json::array();
    list.get_ref<json::array_t&>().reserve(atoms.size());
    for (entt::entity entity : atoms) {
        AtomEntity atom(&structure, entity);
        json object = json::object();
        atomCommonToJson(object, atom, structure);
        const std::uint32_t site = atom.getSiteId();
        // The choice is made per atom: one whose site id is 0 gets "xyz" even in a periodic
        // structure, so a single list may mix both forms. The presence of "symOp" is what later
        // tells the reader to use "abc".
        if (periodic && site != 0) {
            object["idAU"] = static_cast<std::uint64_t>(site);
            object["symOp"] = static_cast<std::uint64_t>(atom.getSymmetryOperationIndex());
            object["abc"] = vec3dToJson(atom.getFractionalCoordinate());
        } else {
            object["xyz"] = vec3dToJson(atom.getCoordinate());
        }
        entityFlagsToJson(object, atom, true);
        list.push_back(std::move(object));
    }
    target["atoms"] = std::move(list);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

// The members of one atom element, found in one walk over it: a dozen separate lookups in the
// element's map per atom cost more than the walk, and documents hold hundreds of thousands.
struct AtomMembers
{
    // Each pointer is null when the key is absent, and otherwise points into the element itself,
    // so these members must not outlive the JSON they were found in.
    const json *color = nullptr, *radius = nullptr, *style = nullptr, *type = nullptr, *oxidationState = nullptr,
               *hybrid = nullptr, *attH = nullptr, *ellipsoid = nullptr, *nuclearCharge = nullptr,
               *elecCharge = nullptr, *totalCharge = nullptr, *occupancy = nullptr, *abc = nullptr, *xyz = nullptr,
               *symOp = nullptr, *idAU = nullptr, *id = nullptr, *cellShift = nullptr, *disorderGroup = nullptr,
               *disorderAssembly = nullptr;
};

// `object` must be a JSON object, since get_ref throws for other types; both callers check this
// first. Keys that are not in the table are ignored.
AtomMembers findAtomMembers(const json& object)
{
    // Pairs each key with the pointer it fills. A new key needs both a member in AtomMembers and
    // an entry here, or it is silently ignored.
    static constexpr std::pair<std::string_view, const json* AtomMembers::*> kKeys[] = {
        {"color", &AtomMembers::color}, {"radius", &AtomMembers::radius}, {"style", &AtomMembers::style},
        {"type", &AtomMembers::type}, {"oxidationState", &AtomMembers::oxidationState},
        {"hybrid", &AtomMembers::hybrid}, {"attH", &AtomMembers::attH}, {"ellipsoid", &AtomMembers::ellipsoid},
        {"nuclearCharge", &AtomMembers::nuclearCharge}, {"elecCharge", &AtomMembers::elecCharge},
        {"totalCharge", &AtomMembers::totalCharge}, {"occupancy", &AtomMembers::occupancy},
        {"abc", &AtomMembers::abc}, {"xyz", &AtomMembers::xyz}, {"symOp", &AtomMembers::symOp},
        {"idAU", &AtomMembers::idAU}, {"id", &AtomMembers::id}, {"cellShift", &AtomMembers::cellShift},
        {"disorderGroup", &AtomMembers::disorderGroup}, {"disorderAssembly", &AtomMembers::disorderAssembly}};
    AtomMembers m;
    // Iterating by reference matters: the addresses stored below must be those of the document's
    // own values, not of copies that die with the loop step.
    for (const auto& [key, value] : object.get_ref<const json::object_t&>()) {
        const std::string_view k = key;
        for (const auto& [name, field] : kKeys)
            if (k == name) {
                m.*field = &value;
                break;
            }
    }
    return m;
}

// A missing or non-integer value gives 0, not `lo`, so the ranges passed in should contain 0. For
// "hybrid" with the range 0 to 11, 15 gives 11, -3 gives 0 and a string gives 0.
std::int64_t clampedInteger(const json* v, std::int64_t lo, std::int64_t hi)
{
    std::int64_t value = 0;
    if (v == nullptr || !jsonIntegerToInt64(*v, value))
        return 0;
    return std::clamp(value, lo, hi);
}

// A value of the wrong type counts as absent instead of making the element malformed.
float numberOr(const json* v, float fallback) { return v != nullptr && v->is_number() ? v->get<float>() : fallback; }

// The keys all three readers share; false for a malformed element. `anyIsotropic`: a single
// ellipsoid value is taken whatever its sign (asymmetric-unit atoms) or only when positive.
bool readAtomFields(const AtomMembers& m, AtomFields& f, bool anyIsotropic)
{
    // A missing colour keeps the default white, but one that is present and cannot be read fails
    // the whole element.
    if (m.color != nullptr && !colorRgbaFromJson(*m.color, f.color))
        return false;
    if (m.radius != nullptr && m.radius->is_number()) {
        // max(value, 0); a radius beyond what the atom's properties accept (1e30 would draw one
        // sphere over the whole view) is brought into range as well, and the reader says so: the
        // program itself may have written it, and it never makes the document unreadable.
        const double radius = m.radius->get<double>();
        f.radius = static_cast<float>(boundedAtomRadius(radius));
        // Written as a negated comparison so that a NaN would be reported as well. A negative
        // radius passes the test and is therefore not reported.
        f.broughtIntoRange = !(radius <= kMaxAtomRadius);
    }
    if (m.style != nullptr && m.style->is_number_integer())
        f.style = static_cast<int>(clampedInteger(m.style, 0, 7));
    // The one key every reader requires besides a position.
    if (m.type == nullptr || !m.type->is_number())
        return false;
    // Clamped in two steps, ending in 0 to 118: 130 becomes 118 and -5 becomes 0. The later
    // narrowing of f.z to 8 bits relies on this range.
    const std::int64_t typeValue = std::clamp<std::int64_t>(jsonNumberToInt64(*m.type), INT32_MIN, INT32_MAX);
    f.z = static_cast<int>(std::clamp<std::int64_t>(typeValue, 0, 118));
    // The limits are those of the target type, so the narrowing cast cannot wrap: 200 becomes 127.
    // The two counts below have tighter ranges of their own.
    f.oxidation = static_cast<std::int8_t>(clampedInteger(m.oxidationState, -128, 127));
    f.hybrid = static_cast<std::uint8_t>(clampedInteger(m.hybrid, 0, 11));
    f.attH = static_cast<std::uint8_t>(clampedInteger(m.attH, 0, 8));
    // Something other than an array is ignored, as is a single entry that is not a number. An
    // array of six with a non-number in it fails the element, and so does any length other than 1
    // or 6, the empty array included.
    if (const json* e = m.ellipsoid; e != nullptr && e->is_array()) {
        if (e->size() == 1) {
            if ((*e)[0].is_number()) {
                f.uij[0] = (*e)[0].get<double>();
                // ellipsoidCount alone decides whether uij is used. For [-0.01] it is 1 when
                // reading asymmetric-unit atoms and 0 when reading scene atoms, although uij[0]
                // holds the value in both cases.
                f.ellipsoidCount = (anyIsotropic || f.uij[0] > 0.0) ? 1 : 0;
            }
        } else if (e->size() == 6) {
            for (std::size_t i = 0; i < 6; ++i) {
                if (!(*e)[i].is_number())
                    return false;
                f.uij[i] = (*e)[i].get<double>();
            }
            f.ellipsoidCount = 6;
        } else {
            return false;
        }
    }
    // The charge fallbacks use the clamped element number, so a "type" of 130 without charges
    // gives 118 and -118.
    const float zf = static_cast<float>(f.z);
    f.nuclear = numberOr(m.nuclearCharge, zf);
    if (m.nuclearCharge != nullptr && m.nuclearCharge->is_number())
        f.nuclear = std::max(f.nuclear, 0.0f);
    f.electronic = numberOr(m.elecCharge, -zf);
    f.total = numberOr(m.totalCharge, 0.0f);
    f.occupancy = numberOr(m.occupancy, 1.0f);
    // 1.2 becomes 1 and -0.5 becomes 0. This is not reported through broughtIntoRange, which only
    // the radius sets.
    if (m.occupancy != nullptr && m.occupancy->is_number())
        f.occupancy = std::clamp(f.occupancy, 0.0f, 1.0f);
    // Codes are strings of at most 8 bytes, as the writer gives them; anything else counts as absent.
    const auto code = [](const json* v, char (&out)[8]) {
        if (v == nullptr || !v->is_string())
            return;
        const std::string& text = v->get_ref<const std::string&>();
        // A longer code is dropped whole, not cut. One of exactly 8 bytes fills the array and
        // leaves no terminating zero, which is why fixedCode also stops at the array's end.
        if (text.size() <= sizeof out)
            std::copy(text.begin(), text.end(), out);
    };
    code(m.disorderGroup, f.disorder.group);
    // An empty group and the group "0" both mean no disorder. The component is then reset, so
    // neither a stray "0" nor an assembly without a group reaches the atom.
    if (f.disorder.group[0] != 0 && !(f.disorder.group[0] == '0' && f.disorder.group[1] == 0))
        code(m.disorderAssembly, f.disorder.assembly);
    else
        f.disorder = {};
    return true;
}

// The view ends at the first zero byte or after 8 bytes, and points into `code`, which must
// outlive it.
std::string_view fixedCode(const char (&code)[8])
{
    std::size_t n = 0;
    while (n < sizeof code && code[n] != 0)
        ++n;
    return {code, n};
}

// Oxidation state, hybridisation, attached hydrogens and the disorder group are set only when
// not 0 or empty.
void applyOptionalCounts(AtomEntity& atom, const AtomFields& f)
{
        if (f.oxidation != 0)
            atom.setOxidationState(f.oxidation);
        if (f.hybrid != 0)
            atom.setHybridization(f.hybrid);
        if (f.attH != 0)
            atom.setAttachedHydrogens(f.attH);
        if (f.disorder.group[0] != 0)
            atom.setDisorder(fixedCode(f.disorder.assembly), fixedCode(f.disorder.group));
}

// With a count of 0 the atom's displacement is left as creation made it.
void applyDisplacement(AtomEntity& atom, const AtomFields& f)
{
    if (f.ellipsoidCount == 1)
        atom.setIsotropicDisplacement(f.uij[0]);
    else if (f.ellipsoidCount == 6)
        atom.setAnisotropicDisplacement(f.uij[0], f.uij[1], f.uij[2], f.uij[3], f.uij[4], f.uij[5]);
}

// Multiplies the orthogonalisation matrix by the fractional column vector. In a cubic cell of 10
// Å, where the matrix has 10 on its diagonal, (0.5, 0, 0.25) gives (5, 0, 2.5).
std::array<double, 3> toCartesian(const Scene::UnitCellContext& context, const std::array<double, 3>& abc)
{
    const Mat3d& m = context.cellMatrices.orthogonalisation;
    std::array<double, 3> out{};
    for (int r = 0; r < 3; ++r)
        out[r] = m.at(r, 0) * abc[0] + m.at(r, 1) * abc[1] + m.at(r, 2) * abc[2];
    return out;
}

// The last step of a successful read, run once positions, radii and flags are set. The readers
// skip it when a section fails.
void finishAtoms(Structure& structure, const std::vector<entt::entity>& atoms)
{
    for (entt::entity entity : atoms)
        AtomEntity(&structure, entity).updateModelMatrix();
}

// What the element says beyond element and position, set on its freshly made atom.
void setSceneAtoms(Structure& structure, const Scene::UnitCellContext* cell, std::span<const AtomRecord* const> read,
    std::span<const std::uint8_t> fractional, const std::vector<entt::entity>& made)
{
    // The loop is bounded by `made`, not by the spans: these run on to the end of the section, and
    // fewer atoms may have been made than were asked for. made[n] must belong to read[n] and
    // fractional[n].
    for (std::size_t n = 0; n < made.size(); ++n) {
        const AtomRecord& r = *read[n];
        const AtomFields& f = r.f;
        AtomEntity atom(&structure, made[n]);
        atom.setColor(f.color);
        atom.setStyle(static_cast<AtomStyle>(f.style));
        atom.setRadius(f.radius);
        const float zf = static_cast<float>(f.z);
        // The thresholds are the writer's: a charge or occupancy equal to its default is not set,
        // so the atom keeps what creation gave it.
        if (std::abs(f.nuclear - zf) >= 1e-8f)
            atom.setNuclearCharge(f.nuclear);
        if (std::abs(f.electronic + zf) >= 1e-8f)
            atom.setElectronicCharge(f.electronic);
        if (std::abs(f.total) >= 1e-8f)
            atom.setTotalCharge(f.total);
        if (std::abs(f.occupancy - 1.0f) >= 1e-8f)
            atom.setOccupancy(f.occupancy);
        applyOptionalCounts(atom, f);
        // Bulk creation received a zero position for these atoms, so their Cartesian position is
        // first set here, from "abc" and the cell.
        if (fractional[n] != 0) {
            atom.setSiteId(r.idAU);
            atom.setSymmetryOperationIndex(static_cast<std::uint8_t>(r.symOp & 0xFF));
            atom.setFractionalCoordinate(r.abc);
            atom.setCoordinate(toCartesian(*cell, r.abc));
        }
        applyDisplacement(atom, f);
        entityFlagsFromJson(r.marks, atom, true);
    }
}

// "atoms" for load (fractional mode allowed) and paste (xyz + shift), from the elements' records.
// `broughtIntoRange` is set when an element read had a value brought into range.
bool readSceneAtoms(Structure& structure, std::span<const AtomRecord> records, bool paste,
    const std::array<double, 3>& shift, std::vector<entt::entity>& created, bool& broughtIntoRange)
{
    // A paste never counts as periodic, so its "symOp" and "abc" are ignored and each element
    // needs "xyz".
    const bool periodic = !paste && isValidPeriodicCell(structure);
    const Scene::UnitCellContext* cell = getUnitCellContext(structure);
    const std::size_t operationCount = periodic && cell != nullptr ? cell->spaceGroupData.operations.size() : 1;
    // The readable elements before the first bad one are made in bulk steps, which leaves what
    // one-by-one creation stopping at the bad element leaves.
    std::vector<const AtomRecord*> read;
    // These vectors run in parallel with `read`: index n is the same atom in all of them. The
    // flags are bytes because a vector of bool has no contiguous storage to take a span of.
    std::vector<std::uint8_t> fractional, elements;
    std::vector<std::array<double, 3>> positions;
    read.reserve(records.size());
    fractional.reserve(records.size());
    elements.reserve(records.size());
    positions.reserve(records.size());
    bool ok = true;
    for (const AtomRecord& r : records) {
        // "symOp" decides the form, with no falling back. In a periodic cell an element that has
        // the key must also have a usable "abc", even if its "xyz" is fine; without a periodic
        // cell the key is ignored and "xyz" is needed.
        const bool isFractional = periodic && r.hasSymOp;
        if (!r.isObject || !r.fieldsRead) {
            ok = false;
            break;
        }
        std::array<double, 3> position{};
        if (isFractional) {
            // These checks need the cell, so they could not be made when the record was read. Only
            // the low byte of the operation index is compared, the same byte setSceneAtoms stores.
            // The position is tested again after conversion, because plausible fractions can still
            // land too far out in a large cell.
            if (!r.symOpInteger || static_cast<std::size_t>(r.symOp & 0xFF) >= operationCount || !r.abcRead
                || !isPlausibleCartesian(toCartesian(*cell, r.abc))) {
                ok = false;
                break;
            }
        } else {
            if (!r.xyzRead) {
                ok = false;
                break;
            }
            for (int k = 0; k < 3; ++k)
                position[k] = r.xyz[k] + shift[k];
        }
        // Only ever raised, never cleared, so a value the caller already set survives.
        broughtIntoRange = broughtIntoRange || r.f.broughtIntoRange;
        read.push_back(&r);
        fractional.push_back(isFractional ? 1 : 0);
        elements.push_back(static_cast<std::uint8_t>(r.f.z));
        positions.push_back(position);
    }
    std::vector<entt::entity> made;
    // Makes the atoms in runs, each ending with an element whose flags take a component away. With
    // five elements of which index 2 is hidden, the runs are 0 to 2 and 3 to 4.
    for (std::size_t start = 0; start < read.size();) {
        std::size_t end = start;
        while (end < read.size() && !jsonFlagsRemoveComponents(read[end]->marks))
            ++end;
        // Takes the flagged element into the run as its last member. The minimum covers a run that
        // reached the end without finding one.
        end = std::min(end + 1, read.size());
        // setSceneAtoms matches `made` by index against spans beginning at `start`, so after this
        // call it has to hold this run's atoms alone.
        structure.atomManager.createAtoms(std::span(elements).subspan(start, end - start),
                                          std::span(positions).subspan(start, end - start), AtomKind::SceneAtom, made);
        if (made.size() < end - start)
            ok = false;   // no ids left
        // Also done when fewer atoms were made than asked for: those that exist get their
        // properties and are listed in `created`, so the caller knows about them when the read
        // fails.
        setSceneAtoms(structure, cell, std::span(read).subspan(start), std::span(fractional).subspan(start), made);
        created.insert(created.end(), made.begin(), made.end());
        if (!ok)
            break;
        start = end;
    }
    if (ok)
        finishAtoms(structure, created);
    return ok;
}

// The records of a section held as JSON, up to its first element no cell makes readable.
bool sectionRecords(const json* section, std::vector<AtomRecord>& out)
{
    if (!section->is_array())
        return false;
    out.reserve(section->size());
    for (const json& element : *section) {
        out.push_back(atomRecordFromJson(element));
        // The unusable record is kept as the last one. readSceneAtoms then meets it and fails,
        // where dropping it would make a cut-off section look complete.
        if (out.back().unusable())
            break;
    }
    return true;
}

bool readSceneAtoms(Structure& structure, const json* section, bool paste, const std::array<double, 3>& shift,
    std::vector<entt::entity>& created, bool& broughtIntoRange)
{
    // A document without the section is valid and adds no atoms; a section that is not an array
    // fails before any atom is made.
    if (section == nullptr)
        return true;
    std::vector<AtomRecord> records;
    return sectionRecords(section, records)
           && readSceneAtoms(structure, records, paste, shift, created, broughtIntoRange);
}

}  // namespace

// Reads both position forms and notes which succeeded, because the cell that decides between them
// is not known here. An early return leaves the later flags false, which unusable() reports.
AtomRecord atomRecordFromJson(const json& element)
{
    AtomRecord r;
    r.isObject = element.is_object();
    if (!r.isObject)
        return r;
    const AtomMembers m = findAtomMembers(element);
    // Scene atoms take a single ellipsoid value only when it is positive, hence the false.
    r.fieldsRead = readAtomFields(m, r.f, false);
    if (!r.fieldsRead)
        return r;
    // Presence and readability are kept apart. A "symOp" holding a string still selects the
    // fractional form in a periodic cell, where the element is then rejected, while without such a
    // cell its "xyz" is used.
    r.hasSymOp = m.symOp != nullptr;
    r.symOpInteger = r.hasSymOp && jsonIntegerToInt64(*m.symOp, r.symOp);
    // Each flag covers both decoding and plausibility, so the coordinates may be used only when it
    // is true.
    r.abcRead = m.abc != nullptr && vec3dFromJson(*m.abc, r.abc) && isPlausibleFractional(r.abc[0], r.abc[1], r.abc[2]);
    r.xyzRead = m.xyz != nullptr && vec3dFromJson(*m.xyz, r.xyz) && isPlausibleCartesian(r.xyz[0], r.xyz[1], r.xyz[2]);
    std::int64_t id = 0;
    // An absent or non-integer id leaves 0; -4 also becomes 0, and values above 32 bits become the
    // largest id.
    if (m.idAU != nullptr && jsonIntegerToInt64(*m.idAU, id))
        r.idAU = static_cast<std::uint32_t>(std::clamp<std::int64_t>(id, 0, UINT32_MAX));
    // The record now holds all it needs by value, so the element's JSON can be released.
    r.marks = entityMarksOf(element);
    return r;
}

bool jsonFlagsRemoveComponents(const json& object)
{
    const auto isTrue = [&](const char* key, bool value) {
        // Records without marks pass a null value here; find on anything but an object returns
        // end(), so the answer is then false. A flag that is not a boolean counts as not given.
        auto it = object.find(key);
        return it != object.end() && it->is_boolean() && it->get<bool>() == value;
    };
    return isTrue("hidden", true) || isTrue("lighting", false);
}

// Writes nothing and returns false without a valid cell, since sites are stored as "abc" only and
// could not be placed again.
bool AuAtomsJsonWriter::execute(Structure& structure)
{
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    if (atoms.empty() || !isValidPeriodicCell(structure))
        return false;
    json list = json::array();
    {
        for (entt::entity entity : atoms) {
            AtomEntity atom(&structure, entity);
            json object = json::object();
            object["abc"] = vec3dToJson(atom.getFractionalCoordinate());
            object["id"] = static_cast<std::uint64_t>(atom.getSiteId());
            atomCommonToJson(object, atom, structure);
            const auto shift = atom.getCellShift();
            // A zero shift is left out, as the reader takes a missing key for (0, 0, 0).
            if (structure.registry.all_of<Scene::CellShiftComponent>(entity)
                && (shift[0] != 0 || shift[1] != 0 || shift[2] != 0))
                object["cellShift"] = json::array({shift[0], shift[1], shift[2]});
            // The reader passes the same false to entityFlagsFromJson; scene atoms use true in
            // both directions.
            entityFlagsToJson(object, atom, false);
            list.push_back(std::move(object));
        }
    }
    (*target)["auAtoms"] = std::move(list);
    return true;
}

bool AtomsJsonWriter::execute(Structure& structure)
{
    return writeAtomList(structure, *target, structure.entityLists.copyOf(&EntityLists::allAtoms), true);
}

bool SelectedAtomsJsonWriter::execute(Structure& structure)
{
    // The paste reader does not use the cell and accepts "xyz" alone, so the fractional form must
    // stay off here.
    return writeAtomList(structure, *target, structure.entityLists.copyOf(&EntityLists::selectedAtoms), false);
}

// Makes the sites one at a time. On the first bad element it stops and returns false, and the
// atoms made before it stay in createdAtoms for the caller to deal with.
bool AuAtomsJsonReader::execute(Structure& structure)
{
    const json* section = find("auAtoms");
    if (section == nullptr)
        return true;
    if (!section->is_array())
        return false;
    // Tested before the cell, so an empty section is fine in a structure that has none.
    if (section->empty())
        return true;
    // Positions come from the cell: without a usable one the section cannot be read.
    const Scene::UnitCellContext* cell = getUnitCellContext(structure);
    if (cell == nullptr || !isValidPeriodicCell(structure))
        return false;
    // The first element settles it for the section. If it has "id", every element needs a valid
    // one; if not, sites are numbered 1, 2, 3 in array order and any later "id" is ignored.
    const bool idsGiven = (*section)[0].is_object() && (*section)[0].contains("id");
    const std::size_t count = section->size();
    std::unordered_set<std::uint32_t> usedIds;
    std::uint32_t running = 0;
    bool ok = true;
    for (const json& object : *section) {
        if (!object.is_object()) {
            ok = false;
            break;
        }
        const AtomMembers m = findAtomMembers(object);
        std::array<double, 3> abc{};
        if (m.abc == nullptr || !vec3dFromJson(*m.abc, abc) || !isPlausibleFractional(abc[0], abc[1], abc[2])
            || !isPlausibleCartesian(toCartesian(*cell, abc))) {
            ok = false;
            break;
        }
        AtomFields f;
        if (!readAtomFields(m, f, true)) {
            ok = false;
            break;
        }
        broughtIntoRange = broughtIntoRange || f.broughtIntoRange;
        std::uint32_t id = ++running;
        if (idsGiven) {
            std::int64_t given = 0;
            // Ids must lie in 1 to count without repeats, so a complete section uses each number
            // once. For three sites 3, 1, 2 is accepted, while 1, 1, 2 and 1, 2, 4 fail. The range
            // test comes before the insertion, so the cast to 32 bits loses nothing.
            if (m.id == nullptr || !jsonIntegerToInt64(*m.id, given) || given <= 0
                || static_cast<std::uint64_t>(given) > count
                || !usedIds.insert(static_cast<std::uint32_t>(given)).second) {
                ok = false;
                break;
            }
            id = static_cast<std::uint32_t>(given);
        }
        std::array<std::int32_t, 3> cellShift{0, 0, 0};
        // A shift of another shape is ignored, but three entries with a non-integer among them
        // fail the section.
        if (const json* s = m.cellShift; s != nullptr && s->is_array() && s->size() == 3) {
            for (std::size_t k = 0; k < 3; ++k) {
                std::int64_t v = 0;
                if (!jsonIntegerToInt64((*s)[k], v)) {
                    ok = false;
                    break;
                }
                cellShift[k] = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
            }
            // The break above leaves only the inner loop; this one stops the reading of elements.
            if (!ok)
                break;
        }
        // All checks on the element come before this call, so a malformed one never leaves a
        // half-filled atom in the structure.
        AtomEntity atom = structure.atomManager.createAtom(static_cast<std::uint8_t>(f.z), toCartesian(*cell, abc),
            std::string(), AtomKind::AsymmetricUnitAtom);
        if (atom.isNull()) {
            ok = false;
            break;
        }
        atom.setAtomId(id);
        atom.setSymmetryOperationIndex(0);
        atom.setColor(f.color);
        atom.setStyle(static_cast<AtomStyle>(f.style));
        atom.setRadius(f.radius);
        atom.setNuclearCharge(f.nuclear);
        atom.setElectronicCharge(f.electronic);
        atom.setTotalCharge(f.total);
        atom.setFractionalCoordinate(abc);
        // The site id is what AuAtomsJsonWriter writes back as "id", and it starts out equal to
        // the atom id.
        atom.setSiteId(id);
        if (f.occupancy != 1.0f)  // also true for NaN
            atom.setOccupancy(f.occupancy);
        applyOptionalCounts(atom, f);
        applyDisplacement(atom, f);
        if (cellShift[0] != 0 || cellShift[1] != 0 || cellShift[2] != 0)
            atom.setCellShift(cellShift);
        entityFlagsFromJson(object, atom, false);
        createdAtoms.push_back(atom.entity);
    }
    if (ok)
        finishAtoms(structure, createdAtoms);
    return ok;
}

bool AtomsJsonReader::execute(Structure& structure)
{
    // Records take precedence over the JSON source. Both ways end in the same function with a zero
    // shift, so they accept and reject the same elements.
    if (records != nullptr)
        return readSceneAtoms(structure, std::span<const AtomRecord>(*records), false, {0.0, 0.0, 0.0}, createdAtoms,
                              broughtIntoRange);
    return readSceneAtoms(structure, find("atoms"), false, {0.0, 0.0, 0.0}, createdAtoms, broughtIntoRange);
}

bool PastedAtomsJsonReader::execute(Structure& structure)
{
    // A pasted selection comes from the program's own copy; its radii are bounded as they read.
    bool broughtIntoRange = false;
    return readSceneAtoms(structure, find("atoms"), true, shift, createdAtoms, broughtIntoRange);
}
