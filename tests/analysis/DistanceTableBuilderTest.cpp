// The distance table against distances placed by hand: binning and its edges, the statistics at
// bin resolution, pair labels and their order, the periodic records, and a stale table after edits.
#include "analysis/DistanceTableBuilder.h"

#include "../scene/SceneFixture.h"
#include "chemistry/BondManager.h"
#include "scene/Structure.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/atoms/AtomManager.h"
#include "scene/StructureList.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

namespace {

class DistanceTableBuilderTest : public ::testing::Test
{
protected:
    entt::entity atom(std::uint8_t element, std::array<double, 3> p, const std::string& name = "X")
    {
        return s.atomManager.createAtom(element, p, name, AtomKind::SceneAtom).entity;
    }
    std::vector<DistanceTableEntry> build()
    {
        EXPECT_TRUE(buildDistanceTable(s));
        std::vector<DistanceTableEntry> entries;
        EXPECT_TRUE(copyDistanceTableEntries(s, entries));
        return entries;
    }

    scenetest::Document document;
    Structure& s = document.add();
};

TEST(DistanceTableLabels, HydrogenLastThenLessElectronegativeFirst)
{
    const struct {
        std::uint8_t a, b;
        const char* label;
    } cases[] = {
        {8, 14, "Si\u00B7\u00B7\u00B7O"}, {14, 8, "Si\u00B7\u00B7\u00B7O"}, {8, 1, "O\u00B7\u00B7\u00B7H"},
        {1, 8, "O\u00B7\u00B7\u00B7H"},   {1, 1, "H\u00B7\u00B7\u00B7H"},   {8, 8, "O\u00B7\u00B7\u00B7O"},
        {0, 8, "Q\u00B7\u00B7\u00B7O"},   {6, 17, "C\u00B7\u00B7\u00B7Cl"}, {20, 8, "Ca\u00B7\u00B7\u00B7O"},
        {200, 8, "Q\u00B7\u00B7\u00B7O"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elementPairLabel(c.a, c.b), c.label) << int(c.a) << " " << int(c.b);
}

TEST_F(DistanceTableBuilderTest, BinsEdgesAndStatistics)
{
    // Pairs along x: 1.001 and 1.019 Å for C···C; 1.0, 4.999 and 5.0 Å for C···O measured alone.
    atom(6, {0, 0, 0});
    atom(6, {1.001, 0, 0});
    std::vector<DistanceTableEntry> entries = build();
    ASSERT_EQ(entries.size(), 1u);
    const DistanceTableEntry& cc = entries[0];
    EXPECT_EQ(cc.label, "C\u00B7\u00B7\u00B7C");
    ASSERT_EQ(cc.binCentres.size(), 500u);
    ASSERT_EQ(cc.binCounts.size(), 500u);
    EXPECT_FLOAT_EQ(cc.binCentres[0], 0.005f);
    EXPECT_FLOAT_EQ(cc.binCentres[499], 4.995f);
    EXPECT_EQ(cc.binCounts[100], 1.0f);
    // Covalent radius of carbon 0.76 Å with the default tolerance 0.3 Å.
    EXPECT_NEAR(cc.minBondDistance, 1.216f, 1e-5);
    EXPECT_NEAR(cc.maxBondDistance, 1.82f, 1e-5);

    atom(6, {0, 1.019, 0});   // 1.019 to the first; the third pair is √(1.001² + 1.019²) ≈ 1.428
    entries = build();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].count, 3u);
    EXPECT_EQ(entries[0].binCounts[100], 1.0f);
    EXPECT_EQ(entries[0].binCounts[101], 1.0f);
    EXPECT_EQ(entries[0].binCounts[142], 1.0f);
    EXPECT_FLOAT_EQ(entries[0].minimum, 1.005f);
    EXPECT_FLOAT_EQ(entries[0].maximum, 1.425f);
}

TEST_F(DistanceTableBuilderTest, FarPairsGetEmptyEntriesAndFiveAngstromIsNotCounted)
{
    atom(6, {0, 0, 0});
    atom(8, {6, 0, 0});
    std::vector<DistanceTableEntry> entries = build();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].count, 0u);
    EXPECT_EQ(entries[0].minimum, std::numeric_limits<float>::max());
    EXPECT_EQ(entries[0].maximum, -std::numeric_limits<float>::max());
    EXPECT_EQ(entries[0].mean, 0.0f);

    // 6 Å and 5 Å (the upper edge) both stay out of the histogram.
    s.atomManager.createAtom(8, {0, 5, 0}, "O2", AtomKind::SceneAtom);
    entries = build();
    for (const DistanceTableEntry& e : entries) {
        if (e.label == "C\u00B7\u00B7\u00B7O") {
            EXPECT_EQ(e.count, 0u);
        }
    }
}

TEST_F(DistanceTableBuilderTest, EntriesSortByLabelBytes)
{
    atom(20, {0, 0, 0});
    atom(8, {2, 0, 0});
    atom(6, {0, 2, 0});
    atom(17, {0, 0, 2});
    const std::vector<DistanceTableEntry> entries = build();
    std::vector<std::string> labels;
    for (const DistanceTableEntry& e : entries)
        labels.push_back(e.label);
    // Ca···O before C···Cl: the separator's first byte lies above every letter.
    // A label that is a prefix of another comes first (Ca···C before Ca···Cl).
    const std::vector<std::string> expected = {
        "Ca\u00B7\u00B7\u00B7C", "Ca\u00B7\u00B7\u00B7Cl", "Ca\u00B7\u00B7\u00B7O",
        "Cl\u00B7\u00B7\u00B7O", "C\u00B7\u00B7\u00B7Cl",  "C\u00B7\u00B7\u00B7O",
    };
    EXPECT_EQ(labels, expected);
}

TEST_F(DistanceTableBuilderTest, PeriodicStructuresCountTheConnectivityRecords)
{
    scenetest::setCell(s, 5, 5, 5, 90, 90, 90);
    const entt::entity si = s.atomManager.createAtom(14, {0, 0, 0}, "Si1", AtomKind::UnitCellAtom).entity;
    const entt::entity o = s.atomManager.createAtom(8, {1.6, 0, 0}, "O1", AtomKind::UnitCellAtom).entity;
    {
        std::lock_guard hold(s.periodicConnectivity.mutex);
        const auto id = [](entt::entity e) { return static_cast<std::uint32_t>(e); };
        s.periodicConnectivity.records = {
            {id(si), id(o), 1.6f, {0, 0, 0}, 1},
            {id(si), id(si), 5.0f, {1, 0, 0}, 255},    // the upper edge: an entry, no count
            {id(o), id(o), 6.0f, {0, 1, 0}, 255},      // beyond 5 Å: no entry at all
        };
    }
    const std::vector<DistanceTableEntry> entries = build();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].label, "Si\u00B7\u00B7\u00B7O");
    EXPECT_EQ(entries[0].count, 1u);
    EXPECT_EQ(entries[0].binCounts[160], 1.0f);
    EXPECT_EQ(entries[1].label, "Si\u00B7\u00B7\u00B7Si");
    EXPECT_EQ(entries[1].count, 0u);
}

// Two alternatives of one disordered chlorine 0.004 Å apart, as a refinement writes them, are no
// pair of neighbours: the table counts neither their own distance nor that of another group's
// atom with them, but keeps what an atom of no group measures to each.
TEST_F(DistanceTableBuilderTest, AlternativesOfOneDisorderedPlaceAreNoPair)
{
    for (const bool periodic : {false, true}) {
        SCOPED_TRACE(periodic ? "periodic" : "molecule");
        scenetest::Document fresh;
        Structure& t = fresh.add();
        if (periodic)
            scenetest::setCell(t, 20, 20, 20, 90, 90, 90);
        const AtomKind kind = periodic ? AtomKind::UnitCellAtom : AtomKind::SceneAtom;
        AtomEntity a = t.atomManager.createAtom(17, {0, 0, 0}, "CL1", kind);
        AtomEntity b = t.atomManager.createAtom(17, {0.004, 0, 0}, "CL1'", kind);
        AtomEntity c = t.atomManager.createAtom(17, {3.2, 0, 0}, "CL2", kind);
        a.setDisorder("", "1");
        b.setDisorder("", "2");
        if (periodic) {
            std::lock_guard hold(t.periodicConnectivity.mutex);
            const auto id = [](const AtomEntity& e) { return static_cast<std::uint32_t>(e.entity); };
            t.periodicConnectivity.records = {
                {id(a), id(b), 0.004f, {0, 0, 0}, 255},
                {id(a), id(c), 3.2f, {0, 0, 0}, 255},
                {id(b), id(c), 3.196f, {0, 0, 0}, 255},
            };
        }
        EXPECT_TRUE(buildDistanceTable(t));
        std::vector<DistanceTableEntry> entries;
        ASSERT_TRUE(copyDistanceTableEntries(t, entries));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].count, 2u);
        EXPECT_EQ(entries[0].binCounts[0], 0.0f);
        EXPECT_EQ(entries[0].binCounts[319] + entries[0].binCounts[320], 2.0f);
    }
}

// The iron(III) perchlorate refinement splits each perchlorate over two parts (CL1 and CL1'
// 0.004 Å apart, with their oxygens): its Cl···Cl distances are those between the perchlorates
// of different places, above 4 Å, none between the alternatives of one place.
TEST(DistanceTableOfARefinement, DisorderAlternativesGiveNoShortDistances)
{
    StructureList list;
    FileImporter importer;
    createFileImporter(importer, false);
    const ImportOutcome imported = importFile(importer, list, std::string(QUORVIN_TEST_DATA_DIR) + "/real/shelx/2240189.res",
                                              {}, 0, ImportKind::Structure);
    ASSERT_FALSE(imported.structures.empty()) << imported.errorsReport;
    std::shared_ptr<Structure> s = imported.structures[0].lock();
    ASSERT_TRUE(buildDistanceTable(*s));
    std::vector<DistanceTableEntry> entries;
    ASSERT_TRUE(copyDistanceTableEntries(*s, entries));
    const auto entry = [&](const char* label) {
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const DistanceTableEntry& e) { return e.label == label; });
        return found == entries.end() ? nullptr : &*found;
    };
    const DistanceTableEntry* chlorines = entry("Cl\u00B7\u00B7\u00B7Cl");
    ASSERT_NE(chlorines, nullptr);
    EXPECT_GT(chlorines->minimum, 4.0f);
    const DistanceTableEntry* oxygens = entry("O\u00B7\u00B7\u00B7O");
    ASSERT_NE(oxygens, nullptr);
    EXPECT_GT(oxygens->minimum, 1.0f);   // O2 and O2' lie 0.5 Å apart; an ordered O···O is above 2 Å
}

TEST_F(DistanceTableBuilderTest, AnEditOfBondsOrAtomsMakesTheStoredTableStale)
{
    const entt::entity a = atom(6, {0, 0, 0});
    const entt::entity b = atom(6, {1.5, 0, 0});
    std::vector<DistanceTableEntry> first = build();
    std::vector<DistanceTableEntry> again = build();
    ASSERT_EQ(first.size(), again.size());
    EXPECT_EQ(first[0].binCounts, again[0].binCounts);

    ASSERT_TRUE(s.bondManager->createBond(a, b, 1, BondCreationMode::Create).isValid());
    std::vector<DistanceTableEntry> copy;
    EXPECT_FALSE(copyDistanceTableEntries(s, copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(build().size(), 1u);
}

}  // namespace
