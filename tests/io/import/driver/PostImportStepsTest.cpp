// The post-import steps through the import driver: derivation, expansion, the initial display,
// labels, bonds and bond names on a periodic file without site names.
#include "io/import/driver/PostImportSteps.h"

#include <gtest/gtest.h>

#include "crystal/PeriodicFixture.h"
#include "io/import/VaspReader.h"
#include "io/import/ReaderTestSupport.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/camera/CameraEntity.h"

namespace {

// Takes one periodic file through the whole run and checks what each step leaves behind: eight
// sites, eight unit cell atoms, a filled display, numbered labels and named bonds. The file gives
// no site names, so the labels checked here come from the steps.
TEST(PostImportSteps, PeriodicFileGetsDisplayLabelsAndBonds)
{
    // Rock salt in P 1: eight atoms of the conventional cell.
    ReaderRun<VaspReader> run("NaCl\n1.0\n5.64 0 0\n0 5.64 0\n0 0 5.64\nNa Cl\n4 4\nDirect\n"
                              "0 0 0\n0 0.5 0.5\n0.5 0 0.5\n0.5 0.5 0\n0.5 0 0\n0 0.5 0\n0 0 0.5\n0.5 0.5 0.5\n",
        "POSCAR");
    ASSERT_TRUE(run.ok()) << run.firstError();
    Structure& s = run.at();
    ImportViewDefaults defaults;
    defaults.initialStructure = 3;
    OpenMemoryBudget budget;
    EXPECT_EQ(runPostImportSteps(s, run.reader.flags(), defaults, "POSCAR", budget), PostImportOutcome::Done);
    // The checks on front() and back() below go by position, so requested sorting has to be done
    // before the lists are copied.
    sortPoolsIfRequested(s);
    EXPECT_EQ(s.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms).size(), 8u);
    EXPECT_EQ(s.entityLists.copyOf(&EntityLists::allUnitCellAtoms).size(), 8u);
    const auto atoms = s.entityLists.copyOf(&EntityLists::allAtoms);
    // The origin site is drawn at 8 corners, the three face sites twice each, the three edge sites
    // 4 times each and the centre once: 8 + 6 + 12 + 1 = 27.
    EXPECT_EQ(atoms.size(), 27u);  // the unit cell with its far faces, edges and corners
    EXPECT_EQ(EntityHandle(&s, atoms.front()).getTag().substr(0, 2), "Na");
    // One counter runs over both elements, so the last of 27 labels ends in 27 and does not
    // restart at the first Cl.
    EXPECT_EQ(EntityHandle(&s, atoms.back()).getTag().substr(EntityHandle(&s, atoms.back()).getTag().size() - 2), "27");
    const auto bonds = s.entityLists.copyOf(&EntityLists::allBonds);
    EXPECT_FALSE(bonds.empty());
    EXPECT_FALSE(EntityHandle(&s, bonds.front()).getTag().empty());
}

// The arguments are positions, not values: {5, 7, 9} sets those three entries to 1 and leaves the
// rest at zero.
ImportFlags flagsOf(std::initializer_list<std::size_t> bytes)
{
    ImportFlags flags{};
    for (const std::size_t b : bytes)
        flags[b] = 1;
    return flags;
}

// Mode 3 fills one cell including its far faces, so a site inside the cell is drawn once, while
// one at the origin would be drawn eight times.
ImportViewDefaults unitCellDisplay()
{
    ImportViewDefaults defaults;
    defaults.initialStructure = 3;
    return defaults;
}

// Takes the shared lock itself, so the calling thread must not already hold s.lock.
int styleOf(Structure& s, entt::entity e)
{
    std::shared_lock hold(s.lock);
    return AtomEntity(&s, e).getStyle();
}

// Both cases use the same ellipsoid site with displacement 0.8 and differ only in flag 0. Without
// it the style changes to sphere, with it the ellipsoid stays.
TEST(PostImportSteps, SitesFromTheFileWithLargeDisplacementsBecomeSpheres)
{
    constexpr int kSphere = static_cast<int>(AtomStyle::Sphere);
    constexpr int kEllipsoid = static_cast<int>(AtomStyle::Ellipsoid);
    struct Case {
        std::initializer_list<std::size_t> flags;
        int style;
    };
    for (const Case& c : {Case{{5, 7, 9}, kSphere}, Case{{0, 5, 7, 9}, kEllipsoid}}) {
        scenetest::Document doc;
        Structure& s = doc.add();
        periodictest::setCell(s, 100, 10, 10, 10);
        AtomEntity site = periodictest::addAtom(s, 8, {0.5, 0.5, 0.5});
        {
            // The inner block releases the exclusive lock before the steps and styleOf run, since
            // styleOf locks again on this thread.
            std::unique_lock hold(s.lock);
            site.setIsotropicDisplacement(0.8);
            site.setStyle(AtomStyle::Ellipsoid);
        }
        OpenMemoryBudget budget;
        EXPECT_EQ(runPostImportSteps(s, flagsOf(c.flags), unitCellDisplay(), "test.cif", budget),
                  PostImportOutcome::Done);
        EXPECT_EQ(styleOf(s, site.entity), c.style);
        const auto cell = periodictest::list(s, &EntityLists::allUnitCellAtoms);
        const auto scene = periodictest::list(s, &EntityLists::allAtoms);
        ASSERT_EQ(cell.size(), 1u);
        ASSERT_EQ(scene.size(), 1u);
        // These two atoms do not exist before the run, so their styles show that the site's final
        // style reaches the atoms derived from it.
        EXPECT_EQ(styleOf(s, cell[0]), c.style);
        EXPECT_EQ(styleOf(s, scene[0]), c.style);
    }
}

// The axes entity starts with nothing but its AxesComponent. The run gives it a name and type 1
// for this hexagonal cell, unless flag 24 is set, in which case the name stays empty.
TEST(PostImportSteps, ReferenceAxesFollowTheLattice)
{
    for (const bool skip : {false, true}) {
        scenetest::Document doc;
        Structure& s = doc.add();
        periodictest::setCell(s, 100, 3, 3, 5, 90, 90, 120);
        periodictest::addAtom(s, 8, {0.1, 0.2, 0.3});
        const entt::entity axes = s.createEntity();
        {
            std::unique_lock hold(s.lock);
            s.registry.emplace<Scene::AxesComponent>(axes);
        }
        OpenMemoryBudget budget;
        EXPECT_EQ(runPostImportSteps(s, skip ? flagsOf({5, 7, 9, 24}) : flagsOf({5, 7, 9}), unitCellDisplay(), "test.cif", budget),
                  PostImportOutcome::Done);
        EXPECT_EQ(EntityHandle(&s, axes).getTag(), skip ? "" : "Reference Axes");
        std::shared_lock hold(s.lock);
        const auto* type = s.registry.try_get<Scene::AxesTypeComponent>(axes);
        // A missing component counts as "not type 1", so the skip case passes with or without one,
        // while the other case needs the component and the value 1.
        EXPECT_EQ(type != nullptr && type->type == 1, !skip);
    }
}

// Atoms at x = 5 and x = 7 with equal y and z put the centre at (6, 5, 5). The camera must look
// there unless flag 22 is set.
TEST(PostImportSteps, ViewIsResetUnlessTheFileGaveIt)
{
    for (const bool skip : {false, true}) {
        scenetest::Document doc;
        Structure& s = doc.add();
        s.atomManager.createAtom(6, {5, 5, 5}, "C", AtomKind::SceneAtom);
        s.atomManager.createAtom(6, {7, 5, 5}, "C", AtomKind::SceneAtom);
        OpenMemoryBudget budget;
        EXPECT_EQ(runPostImportSteps(s, skip ? flagsOf({22}) : ImportFlags{}, unitCellDisplay(), "two.xyz", budget),
                  PostImportOutcome::Done);
        const entt::entity camera = getActiveCamera(s);
        ASSERT_NE(camera, entt::null);
        const std::array<float, 3> look = CameraEntity(&s, camera).getLookAt();
        const bool centred = std::abs(look[0] - 6.0f) < 1e-4f && std::abs(look[1] - 5.0f) < 1e-4f;
        EXPECT_EQ(centred, !skip);
        // Expected in both cases: flag 22 holds back the centring but not the pending zoom reset.
        EXPECT_EQ(getSceneContext(s).resetZoomPending, 1);
    }
}

}  // namespace
