// Coordination environments: the donor-set refresh that runs every frame and the recomputation
// that runs only when the atom, its donor count, the structure, the settings or the atom positions
// changed.
#include "coordination/CoordinationEnvironment.h"

#include <algorithm>     // std::erase_if
#include <array>         // positions
#include <mutex>         // std::unique_lock
#include <optional>      // the point group
#include <shared_mutex>  // std::shared_lock

#include "chemistry/BondManager.h"                    // BondEntity, BondManager::bondsOfAtom
#include "coordination/PointGroupFinder.h"  // PointGroupFinder, pointGroupName
#include "scene/atoms/AtomEntity.h"                         // AtomEntity
#include "scene/bonds/BondType.h"                     // BondType
#include "scene/polyhedra/PolyhedronEntity.h"                   // PolyhedronEntity::getCenterAtom
#include "scene/Structure.h"                          // Structure
#include "scene/contexts/StructureContexts.h"                  // getSceneContext
#include "settings/atomic/ElementTable.h"                    // elementSymbol

namespace {

// Bond types that are no donor bonds unless weak interactions are asked for.
bool isWeakDonorBond(std::uint8_t type)
{
    return bondType(type) == BondType::Hydrogen || bondType(type) == BondType::VanDerWaals;
}

// Both bounds are inclusive. The upper one also keeps the cast of the donor count to uint8_t in
// updateDonorSet lossless.
constexpr std::uint32_t kFewestLigands = 2;
constexpr std::uint32_t kMostLigands = 12;

// Takes effect through the early return of computeCoordinationEnvironment, which needs
// computedAtom to equal a non-null atom. The old results stay in place until that call replaces
// them.
void markResultsStale(CoordinationEnvironment& environment)
{
    environment.computedAtom = entt::null;
    environment.coordinationNumber = 0;
}

// The shared lock ends with the return, so clearCshmOutOfDate can lock the same mutex exclusively
// later in the same update; holding it across both calls would deadlock.
bool cshmOutOfDate(Structure& structure)
{
    std::shared_lock hold(structure.lock);
    return getSceneContext(structure).cshmStale != 0;
}

void clearCshmOutOfDate(Structure& structure)
{
    std::unique_lock hold(structure.lock);
    getSceneContext(structure).cshmStale = 0;
}

Vec3d positionOf(Structure& structure, entt::entity atom)
{
    const std::array<double, 3> p = AtomEntity(&structure, atom).getCoordinate();
    return {p[0], p[1], p[2]};
}

} // namespace

void CoordinationEnvironment::reset()
{
    computedAtom = entt::null;
    donorBonds.clear();
    results.clear();
    shapes.clear();
    coordinationNumber = 0;
}

void CoordinationEnvironment::updateDonorSet(Structure& s)
{
    // Overwrites atom itself, so the centre stays selected in later frames. A polyhedron whose
    // centre is null keeps its id here and is left to the isAtom test below.
    if (atom != entt::null && s.polyhedronManager.isPolyhedron(atom)) {
        const entt::entity centre = PolyhedronEntity(&s, atom).getCenterAtom();
        if (centre != entt::null) atom = centre;
    }
    if (atom != entt::null && !s.atomManager.isAtom(atom)) atom = entt::null;

    if (atom == entt::null) {
        description.clear();
        donorBonds.clear();
        markResultsStale(*this);
    } else {
        donorBonds = s.bondManager->bondsOfAtom(atom);
        // Filtering must precede the count: with six bonds, two of them hydrogen bonds, n is 4,
        // and switching weakInteractions on makes it 6, which the comparison below notices as a
        // change.
        if (!weakInteractions)
            std::erase_if(donorBonds, [&](entt::entity bond) { return isWeakDonorBond(BondEntity(&s, bond).getType()); });
        const auto n = static_cast<std::uint32_t>(donorBonds.size());
        if (n >= kFewestLigands && n <= kMostLigands) {
            shapes = referenceShapesForCoordination(static_cast<std::uint8_t>(n));
        } else {
            shapes.clear();
            description.clear();
        }
        // Compares counts only. With 6 stored and 5 donors now, computedAtom becomes null, the
        // call below recomputes and stores 5, and the next frame matches again. Exchanging one
        // donor for another leaves n equal, so that change has to arrive through the structure's
        // byte, tested next.
        if (n != coordinationNumber) markResultsStale(*this);
    }
    if (cshmOutOfDate(s)) markResultsStale(*this);
    computeCoordinationEnvironment(s);
}

void CoordinationEnvironment::computeCoordinationEnvironment(Structure& s)
{
    if (atom != entt::null && !results.empty() && computedAtom == atom) return;
    results.clear();
    description.clear();
    if (atom == entt::null) return;
    // Placed after the null return, so while no atom is selected the byte stays set and still
    // forces a computation once there is one.
    clearCshmOutOfDate(s);

    // The centre comes first, then the donors in donorBonds order, so n donors give n + 1 entries.
    // symmetryPoints keeps the same order, which is why its front supplies the centre's element
    // for the description.
    std::vector<Vec3d> positions{positionOf(s, atom)};
    std::vector<SymmetryPoint> symmetryPoints{{positions.front(), AtomEntity(&s, atom).getElement()}};
    std::vector<std::uint32_t> donors;
    for (const entt::entity b : donorBonds) {
        const BondEntity bond(&s, b);
        // The centre can be stored at either end of the bond, so the donor is whichever end it is
        // not.
        const entt::entity donor = bond.getAtomA() == atom ? bond.getAtomB() : bond.getAtomA();
        positions.push_back(positionOf(s, donor));
        symmetryPoints.push_back({positions.back(), AtomEntity(&s, donor).getElement()});
        donors.push_back(entt::to_integral(donor));
    }
    resultsStructure = structure;
    computedAtom = atom;
    coordinationNumber = static_cast<std::uint32_t>(donorBonds.size());

    results = computeShapeMeasures(positions, shapes);
    // Without reference shapes the description stays empty, as cleared above.
    if (shapes.empty()) return;

    description = std::string(elementSymbol(symmetryPoints.front().element)) + ": ";
    description += donorFormula_(countElements(donors, s), " ");
    if (showSymmetry) {
        PointGroupFinder finder;
        // When no group is found the text ends after the formula, as in "Fe: N2 O4", without
        // parentheses.
        if (const std::optional<PointGroup> group =
                finder.findPointGroup(symmetryPoints, static_cast<double>(symmetryThreshold)))
            description += " (" + std::string(pointGroupName(*group)) + ")";
    }
}
