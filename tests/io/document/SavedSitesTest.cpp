// A saved document read back: every scene atom keeps the site and symmetry operation it had,
// also where the images of two listed sites coincide (the reload expands the asymmetric unit
// again and relinks every scene atom by its place).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/PoolResortCommands.h"
#include "scene/atoms/AtomEntity.h"

namespace {

struct SceneAtom {
    std::uint8_t element;
    std::array<double, 3> position;
    std::uint32_t site;
    std::uint8_t operation;
};

std::vector<SceneAtom> sceneAtoms(Structure& s)
{
    sortPoolsIfRequested(s);
    std::vector<SceneAtom> out;
    std::shared_lock hold(s.lock);
    for (const entt::entity e : s.entityLists.allAtoms) {
        const AtomEntity atom(&s, e);
        out.push_back({atom.getElement(), atom.getCoordinate(), atom.getSiteId(), atom.getSymmetryOperationIndex()});
    }
    return out;
}

// Each atom read back is matched with the first unmatched atom saved of its element and place
// (within 0.001 Å; the reload may list them in another order) and of its site and operation if
// one is there; the answer is how many found no such atom.
std::size_t atomsThatChangedSite(const std::vector<SceneAtom>& before, const std::vector<SceneAtom>& after)
{
    std::vector<bool> used(before.size(), false);
    std::size_t changed = 0;
    for (const SceneAtom& a : after) {
        bool found = false;
        for (std::size_t i = 0; i < before.size() && !found; ++i) {
            const SceneAtom& b = before[i];
            double d2 = 0.0;
            for (int k = 0; k < 3; ++k)
                d2 += (a.position[k] - b.position[k]) * (a.position[k] - b.position[k]);
            if (!used[i] && a.element == b.element && d2 < 1e-6 && a.site == b.site && a.operation == b.operation)
                used[i] = found = true;
        }
        changed += found ? 0 : 1;
    }
    return changed;
}

// The hand-made file lists a carbon and its inverted image as two sites: both of its places hold
// an image of each, and the reload gave all four scene atoms of the unit cell the first site.
TEST(SavedSites, SceneAtomsKeepTheirSiteAndOperationAcrossASaveAndReload)
{
    for (const char* file : {"shelx/sites_listed_with_their_image.res", "real/shelx/2240189.res",
                             "real/shelx/p21c.res", "real/shelx/thpp.ins"}) {
        SCOPED_TRACE(file);
        StructureList list;
        FileImporter importer;
        createFileImporter(importer, false);
        importer.viewDefaults.initialStructure = 3;   // the unit cell
        const ImportOutcome outcome =
            importFile(importer, list, std::string(QUORVIN_TEST_DATA_DIR) + "/" + file, {}, 0, ImportKind::Structure);
        ASSERT_EQ(outcome.failure, ImportFailure::None) << outcome.errorsReport;
        const std::shared_ptr<Structure> imported = outcome.structures.at(0).lock();
        ASSERT_TRUE(imported);
        const std::vector<SceneAtom> before = sceneAtoms(*imported);
        ASSERT_FALSE(before.empty());
        StructureList other;
        TestStructure reloaded = loadObject(other, writeObject(*imported));
        ASSERT_TRUE(reloaded);
        const std::vector<SceneAtom> after = sceneAtoms(*reloaded);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(atomsThatChangedSite(before, after), 0u);
    }
}

}  // namespace
