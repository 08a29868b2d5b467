#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BondingFixture.h"
#include "chemistry/PeriodicConnectivity.h"
#include "settings/BondDeterminationSettings.h"
#include "scene/contexts/StructureContexts.h"

using namespace bondingtest;

namespace {

struct PeriodicConnectivityTest : testing::Test {
    scenetest::Document doc;
    Structure& s = doc.add();
    Scene::BondDeterminationSettings settings;

    std::vector<PeriodicBondRecord> build()
    {
        sortPoolsIfRequested(s);
        buildPeriodicConnectivity(s.periodicConnectivity, settings);
        return s.periodicConnectivity.records;
    }
};

TEST_F(PeriodicConnectivityTest, OneAtomInASmallCubeSeesItsOwnImages)
{
    periodictest::setCell(s, 1, 3, 3, 3);
    const AtomEntity c = unitCellAtom(s, 6, {0, 0, 0});
    const auto records = build();
    ASSERT_EQ(records.size(), 18u);
    int at3 = 0, at424 = 0;
    for (const PeriodicBondRecord& r : records) {
        EXPECT_EQ(r.atom, id(c));
        EXPECT_EQ(r.partner, id(c));
        EXPECT_EQ(r.type, 255);
        at3 += std::fabs(r.distance - 3.0f) < 1e-4f;
        at424 += std::fabs(r.distance - 4.2426f) < 1e-3f;
    }
    EXPECT_EQ(at3, 6);
    EXPECT_EQ(at424, 12);
}

// A cell far too small for its atoms: two carbons 0.09 Å apart in a 1 Å cell have some 50 bonded
// images on as many places, more than any real atom, with an atom closer than any bond; 30 atoms
// in a 2 Å cell (3.75 per Å³) would have some 800 contacts each even where none is a bond; such
// atoms keep no record, and the rebuild notes how many there were. The denser cell is refused
// before any search, and noted with its volume. Ten atoms in the 2 Å cell stay below every bound,
// and so does one carbon in the 1 Å cell with its 26 bonded images.
TEST_F(PeriodicConnectivityTest, AtomsBeyondTheBoundsKeepNoRecords)
{
    struct Case { double edge; int atoms; float minDist; bool kept; bool refused; };
    for (const Case c : {Case{1, 2, 0.6f, false, false}, Case{2, 30, 4.9f, false, true}, Case{2, 10, 4.9f, true, false},
                         Case{1, 1, 0.6f, true, false}}) {
        scenetest::Document fresh;
        Structure& t = fresh.add();
        periodictest::setCell(t, 1, c.edge, c.edge, c.edge);
        for (int k = 0; k < c.atoms; ++k)
            unitCellAtom(t, 6, {0.03 * k, 0.05 * k, 0.07 * k});
        sortPoolsIfRequested(t);
        Scene::BondDeterminationSettings bounds;
        bounds.minDist = c.minDist;
        buildPeriodicConnectivity(t.periodicConnectivity, bounds);
        const std::size_t noted = t.bondManager->takeImplausibleAtoms();
        if (c.kept) {
            EXPECT_FALSE(t.periodicConnectivity.records.empty()) << c.atoms << " atoms";
            EXPECT_EQ(noted, 0u);
        } else {
            EXPECT_TRUE(t.periodicConnectivity.records.empty()) << c.atoms << " atoms";
            EXPECT_EQ(noted, static_cast<std::size_t>(c.atoms));
        }
        const BondManager::OvercrowdedCell crowded = t.bondManager->takeOvercrowdedCell();
        EXPECT_EQ(crowded.atoms, c.refused ? static_cast<std::size_t>(c.atoms) : 0u) << c.atoms << " atoms";
        if (c.refused) {
            EXPECT_NEAR(crowded.volume, c.edge * c.edge * c.edge, 1e-9);
        }
        EXPECT_EQ(t.bondManager->takeOvercrowdedCell().atoms, 0u) << "taken once";
    }
    EXPECT_EQ(overcrowdedCellMessage(30, 8.0),
              "Implausible structure: 30 atoms in a unit cell of 8 \u00c5\u00b3, more than 2 per \u00c5\u00b3; no periodic "
              "contacts or molecules are found for them.");
}

// More atoms than the table takes (200,000 in a 3 Å cell) are not searched, but the cell far too
// small for them is noted all the same, as for the few atoms of a 1 Å cell.
TEST_F(PeriodicConnectivityTest, ACellTooSmallForMoreAtomsThanTheTableTakesIsNoted)
{
    periodictest::setCell(s, 1, 3, 3, 3);
    const std::size_t atoms = kMaxPeriodicConnectivityAtoms * 2;
    for (std::size_t k = 0; k < atoms; ++k)
        unitCellAtom(s, 6, {static_cast<double>(k % 97) / 97.0, static_cast<double>(k % 89) / 89.0, 0.5});
    EXPECT_TRUE(build().empty());
    const BondManager::OvercrowdedCell crowded = s.bondManager->takeOvercrowdedCell();
    EXPECT_EQ(crowded.atoms, atoms);
    EXPECT_NEAR(crowded.volume, 27.0, 1e-9);
}

// An atom beside a crowd it does not touch: 8,200 atoms stacked on one point 6 Å away, in a cell
// of plausible density. Each atom of the stack is over the contact bound; the lone atom, first in
// order, would examine the whole stack for nothing (atoms crowded just beyond 5 Å of each other
// made the search quadratic), and stops at the bound on examined partners instead.
TEST_F(PeriodicConnectivityTest, AnAtomBesideACrowdStopsItsSearch)
{
    periodictest::setCell(s, 1, 40, 40, 40);
    unitCellAtom(s, 6, {0.65, 0.5, 0.5});
    const int stack = static_cast<int>(kMaxCandidatesPerAtom) + 8;
    for (int k = 0; k < stack; ++k)
        unitCellAtom(s, 6, {0.5, 0.5, 0.5});
    EXPECT_TRUE(build().empty());
    EXPECT_EQ(s.bondManager->takeImplausibleAtoms(), static_cast<std::size_t>(stack) + 1);
}

TEST_F(PeriodicConnectivityTest, LongAxesGetNoImages)
{
    periodictest::setCell(s, 1, 12, 4, 4);
    unitCellAtom(s, 6, {0, 0, 0});
    const auto records = build();
    ASSERT_EQ(records.size(), 4u);   // ±b, ±c of the 9 translations; the diagonals are 5.66 Å
    for (const PeriodicBondRecord& r : records) {
        EXPECT_EQ(r.shift[0], 0);
        EXPECT_FLOAT_EQ(r.distance, 4.0f);
    }
}

TEST_F(PeriodicConnectivityTest, MinimumImageAcrossTheBoundary)
{
    periodictest::setCell(s, 1, 10, 20, 20);
    const AtomEntity first = unitCellAtom(s, 6, {0.05, 0.5, 0.5});
    const AtomEntity second = unitCellAtom(s, 6, {0.95, 0.5, 0.5});
    const auto records = build();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].atom, id(first));
    EXPECT_EQ(records[0].partner, id(second));
    EXPECT_NEAR(records[0].distance, 1.0f, 1e-5f);
    EXPECT_EQ(records[0].shift[0], -1);
    EXPECT_EQ(records[0].type, 1);
    const auto seen = periodicBondsOfAtom(s.periodicConnectivity, second.entity);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].shift[0], 1);
    EXPECT_EQ(seen[0].atom, id(first));
    EXPECT_TRUE(periodicBondsOfAtom(s.periodicConnectivity, entt::null).empty());
}

// A hostile file can place a unit-cell atom hundreds of cells away: the cell shift to its
// image does not fit the record's signed bytes, so no record is made rather than a wrapped one.
TEST_F(PeriodicConnectivityTest, ShiftsBeyondASignedByteMakeNoRecord)
{
    periodictest::setCell(s, 1, 10, 20, 20);
    unitCellAtom(s, 6, {0.05, 0.5, 0.5});
    unitCellAtom(s, 6, {200.95, 0.5, 0.5});
    unitCellAtom(s, 6, {3.7e19, 0.5, 0.5});
    for (const PeriodicBondRecord& r : build())
        EXPECT_EQ(r.atom, r.partner) << static_cast<int>(r.shift[0]);
}

TEST_F(PeriodicConnectivityTest, OnePassIndexGivesEachAtomItsOwnRecords)
{
    // Self images (the short axes) and partner records with negated shifts, for every atom.
    periodictest::setCell(s, 1, 4, 4, 10);
    const AtomEntity atoms[] = {unitCellAtom(s, 6, {0.05, 0.1, 0.5}), unitCellAtom(s, 6, {0.95, 0.6, 0.5}),
                                unitCellAtom(s, 8, {0.5, 0.5, 0.1})};
    ASSERT_FALSE(build().empty());
    const auto byAtom = periodicBondsByAtom(s.periodicConnectivity);
    for (const AtomEntity& atom : atoms) {
        const auto expected = periodicBondsOfAtom(s.periodicConnectivity, atom.entity);
        const auto it = byAtom.find(id(atom));
        const std::vector<PeriodicBondRecord> got = it == byAtom.end() ? std::vector<PeriodicBondRecord>{} : it->second;
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].atom, expected[i].atom);
            EXPECT_EQ(got[i].partner, expected[i].partner);
            EXPECT_EQ(std::vector<int>(got[i].shift, got[i].shift + 3), std::vector<int>(expected[i].shift, expected[i].shift + 3));
            EXPECT_EQ(got[i].distance, expected[i].distance);
        }
    }
}

TEST_F(PeriodicConnectivityTest, WindowLimitsAreInclusiveAndMetalsOfOneElementBond)
{
    periodictest::setCell(s, 1, 16, 16, 16);
    const AtomEntity fe = unitCellAtom(s, 26, {0.5, 0.5, 0.5});
    unitCellAtom(s, 26, {0.5 + 2.48 / 16, 0.5, 0.5});
    unitCellAtom(s, 6, {0.5, 0.59375, 0.5});   // Fe–C at exactly 1.5 Å in single precision
    settings.maxDist = 1.5f;
    auto records = build();
    ASSERT_EQ(records.size(), 3u);
    for (const PeriodicBondRecord& r : records) {
        if (r.atom == id(fe) && std::fabs(r.distance - 1.5f) < 1e-5f) {
            EXPECT_EQ(r.type, 12) << "at maxDist";
        } else if (std::fabs(r.distance - 2.48f) < 1e-4f) {
            EXPECT_EQ(r.type, 255) << "beyond maxDist";
        }
    }
    settings.maxDist = 4.5f;
    records = build();
    for (const PeriodicBondRecord& r : records) {
        if (std::fabs(r.distance - 2.48f) < 1e-4f) {
            EXPECT_EQ(r.type, 1) << "Fe–Fe: no anion makes either iron a cation";
        }
    }
}

TEST_F(PeriodicConnectivityTest, AlternativeDisorderComponentsAreNotBonded)
{
    // The pairs along a, 4 Å apart from each other along b and c.
    periodictest::setCell(s, 1, 10, 20, 20);
    std::vector<std::pair<AtomEntity, AtomEntity>> pairs;
    for (std::size_t i = 0; i < std::size(kDisorderPairs); ++i) {
        const DisorderPair& c = kDisorderPairs[i];
        const double y = 0.2 * static_cast<double>(i % 4), z = 0.2 * static_cast<double>(i / 4);
        const AtomEntity first = unitCellAtom(s, 6, {0.1, y, z});
        pairs.emplace_back(first, unitCellAtom(s, 6, {0.18, y, z}));
        std::unique_lock hold(s.lock);
        pairs.back().first.setDisorder(c.assemblyA, c.groupA);
        pairs.back().second.setDisorder(c.assemblyB, c.groupB);
    }
    const auto records = build();
    for (std::size_t i = 0; i < std::size(kDisorderPairs); ++i) {
        const auto it = std::find_if(records.begin(), records.end(), [&](const PeriodicBondRecord& r) {
            return r.atom == id(pairs[i].first) && r.partner == id(pairs[i].second);
        });
        ASSERT_NE(it, records.end()) << i;
        EXPECT_NEAR(it->distance, 0.8f, 1e-4f);
        EXPECT_EQ(it->type, kDisorderPairs[i].bonded ? 1 : 255) << i;
    }
}

TEST_F(PeriodicConnectivityTest, EmptyWithoutAValidCellOrWithTooManyAtoms)
{
    unitCellAtom(s, 6, {0, 0, 0});
    unitCellAtom(s, 6, {0.1, 0, 0});
    EXPECT_TRUE(build().empty());   // the default cell has no space group

    scenetest::Document big;
    Structure& b = big.add();
    periodictest::setCell(b, 1, 10, 10, 10);
    for (std::size_t i = 0; i <= kMaxPeriodicConnectivityAtoms; ++i)
        b.atomManager.createAtom(6, {0, 0, 0}, "", AtomKind::UnitCellAtom);
    sortPoolsIfRequested(b);
    buildPeriodicConnectivity(b.periodicConnectivity, settings);
    EXPECT_EQ(b.periodicConnectivity.size(), 0u);
}

TEST_F(PeriodicConnectivityTest, MetalRuleDropsOnePartnerBehindACloserOxygen)
{
    periodictest::setCell(s, 1, 20, 20, 20);
    const double step = 1.0 / 20;
    const AtomEntity fe = unitCellAtom(s, 26, {0.5, 0.5, 0.5});
    unitCellAtom(s, 8, {0.5 + 1.9 * step, 0.5, 0.5});
    const AtomEntity c = unitCellAtom(s, 6, {0.5 + 2.2 * step, 0.5 + 0.5 * step, 0.5});   // 13° off
    const auto records = build();
    int dative = 0;
    for (const PeriodicBondRecord& r : records) {
        if (r.atom == id(fe) && r.partner == id(c)) {
            EXPECT_EQ(r.type, 255);
        } else if (r.atom == id(fe)) {
            EXPECT_EQ(r.type, 12);
            ++dative;
        }
    }
    EXPECT_EQ(dative, 1);
}

// The contacts of the table (its atom, partner, distance and shift fields) found by examining
// every pair of unit-cell atoms with every image translation: what the cell grid must give.
std::vector<PeriodicBondRecord> allPairsContacts(Structure& s)
{
    std::vector<entt::entity> atoms = s.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    std::sort(atoms.begin(), atoms.end(),
              [](entt::entity a, entt::entity b) { return entt::to_integral(a) < entt::to_integral(b); });
    const Scene::UnitCellContext& cell = *getUnitCellContext(s);
    const Mat3f& m = cell.cellMatrices.orthogonalisationF;
    const auto cart = [&](const float f[3], float out[3]) {
        for (int r = 0; r < 3; ++r)
            out[r] = m.m[r] * f[0] + m.m[3 + r] * f[1] + m.m[6 + r] * f[2];
    };
    const double lengths[3] = {cell.cellParameters.a, cell.cellParameters.b, cell.cellParameters.c};
    int range[3];
    for (int k = 0; k < 3; ++k)
        range[k] = static_cast<float>(lengths[k]) <= 10.1f ? 1 : 0;
    std::vector<std::array<int, 3>> shifts;
    for (int i = -range[0]; i <= range[0]; ++i)
        for (int k = -range[1]; k <= range[1]; ++k)
            for (int l = -range[2]; l <= range[2]; ++l)
                shifts.push_back({i, k, l});
    std::vector<std::array<float, 3>> f;
    for (const entt::entity e : atoms)
        f.push_back(AtomEntity(&s, e).getFractionalCoordinateF());
    std::vector<PeriodicBondRecord> out;
    for (std::uint32_t a = 0; a < atoms.size(); ++a)
        for (std::uint32_t w = a; w < atoms.size(); ++w)
            for (const auto& t : shifts) {
                if (w == a && t == std::array<int, 3>{0, 0, 0})
                    continue;
                float delta[3], rounded[3] = {0, 0, 0};
                for (int k = 0; k < 3; ++k) {
                    delta[k] = f[w][k] - f[a][k];
                    if (w != a)
                        rounded[k] = std::nearbyint(delta[k]);
                    delta[k] -= rounded[k];
                }
                float base[3], shift[3] = {float(t[0]), float(t[1]), float(t[2])}, image[3];
                cart(delta, base);
                cart(shift, image);
                const float v[3] = {base[0] + image[0], base[1] + image[1], base[2] + image[2]};
                const float d2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
                if (d2 < 25.0f)
                    out.push_back({entt::to_integral(atoms[a]), entt::to_integral(atoms[w]), std::sqrt(d2),
                                   {static_cast<std::int8_t>(t[0] - rounded[0]), static_cast<std::int8_t>(t[1] - rounded[1]),
                                    static_cast<std::int8_t>(t[2] - rounded[2])},
                                   255});
            }
    return out;
}

TEST(PeriodicConnectivityGrid, FindsEveryContactOfTheAllPairsSearchInOrder)
{
    struct Case {
        double a, b, c, alpha, beta, gamma;
        int atoms;
    };
    const Case cases[] = {
        {7.3, 8.1, 9.2, 70, 80, 105, 240},    // oblique: the grid's reach follows the reciprocal axes
        {4.1, 4.3, 31.0, 90, 90, 120, 240},   // one long axis without images
        {26, 27, 28, 90, 90, 90, 240},        // sparse: many bins, few atoms each
        {3.0, 3.2, 3.4, 60, 70, 80, 15},      // smaller than the reach: one bin per axis
    };
    // The contacts alone: random atoms are packed more densely than in any real structure, so
    // no pair is typed (an empty distance window), which keeps the bound on bonded partners out
    // of the comparison; the small cell holds few enough atoms to stay below the contact bound.
    Scene::BondDeterminationSettings settings;
    settings.minDist = settings.maxDist;
    for (const Case& c : cases) {
        scenetest::Document doc;
        Structure& s = doc.add();
        periodictest::setCell(s, 1, c.a, c.b, c.c, c.alpha, c.beta, c.gamma);
        std::uint32_t state = 2024;
        const auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return static_cast<double>(state >> 8) / 16777216.0;
        };
        for (int i = 0; i < c.atoms; ++i) {
            // Some positions lie outside the cell, as unit-cell atoms may after a move.
            const double x = next() * 1.4 - 0.2, y = next(), z = next() * 1.2 - 0.1;
            unitCellAtom(s, i % 3 == 0 ? 8 : 6, {x, y, z});
        }
        sortPoolsIfRequested(s);
        ForcedThreads threads(5);
        buildPeriodicConnectivity(s.periodicConnectivity, settings);
        const std::vector<PeriodicBondRecord> expected = allPairsContacts(s);
        const std::vector<PeriodicBondRecord>& got = s.periodicConnectivity.records;
        ASSERT_EQ(got.size(), expected.size()) << c.a;
        for (std::size_t k = 0; k < got.size(); ++k) {
            const PeriodicBondRecord& g = got[k];
            const PeriodicBondRecord& e = expected[k];
            ASSERT_TRUE(g.atom == e.atom && g.partner == e.partner && g.distance == e.distance &&
                        g.shift[0] == e.shift[0] && g.shift[1] == e.shift[1] && g.shift[2] == e.shift[2])
                << c.a << " record " << k;
        }
    }
}

}  // namespace
