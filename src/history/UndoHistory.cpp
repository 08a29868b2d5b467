#include "history/UndoHistory.h"

#include <algorithm>      // std::min, std::sort, std::binary_search
#include <array>          // atom positions
#include <cstring>        // std::memcmp
#include <shared_mutex>   // std::shared_lock
#include <type_traits>    // std::is_same_v, std::type_identity

#include "base/MemoryHeadroom.h"             // noteLargeFree
#include "base/Notifications.h"              // addStickyWarning
#include "chemistry/MoleculeList.h"           // detectMolecules
#include "chemistry/PeriodicConnectivity.h"   // buildPeriodicConnectivity
#include "scene/tables/CellTupleIndex.h"      // rebuildCellTupleIndex
#include "scene/PoolResortCommands.h"         // sortPoolsIfRequested
#include "scene/contexts/UnitCellContext.h"   // Scene::UnitCellContext
#include "ecs/Snapshot.h"                     // entt::basic_snapshot, entt::basic_snapshot_loader
#include "scene/atoms/AtomComponents.h"       // atom data components
#include "scene/bonds/BondComponents.h"       // bond data components
#include "scene/bonds/BondEntity.h"           // BondEntity::updateGeometry, bondGeometry
#include "scene/camera/CameraData.h"          // camera components
#include "scene/camera/CameraMath.h"          // rebuildCameraMatrices
#include "scene/camera/CameraOperations.h"    // setAspectClamped
#include "scene/Components.h"                 // flags and shared data
#include "scene/KindComponents.h"             // the other kinds' data
#include "scene/Structure.h"                  // Structure
#include "scene/contexts/StructureContexts.h" // context lookups
#include "scene/surfaces/SurfaceEntity.h"     // the surfaces' effective iso-values
#include "history/SnapshotReader.h"     // SnapshotReader
#include "history/SnapshotSink.h"       // SnapshotSink

namespace {

using Bytes = SnapshotSink;
using namespace Scene;

// An initial step of at least this size belongs to a structure large enough that what its open
// freed is worth giving back to the system.
constexpr std::uint64_t kTrimAfterBytes = 8u << 20;

template<typename... T>
struct TypeList {};

using FlagPools = TypeList<RenderableComponent, VisibleComponent, EnableLightingComponent, FlatShadingComponent,
    SelectableComponent, SelectedComponent, ActiveComponent, DeletedComponent, AtomComponent, AxesComponent,
    BondComponent, LabelComponent, LightComponent, LineComponent, MoleculeComponent, CameraComponent, BoxComponent,
    AsymmetricUnitCellAtomComponent, UnitCellAtomComponent, SurfaceComponent, PolyhedronComponent, VectorComponent>;

// The computed atom and bond values at the end are kept as well: an undo must not silently
// drop hybridisation, attached hydrogens, bond ids, orders or planes of the whole structure.
using DataPools = TypeList<ParentComponent, ChildrenComponent, TagComponent, CellShiftComponent, CellTupleComponent,
    NoteComponent, CoordinateComponent, FractionalCoordinateComponent, ColorComponent, DirectionComponent,
    HeadLengthScaleComponent, HeadWidthScaleComponent, LengthComponent, LengthScaleComponent, LineColorComponent,
    LineWidthComponent, ModelMatrixComponent, OpacityComponent, OriginComponent, RepeatComponent,
    RotationMatrixComponent, UnionStyleComponent, WidthComponent, AtomIDComponent, AtomDataComponent,
    AtomRadiusComponent, AtomProbabilityComponent, AtomDisplacementComponent, OxidationStateComponent,
    NuclearChargeComponent, ElectronicChargeComponent, TotalChargeComponent, MassComponent, OccupancyComponent,
    WyckoffPositionComponent, AxesColorComponent, AxesRotationsComponent, AxesStyleComponent, AxesTypeComponent,
    BondColorComponent, BondConnectivityComponent, NormalizedDirectionComponent, BondTypeComponent, RadiusComponent,
    BoxLengthComponent, CameraData, CameraOSDDrawingComponent, LabelDataComponent, OSDRotationComponent,
    LightDataComponent, LineDataComponent, PolyhedronHullComponent, PolyhedronVerticesComponent, IsoValueComponent,
    SpatialShiftComponent, SurfaceGridSizeComponent, SurfaceGridVectorsComponent, SurfaceColorComponent,
    SurfaceMinMaxValueComponent, SurfaceVolumetricDataComponent, AtomHybridizationComponent,
    AttachedHydrogenComponent, BondIDComponent, BondOrderComponent, BondPlaneComponent, AtomDisorderComponent>;

using BondPools = TypeList<BondConnectivityComponent, NormalizedDirectionComponent, BondTypeComponent,
    BondColorComponent, LengthComponent, RadiusComponent>;

// A bond's geometry follows from its atoms' positions. A whole snapshot leaves these three
// records out for every bond whose stored geometry is exactly that, lists those bonds, and the
// restore computes them again: about 40 bytes less per bond. A bond whose records differ keeps
// them.
template<typename T>
constexpr bool kIsBondGeometry = std::is_same_v<T, CoordinateComponent>
    || std::is_same_v<T, NormalizedDirectionComponent> || std::is_same_v<T, LengthComponent>;

std::array<double, 3> atomPosition(const entt::registry& registry, entt::entity atom)
{
    const auto* c = registry.valid(atom) ? registry.try_get<CoordinateComponent>(atom) : nullptr;
    return c != nullptr ? std::array<double, 3>{c->x, c->y, c->z} : std::array<double, 3>{0, 0, 0};
}

BondGeometry derivedGeometry(const entt::registry& registry, const BondConnectivityComponent& link)
{
    return bondGeometry(atomPosition(registry, link.atomA), atomPosition(registry, link.atomB));
}

template<typename T>
bool sameRecord(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The bonds whose geometry a whole snapshot leaves out, in the bond pool's order, and a mark
// per entity index for the pool writers.
struct DerivedBonds {
    std::vector<entt::entity> bonds;
    std::vector<std::uint8_t> marked;

    bool contains(entt::entity e) const
    {
        const auto index = static_cast<std::size_t>(entt::to_entity(e));
        return index < marked.size() && marked[index] != 0;
    }
};

DerivedBonds findDerivedBonds(const entt::registry& registry)
{
    DerivedBonds out;
    const auto* links = registry.find_storage<BondConnectivityComponent>();
    const auto* midpoints = registry.find_storage<CoordinateComponent>();
    const auto* units = registry.find_storage<NormalizedDirectionComponent>();
    const auto* lengths = registry.find_storage<LengthComponent>();
    if (links == nullptr || midpoints == nullptr || units == nullptr || lengths == nullptr)
        return out;
    for (std::size_t i = 0; i < links->size(); ++i) {
        const entt::entity e = links->data()[i];
        const CoordinateComponent* midpoint = midpoints->try_get(e);
        const NormalizedDirectionComponent* unit = units->try_get(e);
        const LengthComponent* length = lengths->try_get(e);
        if (midpoint == nullptr || unit == nullptr || length == nullptr)
            continue;
        // The midpoint first: a bond whose geometry was never computed fails here at little cost.
        const BondConnectivityComponent& link = links->element_at(i);
        const std::array<double, 3> a = atomPosition(registry, link.atomA), b = atomPosition(registry, link.atomB);
        if (!sameRecord(CoordinateComponent{(a[0] + b[0]) * 0.5, (a[1] + b[1]) * 0.5, (a[2] + b[2]) * 0.5}, *midpoint))
            continue;
        const BondGeometry g = bondGeometry(a, b);
        if (!sameRecord(g.midpoint, *midpoint) || !sameRecord(g.unit, *unit)
            || !sameRecord(LengthComponent{g.length}, *length))
            continue;
        const auto index = static_cast<std::size_t>(entt::to_entity(e));
        if (index >= out.marked.size())
            out.marked.resize(index + 1, 0);
        out.marked[index] = 1;
        out.bonds.push_back(e);
    }
    return out;
}

// After the pools and contexts of a whole snapshot: the listed bonds get their geometry back.
// A bond id that is not live, or a bond without its link, is passed over.
void restoreDerivedBonds(entt::registry& registry, SnapshotReader& reader)
{
    std::uint32_t count = 0;
    reader(count);
    // Every listed bond is a live id, so the id storage bounds a damaged count.
    count = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, registry.storage<entt::entity>().size()));
    std::vector<entt::entity> bonds(count, entt::entity{entt::null});
    for (entt::entity& e : bonds)
        reader.readId(e);
    if (!reader.good() || bonds.empty())
        return;
    auto& midpoints = registry.storage<CoordinateComponent>();
    auto& units = registry.storage<NormalizedDirectionComponent>();
    auto& lengths = registry.storage<LengthComponent>();
    midpoints.reserve(midpoints.size() + bonds.size());
    units.reserve(units.size() + bonds.size());
    lengths.reserve(lengths.size() + bonds.size());
    for (const entt::entity e : bonds) {
        if (e == entt::null || !registry.valid(e))
            continue;
        const auto* link = registry.try_get<BondConnectivityComponent>(e);
        if (link == nullptr)
            continue;
        const BondGeometry g = derivedGeometry(registry, *link);
        registry.emplace_or_replace<CoordinateComponent>(e, g.midpoint);
        registry.emplace_or_replace<NormalizedDirectionComponent>(e, g.unit);
        registry.emplace_or_replace<LengthComponent>(e, g.length);
    }
}

// The output archive of entt::basic_snapshot.
struct SnapshotWriter {
    Bytes& out;
    // A count starts a list of ids; SnapshotReader's count operator mirrors it.
    void operator()(std::uint32_t count)
    {
        out.restartIds();
        snapshot_records::writeU32(out, count);
    }
    void operator()(entt::entity entity) { out.appendId(static_cast<std::uint32_t>(entity)); }
    template<typename T>
    void operator()(const T& record)
    {
        snapshot_records::writeRecord(out, record);
    }
};

// A pool as entt::basic_snapshot writes it, without the entities of `derived`.
template<typename T>
void writePoolWithout(const entt::registry& registry, SnapshotWriter& writer, const DerivedBonds& derived)
{
    const auto* pool = registry.find_storage<T>();
    if (pool == nullptr) {
        writer(std::uint32_t{0});
        return;
    }
    std::uint32_t kept = 0;
    for (std::size_t i = 0; i < pool->size(); ++i)
        kept += derived.contains(pool->data()[i]) ? 0 : 1;
    writer(kept);
    for (std::size_t i = 0; i < pool->size(); ++i)
        if (const entt::entity e = pool->data()[i]; !derived.contains(e)) {
            writer(e);
            writer(pool->element_at(i));
        }
}

// Each pool is a section of its own, so that its chunks line up with those of the last step.
// With `derived`, the bond geometry pools leave those bonds out.
template<typename... T>
void writePools(const entt::snapshot& snapshot, SnapshotWriter& writer, TypeList<T...>,
                const entt::registry* registry = nullptr, const DerivedBonds* derived = nullptr)
{
    const auto one = [&](auto tag) {
        using P = typename decltype(tag)::type;
        writer.out.beginSection();
        if constexpr (kIsBondGeometry<P>) {
            if (derived != nullptr) {
                writePoolWithout<P>(*registry, writer, *derived);
                return;
            }
        }
        snapshot.get<P>(writer);
    };
    (one(std::type_identity<T>{}), ...);
}

template<typename T>
void writePool(const entt::registry& registry, Bytes& out)
{
    out.beginSection();
    SnapshotWriter writer{out};
    entt::snapshot(registry).get<T>(writer);
}

// A bond's colour style, which the style pool shares with atoms and other kinds: only the
// bonds' entries, in the pool's order, as a pool section.
void writeBondStyles(const entt::registry& registry, SnapshotWriter& writer)
{
    writer.out.beginSection();
    const auto* styles = registry.find_storage<UnionStyleComponent>();
    const auto* links = registry.find_storage<BondConnectivityComponent>();
    std::uint32_t count = 0;
    const auto isBond = [&](entt::entity e) { return links != nullptr && links->contains(e); };
    const std::size_t n = styles != nullptr ? styles->size() : 0;
    for (std::size_t i = 0; i < n; ++i)
        count += isBond(styles->data()[i]) ? 1 : 0;
    writer(count);
    for (std::size_t i = 0; i < n; ++i)
        if (const entt::entity e = styles->data()[i]; isBond(e)) {
            writer(e);
            writer(styles->element_at(i));
        }
}

// Their restore: each listed live bond gets its style; the other entries of the pool stay.
void restoreBondStyles(entt::registry& registry, SnapshotReader& reader)
{
    std::uint32_t count = 0;
    reader(count);
    for (std::uint32_t i = 0; i < count && reader.good(); ++i) {
        entt::entity e = entt::null;
        UnionStyleComponent style;
        if (!reader.readId(e))
            return;
        snapshot_records::readRecord(reader, style);
        if (reader.good() && e != entt::null && registry.valid(e) && registry.all_of<BondConnectivityComponent>(e))
            registry.emplace_or_replace<UnionStyleComponent>(e, style);
    }
}

void writeBondDeterminationSettings(const entt::registry& registry, Bytes& out)
{
    const auto* settings = registry.ctx().find<BondDeterminationSettings>();
    const BondDeterminationSettings defaults;
    snapshot_records::writeRecord(out, settings != nullptr ? *settings : defaults);
}

void writeSceneContext(const entt::registry& registry, Bytes& out)
{
    const auto* context = registry.ctx().find<SceneContext>();
    snapshot_records::writeRecord(out, context != nullptr ? *context : SceneContext{});
}

void writeUnitCellContext(const entt::registry& registry, Bytes& out)
{
    if (const auto* context = registry.ctx().find<UnitCellContext>()) {
        snapshot_records::writeRecord(out, *context);
        return;
    }
    UnitCellContext defaults;
    initUnitCellContext(defaults);
    snapshot_records::writeRecord(out, defaults);
}

// Cameras from the last packed position to the first; a camera without a drawing gets the
// default drawing, so that each entry of section B has its record.
void writeCameras(const entt::registry& registry, Bytes& out)
{
    SnapshotWriter writer{out};
    const auto* cameras = registry.find_storage<CameraData>();
    const std::size_t n = cameras != nullptr ? cameras->size() : 0;
    writer(static_cast<std::uint32_t>(n));
    for (std::size_t i = n; i-- > 0;) {
        writer(cameras->data()[i]);
        writer(cameras->element_at(i));
    }
    const auto* drawings = registry.find_storage<CameraOSDDrawingComponent>();
    if (drawings == nullptr || drawings->size() == 0) {
        writer(std::uint32_t{0});
        return;
    }
    writer(static_cast<std::uint32_t>(n));
    const CameraOSDDrawingComponent defaults;
    for (std::size_t i = n; i-- > 0;) {
        const entt::entity e = cameras->data()[i];
        writer(e);
        const CameraOSDDrawingComponent* drawing = drawings->try_get(e);
        writer(drawing != nullptr ? *drawing : defaults);
    }
}

// A partial pool: cleared, then refilled from the snapshot. Ids that are null or not live any
// more (a jump onto a step recorded over other entities) are read past but not added: adding
// them would make dead ids live in a pool. A short read ends the pool. `listed`, when given,
// receives the ids added.
template<typename T>
void replacePool(entt::registry& registry, SnapshotReader& reader, std::vector<entt::entity>* listed = nullptr)
{
    auto& pool = registry.storage<T>();
    pool.clear();
    std::uint32_t count = 0;
    const std::uint64_t before = reader.position();
    reader(count);
    if (reader.position() == before)
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        entt::entity e = entt::null;
        if (!reader.readId(e))
            return;
        const bool usable = e != entt::null && registry.valid(e);
        if constexpr (entt::storage_for_t<T>::is_flag) {
            if (usable && !pool.contains(e))
                pool.emplace(e);
        } else {
            T record{};
            snapshot_records::readRecord(reader, record);
            if (!reader.good())
                return;
            if (!usable)
                continue;
            if (T* existing = pool.try_get(e))
                *existing = std::move(record);
            else
                pool.emplace(e, std::move(record));
        }
        if (usable && listed != nullptr)
            listed->push_back(e);
    }
}

// Kind 3 and 6 replace pools whose entities other code expects to carry them: an entity that
// held the record before and is not listed gets it back as it was, unless it is in `known`
// (sorted): the ids the step recorded, for which not being listed means not holding the record.
template<typename T>
void replacePoolKeepingUnlisted(entt::registry& registry, SnapshotReader& reader,
                                const std::vector<entt::entity>* known = nullptr,
                                std::vector<entt::entity>* listed = nullptr)
{
    std::vector<std::pair<entt::entity, T>> before;
    if (const auto* pool = registry.find_storage<T>()) {
        before.reserve(pool->size());
        for (std::size_t i = 0; i < pool->size(); ++i)
            before.emplace_back(pool->data()[i], pool->element_at(i));
    }
    replacePool<T>(registry, reader, listed);
    auto& pool = registry.storage<T>();
    for (auto& [e, record] : before)
        if (!pool.contains(e) && (known == nullptr || !std::binary_search(known->begin(), known->end(), e)))
            pool.emplace(e, std::move(record));
}

// Every bond carries the pools of a bond-properties step except its colours, which only a bond
// with colours of its own carries (storedBondColors). A bond the step lists with its link but
// not with colours had the default colours then, and loses colours given since; a bond the step
// does not know keeps its records. The links come first in BondPools.
template<typename... T>
void replaceBondPools(entt::registry& registry, SnapshotReader& reader, TypeList<T...>)
{
    std::vector<entt::entity> recorded;
    const auto one = [&](auto tag) {
        using P = typename decltype(tag)::type;
        if constexpr (std::is_same_v<P, BondConnectivityComponent>) {
            replacePoolKeepingUnlisted<P>(registry, reader, nullptr, &recorded);
            std::sort(recorded.begin(), recorded.end());
        } else {
            replacePoolKeepingUnlisted<P>(registry, reader, std::is_same_v<P, BondColorComponent> ? &recorded : nullptr);
        }
    };
    (one(std::type_identity<T>{}), ...);
}

// Room for a pool's entries before the loader appends them one by one, so that its packed
// array is not regrown and copied on the way. The count is only peeked at, and bounded by the
// ids restored before the pools (every entry's id is one of them).
template<typename T>
void reservePool(entt::registry& registry, const SnapshotReader& reader)
{
    SnapshotReader peek = reader;
    std::uint32_t count = 0;
    peek.readU32(count);
    const std::uint64_t most = registry.storage<entt::entity>().size();
    if (count > 0)
        registry.storage<T>().reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, most)));
}

template<typename... T>
void loadPools(entt::registry& registry, entt::snapshot_loader& loader, SnapshotReader& reader, TypeList<T...>)
{
    ((reservePool<T>(registry, reader), loader.get<T>(reader)), ...);
}

void restoreWholeRegistry(entt::registry& registry, SnapshotReader& reader)
{
    entt::snapshot_loader loader(registry);   // clears every pool and releases every id
    loader.get<entt::entity>(reader);
    loadPools(registry, loader, reader, FlagPools{});
    loadPools(registry, loader, reader, DataPools{});
    loader.orphans();
    SceneContext scene;
    reader.readSceneContext(scene);
    registry.ctx().insert_or_assign(std::move(scene));
    registry.ctx().insert_or_assign(reader.readUnitCellContext());
    BondDeterminationSettings settings;
    snapshot_records::readRecord(reader, settings);
    registry.ctx().insert_or_assign(settings);
    restoreDerivedBonds(registry, reader);
}


// A view's size belongs to the window it is shown in, not to the document's history: a step
// recorded while the view had another size (the first one is taken before the view has its real
// size) must not bring that size back, or the scene is drawn stretched until the next resize.
struct ViewSize {
    entt::entity camera = entt::null;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::vector<ViewSize> viewSizesOf(const entt::registry& registry)
{
    std::vector<ViewSize> sizes;
    if (const auto* cameras = registry.find_storage<CameraData>())
        for (std::size_t i = 0; i < cameras->size(); ++i)
            sizes.push_back({cameras->data()[i], cameras->element_at(i).viewportWidth,
                             cameras->element_at(i).viewportHeight});
    return sizes;
}

// A restored camera recorded at another size than its view has now takes that size back, and
// with it the aspect a camera without a fixed one follows; the projection is built again only
// when the aspect changed. A camera recorded at the present size comes back exactly.
void keepViewSizes(entt::registry& registry, const std::vector<ViewSize>& sizes)
{
    for (const ViewSize& size : sizes) {
        CameraData* camera = registry.valid(size.camera) ? registry.try_get<CameraData>(size.camera) : nullptr;
        if (camera == nullptr)
            continue;
        std::lock_guard hold(camera->mutex.get());
        if (camera->viewportWidth == size.width && camera->viewportHeight == size.height)
            continue;
        camera->viewportWidth = size.width;
        camera->viewportHeight = size.height;
        if (camera->fixedAspect || size.width == 0 || size.height == 0)
            continue;
        const float before = camera->aspect;
        setAspectClamped(*camera, static_cast<float>(size.width) / static_cast<float>(size.height));
        if (camera->aspect != before)
            rebuildCameraMatrices(*camera);
    }
}

// The bit of a surface's update request that has the renderer extract its mesh again (and upload
// its grid); the other bit refreshes its appearance.
constexpr std::int32_t kExtractSurface = 1;
constexpr std::int32_t kRefreshSurface = 2;

// What a surface's drawn mesh follows from, and the update it still waits for.
struct SurfaceInputs {
    entt::entity surface = entt::null;
    float isoValue = 0.0f;
    std::int32_t mode = 0;
    std::array<std::uint32_t, 3> grid{};
    std::size_t values = 0;
    std::int32_t pending = 0;

    bool sameMesh(const SurfaceInputs& o) const
    {
        return isoValue == o.isoValue && mode == o.mode && grid == o.grid && values == o.values;
    }
};

std::vector<SurfaceInputs> surfaceInputsOf(Structure& structure)
{
    std::vector<SurfaceInputs> inputs;
    entt::registry& registry = structure.registry;
    for (const entt::entity e : registry.view<SurfaceComponent>()) {
        const SurfaceEntity surface(&structure, e);
        SurfaceInputs in{e, surface.getIsoValue(), surface.getMode(), surface.getGridSize(), 0, 0};
        if (const auto* data = registry.try_get<SurfaceVolumetricDataComponent>(e))
            in.values = data->values.size();
        if (const auto* request = registry.try_get<UpdateRequestComponent>(e))
            in.pending = request->flags;
        inputs.push_back(in);
    }
    return inputs;
}

// A restore writes the surfaces' records but not what the renderer made of them: a surface whose
// mesh inputs changed (or that is new) is extracted again, and a request the restore cleared is
// asked for again.
void requestChangedSurfaces(Structure& structure, const std::vector<SurfaceInputs>& before)
{
    const std::vector<SurfaceInputs> after = surfaceInputsOf(structure);
    for (const SurfaceInputs& now : after) {
        const auto was = std::find_if(before.begin(), before.end(),
                                      [&](const SurfaceInputs& b) { return b.surface == now.surface; });
        std::int32_t flags = was == before.end() ? kExtractSurface | kRefreshSurface : was->pending;
        if (was != before.end() && !was->sameMesh(now))
            flags |= kExtractSurface | kRefreshSurface;
        if (flags != 0)
            structure.registry.get_or_emplace<UpdateRequestComponent>(now.surface).flags |= flags;
    }
}

}  // namespace

void writeSnapshot(const entt::registry& registry, SnapshotKind kind, Bytes& out)
{
    switch (kind) {
    case SnapshotKind::WholeStructure: {
        SnapshotWriter writer{out};
        const entt::snapshot snapshot(registry);
        snapshot.get<entt::entity>(writer);
        const DerivedBonds derived = findDerivedBonds(registry);
        writePools(snapshot, writer, FlagPools{});
        writePools(snapshot, writer, DataPools{}, &registry, &derived);
        out.beginSection();
        writeSceneContext(registry, out);
        out.beginSection();
        writeUnitCellContext(registry, out);
        writeBondDeterminationSettings(registry, out);
        out.beginSection();
        writer(static_cast<std::uint32_t>(derived.bonds.size()));
        for (const entt::entity e : derived.bonds)
            writer(e);
        break;
    }
    case SnapshotKind::SceneContext: writeSceneContext(registry, out); break;
    case SnapshotKind::UnitCellContext: writeUnitCellContext(registry, out); break;
    case SnapshotKind::Cameras: writeCameras(registry, out); break;
    case SnapshotKind::Selection:
        writePool<SelectableComponent>(registry, out);
        writePool<SelectedComponent>(registry, out);
        break;
    case SnapshotKind::Visibility: writePool<VisibleComponent>(registry, out); break;
    case SnapshotKind::BondProperties: {
        writePool<VisibleComponent>(registry, out);
        writePool<EnableLightingComponent>(registry, out);
        SnapshotWriter writer{out};
        writePools(entt::snapshot(registry), writer, BondPools{});
        writeBondStyles(registry, writer);
        break;
    }
    default: break;
    }
}

void writeSnapshot(const entt::registry& registry, SnapshotKind kind, std::vector<std::uint8_t>& out)
{
    SnapshotSink sink(out);
    writeSnapshot(registry, kind, sink);
}

void restoreCameraData(SnapshotReader& reader, entt::registry& registry)
{
    replacePoolKeepingUnlisted<CameraData>(registry, reader);
}

void applySnapshotToRegistry(entt::registry& registry, SnapshotReader& reader, SnapshotKind kind)
{
    switch (kind) {
    case SnapshotKind::WholeStructure: restoreWholeRegistry(registry, reader); break;
    case SnapshotKind::SceneContext: {
        SceneContext scene;
        reader.readSceneContext(scene);
        registry.ctx().insert_or_assign(std::move(scene));
        break;
    }
    case SnapshotKind::UnitCellContext: registry.ctx().insert_or_assign(reader.readUnitCellContext()); break;
    case SnapshotKind::Cameras:
        restoreCameraData(reader, registry);
        replacePoolKeepingUnlisted<CameraOSDDrawingComponent>(registry, reader);
        break;
    case SnapshotKind::Selection:
        replacePool<SelectableComponent>(registry, reader);
        replacePool<SelectedComponent>(registry, reader);
        break;
    case SnapshotKind::Visibility: replacePool<VisibleComponent>(registry, reader); break;
    case SnapshotKind::BondProperties:
        replacePool<VisibleComponent>(registry, reader);
        replacePool<EnableLightingComponent>(registry, reader);
        replaceBondPools(registry, reader, BondPools{});
        restoreBondStyles(registry, reader);
        break;
    default: break;
    }
}

void UndoHistory::applySnapshot(SnapshotReader& reader, SnapshotKind kind)
{
    {
        std::unique_lock hold(owner->lock);
        const bool cameras = kind == SnapshotKind::WholeStructure || kind == SnapshotKind::Cameras;
        const bool surfaces = kind == SnapshotKind::WholeStructure || kind == SnapshotKind::SceneContext;
        const std::vector<ViewSize> sizes = cameras ? viewSizesOf(owner->registry) : std::vector<ViewSize>{};
        const std::vector<SurfaceInputs> drawn = surfaces ? surfaceInputsOf(*owner) : std::vector<SurfaceInputs>{};
        // The importer's fit request is a one-time order to the view, not a state: the opening
        // step was recorded before the view took it, and bringing it back would fit the view
        // again and clear the modified flag as the first fit does.
        const std::uint8_t fitPending = getSceneContext(*owner).resetZoomPending;
        applySnapshotToRegistry(owner->registry, reader, kind);
        if (surfaces)
            getSceneContext(*owner).resetZoomPending = fitPending;
        if (cameras)
            keepViewSizes(owner->registry, sizes);
        if (surfaces)
            requestChangedSurfaces(*owner, drawn);
        if (kind == SnapshotKind::BondProperties) {
            if (const auto* radii = owner->registry.find_storage<RadiusComponent>()) {
                const std::vector<entt::entity> bonds(radii->data(), radii->data() + radii->size());
                for (entt::entity bond : bonds)
                    if (owner->registry.all_of<BondConnectivityComponent>(bond))
                        BondEntity(owner, bond).updateGeometry();
            }
        }
        if (kind == SnapshotKind::WholeStructure || kind == SnapshotKind::BondProperties)
            owner->bondAngleJob.markDirty();
        owner->entityLists.raiseResortLevel(ResortLevel::ResortPools);
    }
}

void UndoHistory::foldIntoBase(UndoStep& base, const UndoStep& partial)
{
    entt::registry scratch;
    SnapshotReader baseReader(base.data);
    applySnapshotToRegistry(scratch, baseReader, SnapshotKind::WholeStructure);
    SnapshotReader partialReader(partial.data);
    applySnapshotToRegistry(scratch, partialReader, partial.kind);
    SnapshotBytes folded;
    {
        SnapshotSink sink(folded, &base.data);
        writeSnapshot(scratch, SnapshotKind::WholeStructure, sink);
    }
    base.data = std::move(folded);
    base.modified = partial.modified;
    base.id = partial.id;   // the folded step now stands for the state the partial one named
}

namespace {

void reportUnrecordedStep(bool initialStep)
{
    addStickyWarning(initialStep ? "There is not enough memory for the undo history of this structure: it was opened, "
                                   "but its changes cannot be undone."
                                 : "There is not enough memory for the undo step of this change: the change was made, "
                                   "and Undo goes back to the state before it.");
}

}  // namespace

void UndoHistory::recordUndoStep(SnapshotKind kind, bool advance, bool storeAsInitial)
{
    std::lock_guard history(historyMutex);
    UndoStep step;
    step.kind = kind;
    step.id = nextStepId++;
    // The newest step of the same kind most likely holds equal bytes for most of the snapshot;
    // those chunks are shared with it instead of copied.
    const SnapshotBytes* previous = nullptr;
    for (auto it = steps.rbegin(); it != steps.rend() && previous == nullptr; ++it)
        if (it->kind == kind)
            previous = &it->data;
    if (previous == nullptr && kind == SnapshotKind::WholeStructure && !initial.data.empty())
        previous = &initial.data;
    bool fits = true;
    {
        std::shared_lock hold(owner->lock);
        SnapshotSink sink(step.data, previous);
        writeSnapshot(owner->registry, kind, sink);
        sink.finish();
        fits = !sink.outOfMemory();
        step.modified = getSceneContext(*owner).modified;
    }
    if (!fits) {
        reportUnrecordedStep(storeAsInitial);
        if (current >= 0 && static_cast<std::size_t>(current) + 1 < steps.size())
            steps.erase(steps.begin() + current + 1, steps.end());
        unrecordedChange = !steps.empty();
        return;
    }
    unrecordedChange = false;
    if (storeAsInitial) {
        if (kind == SnapshotKind::WholeStructure)
            initial = step;
        else if (kind == SnapshotKind::Cameras)
            initialCamera = step;
    }
    if (current >= 0 && static_cast<std::size_t>(current) + 1 < steps.size())
        steps.erase(steps.begin() + current + 1, steps.end());
    while (!steps.empty() && steps.size() >= maximum) {
        // A partial step means nothing without the whole step before it: fold it into that
        // step rather than let the history lose its base.
        if (steps.size() >= 2 && steps[0].kind == SnapshotKind::WholeStructure &&
            steps[1].kind != SnapshotKind::WholeStructure && !steps[1].data.empty()) {
            foldIntoBase(steps[0], steps[1]);
            steps.erase(steps.begin() + 1);
        } else {
            steps.erase(steps.begin());
        }
        --current;
    }
    // The first step of a large structure follows its open, whose temporaries are freed by now.
    const bool largeInitial = storeAsInitial && kind == SnapshotKind::WholeStructure && step.data.size() >= kTrimAfterBytes;
    steps.push_back(std::move(step));
    if (advance)
        ++current;
    if (largeInitial)
        noteLargeFree();
}

bool UndoHistory::restoreStep(std::uint64_t index)
{
    std::lock_guard history(historyMutex);
    if (steps.empty() || index >= steps.size())
        return false;
    const UndoStep& step = steps[static_cast<std::size_t>(index)];
    if (step.data.empty())
        return false;
    current = static_cast<std::int32_t>(index);
    unrecordedChange = false;
    SnapshotReader reader(step.data);
    applySnapshot(reader, step.kind);
    // The opening step was recorded before the view was first fitted: it is shown with that
    // first view, as a reset shows it.
    if (step.id == initial.id && !initial.data.empty() && initialCamera.kind == SnapshotKind::Cameras
        && !initialCamera.data.empty()) {
        SnapshotReader cameraReader(initialCamera.data);
        applySnapshot(cameraReader, SnapshotKind::Cameras);
    }
    setStructureModified(*owner, modifiedAfterRestoring(step));
    return true;
}

bool UndoHistory::modifiedAfterRestoring(const UndoStep& step) const
{
    return saved ? step.id != savedStepId : step.modified != 0;
}

void UndoHistory::markSaved()
{
    std::lock_guard history(historyMutex);
    saved = true;
    if (steps.empty()) {
        savedStepId = kNoStep;
        return;
    }
    // A history whose first step was recorded with advance stands one past its newest step, in
    // that step's state.
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(current, 0)), steps.size() - 1);
    savedStepId = steps[at].id;
}

bool UndoHistory::canUndo() const
{
    std::lock_guard lock(historyMutex);
    const auto count = static_cast<std::int64_t>(steps.size());
    const std::int64_t target = unrecordedChange ? current : current - 1;
    if (count == 0 || target < 0 || target >= count)
        return false;
    for (std::int64_t i = target; i >= 0; --i)
        if (steps[static_cast<std::size_t>(i)].kind == SnapshotKind::WholeStructure)
            return true;
    return false;
}

bool UndoHistory::canRedo() const
{
    std::lock_guard lock(historyMutex);
    return !steps.empty() && static_cast<std::int64_t>(current) + 1 < static_cast<std::int64_t>(steps.size());
}

bool UndoHistory::hasInitialCamera() const
{
    std::lock_guard lock(historyMutex);
    return initialCamera.kind == SnapshotKind::Cameras && !initialCamera.data.empty();
}

bool UndoHistory::replayTo(std::int64_t target)
{
    std::int64_t base = -1;
    {
        std::lock_guard lock(historyMutex);
        if (target < 0 || target >= static_cast<std::int64_t>(steps.size()))
            return false;
        for (std::int64_t i = target; i >= 0; --i)
            if (steps[static_cast<std::size_t>(i)].kind == SnapshotKind::WholeStructure) {
                base = i;
                break;
            }
    }
    if (base < 0)
        return false;
    for (std::int64_t i = base; i <= target; ++i)
        if (!restoreStep(static_cast<std::uint64_t>(i)))
            return false;
    return true;
}

std::string_view UndoHistory::undoAction()
{
    std::int64_t target = 0;
    {
        std::lock_guard lock(historyMutex);
        target = unrecordedChange ? current : current - 1;
        if (target < 0 || target >= static_cast<std::int64_t>(steps.size()))
            return {};
        bool hasBase = false;
        for (std::int64_t i = target; i >= 0 && !hasBase; --i)
            hasBase = steps[static_cast<std::size_t>(i)].kind == SnapshotKind::WholeStructure;
        if (!hasBase)
            return {};
    }
    const bool reached = replayTo(target);
    // A replay that stopped half-way still changed the registry: its render data must follow.
    refreshAfterRestore(*owner);
    return reached ? std::string_view("Undo Action") : std::string_view();
}

std::string_view UndoHistory::redoAction()
{
    std::int64_t next = 0;
    {
        std::lock_guard lock(historyMutex);
        if (steps.empty())
            return {};
        next = static_cast<std::int64_t>(current) + 1;
        if (next >= static_cast<std::int64_t>(steps.size()))
            return {};
    }
    if (!restoreStep(static_cast<std::uint64_t>(next)))
        return {};
    refreshAfterRestore(*owner);
    return "Redo Action";
}

// A partial step alone, applied over whatever state is shown, would not give the state of that
// step; the jump replays from its whole step, as undo does.
void UndoHistory::restoreUndoStepAction(std::uint64_t index)
{
    bool inRange = false;
    {
        std::lock_guard lock(historyMutex);
        inRange = index < steps.size();
    }
    if (inRange) {
        replayTo(static_cast<std::int64_t>(index));
        refreshAfterRestore(*owner);
    }
    std::unique_lock hold(owner->lock);
    getSceneContext(*owner).redrawRequested = 1;
}

std::string_view UndoHistory::resetStructure()
{
    {
        std::lock_guard lock(historyMutex);
        if (initial.data.empty())
            return "Reset Structure Failed";
        SnapshotReader reader(initial.data);
        applySnapshot(reader, initial.kind);
        setStructureModified(*owner, modifiedAfterRestoring(initial));
        if (initialCamera.kind == SnapshotKind::Cameras && !initialCamera.data.empty()) {
            SnapshotReader cameraReader(initialCamera.data);
            applySnapshot(cameraReader, SnapshotKind::Cameras);
        }
    }
    refreshAfterRestore(*owner);
    recordUndoStep(SnapshotKind::WholeStructure, true, false);
    return "Reset Structure";
}

void refreshAfterRestore(Structure& structure)
{
    sortPoolsIfRequested(structure);
    BondDeterminationSettings settings;
    {
        std::shared_lock hold(structure.lock);
        settings = getBondDeterminationSettings(structure);
    }
    buildPeriodicConnectivity(structure.periodicConnectivity, settings);
    structure.moleculeList->detectMolecules();
    rebuildCellTupleIndex(structure);
    std::unique_lock hold(structure.lock);
    getSceneContext(structure).redrawRequested = 1;
}
