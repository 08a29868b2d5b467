// Bond gathering: input selection, the dash and multiple-line geometry, the bond plane.
#include "render/gather/BondGathering.h"

#include <algorithm>     // std::max
#include <array>         // the derived bond direction
#include <cmath>         // std::fabs, std::sqrt
#include <memory>        // std::unique_ptr
#include <mutex>         // std::unique_lock
#include <shared_mutex>  // std::shared_lock

#include "scene/bonds/BondEntity.h"     // BondEntity
#include "render/FrameDataHelpers.h"    // crossProduct, entityRenderFlagsNoLock
#include "render/gather/GatherBody.h"          // runGatherBody
#include "scene/atoms/AtomEntity.h"     // AtomEntity (hybridisation, element)
#include "scene/atoms/AtomVisibility.h" // isDrawnRadius
#include "scene/bonds/BondComponents.h" // BondTypeComponent, BondPlaneComponent, ...
#include "scene/bonds/BondVisibility.h" // isBondShown, drawnBondRadius, bondLineCount, isBondDrawn
#include "scene/Components.h"           // RadiusComponent, LengthComponent, CoordinateComponent, ...
#include "scene/EntityLists.h"          // EntityLists::visibleBonds
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "settings/RendererSettings.h"  // rendererSettings, RendererFeature

namespace Tolmerand::Vulkan {

namespace {

// Distance between the axes of neighbouring lines of a multiple bond, in cylinder radii. Cylinders
// of radius r thus leave a gap of 0.8 r between their surfaces.
constexpr float kLineSpacing = 2.8f;

float dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3f add(const Vec3f& a, const Vec3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3f scale(const Vec3f& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
// A zero vector comes back unchanged instead of being divided by zero.
Vec3f normalised(const Vec3f& a)
{
    const float length = std::sqrt(dot(a, a));
    return length > 0.0f ? scale(a, 1.0f / length) : a;
}

// The bonds of every atom in the order of BondManager::bondsOfAtom, from one walk of the
// connectivity storage without locking (the body already holds the structure lock shared and
// the lock is not recursive). Built when a run first needs a bond plane: walking the storage for
// each multiple bond would cost O(bonds) apiece, a hang for a large aromatic structure.
class AtomBondIndex {
public:
    // Builds a flat table in three walks: find the highest slot, count the bonds per slot, then
    // fill. For b0 between slots 0 and 1 and b1 between 1 and 2, start becomes [0, 1, 3, 4] and
    // bonds [b0, b0, b1, b1], so slot 1 owns entries 1 and 2.
    explicit AtomBondIndex(const Structure& structure)
        : links(structure.registry.find_storage<Scene::BondConnectivityComponent>())
    {
        // No bond connectivity storage exists yet; start stays empty and of() returns nothing.
        if (links == nullptr)
            return;
        const entt::basic_sparse_set& set = *links;
        std::size_t slots = 0;
        forEachEnd(set, [&](entt::entity, std::size_t atom) { slots = std::max(slots, atom + 1); });
        start.assign(slots + 1, 0);
        // Counts one place further on, at atom + 1, so that the running sum below turns the counts
        // into start offsets, with start[0] staying 0.
        forEachEnd(set, [&](entt::entity, std::size_t atom) { ++start[atom + 1]; });
        for (std::size_t i = 0; i < slots; ++i)
            start[i + 1] += start[i];
        bonds.resize(start[slots]);
        // Write positions, one per slot, advanced while filling. They are a copy because start has
        // to keep the offsets for of().
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        forEachEnd(set, [&](entt::entity bond, std::size_t atom) { bonds[next[atom]++] = bond; });
    }

    std::vector<entt::entity> of(entt::entity atom) const
    {
        std::vector<entt::entity> found;
        if (atom == entt::null || links == nullptr)
            return found;
        const std::size_t slot = entt::to_entity(atom);
        // The atom's slot lies beyond the highest slot that a bond touches, so it has no bonds and
        // no entry to read in start.
        if (slot + 1 >= start.size())
            return found;
        for (std::size_t k = start[slot]; k < start[slot + 1]; ++k) {
            const auto& link = links->get(bonds[k]);
            if (link.atomA == atom || link.atomB == atom) // slots are shared by entity versions
                found.push_back(bonds[k]);
        }
        return found;
    }

private:
    // visit(bond, slot) once per distinct entity slot of each bond's two atoms, in storage order.
    template<typename Visit>
    void forEachEnd(const entt::basic_sparse_set& set, Visit&& visit) const
    {
        // A bond whose two ends share a slot is visited once, so it is not listed twice for that
        // slot. The counting and filling walks must visit the same ends, or the offsets would not
        // match the entries.
        for (const entt::entity bond : set) {
            const auto& link = links->get(bond);
            const bool hasA = link.atomA != entt::null;
            if (hasA)
                visit(bond, static_cast<std::size_t>(entt::to_entity(link.atomA)));
            if (link.atomB != entt::null && (!hasA || entt::to_entity(link.atomB) != entt::to_entity(link.atomA)))
                visit(bond, static_cast<std::size_t>(entt::to_entity(link.atomB)));
        }
    }

    // Borrowed from the registry, not owned. The index is usable only while the structure lock
    // under which it was built is still held, as a change to the bonds would make the table stale.
    const entt::storage_for_t<Scene::BondConnectivityComponent>* links;
    std::vector<std::size_t> start; // bonds[start[i], start[i + 1]) touch entity slot i
    std::vector<entt::entity> bonds;
};

// Normal of the plane of a multiple bond from the bonds around its two atoms.
Vec3f bondPlane(const Structure& structure, const AtomBondIndex& index, entt::entity current,
                const Scene::BondConnectivityComponent& link, const Vec3f& start, const Vec3f& d)
{
    // Adds up the cross products of the bond direction d with the directions to neighbouring
    // bonds. It tries the most telling neighbours first, goes on to a wider group only when no
    // neighbour matched, and ends with an arbitrary perpendicular when the sum is close to zero.
    const entt::registry& registry = structure.registry;
    Vec3f a{};
    std::vector<entt::entity> neighbours;
    for (entt::entity atom : {link.atomA, link.atomB})
        for (entt::entity bond : index.of(atom))
            if (bond != current)
                neighbours.push_back(bond);

    auto contribute = [&](entt::entity bond) {
        const auto* mid = registry.try_get<Scene::CoordinateComponent>(bond);
        if (!mid)
            return;
        // Measured from the bond's start point to the neighbour's midpoint, also for neighbours at
        // the other end. The part of u along d drops out of the cross product, so only the
        // sideways part counts.
        const Vec3f u = normalised(sub({static_cast<float>(mid->x), static_cast<float>(mid->y), static_cast<float>(mid->z)}, start));
        const Vec3f t = crossProduct(d, u);
        // Neighbours on opposite sides of the bond give opposite cross products, which would
        // cancel. Flipping those that point against the sum keeps them adding up: for d along x,
        // neighbours towards +y and -y give a sum of length 2 instead of 0. The first contribution
        // sets the sign.
        a = (dot(a, a) < 1e-8f || dot(t, a) >= 0.0f) ? add(a, t) : sub(a, t);
    };
    bool found = false;
    for (entt::entity bond : neighbours) { // pass 1: multiple and aromatic neighbours
        const auto* type = registry.try_get<Scene::BondTypeComponent>(bond);
        const unsigned t = type ? type->type : 0u;
        if (t == 2 || t == 3 || t == 4 || t == 5 || t == 11) {
            contribute(bond);
            found = true;
        }
    }
    if (!found) { // pass 2: neighbours whose far atom is sp or sp²
        for (entt::entity bond : neighbours) {
            const auto* other = registry.try_get<Scene::BondConnectivityComponent>(bond);
            if (!other)
                continue;
            // The neighbour shares one atom with this bond; if that is its atomA the far atom is
            // atomB, otherwise atomA.
            const entt::entity far = (other->atomA == link.atomA || other->atomA == link.atomB) ? other->atomB : other->atomA;
            // A missing or destroyed far atom has no hybridisation to read.
            if (far == entt::null || !registry.valid(far))
                continue;
            // AtomEntity takes a pointer to a non-const structure; the cast serves a getter only,
            // as the caller holds the lock merely shared.
            const unsigned h = AtomEntity(const_cast<Structure*>(&structure), far).getHybridization();
            if (h >= 2 && h <= 4) {
                contribute(bond);
                found = true;
            }
        }
    }
    // Pass 3: no neighbour stood out, so they all count alike.
    if (!found)
        for (entt::entity bond : neighbours)
            contribute(bond);
    // The squared length 1e-8 is a length of 1e-4. The sum falls below it when there are no
    // neighbours or when they lie in line with the bond, and its direction would then be mostly
    // rounding error.
    if (dot(a, a) >= 1e-8f)
        return normalised(a);
    // The helper axis must not be parallel to d, or the cross product would vanish. The y axis
    // serves unless d is within about 8 degrees of it; then the x axis does. For d = (1, 0, 0) the
    // normal lies along z.
    const Vec3f e = std::fabs(d.y) > 0.99f ? Vec3f{1, 0, 0} : Vec3f{0, 1, 0};
    return normalised(crossProduct(d, e));
}

} // namespace

std::vector<std::uint32_t> selectBonds(const std::weak_ptr<Structure>& weak, bool opaque, std::vector<std::uint32_t> storage)
{
    return runInputSelection(weak, opaque, &EntityLists::visibleBonds, std::move(storage),
                             [opaque](Structure& structure, entt::entity entity, bool store, bool hydrogenHidden) {
                                 const BondEntity bond(&structure, entity);
                                 if (!isBondShown(bond, hydrogenHidden))
                                     return false;
                                 // With the transparency store on, a bond goes to exactly one pass
                                 // by its own isOpaque; with it off, the test passes any shown
                                 // bond.
                                 return !store || bond.isOpaque() == opaque;
                             });
}

namespace {

template<typename Output>
bool gatherBondsInto(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input, Output& output,
                     std::vector<PendingBondPlane>& planes, std::size_t begin, std::size_t end)
{
    // State of this one call, captured by reference in the body, so parallel chunks share none of
    // it. The context is read at the first bond rather than here because the structure is only at
    // hand, under its lock, inside the body.
    bool contextRead = false;
    float bondScale = 1.0f;
    bool multiple = true;
    std::unique_ptr<AtomBondIndex> index; // built on the first plane this run computes
    return runGatherBody(weak, input, output, begin, end, 1, [&](Structure& structure, entt::entity entity, std::uint32_t id) {
        const entt::registry& registry = structure.registry;
        if (!contextRead) {
            const Scene::SceneContext& context = getSceneContext(structure);
            bondScale = context.bondScale;
            multiple = Scene::isShown(context, Scene::VisibilityBit::MultipleBonds);
            contextRead = true;
        }
        const float r = drawnBondRadius(structure, entity, bondScale);
        if (!isDrawnRadius(r))
            return;
        const BondEntity bond(&structure, entity);
        const std::uint32_t flags = entityRenderFlagsNoLock(bond);
        const ColorRgba c1 = bond.getFirstColor();
        const ColorRgba c2 = bond.getSecondColor();
        const std::uint32_t k1 = packRgba8(c1);
        const bool same = bondHalvesAlike(c1, c2);
        const auto* type = registry.try_get<Scene::BondTypeComponent>(entity);
        // A bond without a type component counts as type 1 in one unbroken piece.
        const unsigned n = type ? type->fragments : 1u;
        const unsigned lines = bondLineCount(type ? type->type : std::uint8_t{1}, multiple);
        const float spacing = lines > 1 ? kLineSpacing : 0.0f;
        const std::uint32_t k2 = same ? k1 : packRgba8(c2);
        // One record per cylinder: a split one carries the second colour, and the shaders draw
        // its two halves (half the records of two half cylinders).
        if (isDrawnByModelMatrix(lines, n, same) || (lines == 1 && n == 1)) {
            const auto* mid = registry.try_get<Scene::CoordinateComponent>(entity);
            const auto* unit = registry.try_get<Scene::NormalizedDirectionComponent>(entity);
            const auto* length = registry.try_get<Scene::LengthComponent>(entity);
            // If the midpoint, direction or length is missing, the record is still written, with a
            // default-constructed matrix.
            const Scene::ModelMatrixComponent model = mid && unit && length
                ? bondModelMatrix(*mid, *unit, length->length, r) : Scene::ModelMatrixComponent{};
            InstanceRecord& record = appendMatrix(output, id, k1, model.m, flags);
            if (!same)
                record.setSecondColour(k2);
            return;
        }
        if (!isBondDrawn(lines, n, same))
            return;
        const auto* lengthComponent = registry.try_get<Scene::LengthComponent>(entity);
        const auto* mid = registry.try_get<Scene::CoordinateComponent>(entity);
        if (!lengthComponent || !mid)
            return;
        const std::array<double, 3> direction = bond.getDirection();
        const Scene::RotationMatrixComponent rotation = bond.getRotation();
        // n dashes with n - 1 gaps of the same length divide the bond into 2n - 1 equal slots.
        // Three dashes on a bond of length 10 make 5 slots of length 2, with dashes in slots 0, 2
        // and 4.
        const unsigned m = 2 * n - 1;
        const float s = lengthComponent->length / static_cast<float>(m);
        const Vec3f D{static_cast<float>(direction[0]), static_cast<float>(direction[1]), static_cast<float>(direction[2])};
        const Vec3f step = scale(D, 1.0f / static_cast<float>(m));
        const Vec3f M{static_cast<float>(mid->x), static_cast<float>(mid->y), static_cast<float>(mid->z)};
        // D spans the whole bond from end to end, so half of it back from the midpoint is the
        // start point.
        const Vec3f S = sub(M, scale(D, 0.5f));
        // Stays zero for a single dashed line, which needs no sideways offset and hence no plane.
        Vec3f p{};
        if (lines > 1) {
            const Vec3f d = normalised(D);
            Vec3f normal;
            // A plane stored by an earlier applyBondPlanes is used as it is, which spares the
            // search through the neighbours.
            if (const auto* stored = registry.try_get<Scene::BondPlaneComponent>(entity)) {
                normal = {stored->normal[0], stored->normal[1], stored->normal[2]};
            } else {
                const auto* link = registry.try_get<Scene::BondConnectivityComponent>(entity);
                if (link && !index)
                    index = std::make_unique<AtomBondIndex>(structure);
                normal = link ? bondPlane(structure, *index, entity, *link, S, d) : Vec3f{0, 0, 1};
                // The body holds the lock only shared and must not write to the registry, so the
                // new plane is queued for applyBondPlanes. planes is only appended to here;
                // entries already in it stay.
                PendingBondPlane& pending = planes.emplace_back();
                pending.bond = entity;
                pending.normal[0] = normal.x;
                pending.normal[1] = normal.y;
                pending.normal[2] = normal.z;
            }
            // Perpendicular to the bond and lying in its plane, so the parallel lines spread
            // within that plane. A normal from bondPlane is a unit vector at right angles to d,
            // which makes p a unit vector as well.
            p = crossProduct(normal, d);
        }
        for (unsigned i = 0; i < lines; ++i) {
            std::uint32_t k = k1;
            // Centres the lines on the bond axis: two lines sit at -1.4 r and +1.4 r, three at
            // -2.8 r, 0 and +2.8 r.
            const float o = (static_cast<float>(i) - static_cast<float>(lines - 1) / 2.0f) * r * spacing;
            const Vec3f start = add(S, scale(p, o));
            // j steps over the even slots, the dashes; slot j has its centre at j + 0.5 steps from
            // the start.
            for (unsigned j = 0; j + 1 <= 2 * n - 1; j += 2) {
                // Only an odd n has a dash at the midpoint: with n = 3 slot 2 is split and slot 4
                // takes the second colour. With n = 2 the midpoint falls into the gap at slot 1,
                // so no dash is split.
                if (j == n - 1 && !same) { // the middle piece, split at the bond's midpoint
                    appendRotatedCylinder(output, id, k, rotation.m, r, s, add(start, scale(step, static_cast<float>(j) + 0.5f)), flags)
                        .setSecondColour(k2);
                    k = k2;
                    continue;
                }
                // Needed for even n, where no split dash has switched the colour: with n = 2 the
                // dash in slot 2 is past slot 1 and gets the second colour.
                if (j > n - 1 && !same)
                    k = k2;
                appendRotatedCylinder(output, id, k, rotation.m, r, s, add(start, scale(step, static_cast<float>(j) + 0.5f)), flags);
            }
        }
    });
}

} // namespace

bool gatherBonds(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                 std::vector<InstanceRecord>& output, std::vector<PendingBondPlane>& planes, std::size_t begin,
                 std::size_t end)
{
    return gatherBondsInto(structure, input, output, planes, begin, end);
}

bool gatherBonds(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                 RecordSink& output, std::vector<PendingBondPlane>& planes, std::size_t begin, std::size_t end)
{
    return gatherBondsInto(structure, input, output, planes, begin, end);
}

// Second half of the plane computation, to be run after gatherBonds has let go of the shared lock:
// it takes the same lock exclusively, and a caller still holding it would block itself.
void applyBondPlanes(Structure& structure, const std::vector<PendingBondPlane>& planes)
{
    // Returns before locking, so a frame without new planes does not hold up the readers.
    if (planes.empty())
        return;
    std::unique_lock hold(structure.lock);
    for (const PendingBondPlane& plane : planes) {
        // The lock was free between gathering and now, so the bond may have been destroyed or may
        // no longer be a bond; its plane is then dropped.
        if (!structure.registry.valid(plane.bond) || !structure.registry.all_of<Scene::BondComponent>(plane.bond))
            continue;
        Scene::BondPlaneComponent component;
        std::copy(plane.normal, plane.normal + 3, component.normal);
        // Replaces a plane that is already there, so a bond queued twice ends up with the later
        // entry.
        structure.registry.emplace_or_replace<Scene::BondPlaneComponent>(plane.bond, component);
    }
}

} // namespace Tolmerand::Vulkan
