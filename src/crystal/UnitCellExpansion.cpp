// Index
//   images of a site ........ siteImages
//   derivation .............. deriveAsymmetricUnit
//   expansion ............... expandUnitCellAtoms, relinking scene atoms
#include "crystal/UnitCellExpansion.h"

#include <algorithm>      // std::min, std::max
#include <cmath>          // std::abs, std::round
#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock
#include <vector>         // the batch of copies

#include "scene/PoolResortCommands.h"        // sortPoolsIfRequested
#include "scene/contexts/UnitCellContext.h"  // isDisplacementIsotropic
#include "crystal/WyckoffAssignment.h"       // assignWyckoffPositions, updateFractionalCoordinates
#include "crystal/kernel/DisplacementTensor.h"  // transformDisplacement
#include "crystal/kernel/WyckoffMatcher.h"   // WyckoffMatcher, sitesCoincide
#include "scene/atoms/AtomComponents.h"      // atom components
#include "scene/atoms/AtomManager.h"         // AtomPlacement, cloneAtomsPlaced
#include "scene/Components.h"                // kind flags, coordinates
#include "scene/DeletionManager.h"           // removeUnitCellAtoms
#include "scene/Structure.h"                 // Structure
#include "scene/contexts/StructureContexts.h" // getUnitCellContext, isValidPeriodicCell

namespace {

double squaredDistance(const Vec3d& a, const Vec3d& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

Vec3d fractionalOf(const Structure& structure, entt::entity entity)
{
    const std::array<double, 3> f = AtomEntity(const_cast<Structure*>(&structure), entity).getFractionalCoordinate();
    return {f[0], f[1], f[2]};
}

std::array<double, 3> toArray(const Vec3d& v)
{
    return {v.x, v.y, v.z};
}

bool hasUnitCellAtoms(const Structure& structure)
{
    return !structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms).empty();
}

}  // namespace

// ---- Images of a site --------------------------------------------------------------------------

void siteImages(const std::vector<SymmetryOperation>& operations, const Mat3d& orthogonalisation, const Vec3d& p,
                std::vector<SiteImage>& out)
{
    out.clear();
    out.push_back({0, 1, p});
    // Operation indices are stored in one byte; settings have at most 192 operations.
    const std::size_t g = std::min<std::size_t>(operations.size(), 256);
    Vec3d transformed[256];
    std::uint16_t owner[256];   // index into `out` of the survivor an image coincides with
    for (std::size_t k = 1; k < g; ++k) {
        Vec3d image = wrapToUnitCell(transformPoint(operations[k], p));
        // An image of an exact 0 can wrap to 1 − ε by rounding; that is 0. No coordinate is
        // moved by more than rounding noise.
        for (double* c : {&image.x, &image.y, &image.z})
            if (*c > 1.0 - 1e-12)
                *c = 0.0;
        transformed[k] = image;
    }
    // From the last operation down, so that each image meets the survivors of the later ones.
    std::vector<std::uint8_t> survivors;
    for (std::size_t k = g; k-- > 1;) {
        const Vec3d& image = transformed[k];
        if (sitesCoincide(orthogonalisation, image, p)) {
            owner[k] = 0;
        } else {
            owner[k] = 0xFFFF;
            for (std::size_t later = k + 1; later < g; ++later)
                if (sitesCoincide(orthogonalisation, image, transformed[later])) {
                    owner[k] = owner[later];
                    break;
                }
            if (owner[k] == 0xFFFF) {
                owner[k] = static_cast<std::uint16_t>(k);
                survivors.push_back(static_cast<std::uint8_t>(k));
            }
        }
    }
    // Survivors in operation order, each counting the images it stands for.
    std::uint16_t slot[256];
    for (auto it = survivors.rbegin(); it != survivors.rend(); ++it) {
        slot[*it] = static_cast<std::uint16_t>(out.size());
        out.push_back({*it, 0, transformed[*it]});
    }
    for (std::size_t k = 1; k < g; ++k)
        ++out[owner[k] == 0 ? 0 : slot[owner[k]]].coinciding;
}

// ---- Derivation ------------------------------------------------------------------------------

bool deriveAsymmetricUnit(Structure& structure)
{
    sortPoolsIfRequested(structure);
    const EntityLists::List sceneAtoms = structure.entityLists.copyOf(&EntityLists::allAtoms);
    if (sceneAtoms.empty())
        return true;
    const Scene::UnitCellContext& cell = *getUnitCellContext(structure);
    const std::vector<SymmetryOperation> operations = cell.spaceGroupData.operations;
    const Mat3d orthogonalisation = cell.cellMatrices.orthogonalisation;
    const Mat3d fractionalisation = cell.cellMatrices.fractionalisation;

    struct Site {
        entt::entity entity;
        std::uint8_t element;
        float occupancy;
        Vec3d wrapped;
    };
    std::vector<Site> sites;
    std::uint32_t nextId = 1;
    {
        std::shared_lock hold(structure.lock);
        for (const entt::entity e : structure.entityLists.allAsymmetricUnitAtoms) {
            if (structure.registry.all_of<Scene::DeletedComponent>(e))
                continue;
            const AtomEntity u(&structure, e);
            sites.push_back({e, u.getElement(), u.getOccupancy(), wrapToUnitCell(fractionalOf(structure, e))});
        }
        for (const entt::entity e : structure.entityLists.allAsymmetricUnitAtoms)
            nextId = std::max(nextId, AtomEntity(&structure, e).getAtomId() + 1);
    }

    // The fractional position of a scene atom: its stored one, else computed from Cartesian.
    const auto positionOf = [&](entt::entity e) {
        std::shared_lock hold(structure.lock);
        if (structure.registry.all_of<Scene::FractionalCoordinateComponent>(e))
            return fractionalOf(structure, e);
        const std::array<double, 3> c = AtomEntity(&structure, e).getCoordinate();
        return multiplyMatrix3(fractionalisation, Vec3d{c[0], c[1], c[2]});
    };
    const auto makeSite = [&](entt::entity source, const Vec3d& p, std::uint32_t id) {
        AtomEntity atom = structure.atomManager.cloneAtom(source, AtomKind::AsymmetricUnitAtom);
        if (atom.isNull())
            return;
        std::unique_lock hold(structure.lock);
        atom.setSymmetryOperationIndex(0);
        atom.setAtomId(id);
        atom.setSiteId(id);
        atom.setFractionalCoordinate(toArray(p));
        atom.setCoordinate(toArray(multiplyMatrix3(orthogonalisation, p)));
        atom.updateModelMatrix();
        sites.push_back({atom.entity, atom.getElement(), atom.getOccupancy(), p});
    };

    std::size_t first = 0;
    if (sites.empty()) {
        makeSite(sceneAtoms[0], wrapToUnitCell(positionOf(sceneAtoms[0])), 1);
        nextId = 2;
        first = 1;
    }
    for (std::size_t i = first; i < sceneAtoms.size(); ++i) {
        const entt::entity s = sceneAtoms[i];
        const Vec3d p = wrapToUnitCell(positionOf(s));
        std::uint8_t element;
        float occupancy;
        {
            std::shared_lock hold(structure.lock);
            const AtomEntity atom(&structure, s);
            element = atom.getElement();
            occupancy = atom.getOccupancy();
        }
        bool image = false;
        for (std::size_t k = 0; k < operations.size() && !image; ++k) {
            const Vec3d q = wrapToUnitCell(transformPoint(operations[k], p));
            for (const Site& site : sites) {
                if (site.element == element && std::abs(site.occupancy - occupancy) < 1e-8f &&
                    sitesCoincide(orthogonalisation, q, site.wrapped)) {
                    image = true;
                    break;
                }
            }
        }
        if (!image)
            makeSite(s, p, nextId++);
    }
    const bool periodic = isValidPeriodicCell(structure);
    if (periodic)
        updateFractionalCoordinates(structure);
    if (hasUnitCellAtoms(structure))
        removeUnitCellAtoms(structure);
    else
        sortPoolsIfRequested(structure);
    if (periodic)
        assignWyckoffPositions(structure);
    return true;
}

// ---- Expansion -------------------------------------------------------------------------------

namespace {

// Gives each scene atom the ids of the first unit-cell atom (list order) of the same element and
// occupancy at its position within the cell.
void relinkSceneAtoms(Structure& structure)
{
    std::unique_lock hold(structure.lock);
    const EntityLists::List& cellAtoms = structure.entityLists.allUnitCellAtoms;
    const EntityLists::List& sceneAtoms = structure.entityLists.allAtoms;
    if (sceneAtoms.empty() || cellAtoms.empty())
        return;
    struct Candidate {
        entt::entity entity;
        float occupancy;
        Vec3d position;
    };
    // Per element byte, in list order, so that the first match per element is the first overall.
    std::vector<std::vector<Candidate>> byElement(256);
    for (const entt::entity e : cellAtoms) {
        const AtomEntity u(&structure, e);
        byElement[u.getElement()].push_back({e, u.getOccupancy(), fractionalOf(structure, e)});
    }
    for (const entt::entity s : sceneAtoms) {
        AtomEntity atom(&structure, s);
        const Vec3d f = fractionalOf(structure, s);
        const std::array<std::int32_t, 3> t = atom.getCellTuple();
        const Vec3d r{f.x - t[0], f.y - t[1], f.z - t[2]};
        const float occupancy = atom.getOccupancy();
        for (const Candidate& c : byElement[atom.getElement()]) {
            if (std::abs(c.occupancy - occupancy) >= 1e-8f || squaredDistance(r, c.position) >= 1e-8)
                continue;
            const AtomEntity u(&structure, c.entity);
            atom.setAtomId(u.getAtomId());
            atom.setSiteId(u.getSiteId());
            atom.setSymmetryOperationIndex(u.getSymmetryOperationIndex());
            const auto* w = structure.registry.try_get<Scene::WyckoffPositionComponent>(c.entity);
            const std::uint8_t multiplicity = w != nullptr && w->multiplicity != 0 ? w->multiplicity : 1;
            atom.setWyckoffPosition(multiplicity, w != nullptr ? w->letter : 0, u.getWyckoffSiteSymmetry());
            break;
        }
    }
}

// The occupancy that each of a site's g images carries: together they carry the site's occupancy
// once on each of its places (its Wyckoff multiplicity), so that where images coincide the
// survivor carries their sum and the site's content does not depend on how its images fall.
// Without Wyckoff data for the operations the places are the surviving images.
double occupancyShare(const WyckoffMatcher& matcher, std::size_t g, const Vec3d& p, float occupancy,
                      std::size_t survivors)
{
    std::size_t places = survivors;
    if (g > 0 && matcher.generalMultiplicity() == g) {
        const WyckoffMatch match = matcher.match(p);
        if (match.entry != nullptr)
            places = match.entry->multiplicity;
    }
    return g > 0 ? static_cast<double>(occupancy) * static_cast<double>(places) / static_cast<double>(g) : occupancy;
}

}  // namespace

bool expandUnitCellAtoms(Structure& structure)
{
    sortPoolsIfRequested(structure);
    if (hasUnitCellAtoms(structure))
        removeUnitCellAtoms(structure);
    const EntityLists::List sites = structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    if (sites.empty())
        return false;
    const Scene::UnitCellContext& cell = *getUnitCellContext(structure);
    const std::vector<SymmetryOperation> operations = cell.spaceGroupData.operations;
    const Mat3d orthogonalisation = cell.cellMatrices.orthogonalisation;
    const CellMatrices cellMatrices = cell.cellMatrices;

    const WyckoffMatcher matcher(cell.spaceGroupData.wyckoffPositions, orthogonalisation);

    // What the copies take from their sites, read under one hold of the lock.
    struct SiteSource {
        Vec3d fractional;
        std::array<double, 3> cartesian;
        float occupancy = 1.0f;
        std::uint32_t siteId = 0;
        bool shifted = false;
        std::array<std::int32_t, 3> shift{};
    };
    std::vector<SiteSource> sources(sites.size());
    {
        std::shared_lock hold(structure.lock);
        for (std::size_t i = 0; i < sites.size(); ++i) {
            if (!structure.registry.valid(sites[i]))
                continue;
            const AtomEntity source(&structure, sites[i]);
            SiteSource& s = sources[i];
            s.fractional = fractionalOf(structure, sites[i]);
            s.cartesian = source.getCoordinate();
            s.occupancy = source.getOccupancy();
            s.siteId = source.getSiteId();
            s.shifted = structure.registry.all_of<Scene::CellShiftComponent>(sites[i]);
            if (s.shifted)
                s.shift = source.getCellShift();
        }
    }

    // Every copy placed in one batch, in the order one clone at a time made them: the copy for
    // operation 0 of each site (it keeps the stored, possibly unwrapped, position), then each
    // site's further images.
    struct Copy {
        std::uint32_t site;
        SiteImage image;
        double share;
    };
    std::vector<AtomPlacement> placements;
    std::vector<Copy> copies;
    placements.reserve(sites.size());
    copies.reserve(sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        placements.push_back({sites[i], toArray(sources[i].fractional), sources[i].cartesian});
        copies.push_back({static_cast<std::uint32_t>(i), {0, 1, sources[i].fractional}, 0.0});
    }
    std::vector<SiteImage> images;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        siteImages(operations, orthogonalisation, sources[i].fractional, images);
        const double share = occupancyShare(matcher, operations.size(), sources[i].fractional, sources[i].occupancy,
                                            images.size());
        copies[i].image.coinciding = images[0].coinciding;
        copies[i].share = share;
        for (std::size_t k = 1; k < images.size(); ++k) {
            placements.push_back({sites[i], toArray(images[k].position),
                                  toArray(multiplyMatrix3(orthogonalisation, images[k].position))});
            copies.push_back({static_cast<std::uint32_t>(i), images[k], share});
        }
    }
    std::vector<entt::entity> made;
    structure.atomManager.cloneAtomsPlaced(placements, AtomKind::UnitCellAtom, made);
    {
        std::unique_lock hold(structure.lock);
        for (std::size_t n = 0; n < made.size(); ++n) {
            if (made[n] == entt::null)
                continue;
            const Copy& copy = copies[n];
            const SiteSource& source = sources[copy.site];
            AtomEntity clone(&structure, made[n]);
            clone.setSiteId(source.siteId);
            if (source.shifted)
                clone.setCellShift(source.shift);
            const bool moved = copy.image.operation != 0;
            if (moved) {
                clone.setSymmetryOperationIndex(copy.image.operation);
                if (structure.registry.all_of<Scene::AtomDisplacementComponent>(clone.entity)) {
                    const Scene::AtomDisplacementComponent u = clone.getDisplacement();
                    if (!isDisplacementIsotropic(u)) {
                        double v[6];
                        transformDisplacement(operations[copy.image.operation], cellMatrices, u.uij, v);
                        clone.setAnisotropicDisplacement(v[0], v[1], v[2], v[3], v[4], v[5]);
                    }
                }
            }
            // The images that coincide with this one add their share of the site's occupancy.
            const float carried = static_cast<float>(copy.share * copy.image.coinciding);
            if (std::abs(carried - source.occupancy) > 1e-6f * std::max(1.0f, source.occupancy))
                clone.setOccupancy(carried);
            if (moved)
                clone.updateModelMatrix();   // the rotated displacement shapes the ellipsoid
        }
    }
    sortPoolsIfRequested(structure);
    {
        std::unique_lock hold(structure.lock);
        const EntityLists::List& cellAtoms = structure.entityLists.allUnitCellAtoms;
        for (std::size_t i = 0; i < cellAtoms.size(); ++i)
            AtomEntity(&structure, cellAtoms[i]).setAtomId(static_cast<std::uint32_t>(i + 1));
    }
    relinkSceneAtoms(structure);
    return true;
}

bool DeriveAsymmetricUnitCommand::execute(Structure& structure)
{
    return isValidPeriodicCell(structure) && deriveAsymmetricUnit(structure);
}
