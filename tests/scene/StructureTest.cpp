/*
 * Checks what a freshly made structure holds and which rules its lock enforces. The tests mostly
 * let a Document add a structure with chosen creation flags, then read its entity lists, component
 * storages and context records directly. The flags decide which default entities are made, and
 * callbacks placed in the document's services before the add can replace background and bond
 * settings. One test bounds resident memory over hundreds of structures and another runs a table
 * of cells through the validity check. The lock tests expect misuse to end the program and the
 * held state to be tracked per thread.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <thread>
#include <vector>

#include "SceneFixture.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/TimeStamp.h"
#include "history/UndoHistory.h"
#include "../common/ResidentMemory.h"

using scenetest::Document;

TEST(Structure, DefaultsOfANewStructure)
{
    Document doc;
    Structure& s = doc.add(StructureCreationFlags::None);

    // One camera "View 1", active.
    ASSERT_EQ(s.entityLists.allCameras.size(), 1u);
    const entt::entity camera = s.entityLists.allCameras[0];
    EXPECT_EQ(getActiveCamera(s), camera);
    EXPECT_EQ(EntityHandle(&s, camera).getTag(), "View 1");
    EXPECT_TRUE(s.registry.all_of<Scene::CameraData>(camera));
    EXPECT_TRUE(s.registry.all_of<Scene::CameraOSDDrawingComponent>(camera));

    // Two lights with the values of the default table.
    ASSERT_EQ(s.entityLists.allLights.size(), 2u);
    const auto& first = s.registry.get<Scene::LightDataComponent>(s.entityLists.allLights[0]);
    const auto& second = s.registry.get<Scene::LightDataComponent>(s.entityLists.allLights[1]);
    EXPECT_EQ(EntityHandle(&s, s.entityLists.allLights[0]).getTag(), "Light 1");
    EXPECT_EQ(EntityHandle(&s, s.entityLists.allLights[1]).getTag(), "Light 2");
    EXPECT_EQ(first.enabled, 1);
    EXPECT_FLOAT_EQ(first.intensity, 1.0f);
    EXPECT_FLOAT_EQ(first.position[0], 1000.0f);
    EXPECT_FLOAT_EQ(first.position[2], 1000.0f);
    EXPECT_FLOAT_EQ(first.ambient, 0.5f);
    EXPECT_FLOAT_EQ(first.specular, 1.5f);
    EXPECT_FLOAT_EQ(first.shininess, 96.0f);
    EXPECT_FLOAT_EQ(second.intensity, 0.5f);
    EXPECT_FLOAT_EQ(second.position[0], -1000.0f);
    EXPECT_FLOAT_EQ(second.position[2], -500.0f);
    EXPECT_FLOAT_EQ(second.color[0], 0.8f);
    EXPECT_FLOAT_EQ(second.color[1], 0.9f);
    EXPECT_FLOAT_EQ(second.color[2], 1.0f);
    EXPECT_FLOAT_EQ(second.ambient, 0.0f);
    EXPECT_FLOAT_EQ(second.specular, 0.5f);
    EXPECT_FLOAT_EQ(second.shininess, 64.0f);

    // The default entities are already in the lists with no sorting outstanding, yet the lists
    // still count as changed, so a reader that watches the flag picks up the first camera and
    // lights.
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::None);
    EXPECT_TRUE(s.entityLists.listsChangedFlag());
    const Scene::SceneContext& scene = getSceneContext(s);
    EXPECT_EQ(scene.modified, 1);
    EXPECT_EQ(scene.number, 1u);
    EXPECT_EQ(scene.name, "Structure 1");
    // The creation time differs on each run, so only its form is checked: seconds precision and a
    // literal +00:00 offset.
    EXPECT_TRUE(std::regex_match(scene.created, std::regex(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+00:00$)")));
    EXPECT_EQ(scene.backgroundFirstColor, (ColorRgba{0, 0, 0, 1}));
    EXPECT_EQ(s.selection.mode, SelectionMode::Add);
    EXPECT_EQ(s.selection.filter, SelectionFilter::NoFilter);
    EXPECT_EQ(s.undoHistory->maximum, 100u);
}

TEST(Structure, ContextRecordDefaults)
{
    Document doc;
    Structure& s = doc.add();
    const Scene::SceneContext& scene = getSceneContext(s);
    EXPECT_EQ(scene.hoveredEntity, entt::null);
    EXPECT_FLOAT_EQ(scene.ellipsoidProbability, 0.5f);
    EXPECT_FLOAT_EQ(scene.boxRadius, 0.04f);
    EXPECT_EQ(scene.boxColor, (ColorRgba{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_FLOAT_EQ(scene.vectorHeadLength, 4.0f);
    EXPECT_EQ(scene.vectorStyle, 1);
    EXPECT_EQ(scene.visibility, 0xffffffffu);
    EXPECT_EQ(scene.powderPatternStale, 1);
    EXPECT_EQ(scene.bondAnglesStale, 0);

    const Scene::UnitCellContext& cell = *getUnitCellContext(s);
    EXPECT_EQ(cell.spaceGroupData.code, 0);
    EXPECT_EQ(cell.spaceGroupData.operations.size(), 1u);
    EXPECT_DOUBLE_EQ(cell.cellVolume.volume, 1.0);
    EXPECT_DOUBLE_EQ(cell.cellVolume.volumeUncertainty, 0.0);
    EXPECT_TRUE(cell.cellParametersText.empty());

    const Scene::BondDeterminationSettings& bonds = getBondDeterminationSettings(s);
    EXPECT_FLOAT_EQ(bonds.thrCov, 0.3f);
    EXPECT_FLOAT_EQ(bonds.maxDist, 4.5f);
    EXPECT_FLOAT_EQ(bonds.thrHBondAngle, 120.0f);
    EXPECT_FLOAT_EQ(bonds.thrMetallophilic, 0.25f);

    const Scene::SceneRotationComponent& rotation = getSceneRotation(s);
    EXPECT_TRUE(rotation.enabled[0]);
    EXPECT_EQ(rotation.axes, 0);
    EXPECT_TRUE(getMetadataContext(s).values.empty());
}

TEST(Structure, FlagsThreeGiveNoEntities)
{
    Document doc;
    Structure& s = doc.add(StructureCreationFlags::NoDefaults);
    // EnTT's entity storage keeps released identifiers too, so an empty storage means that none
    // was made, not even one destroyed again. The name and number below are still found, so these
    // records do not depend on an entity.
    EXPECT_TRUE(s.registry.storage<entt::entity>().empty());
    EXPECT_EQ(getSceneContext(s).name, "Structure 1");
    EXPECT_EQ(getSceneContext(s).number, 1u);
    EXPECT_EQ(getActiveCamera(s), entt::null);
}

TEST(Structure, ServicesGiveBackgroundAndBondSettings)
{
    Document doc;
    // The callbacks must be in place before doc.add(), because the settings are read while the
    // structure is being made.
    doc.list.services.defaultBackground = [](BackgroundRecord& r) {
        r.firstColor = {0.1f, 0.2f, 0.3f, 1.0f};
        r.secondColor = {0.4f, 0.5f, 0.6f, 1.0f};
        r.type = 2;
    };
    // The callback changes one field of a record that already has its defaults: maxDist becomes
    // 3.25 while thrCov stays at 0.3, as checked at the end.
    doc.list.services.bondDeterminationSettings = [](Scene::BondDeterminationSettings& s) { s.maxDist = 3.25f; };
    Structure& s = doc.add();
    EXPECT_EQ(getSceneContext(s).backgroundSecondColor, (ColorRgba{0.4f, 0.5f, 0.6f, 1.0f}));
    EXPECT_EQ(getSceneContext(s).backgroundType, 2);
    EXPECT_FLOAT_EQ(getBondDeterminationSettings(s).maxDist, 3.25f);
    EXPECT_FLOAT_EQ(getBondDeterminationSettings(s).thrCov, 0.3f);
}

TEST(Structure, NamedStructureStillTakesItsNumber)
{
    Document doc;
    // Both structures are made straight from the creation record and owned here by unique_ptr. The
    // explicit name replaces only the text: "Quartz" uses up number 1, so the unnamed structure
    // after it becomes "Structure 2".
    std::unique_ptr<Structure> named(createStructure(doc.list.creationRecord, "Quartz",
                                                     StructureCreationFlags::NoDefaults));
    std::unique_ptr<Structure> next(createStructure(doc.list.creationRecord, {}, StructureCreationFlags::NoDefaults));
    EXPECT_EQ(getSceneContext(*named).name, "Quartz");
    EXPECT_EQ(getSceneContext(*named).number, 1u);
    EXPECT_EQ(getSceneContext(*next).name, "Structure 2");
}

TEST(Structure, DefaultLightsOnlyWithoutLights)
{
    Document doc;
    Structure& s = doc.add(StructureCreationFlags::NoDefaultView);
    // Must not add a second pair to a structure that has lights: the count checked below is two,
    // not four.
    LightManager::createDefaultLights(s);
    requestPoolResort(s);
    EXPECT_EQ(s.entityLists.allLights.size(), 2u);
    // A light made by hand continues the numbering at 3. It gets the shininess of the first
    // default light, 96, not the 64 of the second.
    const LightEntity third = s.lightManager.createLight();
    EXPECT_EQ(third.getTag(), "Light 3");
    const Scene::LightDataComponent* data = third.getData();
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->shininess, 96.0f);
    EXPECT_FALSE(s.registry.all_of<Scene::VisibleComponent>(third.entity));
}

// A trajectory makes a structure per frame, so the fixed cost of a structure (default view and
// lights, every storage) and of its first atom decides what a file of many small frames takes:
// about 45 KB each, where a full page of sparse slots per used storage once made it 160 KB
// empty and 400 KB with one atom. Every document stays alive, so freed memory is not reused.
TEST(Structure, SmallStructuresStaySmall)
{
    constexpr int kStructures = 200;
    // The limit lies between the two costs given above. For 200 structures it allows 20000 KB,
    // while 45 KB each needs about 9000 KB and 160 KB each would need 32000 KB.
    constexpr long kMostKilobytesEach = 100;
    std::vector<std::unique_ptr<Document>> documents;
    for (const int atoms : {0, 1}) {
        documents.push_back(std::make_unique<Document>());
        Document& doc = *documents.back();
        // Taken after the Document exists, so its own cost is not charged to the structures.
        const long before = residentKilobytes();
        for (int i = 0; i < kStructures; ++i) {
            Structure& s = doc.add(StructureCreationFlags::None);
            for (int a = 0; a < atoms; ++a)
                ASSERT_FALSE(s.atomManager.createAtom(6, {1.0 * a, 0.0, 0.0}, "", AtomKind::SceneAtom).isNull());
        }
        // Makes sure that all structures are still held when memory is read; otherwise a low
        // figure would prove nothing.
        ASSERT_EQ(doc.list.structureCount(), std::size_t(kStructures));
        EXPECT_LT(residentKilobytes() - before, kStructures * kMostKilobytesEach) << atoms << " atoms";
    }
}

// One row of the validity table. With setGroup false the structure keeps the cell it was made with
// and the numbers of the row serve only the failure message.
struct CellCase {
    bool setGroup;
    double a, b, c, alpha, beta, gamma;
    bool valid;
};

TEST(Structure, PeriodicCellValidity)
{
    // The angle rows probe both limits: 3 × 130 = 390 is above 360, and 10 + 10 − 90 = −70 is
    // below zero. The last row passes both, with a sum of 300 and a smallest difference of 90 + 90
    // − 120 = 60. The row with a = 0 fails on its length alone.
    const CellCase cases[] = {
        {false, 1, 1, 1, 90, 90, 90, false},    // the default cell: no space group
        {true, 1, 1, 1, 90, 90, 90, true},
        {true, 1, 1, 1, 130, 130, 130, false},  // the sum exceeds 360
        {true, 1, 1, 1, 10, 10, 90, false},     // α + β − γ is negative
        {true, 1, 1, 1, 45, 45, 90, false},     // α + β − γ = 0: a flat cell of zero volume
        {true, 0, 1, 1, 90, 90, 90, false},
        {true, 5.4, 5.4, 10, 90, 90, 120, true},
    };
    // Each row gets its own document, so no space group or cell carries over from the row before.
    for (const CellCase& c : cases) {
        Document doc;
        Structure& s = doc.add();
        if (c.setGroup)
            scenetest::setCell(s, c.a, c.b, c.c, c.alpha, c.beta, c.gamma);
        EXPECT_EQ(isValidPeriodicCell(s), c.valid) << c.a << " " << c.alpha << " " << c.beta << " " << c.gamma;
    }
}

// The structure lock is not recursive: asking for it again on the same thread must end the
// program with a message instead of deadlocking.
TEST(StructureLockDeathTest, RecursiveUseFailsLoudly)
{
    // The threadsafe style starts the test binary anew for the child process instead of only
    // forking, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Document doc;
    Structure& s = doc.add();
    const entt::entity e = s.createEntity();
    // The block runs in a child process, so the lock taken there is never left held in this one.
    // isValidEntity takes the structure lock itself, which makes it the second request on the same
    // thread. The text is matched against the child's error output.
    EXPECT_DEATH(
        {
            std::shared_lock hold(s.lock);
            (void)s.isValidEntity(e);
        },
        "not recursive");
    // Fixes the lock order: the structure lock comes first and the structure mutex second. Taking
    // them the other way round could deadlock against a thread that follows the order, so it ends
    // the program even when no other thread is waiting.
    EXPECT_DEATH(
        {
            std::lock_guard inner(s.entityLists.structureMutex);
            std::shared_lock hold(s.lock);
        },
        "while holding the structure mutex");
}

TEST(StructureLock, HeldStateIsPerThread)
{
    StructureLock lock;
    lock.lock_shared();
    EXPECT_TRUE(lock.heldByThisThread());
    // Starts as true so that the check after the join fails unless the thread really stored false.
    bool otherSees = true;
    std::thread([&] {
        otherSees = lock.heldByThisThread();
        // A shared hold on another thread is not a recursive use, so this must succeed while the
        // first thread still holds its own. The join makes the plain bool readable without further
        // synchronisation.
        lock.lock_shared();
        lock.unlock_shared();
    }).join();
    EXPECT_FALSE(otherSees);
    lock.unlock_shared();
    EXPECT_FALSE(lock.heldByThisThread());
}
