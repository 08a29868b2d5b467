/*
 * Changes how a structure is displayed. The switch and background bodies edit the scene context
 * under the structure lock and request the redraw within the same hold. The background type and
 * preset index pass through one pair of packing functions, which keeps the 32-bit selection and
 * the four context bytes in step. The style bodies first copy their target lists and then lock the
 * structure to restyle the entities that are still valid.
 */
#include "actions/commands/DisplayCommands.h"

#include "scene/atoms/AtomComponents.h" // Scene::AtomDisplacementComponent, UnionStyleComponent
#include "scene/atoms/AtomEntity.h"     // AtomEntity
#include "scene/Components.h"         // Scene::UnionStyleComponent
#include "scene/Structure.h"          // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext, isValidPeriodicCell, setStructureModified
#include "settings/toml/PresetSections.h"  // BackgroundPreset

#include <cmath>
#include <mutex>
#include <vector>

namespace {

using List = EntityLists::List;

// The lists the style commands work on, each copied under the structure mutex.
std::vector<List> styleTargets(Structure& structure)
{
    EntityLists& lists = structure.entityLists;
    List selected = lists.copyOf(&EntityLists::selectedAtoms);
    if (!selected.empty())
        return {std::move(selected)};
    if (isValidPeriodicCell(structure))
        return {lists.copyOf(&EntityLists::allAsymmetricUnitAtoms), lists.copyOf(&EntityLists::allUnitCellAtoms),
                lists.copyOf(&EntityLists::allAtoms)};
    return {lists.copyOf(&EntityLists::allAtoms)};
}

bool isIsotropic(const Scene::AtomDisplacementComponent& d)
{
    constexpr double eps = 1e-8;
    // Equal diagonal values alone are not enough: entries 0, 4 and 8 of the axes must also be 1,
    // so a displacement with turned axes counts as anisotropic.
    return std::abs(d.uij[0] - d.uij[1]) < eps && std::abs(d.uij[1] - d.uij[2]) < eps &&
           std::abs(d.crystalAxes[0] - 1.0) < eps && std::abs(d.crystalAxes[4] - 1.0) < eps &&
           std::abs(d.crystalAxes[8] - 1.0) < eps;
}

int defaultStyle(const entt::registry& registry, const AtomEntity& atom)
{
    // The mask drops bit 7 before the comparison, so 0x01 and 0x81 both count as hydrogen and get
    // style 0 whatever their displacement.
    if ((atom.getElement() & 0x7f) == 1)
        return 0;
    const auto* d = registry.try_get<Scene::AtomDisplacementComponent>(atom.entity);
    if (d == nullptr)
        return 0;
    return isIsotropic(*d) ? 1 : 2;
}

} // namespace

bool toggleDisplaySwitch(Structure& structure, Scene::VisibilityBit bit)
{
    bool wasSet = false;
    {
        std::unique_lock hold(structure.lock);
        Scene::SceneContext& scene = getSceneContext(structure);
        const auto mask = static_cast<std::uint32_t>(bit);
        wasSet = (scene.visibility & mask) != 0;
        // Read and flip share one hold of the lock, so the returned state is the one this call
        // inverted even if another thread toggles too.
        scene.visibility ^= mask;
        scene.redrawRequested = 1;
    }
    setStructureModified(structure, true);
    return wasSet;
}

std::uint32_t backgroundSelection(const Scene::SceneContext& scene)
{
    // The preset index lives in the three bytes after the type, little-endian.
    return static_cast<std::uint32_t>(scene.backgroundType) | static_cast<std::uint32_t>(scene.backgroundSpare[0]) << 8 |
           static_cast<std::uint32_t>(scene.backgroundSpare[1]) << 16 |
           static_cast<std::uint32_t>(scene.backgroundSpare[2]) << 24;
}

void setBackgroundSelection(Scene::SceneContext& scene, std::uint32_t selection)
{
    scene.backgroundType = static_cast<std::uint8_t>(selection & 0xffu);
    scene.backgroundSpare[0] = static_cast<std::uint8_t>(selection >> 8);
    scene.backgroundSpare[1] = static_cast<std::uint8_t>(selection >> 16);
    scene.backgroundSpare[2] = static_cast<std::uint8_t>(selection >> 24);
}

void applyBackgroundPreset(Structure& structure, const BackgroundPreset& preset, std::uint32_t index)
{
    std::unique_lock hold(structure.lock);
    Scene::SceneContext& scene = getSceneContext(structure);
    scene.backgroundFirstColor = preset.firstColor;
    scene.backgroundSecondColor = preset.secondColor;
    // Type 2 with index 5 packs to 0x502. An index beyond 24 bits loses its upper part.
    setBackgroundSelection(scene, static_cast<std::uint32_t>(preset.type) | (index & 0xffffffu) << 8);
    scene.redrawRequested = 1;
}

void setBackgroundGradient(Structure& structure, std::uint8_t gradient)
{
    std::unique_lock hold(structure.lock);
    Scene::SceneContext& scene = getSceneContext(structure);
    // Clearing the low byte keeps the index: 0x502 with gradient 3 becomes 0x503. The colours stay
    // as they are.
    setBackgroundSelection(scene, (backgroundSelection(scene) & ~0xffu) | gradient);
    scene.redrawRequested = 1;
}

std::string_view gradientName(std::int32_t gradient)
{
    switch (gradient) {
    case 0: return "Single Color";
    case 1: return "Vertical Gradient";
    case 2: return "Horizontal Gradient";
    case 3: return "Vertical Gradient (Centered)";
    case 4: return "Horizontal Gradient (Centered)";
    case 5: return "Spherical Gradient";
    default: return {};
    }
}

std::uint32_t nextBackgroundIndex(std::uint32_t current, std::size_t count, bool forward)
{
    // The 64-bit sum keeps a current index of 0xffffffff from wrapping to 0 before the modulo.
    // With 5 presets, forward from 4 gives 0 and backward from 0 gives 4; a stale index of 9 goes
    // backward to 8 % 5 = 3.
    const std::uint64_t n = count;
    if (forward)
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(current) + 1) % n);
    if (current >= 1)
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(current) - 1) % n);
    return static_cast<std::uint32_t>(n - 1);
}

void setAtomStyles(Structure& structure, std::int32_t style)
{
    // Must come before the lock: copying the lists takes the structure mutex itself. The valid()
    // test below skips entities destroyed between the two.
    const std::vector<List> targets = styleTargets(structure);
    std::unique_lock hold(structure.lock);
    for (const List& list : targets)
        for (entt::entity entity : list)
            if (structure.registry.valid(entity))
                AtomEntity(EntityHandle(&structure, entity)).setStyle(static_cast<AtomStyle>(style));
}

void resetAtomStyles(Structure& structure)
{
    const std::vector<List> targets = styleTargets(structure);
    std::unique_lock hold(structure.lock);
    entt::registry& registry = structure.registry;
    for (const List& list : targets)
        for (entt::entity entity : list)
            if (registry.valid(entity)) {
                AtomEntity atom(EntityHandle(&structure, entity));
                atom.setStyle(static_cast<AtomStyle>(defaultStyle(registry, atom)));
            }
    // Ellipsoids of large displacements would swallow their neighbours: back to spheres.
    constexpr double kLargeDisplacement = 0.5;
    // This second pass reads the styles the first one set, under the same hold of the lock.
    // Diagonal values 0.9, 0.6 and 0.3 average 0.6, so that ellipsoid becomes a sphere; a mean of
    // exactly 0.5 stays an ellipsoid.
    for (const List& list : targets)
        for (entt::entity entity : list) {
            if (!registry.valid(entity))
                continue;
            const auto* style = registry.try_get<Scene::UnionStyleComponent>(entity);
            const auto* d = registry.try_get<Scene::AtomDisplacementComponent>(entity);
            if (style == nullptr || d == nullptr || (style->style != 1 && style->style != 2))
                continue;
            if ((d->uij[0] + d->uij[1] + d->uij[2]) / 3.0 > kLargeDisplacement)
                AtomEntity(EntityHandle(&structure, entity)).setStyle(AtomStyle::Sphere);
        }
}
