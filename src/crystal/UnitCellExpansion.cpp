// Index
//   images of a site ........ siteImages
//   derivation .............. deriveAsymmetricUnit
//   expansion ............... expandUnitCellAtoms, relinking scene atoms
#include "crystal/UnitCellExpansion.h"

#include <algorithm>      // std::min, std::max, std::clamp, std::find
#include <array>          // bin coordinates
#include <cmath>          // std::abs, std::round, std::floor, std::sqrt
#include <cstdint>        // bin keys
#include <limits>         // an unbounded reach
#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock
#include <unordered_map>  // the occupied bins
#include <vector>         // the batch of copies

#include "base/MemoryHeadroom.h"              // memoryFits
#include "scene/PoolResortCommands.h"        // sortPoolsIfRequested
#include "scene/contexts/UnitCellContext.h"  // isDisplacementIsotropic
#include "crystal/WyckoffAssignment.h"       // assignWyckoffPositions, updateFractionalCoordinates
#include "kernel/crystal/DisplacementTensor.h"  // transformDisplacement
#include "kernel/crystal/NearestInteger.h"   // distanceToInteger
#include "kernel/crystal/WyckoffMatcher.h"   // WyckoffMatcher, sitesCoincide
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

// Positions binned by their fractional coordinates, so that a search for a coinciding position
// looks at the positions of the 27 bins around it rather than at every one: a bin is at least
// as wide as the search's reach along each axis. Periodic: positions in [0, 1), the bins (a
// whole number per axis) counted around the cell. A coordinate that is not finite goes to bin 0
// (the exact test the caller makes rejects it), a huge one to the outermost bin.
class FractionalBins {
public:
    FractionalBins(const std::array<double, 3>& reach, bool periodic)
        : periodic_(periodic)
    {
        constexpr double kMostBins = 1 << 20;
        for (int k = 0; k < 3; ++k) {
            // A margin over the reach for rounding at bin edges.
            const double width = reach[k] * 1.01;
            if (periodic_) {
                const double bins = width > 0.0 ? std::floor(1.0 / width) : kMostBins;
                bins_[k] = static_cast<std::int64_t>(std::clamp(std::isfinite(bins) ? bins : 1.0, 1.0, kMostBins));
                width_[k] = 1.0 / static_cast<double>(bins_[k]);
            } else {
                width_[k] = width > 0.0 && std::isfinite(width) ? width : 1.0;
            }
        }
    }

    void insert(const Vec3d& p, std::uint32_t index) { bins_of_[keyOf(cellOf(p))].push_back(index); }

    // visit(index) for every position inserted in the bins around p, each once.
    template<typename Visit>
    void forEachNear(const Vec3d& p, Visit&& visit) const
    {
        const std::array<std::int64_t, 3> c = cellOf(p);
        std::array<std::int64_t, 3> around[3];
        int count[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (std::int64_t d = -1; d <= 1; ++d) {
                std::int64_t v = c[k] + d;
                if (periodic_)
                    v = (v % bins_[k] + bins_[k]) % bins_[k];
                if (std::find(around[k].begin(), around[k].begin() + count[k], v) == around[k].begin() + count[k])
                    around[k][count[k]++] = v;
            }
        for (int x = 0; x < count[0]; ++x)
            for (int y = 0; y < count[1]; ++y)
                for (int z = 0; z < count[2]; ++z)
                    if (const auto it = bins_of_.find(keyOf({around[0][x], around[1][y], around[2][z]})); it != bins_of_.end())
                        for (const std::uint32_t index : it->second)
                            visit(index);
    }

private:
    std::array<std::int64_t, 3> cellOf(const Vec3d& p) const
    {
        constexpr double kOutermost = static_cast<double>(std::int64_t{1} << 40);
        const double f[3] = {p.x, p.y, p.z};
        std::array<std::int64_t, 3> c{};
        for (int k = 0; k < 3; ++k) {
            const double v = std::floor(f[k] / width_[k]);
            c[k] = std::isfinite(v) ? static_cast<std::int64_t>(std::clamp(v, -kOutermost, kOutermost)) : 0;
            if (periodic_)
                c[k] = std::clamp<std::int64_t>(c[k], 0, bins_[k] - 1);
        }
        return c;
    }
    static std::uint64_t keyOf(const std::array<std::int64_t, 3>& c)
    {
        // 21 bits per axis, folded: equal keys of different bins only share a list.
        const auto part = [](std::int64_t v) { return static_cast<std::uint64_t>(v) & 0x1FFFFFu; };
        return part(c[0]) | part(c[1]) << 21 | part(c[2]) << 42;
    }

    bool periodic_;
    std::int64_t bins_[3] = {1, 1, 1};
    double width_[3] = {1.0, 1.0, 1.0};
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> bins_of_;
};

// The reach in fractional units along each axis of a sphere of the given radius in Å: the
// lengths of the rows of the fractionalisation matrix times the radius.
std::array<double, 3> fractionalReach(const Mat3d& fractionalisation, double radius)
{
    std::array<double, 3> reach{};
    for (int k = 0; k < 3; ++k) {
        const double a = fractionalisation.at(k, 0), b = fractionalisation.at(k, 1), c = fractionalisation.at(k, 2);
        reach[k] = radius * std::sqrt(a * a + b * b + c * c);
    }
    return reach;
}

}  // namespace

// ---- Images of a site --------------------------------------------------------------------------

namespace {

// sitesCoincide at the default tolerance, with a test first that most pairs of distinct images
// fail: the distance of two points is at least their fractional distance along one axis (to the
// nearest lattice translation) times the spacing of that axis's lattice planes. Only pairs within
// the tolerance along every axis go on to the full test, so the answers are those of
// sitesCoincide; a site of a high-symmetry group compares a hundred images pairwise.
class ImageCoincidence {
public:
    explicit ImageCoincidence(const Mat3d& orthogonalisation) : orthogonalisation_(orthogonalisation)
    {
        const Mat3d& m = orthogonalisation;
        const Vec3d columns[3] = {{m.at(0, 0), m.at(1, 0), m.at(2, 0)},
                                  {m.at(0, 1), m.at(1, 1), m.at(2, 1)},
                                  {m.at(0, 2), m.at(1, 2), m.at(2, 2)}};
        const double volume = std::abs(determinant3d(m));
        for (int k = 0; k < 3; ++k) {
            const Vec3d& u = columns[(k + 1) % 3];
            const Vec3d& v = columns[(k + 2) % 3];
            const Vec3d face{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            // |face| / volume is the reciprocal axis length; the factor leaves room for rounding.
            const double reach = 1.001 * kSiteToleranceAngstrom * vec3dLength(face) / volume;
            reach_[k] = std::isfinite(reach) ? reach : std::numeric_limits<double>::infinity();
        }
    }

    bool operator()(const Vec3d& a, const Vec3d& b) const
    {
        const double d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
        for (int k = 0; k < 3; ++k)
            if (distanceToInteger(d[k]) > reach_[k])
                return false;
        return sitesCoincide(orthogonalisation_, a, b);
    }

private:
    Mat3d orthogonalisation_;
    double reach_[3];
};

}  // namespace

void siteImages(const std::vector<SymmetryOperation>& operations, const Mat3d& orthogonalisation, const Vec3d& p,
                std::vector<SiteImage>& out)
{
    const ImageCoincidence coincide(orthogonalisation);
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
        if (coincide(image, p)) {
            owner[k] = 0;
        } else {
            owner[k] = 0xFFFF;
            for (std::size_t later = k + 1; later < g; ++later)
                if (coincide(image, transformed[later])) {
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
    // The sites by position: every atom is tested against the sites near its images only.
    FractionalBins nearby(fractionalReach(fractionalisation, kSiteToleranceAngstrom), true);
    const auto addSite = [&](const Site& site) {
        nearby.insert(site.wrapped, static_cast<std::uint32_t>(sites.size()));
        sites.push_back(site);
    };
    std::uint32_t nextId = 1;
    {
        std::shared_lock hold(structure.lock);
        for (const entt::entity e : structure.entityLists.allAsymmetricUnitAtoms) {
            if (structure.registry.all_of<Scene::DeletedComponent>(e))
                continue;
            const AtomEntity u(&structure, e);
            addSite({e, u.getElement(), u.getOccupancy(), wrapToUnitCell(fractionalOf(structure, e))});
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
        addSite({atom.entity, atom.getElement(), atom.getOccupancy(), p});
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
            nearby.forEachNear(q, [&](std::uint32_t index) {
                const Site& site = sites[index];
                image = image || (site.element == element && std::abs(site.occupancy - occupancy) < 1e-8f &&
                                  sitesCoincide(orthogonalisation, q, site.wrapped));
            });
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

// Gives each scene atom the ids of a unit-cell atom of the same element and occupancy at its
// position within the cell: where images of several sites coincide there, the one of the site and
// operation the atom already names (a loaded document's atoms keep what they were saved with),
// else of its site, else the first in list order.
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
        std::uint32_t siteId;
        std::uint32_t operation;
    };
    // Per element byte, in list order, so that the first match per element is the first overall;
    // binned by position (a match lies within 1e-4 along each axis), so that each scene atom is
    // compared with the few candidates at its place rather than with every one.
    std::vector<std::vector<Candidate>> byElement(256);
    std::vector<FractionalBins> places;
    std::vector<std::uint16_t> placeOf(256, 0);   // 1 + index into places, 0: no candidate
    for (const entt::entity e : cellAtoms) {
        const AtomEntity u(&structure, e);
        const std::uint8_t element = u.getElement();
        if (placeOf[element] == 0) {
            places.emplace_back(std::array<double, 3>{1e-4, 1e-4, 1e-4}, false);
            placeOf[element] = static_cast<std::uint16_t>(places.size());
        }
        const Vec3d position = fractionalOf(structure, e);
        places[placeOf[element] - 1].insert(position, static_cast<std::uint32_t>(byElement[element].size()));
        byElement[element].push_back({e, u.getOccupancy(), position, u.getSiteId(), u.getSymmetryOperationIndex()});
    }
    for (const entt::entity s : sceneAtoms) {
        AtomEntity atom(&structure, s);
        const Vec3d f = fractionalOf(structure, s);
        const std::array<std::int32_t, 3> t = atom.getCellTuple();
        const Vec3d r{f.x - t[0], f.y - t[1], f.z - t[2]};
        const float occupancy = atom.getOccupancy();
        const std::uint8_t element = atom.getElement();
        if (placeOf[element] == 0)
            continue;
        const std::vector<Candidate>& candidates = byElement[element];
        const std::uint32_t siteId = atom.getSiteId();
        const std::uint32_t operation = atom.getSymmetryOperationIndex();
        // Rank 0: the atom's own site and operation; 1: its site; 2: any other. The lowest rank,
        // then the lowest list position, wins.
        std::size_t first = candidates.size();
        int firstRank = 3;
        places[placeOf[element] - 1].forEachNear(r, [&](std::uint32_t index) {
            const Candidate& c = candidates[index];
            if (!(std::abs(c.occupancy - occupancy) < 1e-8f && squaredDistance(r, c.position) < 1e-8))
                return;
            const int rank = siteId != 0 && c.siteId == siteId ? (c.operation == operation ? 0 : 1) : 2;
            if (rank < firstRank || (rank == firstRank && index < first)) {
                first = index;
                firstRank = rank;
            }
        });
        if (first < candidates.size()) {
            const Candidate& c = candidates[first];
            const AtomEntity u(&structure, c.entity);
            atom.setAtomId(u.getAtomId());
            atom.setSiteId(u.getSiteId());
            atom.setSymmetryOperationIndex(u.getSymmetryOperationIndex());
            const auto* w = structure.registry.try_get<Scene::WyckoffPositionComponent>(c.entity);
            const std::uint8_t multiplicity = w != nullptr && w->multiplicity != 0 ? w->multiplicity : 1;
            atom.setWyckoffPosition(multiplicity, w != nullptr ? w->letter : 0, u.getWyckoffSiteSymmetry());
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

// What one unit-cell atom costs: its entity and components with its share of the connectivity
// table and molecules built after it (a displayed atom with bonds and frame data costs about 5 KB).
constexpr double kBytesPerUnitCellAtom = 1000.0;

bool unitCellExpansionFits(Structure& structure)
{
    sortPoolsIfRequested(structure);
    const std::size_t sites = structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms).size();
    const Scene::UnitCellContext* cell = getUnitCellContext(structure);
    const std::size_t operations = cell != nullptr ? std::max<std::size_t>(1, cell->spaceGroupData.operations.size()) : 1;
    return memoryFits(static_cast<double>(sites) * static_cast<double>(operations) * kBytesPerUnitCellAtom);
}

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
