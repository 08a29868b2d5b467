// The Diamond scene build: its frame and working values, the cell, the space group found from
// the file's code or operations, the operation map, the display settings, the asymmetric-unit
// atoms with their unit cell, and the atoms shown. The connected objects, labels and the view are
// in DiamondBuildSteps.cpp.
//
// Index: working values · cell and space group · atoms · the frame.
#include "io/import/diamond/DiamondSceneBuilder.h"

#include <algorithm>      // std::clamp
#include <cmath>          // std::llround
#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock
#include <unordered_map>  // look-up maps

#include "kernel/crystal/CellParameters.h"           // cellVolumeWithUncertainty
#include "kernel/crystal/DisplacementTensor.h"       // equivalentIsotropicDisplacement
#include "kernel/crystal/PlausibleValues.h"          // the bounds of positions and radii
#include "scene/tables/CellTupleIndex.h"      // rebuildCellTupleIndex
#include "scene/PoolResortCommands.h"         // sortPoolsIfRequested
#include "kernel/crystal/SpaceGroupData.h"           // setSpaceGroup
#include "kernel/crystal/SpaceGroupTable.h"          // spaceGroupTable, findSpaceGroupSetting
#include "scene/contexts/UnitCellContext.h"   // Scene::UnitCellContext
#include "chemistry/ExpandAsymmetricUnitCommand.h" // ExpandAsymmetricUnitCommand
#include "crystal/WyckoffAssignment.h"        // AssignWyckoffPositionsCommand
#include "scene/JsonEncoding.h"               // unpackRgba8
#include "io/import/diamond/DiamondBuildSteps.h"      // DiamondBuild, the later steps
#include "io/import/diamond/DiamondReader.h"          // windows1252ToUtf8, diamondColorToRgba
#include "io/import/diamond/DiamondSpaceGroupCodes.h" // diamondCentringHint
#include "io/import/FormatReader.h"           // setUnitCellFromParameters
#include "scene/atoms/AtomEntity.h"           // atom setters
#include "scene/contexts/CellParametersText.h" // cellParametersText
#include "scene/DeletionManager.h"            // RemoveAsymmetricUnitAtomsCommand
#include "scene/Structure.h"                  // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext, getUnitCellContext

// =====================================================================================================
// Working values
// =====================================================================================================

namespace {

// Translates a Diamond 2 settings offset to the document layout, where everything from byte 100 on
// sits four bytes earlier: 96 stays 96, while 152 becomes 148 and 474 becomes 470. Callers
// therefore always name fields by their Diamond 2 offset.
std::size_t documentOffset(std::size_t dsf2Offset)
{
    return dsf2Offset >= 100 ? dsf2Offset - 4 : dsf2Offset;
}

// Picks the settings block by file kind, so the build steps need not know which format they read.
// Without a settings block each field reads as zero, which a caller cannot tell from a stored
// zero; where that matters it has to check settingsPresent first.
template<typename T>
T settingField(const DiamondBuild& build, std::size_t dsf2Offset)
{
    if (!build.settingsPresent)
        return T{};
    if (build.kind == DiamondFileKind::Document)
        return diamondField<T>(build.data.documentDisplaySettings, documentOffset(dsf2Offset));
    return diamondField<T>(build.data.displaySettings, dsf2Offset);
}

// Works for both the 62-byte and the 80-byte design records because the fields taken lie at the
// same offsets in both. The last read ends at byte 60, so N must be at least that.
template<std::size_t N>
DiamondAtomDesign designOf(const DiamondItem<N>& item)
{
    return {diamondField<float>(item, 0), diamondField<float>(item, 4), diamondField<std::uint32_t>(item, 8),
        diamondField<std::uint8_t>(item, 28), diamondField<float>(item, 56)};
}

}  // namespace

float DiamondBuild::settingF(std::size_t dsf2Offset) const { return settingField<float>(*this, dsf2Offset); }
std::uint32_t DiamondBuild::settingU32(std::size_t dsf2Offset) const { return settingField<std::uint32_t>(*this, dsf2Offset); }
std::uint16_t DiamondBuild::settingU16(std::size_t dsf2Offset) const { return settingField<std::uint16_t>(*this, dsf2Offset); }
std::uint8_t DiamondBuild::settingU8(std::size_t dsf2Offset) const { return settingField<std::uint8_t>(*this, dsf2Offset); }

// Passes `white` as the `dark` argument, so the default colour 0xFFFFFFFF comes out black on a
// white background and white otherwise. An alpha that is not finite counts as opaque.
ColorRgba DiamondBuild::color(std::uint32_t fileColor, float alpha) const
{
    const std::array<float, 4> c = diamondColorToRgba(fileColor, white, finiteOr(alpha, 1.0f));
    return {c[0], c[1], c[2], c[3]};
}

namespace {

// Has to run before the other build steps: it fills the designs that atoms look up by index and
// the `white` flag that color() depends on.
void takeWorkingValues(DiamondBuild& b)
{
    // Set first, since the setting readers used below return zero until this is true.
    b.settingsPresent = b.data.displaySettingsSeen;
    if (b.kind == DiamondFileKind::Dsf2) {
        b.white = b.settingU8(488) != 0;
        b.designs.reserve(b.data.atomDesigns.size());
        for (const DiamondItem<62>& item : b.data.atomDesigns)
            b.designs.push_back(designOf(item));
    } else {
        const DiamondItem<54>& header = b.data.documentHeader;
        // The 16-bit header field at byte 12 selects which of two flags applies: the value 2 takes
        // byte 43, anything else byte 42.
        b.white = diamondField<std::uint8_t>(header, diamondField<std::uint16_t>(header, 12) == 2 ? 43 : 42) != 0;
        b.designs.reserve(b.data.documentAtomDesigns.size());
        for (const DiamondItem<80>& item : b.data.documentAtomDesigns)
            b.designs.push_back(designOf(item));
    }
    // Black or white with a full alpha byte on top, the opposite of the background that `white`
    // stands for.
    b.defaultColor = b.white ? 0xFF000000u : 0xFFFFFFFFu;
    if (b.settingsPresent) {
        const std::uint16_t style = b.settingU16(474);
        // Only 2 and 3 are accepted and other values fall back to 2; applyDesign draws 3 as
        // space-filling and the rest as spheres. Without settings the member keeps its initial
        // value.
        b.atomStyle = style == 2 || style == 3 ? style : 2;
    }
}

// =====================================================================================================
// Cell and space group
// =====================================================================================================

void buildCell(DiamondBuild& b, Scene::UnitCellContext& cell)
{
    // Twelve values: the six cell parameters at 0 to 5, then their uncertainties in the same order
    // at 6 to 11.
    const double* v = b.data.cell;
    setUnitCellFromParameters(cell, v[0], v[1], v[2], v[3], v[4], v[5]);
    CellParameters& p = cell.cellParameters;
    double* sigmas[6] = {&p.sigmaA, &p.sigmaB, &p.sigmaC, &p.sigmaAlpha, &p.sigmaBeta, &p.sigmaGamma};
    // A negative uncertainty is stored as 0, so -1 for the first one gives sigmaA = 0.
    for (int i = 0; i < 6; ++i)
        *sigmas[i] = v[6 + i] < 0.0 ? 0.0 : v[6 + i];
    // The text and the volume are derived from the parameters, so they come after the
    // uncertainties are in place.
    cellParametersText(cell);
    cellVolumeWithUncertainty(cell.cellParameters, cell.cellVolume);
}

// Linear search with symmetryOperationsEqual as the only test of equality; an empty list gives
// false.
bool operationInList(const SymmetryOperation& op, const SymmetryOperation* list, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (symmetryOperationsEqual(op, list[i]))
            return true;
    return false;
}

// The one built-in setting of the record's number range whose coset count equals the number of
// file operations, whose centring agrees with the code's hint and that holds every file operation.
bool searchSpaceGroup(const DiamondSceneData& d, SpaceGroupCode& found)
{
    // A hint of 0 puts no condition on the centring in the loop below.
    const std::uint8_t hint = latticeCentringOfDiamondCentring(diamondCentringHint(d.diamondSpaceGroupCode));
    int matches = 0;
    for (const SpaceGroupTableEntry& entry : spaceGroupTable()) {
        const SpaceGroupSetting& s = entry.setting;
        // The hundreds of a setting code are the space group number: 6201 / 100 gives 62.
        const unsigned number = s.code / 100u;
        if (number < d.lowestSpaceGroupNumber || number > d.highestSpaceGroupNumber
            || s.primitiveOperationCount != d.symmetryOperations.size())
            continue;
        if (hint != 0 && static_cast<std::uint8_t>(s.centring) != hint)
            continue;
        bool all = true;
        // The count was compared with the primitive operations, but membership is tested against
        // the setting's full list. A file operation that differs from the table's representative
        // by a centring translation can thus still be found.
        for (const SymmetryOperation& op : d.symmetryOperations)
            if (!operationInList(op, s.operations, s.operationCount)) {
                all = false;
                break;
            }
        if (!all)
            continue;
        // Overwritten at each match, so the value means something only when the function returns
        // true.
        found = s.code;
        ++matches;
    }
    // Two or more fitting settings are as much a failure as none, because nothing in the record
    // would decide between them.
    return matches == 1;
}

// The index of the first operation of the list equal to op, or -1.
std::int64_t firstEqualOperation(const std::vector<SymmetryOperation>& list, const SymmetryOperation& op)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (symmetryOperationsEqual(op, list[i]))
            return static_cast<std::int64_t>(i);
    return -1;
}

// The centring translations of a setting's LatticeCentring, (0, 0, 0) first; values above 8
// count as 8 (the hexagonal triple cell).
std::vector<std::array<double, 3>> diamondCentringTranslations(std::uint8_t centring)
{
    // The order of the translations matters: scene atoms refer to them by index. The zero
    // translation is in every list, so index 0 is valid for any centring, and the longest list has
    // four entries, which fits the two bits an atom record keeps for that index.
    constexpr double h = 0.5, t1 = 1.0 / 3.0, t2 = 2.0 / 3.0;
    switch (centring > 8 ? 8 : centring) {
    case 2: return {{0, 0, 0}, {0, h, h}};
    case 3: return {{0, 0, 0}, {h, 0, h}};
    case 4: return {{0, 0, 0}, {h, h, 0}};
    case 5: return {{0, 0, 0}, {h, h, h}};
    case 6: return {{0, 0, 0}, {0, h, h}, {h, 0, h}, {h, h, 0}};
    case 7: return {{0, 0, 0}, {t2, t1, t1}, {t1, t2, t2}};
    case 8: return {{0, 0, 0}, {t2, t1, 0}, {t1, t2, 0}};
    default: return {{0, 0, 0}};
    }
}

// Settles the space group in one of three ways: a code already resolved is applied, a file without
// a space group record or operations goes on without one, and otherwise the table is searched. It
// then maps the file's operation numbers to those of the structure. False means the file's
// symmetry could not be matched and ends the scene build.
bool buildSpaceGroupAndOperationMap(DiamondBuild& b, Scene::UnitCellContext& cell)
{
    DiamondSceneData& d = b.data;
    if (d.spaceGroupCodeResolved) {
        setSpaceGroup(cell.spaceGroupData, d.spaceGroupCode);
    } else if (!d.spaceGroupRecordSeen || d.symmetryOperations.empty()) {
        return true;
    } else {
        SpaceGroupCode code = 0;
        if (!searchSpaceGroup(d, code))
            return false;
        // Kept in the data as well as in the cell, so a further build from the same data takes the
        // first branch and skips the search.
        d.spaceGroupCode = code;
        d.spaceGroupCodeResolved = true;
        setSpaceGroup(cell.spaceGroupData, code);
        b.reader.setFlag(ImportFlag::SpaceGroup);
    }
    // The map depends only on the data, so one that was built before is reused.
    if (!d.symmetryOperationsSeen || d.operationMapBuilt)
        return true;
    // Read only after setSpaceGroup has filled the cell's operations; this is the list that the
    // mapped indices refer to.
    const std::vector<SymmetryOperation>& list = cell.spaceGroupData.operations;
    if (list.empty())
        return false;
    // Diamond 2 needs one entry per file operation, and the position in the map is the file's
    // operation number. Skipping an operation would shift all later entries, so a missing one
    // fails the build.
    if (b.kind == DiamondFileKind::Dsf2) {
        d.operationMap.clear();
        for (const SymmetryOperation& op : d.symmetryOperations) {
            const std::int64_t index = firstEqualOperation(list, op);
            if (index < 0)
                return false;
            d.operationMap.push_back(static_cast<std::uint32_t>(index));
        }
    } else {
        d.documentOperationMap.clear();
        const auto centrings =
            diamondCentringTranslations(static_cast<std::uint8_t>(findSpaceGroupSetting(d.spaceGroupCode).centring));
        // A document gets one entry for each pair of operation and centring: 4 operations with the
        // 4 translations of an all-face-centred cell make 16 entries. Each stores its pair
        // explicitly, and buildSceneAtoms searches for that pair.
        for (std::size_t i = 0; i < d.symmetryOperations.size(); ++i)
            for (std::size_t k = 0; k < centrings.size(); ++k) {
                SymmetryOperation op = d.symmetryOperations[i];
                // The sums are not reduced here, so 1/2 + 1/2 stays 1; comparing them with the
                // list is left to symmetryOperationsEqual.
                op.t0 += centrings[k][0];
                op.t1 += centrings[k][1];
                op.t2 += centrings[k][2];
                const std::int64_t index = firstEqualOperation(list, op);
                if (index < 0)
                    return false;
                d.documentOperationMap.push_back(
                    {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(index)});
            }
    }
    d.operationMapBuilt = true;
    return true;
}

// Called only when the settings block is present, as missing fields would read as zero and turn
// into a real scale and background.
void buildDisplaySettings(DiamondBuild& b, Scene::SceneContext& scene)
{
    // Clamped to 0.1 … 2, so a stored 0 gives 0.1 and 5 gives 2. A value that is not finite leaves
    // the scene's own scale.
    const float scale = b.settingF(96);
    if (std::isfinite(scale))
        scene.atomScale = std::clamp(scale, 0.1f, 2.0f);
    // The white flag takes precedence over any stored colour, which is read only when the flag is
    // off.
    std::uint32_t background = 0xFFFFFFFFu;
    if (!b.white) {
        const std::uint32_t stored = b.settingU32(152);
        // A document's default background is black, a Diamond 2 file's white.
        background = b.kind == DiamondFileKind::Document && stored == 0xFFFFFFFFu ? 0xFF000000u : stored | 0xFF000000u;
    }
    // Both colours get the same value, so the background is uniform.
    scene.backgroundFirstColor = unpackRgba8(background);
    scene.backgroundSecondColor = unpackRgba8(background);
    scene.backgroundType = 0;
    b.reader.setFlag(ImportFlag::Background);
}

// =====================================================================================================
// Atoms
// =====================================================================================================

// For items in file order carrying an atom index, the first item that the scan for atom i reaches:
// the scan stops at the first item whose index is greater than i, so an item placed after one
// with a greater index is never found. Linear instead of one scan per atom.
template<typename IndexOf>
std::unordered_map<std::uint32_t, std::size_t> firstReachableItems(std::size_t count, IndexOf indexOf)
{
    // With the indices 0, 2, 1, 2 the result is 0 → item 0 and 2 → item 1. The 1 is left out
    // because it follows a 2, and the second 2 does not replace the first, since emplace keeps an
    // existing entry.
    std::unordered_map<std::uint32_t, std::size_t> first;
    // Signed 64-bit, so that -1 lies below every 32-bit index and the first item is always taken.
    std::int64_t largest = -1;
    for (std::size_t j = 0; j < count; ++j) {
        const std::uint32_t index = indexOf(j);
        if (static_cast<std::int64_t>(index) >= largest)
            first.emplace(index, j);
        largest = std::max<std::int64_t>(largest, index);
    }
    return first;
}

// Colour, visibility and style of a design; the caller holds no structure lock.
void applyDesign(const DiamondBuild& b, AtomEntity atom, const DiamondAtomDesign& design)
{
    ColorRgba color = b.color(design.color, design.opacity);
    // An opacity of exactly 0 is carried over as visibility, with the colour made opaque again;
    // the atom would otherwise stay see-through after being switched back on.
    const bool hide = design.opacity == 0.0f;
    if (hide)
        color.a = 1.0f;
    {
        // The lock covers only this block, and the visibility is set after it is released.
        std::unique_lock hold(b.structure.lock);
        atom.setColor(color);
        const float radius = b.atomStyle == 3 ? design.spaceFillingRadius : design.radius;
        atom.setStyle(b.atomStyle == 3 ? AtomStyle::SpaceFilling : AtomStyle::Sphere);
        // A design's radius is taken within what the atom's properties accept (1e30 would draw
        // one sphere over the whole view).
        if (std::isfinite(radius))
            atom.setRadius(boundedAtomRadius(radius));
    }
    if (hide)
        atom.setVisible(false);
}

constexpr double kBToU = 0.012665147;   // 1 / (8 pi^2)

// The charge rounded half away from zero, kept to its low 8 bits as a signed number; a value
// that is no finite number of integer range sets nothing.
bool oxidationStateOf(float charge, std::int8_t& state)
{
    // The bound of 2e9 keeps the rounding below well inside the range of long long.
    if (!std::isfinite(charge) || std::fabs(charge) > 2.0e9f)
        return false;
    // Example: -2.5 rounds to -3, whose low byte 0xFD reads back as -3.
    const long long rounded = std::llround(static_cast<double>(charge));
    state = static_cast<std::int8_t>(static_cast<std::uint8_t>(rounded & 0xFF));
    return true;
}

// Creates one atom per atom record, in file order, then has the commands at the end assign Wyckoff
// positions and fill the unit cell. The loop order matters because a riding atom's displacement
// depends on the atoms before it.
void buildAsymmetricUnit(DiamondBuild& b, const Scene::UnitCellContext& cell)
{
    DiamondSceneData& d = b.data;
    Structure& s = b.structure;
    const auto anisotropicOf = firstReachableItems(d.anisotropic.size(),
        [&](std::size_t j) { return diamondField<std::uint32_t>(d.anisotropic[j], 0); });
    const auto noteOf = firstReachableItems(d.atomNotes.size(), [&](std::size_t j) { return d.atomNotes[j].atomIndex; });
    const Mat3d& toCartesian = cell.cellMatrices.orthogonalisation;
    double carried = 0.0;   // L: the displacement handed to the next atom
    // Runs parallel to d.atoms, one entry per record even when creation fails, because scene atoms
    // refer to sites by record index.
    d.atomEntities.clear();
    d.atomEntities.reserve(d.atoms.size());
    for (std::size_t i = 0; i < d.atoms.size(); ++i) {
        const DiamondItem<66>& item = d.atoms[i];
        // Element numbers above 118 are taken as 118.
        const std::uint8_t element = std::min<std::uint8_t>(item[0], 118);
        const char* rawLabel = reinterpret_cast<const char*>(item.data() + 2);
        std::string_view label(rawLabel, 8);
        // The label field is eight bytes and need not end in a zero. When none is found, find
        // returns npos and substr keeps all eight.
        label = label.substr(0, label.find('\0'));
        const Vec3d p = wrapToUnitCell({diamondField<float>(item, 14), diamondField<float>(item, 18), diamondField<float>(item, 22)});
        AtomEntity atom = s.atomManager.createAtom(element, {p.x, p.y, p.z}, windows1252ToUtf8(label), AtomKind::AsymmetricUnitAtom);
        d.atomEntities.push_back(atom.entity);
        if (atom.isNull())
            continue;
        {
            std::unique_lock hold(s.lock);
            // Ids are the record index plus one; 0 stays free for atoms without a site, as
            // buildScene sets it for molecules.
            atom.setSiteId(static_cast<std::uint32_t>(i + 1));
            atom.setAtomId(static_cast<std::uint32_t>(i + 1));
            atom.setSymmetryOperationIndex(0);
            // Without a space group the file's values are not multiplied by the cell matrix, and
            // the coordinate stays as createAtom left it.
            if (d.spaceGroupCode != 0) {
                const Vec3d c = multiplyMatrix3(toCartesian, p);
                atom.setCoordinate({c.x, c.y, c.z});
            }
            const float occupancy = diamondField<float>(item, 38);
            // Only values from 0 up to but not including 1 are set; 1, values outside the range
            // and NaN leave the atom's default.
            if (occupancy >= 0.0f && occupancy < 1.0f)
                atom.setOccupancy(occupancy);
            std::int8_t state = 0;
            const float charge = diamondField<float>(item, 10);
            // -999 marks a charge that is not given.
            if (charge != -999.0f && oxidationStateOf(charge, state))
                atom.setOxidationState(state);
            // The kind selects the form of the displacement: 4 and 5 are isotropic, 1 and 2
            // anisotropic, and in each pair the second holds B values that are multiplied by
            // kBToU. Other kinds set nothing.
            const std::uint8_t kind = item[48];
            const double value = diamondField<float>(item, 50);
            if ((kind == 4 || kind == 5) && std::isfinite(value)) {
                if (value > 0.0) {
                    // B = 8π²U, so a B of 2 gives a U of about 0.0253. The converted value is what
                    // later atoms build on.
                    carried = kind == 4 ? value : value * kBToU;
                    atom.setIsotropicDisplacement(carried);
                } else if (value < 0.0) {
                    // A negative value is a multiple of the carried displacement: -1.2 after an
                    // atom with U = 0.05 gives 0.06. `carried` stays unchanged, so several riding
                    // atoms in a row all refer to the same earlier atom. A stored 0 sets nothing
                    // and changes nothing.
                    atom.setIsotropicDisplacement(-value * carried);
                }
            } else if (kind == 1 || kind == 2) {
                // An atom marked anisotropic but without a reachable record gets no tensor and
                // leaves `carried` as it was.
                if (const auto it = anisotropicOf.find(static_cast<std::uint32_t>(i)); it != anisotropicOf.end()) {
                    const DiamondItem<52>& a = d.anisotropic[it->second];
                    double u[6];
                    // The six components follow the four-byte atom index, at offsets 4 to 24.
                    for (int k = 0; k < 6; ++k)
                        u[k] = diamondField<float>(a, 4 + 4 * static_cast<std::size_t>(k)) * (kind == 2 ? kBToU : 1.0);
                    atom.setAnisotropicDisplacement(u[0], u[1], u[2], u[3], u[4], u[5]);
                    // Riding atoms take a multiple of Ueq, a third of the Cartesian tensor's trace.
                    carried = equivalentIsotropicDisplacement(cell.cellMatrices, u);
                }
            }
        }
        if (const auto it = noteOf.find(static_cast<std::uint32_t>(i)); it != noteOf.end())
            atom.setNote(d.atomNotes[it->second].text);
        // Two steps lead to the design: the atom names a type, and byte 88 of the type record
        // names the design. An index out of range at either step leaves the atom with its default
        // look.
        const std::int32_t type = diamondField<std::int32_t>(item, 62);
        if (type >= 0 && static_cast<std::size_t>(type) < d.atomTypes.size()) {
            const std::int32_t design = diamondField<std::int32_t>(d.atomTypes[static_cast<std::size_t>(type)], 88);
            if (b.validDesign(design))
                applyDesign(b, atom, b.designs[static_cast<std::size_t>(design)]);
        }
    }
    sortPoolsIfRequested(s);
    // Without a periodic cell both commands leave the sites as the file gave them.
    [[maybe_unused]] const bool assigned = AssignWyckoffPositionsCommand().execute(s);
    ExpandAsymmetricUnitCommand expand;
    [[maybe_unused]] const bool expanded = expand.execute(s);
    // Running out of memory while filling the cell is reported as a warning and does not stop the
    // import; the sites remain.
    if (expand.outOfMemory)
        warnUnitCellLeftOut();
    for (const ImportFlag flag : {ImportFlag::AsymmetricUnitAtoms, ImportFlag::FractionalCoordinatesFinal,
             ImportFlag::UnitCell, ImportFlag::UnitCellAtoms})
        b.reader.setFlag(flag);
    // Keeps a second build from the same data from creating the sites again.
    d.atomsBuilt = true;
}

// A copy of what the matching in buildSceneAtoms needs, taken under a shared lock, so that the
// search can run without the lock while cloning adds atoms.
struct UnitCellAtomRef {
    entt::entity entity;
    Vec3d fractional;
};

// Scene atoms: copies of the unit-cell atoms that the items name by site, operation and centring,
// moved by their lattice translations. False when an item names a missing atom or an operation
// the space group lacks.
bool buildSceneAtoms(DiamondBuild& b, const Scene::UnitCellContext& cell)
{
    DiamondSceneData& d = b.data;
    Structure& s = b.structure;
    const bool periodic = d.spaceGroupCode != 0;
    const auto centrings =
        diamondCentringTranslations(static_cast<std::uint8_t>(findSpaceGroupSetting(d.spaceGroupCode).centring));
    // The unit-cell atoms by site id, in list order.
    std::unordered_map<std::uint32_t, std::vector<UnitCellAtomRef>> bySite;
    if (periodic) {
        sortPoolsIfRequested(s);
        // A copy of the list, since the clones made later change the structure's atoms.
        const EntityLists::List list = s.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
        std::shared_lock hold(s.lock);
        for (const entt::entity e : list) {
            const AtomEntity atom(&s, e);
            const std::array<double, 3> f = atom.getFractionalCoordinate();
            bySite[atom.getSiteId()].push_back({e, {f[0], f[1], f[2]}});
        }
    }
    const Mat3d& toCartesian = cell.cellMatrices.orthogonalisation;
    // One entry per scene atom record, null where no atom was placed, so the indices stay those of
    // the file.
    d.sceneAtomEntities.clear();
    d.sceneAtomEntities.reserve(d.sceneAtoms.size());
    for (const DiamondItem<20>& item : d.sceneAtoms) {
        const std::int32_t au = diamondField<std::int32_t>(item, 0);
        // An index outside the site list only leaves a null entry, whereas a valid index whose
        // site does not exist fails the whole build.
        if (au < 0 || static_cast<std::size_t>(au) >= d.atomEntities.size()) {
            d.sceneAtomEntities.push_back(entt::null);
            continue;
        }
        const entt::entity site = d.atomEntities[static_cast<std::size_t>(au)];
        if (site == entt::null || !s.isValidEntity(site))
            return false;
        // One byte packs both numbers: the low six bits are the operation (0 to 63), the high two
        // the centring (0 to 3). 0x85 gives operation 5 and centring 2.
        const std::uint32_t o = item[7] & 0x3Fu;
        const std::uint32_t k = item[7] >> 6;
        if (b.kind == DiamondFileKind::Dsf2) {
            // Diamond 2 maps the operation alone, so the centring index is checked separately. A
            // mapped index whose low byte is 0xFF is refused in both formats.
            if (o >= d.operationMap.size() || o >= d.symmetryOperations.size() || k >= centrings.size()
                || (d.operationMap[o] & 0xFFu) == 0xFFu)
                return false;
        } else {
            const auto entry = std::find_if(d.documentOperationMap.begin(), d.documentOperationMap.end(),
                [&](const DiamondDocumentOperation& e) { return e.operation == o && e.centring == k; });
            if (entry == d.documentOperationMap.end() || (entry->structureOperation & 0xFFu) == 0xFFu)
                return false;
        }
        // Operations that came after the atoms gave them no images: nothing to place.
        const auto& images = d.atomImages[static_cast<std::size_t>(au)];
        if (o >= images.size() || k >= centrings.size()) {
            d.sceneAtomEntities.push_back(entt::null);
            continue;
        }
        // The position before lattice translations: the site's image under operation o plus the
        // centring.
        const Vec3d p{images[o][0] + centrings[k][0], images[o][1] + centrings[k][1], images[o][2] + centrings[k][2]};
        // The three bytes are signed cell shifts, so 0xFF means -1. An image at x = 0.9 with a
        // centring of 0.5 and a shift of -1 ends at 0.4.
        const Vec3d placed{p.x + static_cast<std::int8_t>(item[4]), p.y + static_cast<std::int8_t>(item[5]),
            p.z + static_cast<std::int8_t>(item[6])};
        entt::entity source = entt::null;
        // Without a space group there are no unit-cell atoms to search, and the site itself is
        // cloned.
        if (!periodic) {
            source = site;
        } else {
            std::uint32_t siteId = 0;
            {
                std::shared_lock hold(s.lock);
                siteId = AtomEntity(&s, site).getSiteId();
            }
            // Whole-cell shifts do not change which unit-cell atom this is, so p is wrapped and
            // compared, not the shifted position.
            const Vec3d w = wrapToUnitCell(p);
            if (const auto it = bySite.find(siteId); it != bySite.end())
                for (const UnitCellAtomRef& ref : it->second) {
                    const double dx = ref.fractional.x - w.x, dy = ref.fractional.y - w.y, dz = ref.fractional.z - w.z;
                    // The limit applies to the squared distance in fractions, so atoms match
                    // within 1e-4 of a cell edge. With no match the source stays null and the
                    // record gets a null entry.
                    if (dx * dx + dy * dy + dz * dz < 1e-8) {
                        source = ref.entity;
                        break;
                    }
                }
        }
        // Far-off images (from huge file coordinates) are no atoms of this crystal, by the bounds
        // every reader keeps; fractions within theirs may still lie 1e12 Å away.
        const Vec3d c = periodic ? multiplyMatrix3(toCartesian, placed) : placed;
        const bool placeable = isPlausibleFractional(placed.x, placed.y, placed.z) && isPlausibleCartesian(c.x, c.y, c.z);
        AtomEntity atom = source != entt::null && placeable ? s.atomManager.cloneAtom(source, AtomKind::SceneAtom)
                                                            : AtomEntity(&s, entt::null);
        d.sceneAtomEntities.push_back(atom.entity);
        if (atom.isNull())
            continue;
        {
            std::unique_lock hold(s.lock);
            // The clone starts with the position of its source, which both calls replace with the
            // shifted one.
            atom.setFractionalCoordinate({placed.x, placed.y, placed.z});
            atom.setCoordinate({c.x, c.y, c.z});
        }
        // Read unsigned and widened to 64 bits, so 0xFFFFFFFF reaches validDesign as 4294967295
        // and not as -1.
        const std::int64_t design = diamondField<std::uint32_t>(item, 8);
        if (b.validDesign(design)) {
            const DiamondAtomDesign& dsg = b.designs[static_cast<std::size_t>(design)];
            // applyDesign can hide an atom but never shows one, so this setting survives the call
            // below.
            if (dsg.visibility == 0)
                atom.setVisible(false);
            applyDesign(b, atom, dsg);
        }
        // Taken only now because applyDesign locks the same mutex, which is not recursive. The
        // matrix comes last, after position, style and radius are set.
        std::unique_lock hold(s.lock);
        atom.updateModelMatrix();
    }
    sortPoolsIfRequested(s);
    rebuildCellTupleIndex(s);  // without a periodic cell the index stays empty, as it should
    b.reader.setFlag(ImportFlag::DisplacementsChecked);
    d.sceneAtomsBuilt = true;
    return true;
}

// =====================================================================================================
// The frame
// =====================================================================================================

bool buildScene(FormatReader& reader, Structure& s, DiamondSceneData& d, DiamondFileKind kind)
{
    DiamondBuild b(reader, s, d, kind);
    takeWorkingValues(b);
    Scene::UnitCellContext* cell = getUnitCellContext(s);
    if (cell == nullptr)
        return false;

    if (!d.title.empty()) {
        getSceneContext(s).name = d.title;
        reader.setFlag(ImportFlag::StructureName);
    }
    if (d.cellSeen)
        buildCell(b, *cell);
    // Comes before the atoms, which need the resolved code to decide whether fractions are
    // converted and the operation map to place images.
    if (!buildSpaceGroupAndOperationMap(b, *cell))
        return false;
    if (b.settingsPresent)
        buildDisplaySettings(b, getSceneContext(s));
    if (!d.atomsBuilt)
        buildAsymmetricUnit(b, *cell);
    if (d.sceneAtomsSeen && !d.sceneAtomsBuilt && !buildSceneAtoms(b, *cell))
        return false;
    buildDiamondBonds(b);
    buildDiamondPolyhedra(b);
    buildDiamondLabels(b);
    buildDiamondUnitCellOutline(b);
    buildDiamondLinesAndPlanes(b);
    buildDiamondCameraAndAxes(b);

    reader.setFlag(ImportFlag::UnitCellObjects);
    // A known code of 0 is an explicit statement that there is no space group, unlike a code that
    // was never determined. The sites are removed only here because scene atoms are cloned from
    // them.
    if (d.spaceGroupCodeKnown && d.spaceGroupCode == 0) {
        // A molecule: the sites go, and the atoms shown keep no site.
        [[maybe_unused]] const bool removed = RemoveAsymmetricUnitAtomsCommand().execute(s);  // always true
        sortPoolsIfRequested(s);
        // Copied before the lock is taken; the loop then clears the site references of the atoms
        // that are left.
        const EntityLists::List atoms = s.entityLists.copyOf(&EntityLists::allAtoms);
        std::unique_lock hold(s.lock);
        for (const entt::entity e : atoms) {
            AtomEntity atom(&s, e);
            atom.setSiteId(0);
            atom.setSymmetryOperationIndex(0);
        }
    }
    reader.setFlag(ImportFlag::DisplayedAtomsChosen);
    return true;
}

}  // namespace

// The file kind passed on decides the field offsets, the form of the operation map and the default
// background.
bool buildSceneFromDsf2(FormatReader& reader, Structure& structure, DiamondSceneData& data)
{
    return buildScene(reader, structure, data, DiamondFileKind::Dsf2);
}

// Expects the data's document fields to be filled: settings, designs and the header that holds the
// background flags.
bool buildSceneFromDiamondDocument(FormatReader& reader, Structure& structure, DiamondSceneData& data)
{
    return buildScene(reader, structure, data, DiamondFileKind::Document);
}
