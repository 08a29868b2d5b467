// Index: words · atom lines · bond lines · drawing.
#include "ui/core/HoverInfo.h"

#include <array>          // word tables
#include <cmath>          // std::floor
#include <fmt/format.h>   // fmt::format
#include <imgui.h>        // TextUnformatted, Separator
#include <shared_mutex>   // std::shared_lock

#include "kernel/crystal/SymmetryOperationKind.h"   // classifySymmetryOperation, symmetryOperationName
#include "scene/Components.h"                       // Scene::TagComponent, NoteComponent, coordinates
#include "scene/Structure.h"                        // Structure
#include "scene/atoms/AtomComponents.h"             // the optional atom components
#include "scene/atoms/AtomEntity.h"                 // AtomEntity
#include "scene/atoms/AtomKind.h"                   // Hybridization
#include "scene/bonds/BondEntity.h"                 // BondEntity
#include "scene/bonds/BondType.h"                   // BondType
#include "scene/contexts/StructureContexts.h"       // isValidPeriodicCell, getUnitCellContext

namespace Tolmerand::UI {

// ---------------------------------------------------------------------------------------------
// Words
// ---------------------------------------------------------------------------------------------

std::string_view oxidationStateText(std::int8_t state)
{
    // Both tables hold string literals with static storage, so the returned view stays valid after
    // the call. The index is the magnitude less one: state 3 reads kPositive[2], "+3".
    static constexpr std::array<std::string_view, 9> kPositive = {"+1", "+2", "+3", "+4", "+5", "+6", "+7", "+8", "+9"};
    static constexpr std::array<std::string_view, 9> kNegative = {"\u22121", "\u22122", "\u22123", "\u22124", "\u22125",
                                                                  "\u22126", "\u22127", "\u22128", "\u22129"};
    if (state >= 1 && state <= 9)
        return kPositive[static_cast<std::size_t>(state - 1)];
    // Negating a std::int8_t promotes it to int first, so the index is computed without overflow:
    // state -2 gives 2 - 1 = 1, the second entry. Zero and magnitudes above 9 pass both tests and
    // end as "0".
    if (state <= -1 && state >= -9)
        return kNegative[static_cast<std::size_t>(-state - 1)];
    return "0";
}

std::string_view hybridizationWord(std::uint8_t hybridization)
{
    // The stored byte is cast unchecked, so a value that matches no enumerator is possible; the
    // default case catches it.
    switch (static_cast<Hybridization>(hybridization)) {
    case Hybridization::S: return "s";
    case Hybridization::Sp: return "sp";
    case Hybridization::Sp2: return "sp\u00B2";
    case Hybridization::Sp3: return "sp\u00B3";
    case Hybridization::Dsp2: return "dsp\u00B2";
    case Hybridization::Dsp3: return "dsp\u00B3";
    case Hybridization::D2sp3: return "d\u00B2sp\u00B3";
    case Hybridization::D3sp3: return "d\u00B3sp\u00B3";
    case Hybridization::Other: return "Other";
    default: return "Unspecified";
    }
}

std::string_view bondTypeWord(std::uint8_t type)
{
    // None has a word of its own, so a bond explicitly without a type reads differently from one
    // whose type has no case here.
    switch (bondType(type)) {
    case BondType::Single: return "single";
    case BondType::Double: return "double";
    case BondType::Triple: return "triple";
    case BondType::Quadruple: return "quad.";
    case BondType::Quintuple: return "quint.";
    case BondType::Hydrogen: return "hydrogen";
    case BondType::Aromatic: return "arom.";
    case BondType::Dative: return "dative";
    case BondType::VanDerWaals: return "vdW";
    case BondType::Metallophilic: return "metallophilic";
    case BondType::None: return "none";
    default: return "custom";
    }
}

// ---------------------------------------------------------------------------------------------
// Atom lines
// ---------------------------------------------------------------------------------------------

namespace {

// The comparisons are exact, with no tolerance: 0.05, 0.05, 0.05, 0, 0, 0 counts as isotropic,
// while a third value of 0.0501 does not. A NaN in any element also gives false, and atomInfoLines
// then prints all six values.
bool isIsotropic(const Scene::AtomDisplacementComponent& d)
{
    return d.uij[0] == d.uij[1] && d.uij[1] == d.uij[2] && d.uij[3] == 0.0 && d.uij[4] == 0.0 && d.uij[5] == 0.0;
}

// The crystallographic lines; the caller holds the shared lock and has checked the cell.
void addPeriodicLines(const Structure& structure, const AtomEntity& atom, std::vector<HoverLine>& lines)
{
    const entt::registry& registry = structure.registry;
    // Without a fractional coordinate the Wyckoff and operation lines are left out too, even in a
    // valid cell.
    if (!registry.all_of<Scene::FractionalCoordinateComponent>(atom.entity))
        return;
    const std::array<double, 3> f = atom.getFractionalCoordinate();
    lines.push_back({fmt::format("Frac: {:>8.3f}, {:>8.3f}, {:>8.3f}", f[0], f[1], f[2])});
    if (atom.hasWyckoffPosition())
        lines.push_back({fmt::format("Wyckoff: {:s} (Sym: {:s})", atom.getWyckoffSymbol(), atom.getWyckoffSiteSymmetry())});
    const Scene::UnitCellContext* cell = getUnitCellContext(structure);
    // The index comes from the atom and may not fit the cell's operation list, so it is checked
    // before use. The null test on the cell must stay ahead of the range test, which dereferences
    // it.
    const std::size_t index = atom.getSymmetryOperationIndex();
    if (atom.getSiteId() == 0 || cell == nullptr || index >= cell->spaceGroupData.operations.size())
        return;
    const SymmetryOperation& stored = cell->spaceGroupData.operations[index];
    // The image's own operation: the stored one followed by the cell translation it sits in.
    SymmetryOperation shown = stored;
    // std::floor, not a cast to an integer, finds the cell for negative positions as well: a
    // coordinate of -0.25 lies in cell -1, so a translation of 0.5 becomes -0.5, where truncation
    // would leave it at 0.5.
    shown.t0 += std::floor(f[0]);
    shown.t1 += std::floor(f[1]);
    shown.t2 += std::floor(f[2]);
    // The name is classified from the stored operation, the text written from the shifted copy, so
    // the cell translation appears only in the text.
    lines.push_back({fmt::format("Sym Op : {:s} ({:s})", symmetryOperationName(classifySymmetryOperation(stored)),
                                 symmetryOperationToText(shown))});
}

}  // namespace

std::vector<HoverLine> atomInfoLines(Structure& structure, entt::entity entity)
{
    std::vector<HoverLine> lines;
    if (!structure.isAnyAtom(entity))
        return lines;
    // Held until the function returns, because the component pointers fetched below point into the
    // registry. The returned lines own their strings and can be used after the lock is released.
    std::shared_lock hold(structure.lock);
    const entt::registry& registry = structure.registry;
    // The kind test above ran before the lock was taken, so the entity may have been destroyed in
    // between; it is checked again here before its components are read.
    if (!registry.valid(entity))
        return lines;
    const bool periodic = isValidPeriodicCell(structure);
    const AtomEntity atom(&structure, entity);
    // Enough for the longest result, 13 lines: five up to the symmetry operation, the separator,
    // two for an anisotropic displacement and five for the remaining components.
    lines.reserve(14);
    const auto* tag = registry.try_get<Scene::TagComponent>(entity);
    // An atom without a tag still gets this heading, with nothing before the bracket: " (#12)"
    // instead of "C1 (#12)".
    lines.push_back({fmt::format("{:s} (#{:d})", tag ? tag->tag : std::string(), atom.getAtomId())});
    const std::array<double, 3> c = atom.getCoordinate();
    lines.push_back({fmt::format("Cart: {:>8.3f}, {:>8.3f}, {:>8.3f}", c[0], c[1], c[2])});
    if (periodic)
        addPeriodicLines(structure, atom, lines);

    const auto* note = registry.try_get<Scene::NoteComponent>(entity);
    const auto* displacement = registry.try_get<Scene::AtomDisplacementComponent>(entity);
    const auto* occupancy = registry.try_get<Scene::OccupancyComponent>(entity);
    const auto* charge = registry.try_get<Scene::TotalChargeComponent>(entity);
    const auto* oxidation = registry.try_get<Scene::OxidationStateComponent>(entity);
    const auto* hybridization = registry.try_get<Scene::AtomHybridizationComponent>(entity);
    // Leaving here keeps a separator from ending the list with nothing below it. A new optional
    // component must be added to this test as well, or an atom that has only that one would never
    // show it.
    if (!note && !displacement && !occupancy && !charge && !oxidation && !hybridization)
        return lines;
    lines.push_back({{}, true});
    if (displacement) {
        const double* u = displacement->uij;
        // In the isotropic case the three diagonal values are equal, so the first one stands for
        // all of them without averaging.
        if (isIsotropic(*displacement)) {
            lines.push_back({fmt::format("U_eq   : {:.4f}", u[0])});
        } else {
            lines.push_back({fmt::format("U_ii   : {:>7.4f}, {:>7.4f}, {:>7.4f}", u[0], u[1], u[2])});
            lines.push_back({fmt::format("U_ij   : {:>7.4f}, {:>7.4f}, {:>7.4f}", u[3], u[4], u[5])});
        }
    }
    if (occupancy)
        lines.push_back({fmt::format("SOF    : {:.3f}", occupancy->occupancy)});
    if (charge)
        lines.push_back({fmt::format("Charge : {:.3f}", charge->charge)});
    // Presence of the component decides, not its value: a stored state of 0 still gives a line,
    // reading "0".
    if (oxidation)
        lines.push_back({fmt::format("Ox. St.: {:s}", oxidationStateText(oxidation->state))});
    if (hybridization)
        lines.push_back({fmt::format("Hybrid.: {:s}", hybridizationWord(hybridization->hybridization))});
    if (note)
        lines.push_back({fmt::format("Note   : {:s}", note->note)});
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Bond lines
// ---------------------------------------------------------------------------------------------

std::vector<HoverLine> bondInfoLines(Structure& structure, entt::entity entity)
{
    std::vector<HoverLine> lines;
    if (!structure.isEntityOfKind<Scene::BondComponent>(entity))
        return lines;
    // Same order as in atomInfoLines: kind test, shared lock, then a second validity check under
    // the lock.
    std::shared_lock hold(structure.lock);
    const entt::registry& registry = structure.registry;
    if (!registry.valid(entity))
        return lines;
    const BondEntity bond(&structure, entity);
    // Unlike the atom heading, which also carries the id, this line would be blank without a tag,
    // so it is dropped.
    if (const auto* tag = registry.try_get<Scene::TagComponent>(entity); tag && !tag->tag.empty())
        lines.push_back({tag->tag});
    lines.push_back({fmt::format("Length: {:.3f} \u00C5", bond.getLength())});
    lines.push_back({fmt::format("Type  : {:s}", bondTypeWord(bond.getType()))});
    if (const auto* note = registry.try_get<Scene::NoteComponent>(entity)) {
        lines.push_back({{}, true});
        lines.push_back({fmt::format("Note: {:s}", note->note)});
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

namespace {

void drawLines(const std::vector<HoverLine>& lines)
{
    for (const HoverLine& line : lines) {
        // The flag alone decides; the text of a separator line is never read.
        if (line.separator)
            ImGui::Separator();
        else
            ImGui::TextUnformatted(line.text.data(), line.text.data() + line.text.size());
    }
}

}  // namespace

// The lines are complete and the structure's lock is released before the first Dear ImGui call, so
// drawing does not hold up writers. They are built anew on each call, and an empty list draws
// nothing.
void atomInfoText(Structure& structure, entt::entity atom)
{
    drawLines(atomInfoLines(structure, atom));
}

void bondInfoText(Structure& structure, entt::entity bond)
{
    drawLines(bondInfoLines(structure, bond));
}

}  // namespace Tolmerand::UI
