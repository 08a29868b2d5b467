// Undo snapshots and the undo history: exact round trips of the registry, the partial kinds,
// the reader's bounds, and the step bookkeeping of record, undo, redo, jump and reset.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Notifications.h"
#include "common/AddressSpaceLimit.h"
#include "scene/SceneFixture.h"
#include "chemistry/BondManager.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/bonds/BondComponents.h"
#include "scene/bonds/BondEntity.h"
#include "scene/camera/CameraData.h"
#include "scene/camera/CameraEntity.h"
#include "scene/surfaces/SurfaceEntity.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "history/SnapshotReader.h"
#include "history/UndoHistory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Ids created after the recording stay in the entity storage as free ids past the saved ones
// (the storage cannot shrink), so the restored entity section may be longer: it must start with
// the saved ids, hold the same in-use count, and everything after it must be identical.
void expectSameSnapshot(const Bytes& restored, const Bytes& saved)
{
    struct EntitySection {
        std::uint32_t size = 0, inUse = 0;
        std::vector<entt::entity> ids;
        Bytes tail;
    };
    const auto split = [](const Bytes& bytes) {
        EntitySection out;
        SnapshotReader reader(bytes.data(), bytes.size());
        reader(out.size);
        reader(out.inUse);
        out.ids.resize(out.size, entt::entity{entt::null});
        for (entt::entity& id : out.ids)
            EXPECT_TRUE(reader.readId(id));
        out.tail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(reader.position()), bytes.end());
        return out;
    };
    const EntitySection a = split(saved), b = split(restored);
    ASSERT_GE(b.size, a.size);
    EXPECT_EQ(b.inUse, a.inUse) << "in-use count";
    EXPECT_TRUE(std::equal(a.ids.begin(), a.ids.end(), b.ids.begin())) << "saved ids";
    EXPECT_EQ(b.tail, a.tail) << "pools or contexts differ after the restore";
}

// 3 atoms, 2 bonds, a label with an empty text, a 2×2×2 surface, a camera with 2 strokes, and
// computed atom values that a whole restore must keep.
struct Fixture {
    Fixture() : s(doc.add())
    {
        for (int i = 0; i < 3; ++i)
            atoms.push_back(s.atomManager.createAtom(static_cast<std::uint8_t>(6 + i), {1.0 * i, 0.5, 0.0},
                                                     "A" + std::to_string(i), AtomKind::SceneAtom)
                                .entity);
        bonds.push_back(s.bondManager->createBond(atoms[0], atoms[1], 1, BondCreationMode::Create).entity);
        bonds.push_back(s.bondManager->createBond(atoms[1], atoms[2], 1, BondCreationMode::Create).entity);
        std::unique_lock hold(s.lock);
        auto& r = s.registry;
        label = r.create();
        r.emplace<Scene::LabelComponent>(label);
        Scene::LabelDataComponent text;   // an empty text stays empty
        text.fontSize = 2.5f;
        r.emplace<Scene::LabelDataComponent>(label, text);
        surface = r.create();
        r.emplace<Scene::SurfaceComponent>(surface);
        r.emplace<Scene::SurfaceGridSizeComponent>(surface, Scene::SurfaceGridSizeComponent{{2, 2, 2}});
        r.emplace<Scene::SurfaceVolumetricDataComponent>(
            surface, Scene::SurfaceVolumetricDataComponent{{1, 2, 3, 4, 5, 6, 7, 8}});
        camera = addCamera(3.0f);
        r.emplace<Scene::AtomHybridizationComponent>(atoms[0], Scene::AtomHybridizationComponent{2});
        AtomEntity(&s, atoms[2]).setDisorder("A", "2");
    }
    entt::entity addCamera(float distance)   // the caller holds the lock
    {
        auto& r = s.registry;
        const entt::entity e = r.create();
        r.emplace<Scene::CameraComponent>(e);
        Scene::CameraData data;
        data.distance = distance;
        data.rotationSpeed = distance * 2;
        r.emplace<Scene::CameraData>(e, data);
        Scene::CameraOSDDrawingComponent drawing;
        drawing.strokes = {{0.1f, 0.2f, 1.0f, 7u}, {-1.0f, 0.0f, 0.0f, 0u}};
        r.emplace<Scene::CameraOSDDrawingComponent>(e, drawing);
        return e;
    }
    Bytes snapshot(SnapshotKind kind)
    {
        Bytes out;
        std::shared_lock hold(s.lock);
        writeSnapshot(s.registry, kind, out);
        return out;
    }
    void apply(const Bytes& bytes, SnapshotKind kind)
    {
        SnapshotReader reader(bytes.data(), bytes.size());
        s.undoHistory->applySnapshot(reader, kind);
    }
    std::vector<entt::entity> liveIds()
    {
        std::shared_lock hold(s.lock);
        const auto& ents = *std::as_const(s.registry).storage<entt::entity>();
        return {ents.data(), ents.data() + ents.size()};
    }
    float cameraDistance(entt::entity e)
    {
        std::shared_lock hold(s.lock);
        return s.registry.get<Scene::CameraData>(e).distance;
    }
    void setCameraDistance(entt::entity e, float d)
    {
        std::unique_lock hold(s.lock);
        s.registry.get<Scene::CameraData>(e).distance = d;
    }
    bool selected(entt::entity e)
    {
        std::shared_lock hold(s.lock);
        return s.registry.all_of<Scene::SelectedComponent>(e);
    }
    void select(entt::entity e)
    {
        std::unique_lock hold(s.lock);
        s.registry.emplace_or_replace<Scene::SelectedComponent>(e);
    }
    // An edit that a whole step records: one more atom.
    entt::entity addAtom()
    {
        return s.atomManager.createAtom(1, {0.0, 0.0, 5.0}, "H", AtomKind::SceneAtom).entity;
    }
    std::size_t atomCount()
    {
        std::shared_lock hold(s.lock);
        const auto* pool = s.registry.find_storage<Scene::AtomComponent>();
        return pool != nullptr ? pool->size() : 0;
    }

    scenetest::Document doc;
    Structure& s;
    std::vector<entt::entity> atoms, bonds;
    entt::entity label = entt::null, surface = entt::null, camera = entt::null;
};

TEST(UndoSnapshot, WholeRestoreGivesBackExactIdsPoolsAndValues)
{
    Fixture f;
    const Bytes saved = f.snapshot(SnapshotKind::WholeStructure);
    std::vector<entt::entity> idsBefore = f.liveIds();

    // Create two atoms, destroy one of them and one of the saved atoms, change values.
    const entt::entity extra = f.addAtom();
    f.addAtom();
    {
        std::unique_lock hold(f.s.lock);
        f.s.registry.destroy(extra);
        f.s.registry.destroy(f.atoms[2]);
        f.s.registry.get<Scene::SurfaceVolumetricDataComponent>(f.surface).values.clear();
        f.s.registry.emplace<Scene::UpdateRequestComponent>(f.atoms[0], Scene::UpdateRequestComponent{1});
        getSceneContext(f.s).name = "changed";
    }
    f.apply(saved, SnapshotKind::WholeStructure);

    expectSameSnapshot(f.snapshot(SnapshotKind::WholeStructure), saved);
    std::shared_lock hold(f.s.lock);
    const auto& r = f.s.registry;
    const auto& ents = *std::as_const(r).storage<entt::entity>();
    const std::size_t inUse = ents.in_use();
    for (entt::entity e : f.atoms)
        EXPECT_TRUE(r.valid(e));
    EXPECT_TRUE(r.valid(f.camera));
    EXPECT_FALSE(r.valid(extra));
    EXPECT_EQ(inUse, idsBefore.size());
    EXPECT_EQ(r.get<Scene::SurfaceVolumetricDataComponent>(f.surface).values.size(), 8u);
    EXPECT_EQ(r.get<Scene::AtomHybridizationComponent>(f.atoms[0]).hybridization, 2);
    EXPECT_EQ(AtomEntity(&f.s, f.atoms[2]).getDisorderGroup(), "2");   // the destroyed atom's disorder too
    EXPECT_EQ(AtomEntity(&f.s, f.atoms[2]).getDisorderAssembly(), "A");
    // The atom's request is dropped; the surface, whose values came back, is extracted again.
    EXPECT_FALSE(r.all_of<Scene::UpdateRequestComponent>(f.atoms[0]));
    ASSERT_TRUE(r.all_of<Scene::UpdateRequestComponent>(f.surface));
    EXPECT_NE(r.get<Scene::UpdateRequestComponent>(f.surface).flags & 1, 0);
    EXPECT_EQ(r.get<Scene::LabelDataComponent>(f.label).text, "");
    EXPECT_EQ(r.get<Scene::LabelDataComponent>(f.label).fontSize, 2.5f);
    EXPECT_EQ(r.get<Scene::CameraOSDDrawingComponent>(f.camera).strokes.size(), 2u);
    EXPECT_NE(getSceneContext(f.s).name, "changed");
    EXPECT_EQ(f.s.entityLists.pendingResortLevel(), ResortLevel::ResortPools);
}

// A font name recorded empty reads as no text at all, so the label keeps the default font.
TEST(UndoSnapshot, LabelFontRecordedEmptyComesBackAsTheDefault)
{
    Fixture f;
    {
        std::unique_lock hold(f.s.lock);
        f.s.registry.get<Scene::LabelDataComponent>(f.label).font.clear();
    }
    const Bytes saved = f.snapshot(SnapshotKind::WholeStructure);
    f.apply(saved, SnapshotKind::WholeStructure);
    std::shared_lock hold(f.s.lock);
    EXPECT_EQ(f.s.registry.get<Scene::LabelDataComponent>(f.label).font, "Roboto Bold");
    EXPECT_EQ(f.s.registry.get<Scene::LabelDataComponent>(f.label).text, "");
}

TEST(UndoSnapshot, EntityWithoutComponentsIsFreeAfterRestore)
{
    Fixture f;
    entt::entity bare = entt::null;
    {
        std::unique_lock hold(f.s.lock);
        bare = f.s.registry.create();
    }
    f.apply(f.snapshot(SnapshotKind::WholeStructure), SnapshotKind::WholeStructure);
    std::shared_lock hold(f.s.lock);
    EXPECT_FALSE(f.s.registry.valid(bare));
    EXPECT_TRUE(f.s.registry.valid(f.atoms[0]));
}

TEST(UndoSnapshot, CellTextIsDerivedFromTheNumbers)
{
    Fixture f;
    const Bytes saved = f.snapshot(SnapshotKind::UnitCellContext);
    {
        std::unique_lock hold(f.s.lock);
        getUnitCellContext(f.s)->cellParametersText = "stale";
    }
    f.apply(saved, SnapshotKind::UnitCellContext);
    std::shared_lock hold(f.s.lock);
    EXPECT_EQ(getUnitCellContext(f.s)->cellParametersText, "1.000, 1.000, 1.000, 90, 90, 90");
}

TEST(UndoSnapshot, CamerasAreListedLastFirstAndGetNewMutexes)
{
    Fixture f;
    entt::entity second = entt::null;
    {
        std::unique_lock hold(f.s.lock);
        second = f.addCamera(9.0f);
    }
    const Bytes bytes = f.snapshot(SnapshotKind::Cameras);
    std::uint32_t count = 0;
    entt::entity first = entt::null;
    SnapshotReader reader(bytes.data(), bytes.size());
    reader(count);
    EXPECT_TRUE(reader.readId(first));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(first, second);

    f.setCameraDistance(second, 1.0f);
    f.apply(bytes, SnapshotKind::Cameras);
    {
        std::shared_lock hold(f.s.lock);
        EXPECT_EQ(f.s.registry.get<Scene::CameraData>(second).rotationSpeed, 18.0f);
    }
    f.apply(bytes, SnapshotKind::Cameras);
    EXPECT_EQ(f.cameraDistance(second), 9.0f);
    EXPECT_EQ(f.cameraDistance(f.camera), 3.0f);
    // Each record owns a working mutex of its own (a copied handle would be shared or dangle).
    std::shared_lock hold(f.s.lock);
    std::mutex& a = f.s.registry.get<Scene::CameraData>(second).mutex.get();
    std::mutex& b = f.s.registry.get<Scene::CameraData>(f.camera).mutex.get();
    EXPECT_NE(&a, &b);
    std::lock_guard held(a);
    EXPECT_TRUE(b.try_lock());
    b.unlock();
}

TEST(UndoSnapshot, KindAboveSixIsEmptyAndRefused)
{
    Fixture f;
    EXPECT_TRUE(f.snapshot(static_cast<SnapshotKind>(7)).empty());
    f.s.undoHistory->recordUndoStep(static_cast<SnapshotKind>(7), false, false);
    EXPECT_EQ(f.s.undoHistory->steps.size(), 1u);
    EXPECT_FALSE(f.s.undoHistory->restoreStep(0));
}

TEST(UndoSnapshot, ReaderStopsAtTheEndAndStaysFailed)
{
    const std::uint8_t bytes[6] = {1, 0, 0, 0, 5, 6};
    SnapshotReader reader(bytes, sizeof bytes);
    std::uint32_t value = 0;
    reader.readU32(value);
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(reader.good());
    value = 77;
    reader.readU32(value);
    EXPECT_EQ(value, 77u);
    EXPECT_FALSE(reader.good());
    EXPECT_EQ(reader.position(), 4u);
    std::uint16_t tail = 0;
    reader.read(&tail, 2);
    EXPECT_EQ(tail, 0x0605);
    EXPECT_EQ(reader.position(), 6u);
    EXPECT_FALSE(reader.good());
}

// Damaged data must neither crash nor loop: every prefix of a real snapshot is applied.
TEST(UndoSnapshot, TruncatedWholeSnapshotIsHandledSafely)
{
    Fixture f;
    const Bytes saved = f.snapshot(SnapshotKind::WholeStructure);
    for (std::size_t cut : {std::size_t{1}, std::size_t{7}, saved.size() / 3, saved.size() / 2, saved.size() - 1}) {
        const Bytes part(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut));
        f.apply(part, SnapshotKind::WholeStructure);
    }
    f.apply(saved, SnapshotKind::WholeStructure);
    expectSameSnapshot(f.snapshot(SnapshotKind::WholeStructure), saved);
}

TEST(UndoSnapshot, BondPropertiesRestoreRecomputesGeometry)
{
    Fixture f;
    const Bytes saved = f.snapshot(SnapshotKind::BondProperties);
    {
        std::unique_lock hold(f.s.lock);
        f.s.registry.get<Scene::RadiusComponent>(f.bonds[0]).radius = 0.9f;
        f.s.registry.get<Scene::LengthComponent>(f.bonds[0]).length = 42.0f;
        f.s.registry.get<Scene::CoordinateComponent>(f.atoms[1]).x = 4.0;   // atom moved since
    }
    f.apply(saved, SnapshotKind::BondProperties);
    std::shared_lock hold(f.s.lock);
    EXPECT_NEAR(f.s.registry.get<Scene::LengthComponent>(f.bonds[0]).length, 4.0f, 1e-4f);
    EXPECT_NE(f.s.registry.get<Scene::RadiusComponent>(f.bonds[0]).radius, 0.9f);
}

// Only bonds with colours of their own store them: a bond-properties step gives a bond it
// recorded without colours the default ones back, and leaves a bond made since as it is. It
// gives the bonds their colour style back, and leaves the styles of other kinds.
TEST(UndoSnapshot, BondPropertiesRestoreDropsColoursGivenSinceTheStep)
{
    Fixture f;
    const ColorRgba red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    const auto colours = [&](entt::entity bond) {
        std::shared_lock hold(f.s.lock);
        return std::pair(f.s.registry.all_of<Scene::BondColorComponent>(bond), storedBondColors(f.s.registry, bond));
    };
    ASSERT_FALSE(colours(f.bonds[0]).first);
    {
        std::unique_lock hold(f.s.lock);
        BondEntity(&f.s, f.bonds[1]).setColors(green, green);
    }
    const Bytes saved = f.snapshot(SnapshotKind::BondProperties);
    const entt::entity made = f.s.bondManager->createBond(f.atoms[0], f.atoms[2], 1, BondCreationMode::Create).entity;
    {
        std::unique_lock hold(f.s.lock);
        BondEntity(&f.s, f.bonds[0]).setColors(red, blue);
        BondEntity(&f.s, f.bonds[1]).setColors(kDefaultBondColor, kDefaultBondColor);
        BondEntity(&f.s, made).setColors(blue, blue);
        BondEntity(&f.s, f.bonds[0]).setStyle(2);
        f.s.registry.get<Scene::UnionStyleComponent>(f.atoms[0]).style = 3;   // not a bond: stays
    }
    f.apply(saved, SnapshotKind::BondProperties);
    {
        std::shared_lock hold(f.s.lock);
        EXPECT_EQ(BondEntity(&f.s, f.bonds[0]).getStyle(), 0);
        EXPECT_EQ(f.s.registry.get<Scene::UnionStyleComponent>(f.atoms[0]).style, 3);
    }
    EXPECT_FALSE(colours(f.bonds[0]).first);
    EXPECT_EQ(colours(f.bonds[0]).second.first, kDefaultBondColor);
    EXPECT_TRUE(colours(f.bonds[1]).first);
    EXPECT_EQ(colours(f.bonds[1]).second.second, green);
    EXPECT_EQ(colours(made).second.first, blue);
}

// A whole snapshot leaves out the geometry that follows from a bond's atoms, radius and the
// bond scaling, and the restore computes it again bit for bit; a bond whose stored geometry
// differs from that (here edited by hand) keeps its own records.
TEST(UndoSnapshot, WholeRestoreRecomputesDerivedBondGeometryAndKeepsOtherGeometry)
{
    Fixture f;
    const std::size_t derivedSize = f.snapshot(SnapshotKind::WholeStructure).size();
    {
        std::unique_lock hold(f.s.lock);
        f.s.registry.get<Scene::NormalizedDirectionComponent>(f.bonds[1]).x += 1.0f;
    }
    const Bytes saved = f.snapshot(SnapshotKind::WholeStructure);
    // The edited bond's three records are written in full (each with its marker byte and at
    // most a five-byte id), and it leaves the derived list.
    const std::size_t records = sizeof(Scene::CoordinateComponent) + sizeof(Scene::NormalizedDirectionComponent)
                                + sizeof(Scene::LengthComponent);
    EXPECT_GE(saved.size() - derivedSize, records);
    EXPECT_LE(saved.size() - derivedSize, records + 3 * (1 + 5));
    const auto geometry = [&](entt::entity bond) {
        std::shared_lock hold(f.s.lock);
        const auto& r = f.s.registry;
        Bytes out;
        const auto add = [&](const auto* record) {
            if (record == nullptr)
                return;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(record);
            out.insert(out.end(), bytes, bytes + sizeof(*record));
        };
        add(r.try_get<Scene::CoordinateComponent>(bond));
        add(r.try_get<Scene::NormalizedDirectionComponent>(bond));
        add(r.try_get<Scene::LengthComponent>(bond));
        return out;
    };
    const Bytes first = geometry(f.bonds[0]), second = geometry(f.bonds[1]);
    {
        std::unique_lock hold(f.s.lock);
        f.s.registry.get<Scene::CoordinateComponent>(f.atoms[1]).y = 3.0;   // both bonds follow the atom
        BondEntity(&f.s, f.bonds[0]).updateGeometry();
        BondEntity(&f.s, f.bonds[1]).updateGeometry();
        f.s.registry.remove<Scene::NormalizedDirectionComponent>(f.bonds[0]);
        f.s.registry.get<Scene::CoordinateComponent>(f.atoms[1]).y = 0.5;
    }
    f.apply(saved, SnapshotKind::WholeStructure);
    EXPECT_EQ(geometry(f.bonds[0]), first);
    EXPECT_EQ(geometry(f.bonds[1]), second);
    expectSameSnapshot(f.snapshot(SnapshotKind::WholeStructure), saved);
}

// A selection step recorded over an entity that is gone since must not bring it back.
TEST(UndoSnapshot, PartialPoolSkipsDeadIds)
{
    Fixture f;
    const entt::entity gone = f.addAtom();
    f.select(gone);
    f.select(f.atoms[0]);
    const Bytes saved = f.snapshot(SnapshotKind::Selection);
    {
        std::unique_lock hold(f.s.lock);
        f.s.registry.destroy(gone);
        f.s.registry.remove<Scene::SelectedComponent>(f.atoms[0]);
    }
    f.apply(saved, SnapshotKind::Selection);
    std::shared_lock hold(f.s.lock);
    EXPECT_FALSE(f.s.registry.valid(gone));
    EXPECT_TRUE(f.s.registry.all_of<Scene::SelectedComponent>(f.atoms[0]));
    EXPECT_EQ(f.s.registry.find_storage<Scene::SelectedComponent>()->size(), 1u);
}

// Each partial kind restores its own part and leaves the rest as it is now.
TEST(UndoSnapshot, PartialKindsRestoreOnlyTheirPart)
{
    Fixture f;
    const Bytes scene = f.snapshot(SnapshotKind::SceneContext);
    const Bytes visible = f.snapshot(SnapshotKind::Visibility);
    {
        std::unique_lock hold(f.s.lock);
        getSceneContext(f.s).visibility ^= 1u;
        getSceneContext(f.s).name = "renamed";
        f.s.registry.remove<Scene::VisibleComponent>(f.atoms[0]);
        f.s.registry.get<Scene::CoordinateComponent>(f.atoms[0]).x = 7.0;
    }
    f.apply(scene, SnapshotKind::SceneContext);
    {
        std::shared_lock hold(f.s.lock);
        EXPECT_EQ(getSceneContext(f.s).visibility & 1u, 1u);
        EXPECT_NE(getSceneContext(f.s).name, "renamed");
        EXPECT_FALSE(f.s.registry.all_of<Scene::VisibleComponent>(f.atoms[0]));
    }
    f.apply(visible, SnapshotKind::Visibility);
    std::shared_lock hold(f.s.lock);
    EXPECT_TRUE(f.s.registry.all_of<Scene::VisibleComponent>(f.atoms[0]));
    EXPECT_EQ(f.s.registry.get<Scene::CoordinateComponent>(f.atoms[0]).x, 7.0);
}

// ---- The history -------------------------------------------------------------------------

TEST(UndoHistory, StepBookkeeping)
{
    Fixture f;
    UndoHistory& h = *f.s.undoHistory;
    EXPECT_EQ(h.current, 0);
    EXPECT_FALSE(h.canUndo());
    h.recordUndoStep(SnapshotKind::WholeStructure, false, true);
    EXPECT_EQ(h.current, 0);
    EXPECT_FALSE(h.canUndo());
    f.addAtom();
    h.recordUndoStep(SnapshotKind::WholeStructure, true, false);
    EXPECT_EQ(h.current, 1);
    EXPECT_TRUE(h.canUndo());
    EXPECT_EQ(h.undoAction(), "Undo Action");
    EXPECT_EQ(h.current, 0);
    EXPECT_EQ(f.atomCount(), 3u);
    EXPECT_TRUE(h.canRedo());
    EXPECT_EQ(h.redoAction(), "Redo Action");
    EXPECT_EQ(f.atomCount(), 4u);
    EXPECT_EQ(h.redoAction(), "");

    // Undo, then an edit: the redo tail is gone.
    h.undoAction();
    f.addAtom();
    h.recordUndoStep(SnapshotKind::WholeStructure, true, false);
    EXPECT_EQ(h.steps.size(), 2u);
    EXPECT_FALSE(h.canRedo());

    // A jump beyond the steps restores nothing but sets the dirty flag.
    {
        std::unique_lock hold(f.s.lock);
        getSceneContext(f.s).redrawRequested = 0;
    }
    h.restoreUndoStepAction(2);
    EXPECT_EQ(h.current, 1);
    EXPECT_EQ(f.atomCount(), 4u);
    std::shared_lock hold(f.s.lock);
    EXPECT_EQ(getSceneContext(f.s).redrawRequested, 1);
}

TEST(UndoHistory, TrimKeepsTheNewestAndAWholeBase)
{
    Fixture f;
    UndoHistory& h = *f.s.undoHistory;
    h.recordUndoStep(SnapshotKind::WholeStructure, false, true);
    for (int i = 1; i <= 100; ++i) {
        f.setCameraDistance(f.camera, static_cast<float>(i));
        h.recordUndoStep(SnapshotKind::Cameras, true, false);
    }
    EXPECT_EQ(h.steps.size(), 100u);
    EXPECT_EQ(h.current, 99);
    EXPECT_EQ(h.steps[0].kind, SnapshotKind::WholeStructure) << "the base was trimmed away";
    EXPECT_TRUE(h.canUndo());
    EXPECT_EQ(h.undoAction(), "Undo Action");
    EXPECT_EQ(f.cameraDistance(f.camera), 99.0f);
    h.restoreUndoStepAction(0);
    EXPECT_EQ(f.cameraDistance(f.camera), 1.0f) << "the folded base holds the first camera step";
}

// Camera step → camera step: the whole base is restored first, so an atom added after the
// target is gone and the camera is the target's.
TEST(UndoHistory, UndoAndJumpReplayFromTheWholeStep)
{
    Fixture f;
    UndoHistory& h = *f.s.undoHistory;
    h.recordUndoStep(SnapshotKind::WholeStructure, false, true);
    f.setCameraDistance(f.camera, 10.0f);
    h.recordUndoStep(SnapshotKind::Cameras, true, false);
    f.select(f.atoms[1]);
    h.recordUndoStep(SnapshotKind::Selection, true, false);
    f.setCameraDistance(f.camera, 20.0f);
    h.recordUndoStep(SnapshotKind::Cameras, true, false);
    EXPECT_EQ(h.current, 3);

    h.undoAction();   // to step 2: camera of step 1, selection of step 2
    EXPECT_EQ(f.cameraDistance(f.camera), 10.0f);
    EXPECT_TRUE(f.selected(f.atoms[1]));
    h.undoAction();   // to step 1: no selection yet
    EXPECT_FALSE(f.selected(f.atoms[1]));
    EXPECT_EQ(f.cameraDistance(f.camera), 10.0f);

    h.restoreUndoStepAction(3);
    EXPECT_EQ(h.current, 3);
    EXPECT_TRUE(f.selected(f.atoms[1]));
    EXPECT_EQ(f.cameraDistance(f.camera), 20.0f);
}

// A bond made "Two Colors" with colours of its own, then given the default colours (which store
// none): undo shows the changed colours, redo the default ones; undo twice the atoms' colours,
// and redo the style and colours of the first change.
TEST(UndoHistory, BondColoursUndoAndRedo)
{
    Fixture f;
    UndoHistory& h = *f.s.undoHistory;
    const ColorRgba red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    BondEntity bond(&f.s, f.bonds[0]);
    const auto shown = [&] {
        std::shared_lock hold(f.s.lock);
        return std::pair(bond.getFirstColor(), bond.getSecondColor());
    };
    const auto set = [&](const ColorRgba& first, const ColorRgba& second) {
        std::unique_lock hold(f.s.lock);
        bond.setStyle(2);
        bond.setColors(first, second);
    };
    h.recordUndoStep(SnapshotKind::WholeStructure, false, true);
    const auto byAtoms = shown();
    set(red, blue);
    h.recordUndoStep(SnapshotKind::BondProperties, true, false);
    set(kDefaultBondColor, kDefaultBondColor);
    h.recordUndoStep(SnapshotKind::BondProperties, true, false);
    const auto defaults = std::pair(kDefaultBondColor, kDefaultBondColor), changed = std::pair(red, blue);
    ASSERT_EQ(shown(), defaults);
    EXPECT_EQ(h.undoAction(), "Undo Action");
    EXPECT_EQ(shown(), changed);
    EXPECT_EQ(h.redoAction(), "Redo Action");
    EXPECT_EQ(shown(), defaults);
    {
        std::shared_lock hold(f.s.lock);
        EXPECT_FALSE(f.s.registry.all_of<Scene::BondColorComponent>(bond.entity));
    }
    h.undoAction();
    EXPECT_EQ(shown(), changed);
    h.undoAction();   // the opening state: style 0, no colours of its own
    EXPECT_EQ(shown(), byAtoms);
    {
        std::shared_lock hold(f.s.lock);
        EXPECT_EQ(bond.getStyle(), 0);
        EXPECT_FALSE(f.s.registry.all_of<Scene::BondColorComponent>(bond.entity));
    }
    EXPECT_EQ(h.redoAction(), "Redo Action");   // the style comes back with the colours
    EXPECT_EQ(shown(), changed);
}

TEST(UndoHistory, ResetRestoresTheFirstStateAndCanBeUndone)
{
    Fixture f;
    UndoHistory& h = *f.s.undoHistory;
    EXPECT_EQ(h.resetStructure(), "Reset Structure Failed");
    EXPECT_TRUE(h.steps.empty());

    setStructureModified(f.s, false);
    h.recordUndoStep(SnapshotKind::WholeStructure, false, true);
    h.recordUndoStep(SnapshotKind::Cameras, true, true);   // the initial camera
    f.addAtom();
    f.setCameraDistance(f.camera, 50.0f);
    setStructureModified(f.s, true);
    h.recordUndoStep(SnapshotKind::WholeStructure, true, false);
    const std::size_t before = h.steps.size();

    EXPECT_EQ(h.resetStructure(), "Reset Structure");
    EXPECT_EQ(f.atomCount(), 3u);
    EXPECT_EQ(f.cameraDistance(f.camera), 3.0f);
    EXPECT_FALSE(isStructureModified(f.s));
    EXPECT_EQ(h.steps.size(), before + 1);
    EXPECT_EQ(h.undoAction(), "Undo Action");
    EXPECT_EQ(f.atomCount(), 4u);
    EXPECT_EQ(f.cameraDistance(f.camera), 50.0f);
    EXPECT_TRUE(isStructureModified(f.s));
}

TEST(UndoHistory, UndoWithoutAWholeStepDoesNothing)
{
    Fixture f;
    UndoHistory& h = *f.s.undoHistory;
    h.recordUndoStep(SnapshotKind::Cameras, false, false);
    h.recordUndoStep(SnapshotKind::Cameras, true, false);
    EXPECT_FALSE(h.canUndo());
    EXPECT_EQ(h.undoAction(), "");
    EXPECT_EQ(h.current, 1);
}


// The file on disk holds the saved step's state: once saved, every other step restored is a
// change (also the opening step, recorded unmodified), and the saved one is not.
TEST(UndoHistory, ModifiedFlagFollowsTheSavedStep)
{
    Fixture f;
    UndoHistory& h = *f.s.undoHistory;
    setStructureModified(f.s, false);
    h.recordUndoStep(SnapshotKind::WholeStructure, false, true);   // as opened
    f.addAtom();
    setStructureModified(f.s, true);
    h.recordUndoStep(SnapshotKind::WholeStructure, true, false);

    // Before any save the recorded flags hold: back to the opening state is unmodified.
    h.undoAction();
    EXPECT_FALSE(isStructureModified(f.s));
    h.redoAction();
    EXPECT_TRUE(isStructureModified(f.s));

    setStructureModified(f.s, false);   // saved with the added atom
    h.markSaved();
    f.setCameraDistance(f.camera, 8.0f);
    setStructureModified(f.s, true);
    h.recordUndoStep(SnapshotKind::Cameras, true, false);
    const struct {
        bool undo;
        bool modified;
        const char* where;
    } moves[] = {
        {true, false, "undo onto the saved step"},
        {true, true, "undo onto the opening step, recorded unmodified"},
        {false, false, "redo onto the saved step"},
        {false, true, "redo onto the camera step after the save"},
    };
    for (const auto& move : moves) {
        EXPECT_FALSE((move.undo ? h.undoAction() : h.redoAction()).empty()) << move.where;
        EXPECT_EQ(isStructureModified(f.s), move.modified) << move.where;
    }
    EXPECT_EQ(h.resetStructure(), "Reset Structure");
    EXPECT_TRUE(isStructureModified(f.s)) << "the opening state is not the saved one";

    // An edit after undoing past the save drops the saved step: nothing restored is unmodified.
    h.restoreUndoStepAction(0);
    f.addAtom();
    h.recordUndoStep(SnapshotKind::WholeStructure, true, false);
    h.undoAction();
    EXPECT_TRUE(isStructureModified(f.s));
}

// A step recorded while the view had another size (the first one is taken before the view has
// its real size) brings the camera back at the view's present size and aspect, whichever kind of
// step restores it; a camera with a fixed aspect keeps the one it was recorded with.
TEST(UndoHistory, RestoredCameraKeepsTheViewsSize)
{
    Fixture f;
    UndoHistory& h = *f.s.undoHistory;
    const CameraEntity camera(&f.s, f.camera);
    camera.updateCamera();   // 1000 x 1000 with the record's default aspect of 16 : 9
    h.recordUndoStep(SnapshotKind::WholeStructure, false, true);
    camera.setViewportSize(1200, 900);
    f.setCameraDistance(f.camera, 9.0f);
    camera.updateCamera();
    h.recordUndoStep(SnapshotKind::Cameras, true, false);
    const auto shown = [&] {
        std::shared_lock hold(f.s.lock);
        const Scene::CameraData& c = f.s.registry.get<Scene::CameraData>(f.camera);
        // The drawn width over height: the projection's y scale over its x scale.
        return std::tuple(c.viewportWidth, c.viewportHeight, c.aspect, -c.projection[5] / c.projection[0]);
    };
    const float aspect = 1200.0f / 900.0f;
    const auto check = [&](const char* where) {
        const auto [width, height, recorded, drawn] = shown();
        EXPECT_EQ(width, 1200u) << where;
        EXPECT_EQ(height, 900u) << where;
        EXPECT_FLOAT_EQ(recorded, aspect) << where;
        EXPECT_NEAR(drawn, aspect, 1e-5) << where;
    };
    h.undoAction();
    EXPECT_EQ(f.cameraDistance(f.camera), 3.0f);
    check("undo to the opening step");
    h.redoAction();
    EXPECT_EQ(f.cameraDistance(f.camera), 9.0f);
    check("redo of the camera step");
    h.resetStructure();
    check("reset to the opening state");

    {
        std::unique_lock hold(f.s.lock);
        f.s.registry.get<Scene::CameraData>(f.camera).fixedAspect = true;
        f.s.registry.get<Scene::CameraData>(f.camera).aspect = 2.0f;
    }
    h.recordUndoStep(SnapshotKind::Cameras, true, false);
    camera.setFixedAspect(false);
    camera.setViewportSize(1200, 900);
    h.recordUndoStep(SnapshotKind::Cameras, true, false);
    h.undoAction();
    EXPECT_FLOAT_EQ(std::get<2>(shown()), 2.0f) << "a fixed aspect is the document's own";
}

// Undo and redo of an iso-value ask the renderer for the surface's mesh again; a camera undo,
// which replays the same whole step, leaves the mesh alone.
TEST(UndoHistory, RestoredIsoValueAsksForTheMeshAgain)
{
    Fixture f;
    UndoHistory& h = *f.s.undoHistory;
    const auto setIso = [&](float value) {
        std::unique_lock hold(f.s.lock);
        SurfaceEntity::setIsoValue(f.s.registry, f.surface, value);
    };
    // What the renderer leaves once it served a request, and what it is asked for.
    const auto served = [&] {
        std::unique_lock hold(f.s.lock);
        f.s.registry.remove<Scene::UpdateRequestComponent>(f.surface);
    };
    const auto request = [&] {
        std::shared_lock hold(f.s.lock);
        const auto* r = f.s.registry.try_get<Scene::UpdateRequestComponent>(f.surface);
        return r != nullptr ? r->flags : 0;
    };
    setIso(0.05f);
    h.recordUndoStep(SnapshotKind::WholeStructure, false, true);
    setIso(0.125f);
    h.recordUndoStep(SnapshotKind::WholeStructure, true, false);
    f.setCameraDistance(f.camera, 7.0f);
    h.recordUndoStep(SnapshotKind::Cameras, true, false);
    served();

    h.undoAction();   // the camera step's base is the step with 0.125
    EXPECT_EQ(request(), 0) << "a camera undo extracted the unchanged surface";
    h.undoAction();
    {
        std::shared_lock hold(f.s.lock);
        EXPECT_FLOAT_EQ(SurfaceEntity(&f.s, f.surface).getIsoValue(), 0.05f);
    }
    EXPECT_NE(request() & 1, 0) << "undo of the iso-value";
    served();
    h.redoAction();
    EXPECT_NE(request() & 1, 0) << "redo of the iso-value";
}


// The opening step is recorded before the view's first fit: undone to, it shows the fitted view
// and leaves the importer's fit request taken, so that no second fit clears the modified flag.
TEST(UndoHistory, TheOpeningStepComesBackWithTheFirstFittedView)
{
    Fixture f;
    UndoHistory& h = *f.s.undoHistory;
    const auto fitPending = [&](std::uint8_t value) {
        std::unique_lock hold(f.s.lock);
        getSceneContext(f.s).resetZoomPending = value;
    };
    fitPending(1);
    h.recordUndoStep(SnapshotKind::WholeStructure, false, true);
    fitPending(0);
    f.setCameraDistance(f.camera, 5.0f);   // the view's first fit
    h.recordUndoStep(SnapshotKind::Cameras, true, true);
    f.addAtom();
    h.recordUndoStep(SnapshotKind::WholeStructure, true, false);
    setStructureModified(f.s, false);
    h.markSaved();

    h.undoAction();
    h.undoAction();
    EXPECT_EQ(h.current, 0);
    EXPECT_EQ(f.atomCount(), 3u);
    EXPECT_EQ(f.cameraDistance(f.camera), 5.0f);
    std::shared_lock hold(f.s.lock);
    EXPECT_EQ(getSceneContext(f.s).resetZoomPending, 0);
    EXPECT_EQ(getSceneContext(f.s).modified, 1);
}

}  // namespace

// A step that does not fit in memory is dropped with a message; the edit stays, and the next undo
// goes back to the last recorded state, the one before that edit.
TEST(UndoHistory, StepThatDoesNotFitIsDroppedAndUndoReturnsToTheStateBeforeIt)
{
    Fixture f;
    UndoHistory& h = *f.s.undoHistory;
    h.recordUndoStep(SnapshotKind::WholeStructure, false, true);
    f.addAtom();
    h.recordUndoStep(SnapshotKind::WholeStructure, true, false);
    h.undoAction();
    ASSERT_TRUE(h.canRedo());
    clearNotifications();
    f.addAtom();
    f.addAtom();
    {
        // Less room than the floor a snapshot leaves to the rest of the program.
        const test_support::AddressSpaceLimit limit(std::uint64_t{32} << 20);
        ASSERT_TRUE(limit.active());
        h.recordUndoStep(SnapshotKind::WholeStructure, true, false);
    }
    EXPECT_EQ(h.steps.size(), 1u) << "the step and the redo tail are gone";
    EXPECT_EQ(h.current, 0);
    EXPECT_FALSE(h.canRedo());
    const std::vector<Toast> told = notifications();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "There is not enough memory for the undo step of this change: the change was made, "
                            "and Undo goes back to the state before it.");
    EXPECT_EQ(f.atomCount(), 5u);
    ASSERT_TRUE(h.canUndo());
    EXPECT_EQ(h.undoAction(), "Undo Action");
    EXPECT_EQ(f.atomCount(), 3u);
    EXPECT_FALSE(h.canUndo());

    // With memory again, steps are recorded as before.
    f.addAtom();
    h.recordUndoStep(SnapshotKind::WholeStructure, true, false);
    EXPECT_EQ(h.steps.size(), 2u);
    EXPECT_EQ(h.undoAction(), "Undo Action");
    EXPECT_EQ(f.atomCount(), 3u);
    clearNotifications();
}
