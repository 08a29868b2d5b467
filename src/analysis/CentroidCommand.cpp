// Index: numbering and note · snapping and Wyckoff position · the two variants.
#include "analysis/CentroidCommand.h"

#include "actions/commands/ObjectCreationCommands.h"  // fractionalToCartesianDouble
#include "crystal/Inertia.h"                  // entitiesCentroid
#include "scene/tables/CellTupleIndex.h"      // rebuildCellTupleIndex
#include "kernel/crystal/LinearAlgebra.h"            // multiplyMatrix3
#include "scene/PoolResortCommands.h"         // sortPoolsIfRequested
#include "kernel/crystal/SymmetryOperation.h"        // transformPoint, wrapToUnitCell
#include "scene/atoms/AtomEntity.h"           // AtomEntity
#include "scene/Components.h"                 // Scene::TagComponent
#include "scene/Structure.h"                  // Structure
#include "scene/contexts/StructureContexts.h" // getUnitCellContext, isValidPeriodicCell

#include <fmt/format.h>

#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace {

// The closest two of these fractions lie 1/24 apart, so with the tolerance of 5e-4 in snap at most
// one can match a coordinate. The value 1 is absent because snap sends it to 0 first.
constexpr double kSpecialFractions[16] = {0.0,       1.0 / 12.0, 1.0 / 8.0, 1.0 / 6.0, 1.0 / 4.0,  1.0 / 3.0,
                                          3.0 / 8.0, 5.0 / 12.0, 1.0 / 2.0, 7.0 / 12.0, 5.0 / 8.0, 2.0 / 3.0,
                                          3.0 / 4.0, 5.0 / 6.0, 7.0 / 8.0, 11.0 / 12.0};

// ---------------------------------------------------------------------------------------------
// Numbering and note
// ---------------------------------------------------------------------------------------------

// Existing centroids among the atoms: element 0 with a name longer than seven characters that
// begins with "Centroid". It counts them, it does not look for the largest number.
std::uint32_t nextCentroidNumber(Structure& structure, const EntityLists::List& atoms)
{
    std::uint32_t count = 0;
    // The lock is taken here, so the caller must not hold it already. The list is a copy made
    // earlier, which is why each entity is checked again before it is read.
    std::shared_lock hold(structure.lock);
    for (const entt::entity e : atoms) {
        if (!structure.registry.valid(e))
            continue;
        const AtomEntity atom(&structure, e);
        const auto* tag = structure.registry.try_get<Scene::TagComponent>(e);
        if (atom.getElement() == 0 && tag != nullptr && tag->tag.size() > 7 && tag->tag.rfind("Centroid", 0) == 0)
            ++count;
    }
    return count + 1;
}

// Joins the tags in selection order, as in "Centroid of Atoms: C1, C2, O1". Above ten atoms the
// result is empty, and an atom without a tag leaves a blank between its commas.
std::string centroidNote(Structure& structure, const EntityLists::List& selected)
{
    if (selected.size() > 10)
        return {};
    std::string note = "Centroid of Atoms: ";
    std::shared_lock hold(structure.lock);
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (i != 0)
            note += ", ";
        if (const auto* tag = structure.registry.try_get<Scene::TagComponent>(selected[i]))
            note += tag->tag;
    }
    return note;
}

// ---------------------------------------------------------------------------------------------
// Snapping and Wyckoff position
// ---------------------------------------------------------------------------------------------

double snap(double x)
{
    // The upper face of the cell is the same place as the lower one, so 0.9997 becomes 0, not 1.
    // Otherwise equal images on opposite faces would compare as different positions.
    if (std::abs(x - 1.0) < 5e-4)
        return 0.0;
    // 0.3331 lies 0.00023 from 1/3 and becomes 1/3; 0.334 lies 0.00067 away and is returned
    // unchanged. A slightly negative value such as −0.0003 goes to 0.
    for (const double t : kSpecialFractions)
        if (std::abs(x - t) < 5e-4)
            return t;
    return x;
}

Vec3d snap(const Vec3d& p)
{
    return {snap(p.x), snap(p.y), snap(p.z)};
}

// A plain difference without lattice reduction: 0.9999 and 0 count as far apart, so the points
// must be wrapped and snapped beforehand. The limit of 1e-6 used below is a distance of 0.001 in
// fractional units.
double distanceSquared(const Vec3d& a, const Vec3d& b)
{
    const Vec3d d = vec3dSubtract(a, b);
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The first entry W(p − t) + t ≡ p modulo lattice translations; null when none matches.
const WyckoffPositionEntry* wyckoffEntryOf(const std::vector<WyckoffPositionEntry>& entries, const Vec3d& p)
{
    const double q[3] = {p.x, p.y, p.z};
    for (const WyckoffPositionEntry& entry : entries) {
        const double* m = entry.map;   // W column by column, then t
        double squared = 0.0;
        for (int r = 0; r < 3; ++r) {
            // Builds component r of W(p − t) + t − p. Element (r, c) of W sits at 3c + r and the
            // translation at 9 + r.
            double d = m[9 + r] - q[r];
            for (int c = 0; c < 3; ++c)
                d += m[3 * c + r] * (q[c] - m[9 + c]);
            // Drops whole lattice translations: a difference of 1.00002 leaves 0.00002, while 0.5
            // remains half a cell and fails the test below.
            d -= std::round(d);
            squared += d * d;
        }
        // This is a distance of 1e-4, tighter than the 5e-4 of snap: an unsnapped 0.3331 would
        // miss a position at 1/3 by 2.3e-4. The first match wins, so the order of the entries
        // matters. The pointer refers into the caller's vector and must not outlive it.
        if (squared <= 1e-8)
            return &entry;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The two variants
// ---------------------------------------------------------------------------------------------

void addPlainCentroid(Structure& structure, const EntityLists::List& selected)
{
    // Taken before the new atom exists, which would otherwise be counted as well.
    const std::uint32_t number = nextCentroidNumber(structure, structure.entityLists.copyOf(&EntityLists::allAtoms));
    const std::string note = centroidNote(structure, selected);
    const Vec3d c = entitiesCentroid(selected, structure);
    AtomEntity atom = structure.atomManager.createAtom(0, {c.x, c.y, c.z}, fmt::format("Centroid {:d}", number),
                                                       AtomKind::SceneAtom);
    {
        std::unique_lock hold(structure.lock);
        atom.setRadius(0.25f);
        atom.updateModelMatrix();
    }
    atom.setNote(note);   // an empty note sets none
}

void addPeriodicCentroid(Structure& structure, const EntityLists::List& selected)
{
    // Each periodic centroid adds one atom to the asymmetric unit but possibly many images to the
    // cell, so this list counts centroids rather than images.
    const std::uint32_t number =
        nextCentroidNumber(structure, structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms));
    const std::string name = fmt::format("Centroid {:d}", number);
    const std::string note = centroidNote(structure, selected);
    const Vec3d c = entitiesCentroid(selected, structure);

    // Copies of the three parts used below, so that the long work after this block needs no lock
    // for them and sees one consistent cell. A missing context ends the method before any atom is
    // created.
    Scene::UnitCellContext cell;
    {
        std::shared_lock hold(structure.lock);
        const Scene::UnitCellContext* context = getUnitCellContext(structure);
        if (context == nullptr)
            return;
        cell.cellMatrices = context->cellMatrices;
        cell.spaceGroupData.operations = context->spaceGroupData.operations;
        cell.spaceGroupData.wyckoffPositions = context->spaceGroupData.wyckoffPositions;
    }
    const Mat3d& toFractional = cell.cellMatrices.fractionalisation;
    const Vec3d wrapped = wrapToUnitCell(multiplyMatrix3(toFractional, c));
    const Vec3d reduced = fractionalToCartesianDouble(cell, wrapped);
    // A fractional x of 1.3331 wraps to 0.3331 and snaps to 1/3. The snapped value serves for the
    // symmetry work, while the reduced Cartesian point keeps the unsnapped 0.3331.
    const Vec3d snapped = snap(multiplyMatrix3(toFractional, reduced));

    // Highest numbers in use, raised by one below for the new site and its first cell atom; with
    // empty lists both become 1.
    std::uint32_t site = 0;
    std::uint32_t atomId = 0;
    {
        std::shared_lock hold(structure.lock);
        for (const entt::entity e : structure.entityLists.allAsymmetricUnitAtoms)
            if (structure.registry.valid(e))
                site = std::max(site, AtomEntity(&structure, e).getSiteId());
        for (const entt::entity e : structure.entityLists.allUnitCellAtoms)
            if (structure.registry.valid(e))
                atomId = std::max(atomId, AtomEntity(&structure, e).getAtomId());
    }
    ++site;
    ++atomId;

    AtomEntity asymmetric =
        structure.atomManager.createAtom(0, {reduced.x, reduced.y, reduced.z}, name, AtomKind::AsymmetricUnitAtom);
    const Vec3d p0 = wrapToUnitCell(snapped);
    {
        std::unique_lock hold(structure.lock);
        asymmetric.setFractionalCoordinate({p0.x, p0.y, p0.z});
        // Operation 0 is treated as the identity: the loops over the operations start at 1, and
        // the first cell atom stands for it.
        asymmetric.setSymmetryOperationIndex(0);
        asymmetric.setSiteId(site);
        asymmetric.setRadius(0.25f);
        asymmetric.updateModelMatrix();
        if (const WyckoffPositionEntry* entry = wyckoffEntryOf(cell.spaceGroupData.wyckoffPositions, p0))
            asymmetric.setWyckoffPosition(entry->multiplicity, entry->letter, entry->siteSymmetry);
    }
    asymmetric.setNote(note);

    // The cell atoms are cloned from the asymmetric atom, so its site data and note are set before
    // this point.
    AtomEntity first = structure.atomManager.cloneAtom(asymmetric.entity, AtomKind::UnitCellAtom);
    {
        std::unique_lock hold(structure.lock);
        first.setSiteId(site);
        first.setAtomId(atomId);
    }
    const std::vector<SymmetryOperation>& operations = cell.spaceGroupData.operations;
    std::vector<Vec3d> images(operations.size());
    // Wrapping turns −1/4 into 3/4, and snapping afterwards makes equal images comparable. Entry 0
    // is left unset and is not read.
    for (std::size_t r = 1; r < operations.size(); ++r)
        images[r] = snap(wrapToUnitCell(transformPoint(operations[r], p0)));
    std::uint32_t nextId = atomId;
    for (std::size_t r = 1; r < operations.size(); ++r) {
        // On a special position some operations map the site onto itself, where the first cell
        // atom already stands. Inversion leaves (0, 0, 0) in place and adds nothing, but sends
        // (1/4, 1/4, 1/4) to (3/4, 3/4, 3/4), which gets an atom.
        if (distanceSquared(images[r], p0) < 1e-6)
            continue;
        // If operations 1 and 3 give the same place, 1 is passed over and 3 creates the atom, so
        // the stored index is the highest that leads there. Ids grow only for created atoms and
        // have no gaps.
        bool later = false;   // among equal images only the last one is created
        for (std::size_t s = r + 1; s < operations.size() && !later; ++s)
            later = distanceSquared(images[r], images[s]) < 1e-6;
        if (later)
            continue;
        AtomEntity image = structure.atomManager.cloneAtom(asymmetric.entity, AtomKind::UnitCellAtom);
        const Vec3d cartesian = fractionalToCartesianDouble(cell, images[r]);
        // Locked only after the clone and released at the end of each pass, so cloneAtom is called
        // without this lock held.
        std::unique_lock hold(structure.lock);
        image.setSiteId(site);
        image.setSymmetryOperationIndex(static_cast<std::uint8_t>(r));
        image.setAtomId(++nextId);
        image.setFractionalCoordinate({images[r].x, images[r].y, images[r].z});
        image.setCoordinate({cartesian.x, cartesian.y, cartesian.z});
        image.updateModelMatrix();
    }

    AtomEntity scene = structure.atomManager.cloneAtom(first.entity, AtomKind::SceneAtom);
    {
        std::unique_lock hold(structure.lock);
        scene.setFractionalCoordinate({snapped.x, snapped.y, snapped.z});
        // The scene atom stays at the centroid of the selected atoms, even outside the cell, while
        // its fractional coordinate is the reduced and snapped one.
        scene.setCoordinate({c.x, c.y, c.z});
        scene.updateModelMatrix();
    }
    sortPoolsIfRequested(structure);
    rebuildCellTupleIndex(structure);
}

} // namespace

bool CentroidCommand::execute(Structure& structure)
{
    // Works on a copy, so atoms created below cannot change the list while it is being read.
    const EntityLists::List selected = structure.entityLists.copyOf(&EntityLists::selectedAtoms);
    if (selected.size() < 2)
        return false;
    if (periodic == 0)
        addPlainCentroid(structure, selected);
    else if (periodic == 1 && isValidPeriodicCell(structure))
        addPeriodicCentroid(structure, selected);
    sortPoolsIfRequested(structure);
    return true;
}
