/*
 * Creates a structure's context records with defaults and hands them out. initStructureContexts
 * has to run before the getters that return references, because those go through requireContext,
 * which ends the program on a missing record. getUnitCellContext returns null instead, which
 * isValidPeriodicCell turns into a plain false. The modified flag is stored and loaded through
 * atomic references to the same byte.
 */
#include "scene/contexts/StructureContexts.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "scene/Structure.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

[[noreturn]] void missingContext(const char* name)
{
    std::fprintf(stderr, "Structure without its %s context record\n", name);
    std::abort();
}

template<typename T>
T& requireContext(Structure& structure, const char* name)
{
    T* record = structure.registry.ctx().find<T>();
    if (record == nullptr)
        missingContext(name);
    return *record;
}

}  // namespace

void initUnitCellContext(Scene::UnitCellContext& context)
{
    context = Scene::UnitCellContext{};
    setSpaceGroup(context.spaceGroupData, 0);
    context.cellParameters = CellParameters{};
    context.cellParametersText.clear();
    // The derived blocks come from the parameters set above, and the order matters: the reciprocal
    // cell takes the volume computed just before it.
    computeCellMatrices(context.cellParameters, context.cellMatrices);
    cellVolumeWithUncertainty(context.cellParameters, context.cellVolume);
    reciprocalCellParameters(context.cellParameters, context.cellVolume.volume, context.reciprocalCell);
    metricTensorCofactors(context.cellParameters, context.metricCofactors);
}

void initStructureContexts(Structure& structure)
{
    auto& ctx = structure.registry.ctx();
    ctx.insert_or_assign(Scene::SceneContext{});
    Scene::UnitCellContext cell;
    initUnitCellContext(cell);
    ctx.insert_or_assign(std::move(cell));
    // An existing record is emptied in place under its own mutex, so its readers keep the same
    // object and mutex while the texts go away.
    if (Scene::MetadataContext* metadata = ctx.find<Scene::MetadataContext>()) {
        std::unique_lock hold(metadata->mutex);
        metadata->values.clear();
    } else {
        ctx.emplace<Scene::MetadataContext>();
    }
    ctx.insert_or_assign(Scene::SceneRotationComponent{});
    ctx.insert_or_assign(Scene::BondDeterminationSettings{});
}

bool isValidPeriodicCell(const Structure& structure)
{
    const Scene::UnitCellContext* context = getUnitCellContext(structure);
    if (context == nullptr || context->spaceGroupData.code == 0)
        return false;
    const CellParameters& p = context->cellParameters;
    // Written as negated comparisons so that a NaN length is refused too.
    if (!(p.a > 0.0) || !(p.b > 0.0) || !(p.c > 0.0))
        return false;
    const double alpha = p.alpha * 180.0 / kPi;
    const double beta = p.beta * 180.0 / kPi;
    const double gamma = p.gamma * 180.0 / kPi;
    // Right angles give 270, 90, 90 and 90 and pass. Angles of 50, 50 and 120 give 50 + 50 - 120 =
    // -20, which no real cell can have, and are refused, as is a NaN.
    for (const double sum : {alpha + beta + gamma, alpha + beta - gamma, alpha - beta + gamma, -alpha + beta + gamma})
        if (!(sum > 0.0 && sum < 360.0))
            return false;
    return true;
}

Scene::SceneContext& getSceneContext(Structure& structure)
{
    return requireContext<Scene::SceneContext>(structure, "scene");
}

const Scene::SceneContext& getSceneContext(const Structure& structure)
{
    return getSceneContext(const_cast<Structure&>(structure));
}

Scene::UnitCellContext* getUnitCellContext(Structure& structure)
{
    return structure.registry.ctx().find<Scene::UnitCellContext>();
}

const Scene::UnitCellContext* getUnitCellContext(const Structure& structure)
{
    return structure.registry.ctx().find<Scene::UnitCellContext>();
}

Scene::MetadataContext& getMetadataContext(Structure& structure)
{
    return requireContext<Scene::MetadataContext>(structure, "metadata");
}

Scene::BondDeterminationSettings& getBondDeterminationSettings(Structure& structure)
{
    return requireContext<Scene::BondDeterminationSettings>(structure, "bond settings");
}

Scene::SceneRotationComponent& getSceneRotation(Structure& structure)
{
    return requireContext<Scene::SceneRotationComponent>(structure, "scene rotation");
}

void setStructureModified(Structure& structure, bool modified)
{
    // Relaxed order is enough for the flag itself, but it does not make other fields written
    // before it visible to a reader.
    std::atomic_ref<std::uint8_t>(getSceneContext(structure).modified)
        .store(modified ? 1 : 0, std::memory_order_relaxed);
}

bool isStructureModified(const Structure& structure)
{
    // std::atomic_ref needs a non-const object, hence the cast; the flag is only loaded.
    auto& flag = const_cast<std::uint8_t&>(getSceneContext(structure).modified);
    return std::atomic_ref<std::uint8_t>(flag).load(std::memory_order_relaxed) != 0;
}
