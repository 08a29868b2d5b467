// Structure construction and destruction, and createStructure.
#include "scene/Structure.h"

#include <fmt/format.h>
#include <new>
#include <type_traits>   // std::type_identity

#include "scene/atoms/AtomComponents.h"
#include "scene/bonds/BondComponents.h"
#include "scene/camera/CameraData.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/contexts/UnitCellContext.h"
#include "scene/StructureList.h"
#include "scene/TimeStamp.h"

// Members are initialised in the order the header declares them, whatever the order here. The
// lock, document pointer and registry come before the members that receive this, so those exist by
// then, but members declared later do not. A structure fresh from here has no component storages
// or context records; createStructure adds them.
Structure::Structure(StructureList* document)
    : document(document),
      undoHistory(this),
      bondAngleJob(this),
      periodicConnectivity(this),
      moleculeList(this),
      cellTupleIndex(this),
      entityFactory(this),
      entityLists(this),
      atomManager(this),
      axesManager(this),
      bondManager(this),
      boxManager(this),
      cameraManager(this),
      viewManager(this),
      labelManager(this),
      lightManager(this),
      lineManager(this),
      polyhedronManager(this),
      surfaceManager(this),
      vectorManager(this),
      deletion(this),
      selection(this)
{
}

// Members are destroyed in the reverse of their order; the registry goes last. The upper-layer
// members delete their objects through the deleters their first use recorded.
Structure::~Structure() = default;

bool Structure::isAnyAtom(entt::entity entity) const
{
    // The null entity is answered without locking. Asking isEntityOfKind for each kind instead
    // could take up to six lock sections, with changes possible in between.
    if (entity == entt::null)
        return false;
    std::shared_lock hold(lock);
    return registry.any_of<Scene::AtomComponent, Scene::AsymmetricUnitCellAtomComponent, Scene::UnitCellAtomComponent>(
        entity);
}

namespace {

// The flag components of each atom kind, in the order they are added.
template<typename Add>
void forEachAtomKindFlag(AtomKind kind, Add add)
{
    using namespace Scene;
    // The single and the bulk addAtomKindFlags both draw on this list, so they cannot drift apart.
    // Each type travels as an empty tag value. Of the three kinds only scene atoms receive
    // SelectableComponent here, which SelectionState::setSelected demands.
    switch (kind) {
    case AtomKind::AsymmetricUnitAtom:
        add(std::type_identity<AsymmetricUnitCellAtomComponent>{});
        add(std::type_identity<EnableLightingComponent>{});
        break;
    case AtomKind::UnitCellAtom:
        add(std::type_identity<UnitCellAtomComponent>{});
        add(std::type_identity<EnableLightingComponent>{});
        break;
    default:   // SceneAtom and every other value
        add(std::type_identity<AtomComponent>{});
        add(std::type_identity<RenderableComponent>{});
        add(std::type_identity<VisibleComponent>{});
        add(std::type_identity<SelectableComponent>{});
        add(std::type_identity<EnableLightingComponent>{});
        break;
    }
}

}  // namespace

void Structure::addAtomKindFlags(AtomKind kind, entt::entity entity)
{
    // A flag that is already present does no harm here, unlike in the bulk version.
    forEachAtomKindFlag(kind, [&](auto flag) { registry.emplace_or_replace<typename decltype(flag)::type>(entity); });
}

void Structure::addAtomKindFlags(AtomKind kind, const entt::entity* entities, std::size_t count, unsigned threads)
{
    // Works flag by flag rather than entity by entity: 1000 scene atoms take five bulk steps
    // instead of 5000 single insertions. The generator is empty because a flag carries no data.
    forEachAtomKindFlag(kind, [&](auto flag) {
        registry.storage<typename decltype(flag)::type>().emplace_generated(entities, count, [](std::size_t) {},
                                                                            threads);
    });
}

namespace {

template<typename... T>
void createStorages(entt::registry& registry)
{
    (static_cast<void>(registry.storage<T>()), ...);
}

// The storages every structure has from its creation on, in this order; all other component
// types get theirs when first used.
void createComponentStorages(entt::registry& registry)
{
    using namespace Scene;
    // In EnTT, asking a non-const registry for a missing storage creates it, which changes the
    // registry. Creating these up front spares later readers that hold only a shared lock.
    // EnableLightingComponent is not listed, so its storage appears on first use.
    createStorages<SceneContext, BondStatistics, UnitCellContext, MetadataContext, SceneRotationComponent>(registry);
    createStorages<ActiveComponent, AsymmetricUnitCellAtomComponent, AtomComponent, AxesComponent, BondComponent,
                   BoxComponent, CameraComponent, DeletedComponent, LabelComponent, MoleculeComponent,
                   PolyhedronComponent, RenderableComponent, SelectableComponent, SelectedComponent,
                   UnitCellAtomComponent, VectorComponent, VisibleComponent>(registry);
    createStorages<ChildrenComponent, ParentComponent>(registry);
    createStorages<ColorComponent, DirectionComponent, NoteComponent, CoordinateComponent,
                   FractionalCoordinateComponent, IsoValueComponent, TagComponent, HeadLengthScaleComponent,
                   HeadWidthScaleComponent, LengthComponent, LengthScaleComponent, WidthComponent, LineColorComponent,
                   LineWidthComponent, ModelMatrixComponent, NormalizedDirectionComponent, OriginComponent,
                   OpacityComponent, OSDRotationComponent, RadiusComponent, RepeatComponent, SpatialShiftComponent,
                   UpdateRequestComponent>(registry);
    createStorages<AttachedHydrogenComponent, AtomDataComponent, AtomIDComponent, AtomRadiusComponent,
                   AtomDisplacementComponent, AtomHybridizationComponent, AtomProbabilityComponent,
                   CellShiftComponent, CellTupleComponent, OxidationStateComponent, NuclearChargeComponent,
                   ElectronicChargeComponent, TotalChargeComponent, MassComponent, OccupancyComponent,
                   WyckoffPositionComponent, AtomDisorderComponent>(registry);
    createStorages<AxesColorComponent, AxesRotationsComponent, AxesStyleComponent, AxesTypeComponent>(registry);
    createStorages<BondConnectivityComponent, BondColorComponent, BondOrderComponent, BondTypeComponent,
                   BondIDComponent, BondPlaneComponent>(registry);
    createStorages<BoxLengthComponent, CameraData, CameraOSDDrawingComponent, LabelDataComponent, LineDataComponent,
                   PolyhedronHullComponent, PolyhedronVerticesComponent, SurfaceColorComponent,
                   SurfaceGridSizeComponent, SurfaceGridVectorsComponent, SurfaceMinMaxValueComponent,
                   SurfaceVolumetricDataComponent, UnionStyleComponent>(registry);
}

}  // namespace

Structure* createStructure(StructureCreationRecord& record, std::string_view name, StructureCreationFlags flags)
{
    // Held until the return, so structures of one record are built one at a time and their numbers
    // follow the order of creation.
    std::lock_guard creation(record.creationMutex);
    // Only a failed allocation of the object itself gives null; an exception from a constructor
    // still propagates.
    Structure* structure = new (std::nothrow) Structure(record.owner);
    if (structure == nullptr)
        return nullptr;

    createComponentStorages(structure->registry);
    initStructureContexts(*structure);

    if (!hasCreationFlag(flags, StructureCreationFlags::NoDefaultView)) {
        structure->viewManager.createView();
    }
    if (!hasCreationFlag(flags, StructureCreationFlags::NoDefaultLights))
        LightManager::createDefaultLights(*structure);
    // Runs after the default view and lights exist, so that their entities are covered. Called
    // directly, it does not depend on a pending ResortLevel.
    structure->entityLists.sortPools();

    // Not yet shared: only this thread touches the structure, so no lock is needed below.
    Scene::SceneContext& scene = getSceneContext(*structure);
    // Named structures use up a number too: with the counter at 4, one created as "Quartz" gets
    // number 5, and the next without a name becomes "Structure 6".
    scene.number = static_cast<std::uint32_t>(++record.structureCounter);
    scene.name = name.empty() ? fmt::format("Structure {:d}", scene.number) : std::string(name);
    scene.created = currentUtcTimeStamp();

    const StructureList* document = record.owner;
    // Both the document and its callback may be absent; the fallback is then opaque black with
    // type 0.
    if (document != nullptr && document->services.defaultBackground != nullptr) {
        BackgroundRecord background;
        document->services.defaultBackground(background);
        scene.backgroundFirstColor = background.firstColor;
        scene.backgroundSecondColor = background.secondColor;
        scene.backgroundType = background.type;
    } else {
        scene.backgroundFirstColor = {0.0f, 0.0f, 0.0f, 1.0f};
        scene.backgroundSecondColor = {0.0f, 0.0f, 0.0f, 1.0f};
        scene.backgroundType = 0;
    }
    // Without this callback the bond settings stay as the earlier steps left them.
    if (document != nullptr && document->services.bondDeterminationSettings != nullptr)
        document->services.bondDeterminationSettings(getBondDeterminationSettings(*structure));
    // The structure knows its document, but nothing here enters it into the document's list; that
    // is left to the caller.
    return structure;
}
