#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>

#include "BondingFixture.h"
#include "chemistry/BondCandidateFilter.h"
#include "chemistry/BondDetermination.h"
#include "chemistry/BondPartnerBound.h"
#include "crystal/FillCellRangeCommand.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "settings/BondDeterminationSettings.h"
#include "scene/StructureList.h"

using namespace bondingtest;

namespace {

TEST(BondSearchPlan, SplitsThePairTriangleIntoEqualParts)
{
    const BondSearchPlan small = planBondSearch(200, 16);
    EXPECT_EQ(small.tasks, 4u);
    ASSERT_EQ(small.chunks.size(), 4u);
    const std::uint64_t expected[4][2] = {{0, 101}, {101, 143}, {143, 175}, {175, 200}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(small.chunks[k].first, expected[k][0]) << k;
        EXPECT_EQ(small.chunks[k].end, expected[k][1]) << k;
    }
    const BondSearchPlan large = planBondSearch(100000, 16);
    EXPECT_EQ(large.tasks, 16u);
    ASSERT_EQ(large.chunks.size(), 16u);
    EXPECT_EQ(large.chunks.back().first, 96826u);
    EXPECT_EQ(large.chunks.back().end, 100000u);
    EXPECT_EQ(planBondSearch(100000, 64).tasks, 16u);   // at most 16 tasks
    EXPECT_EQ(planBondSearch(100000, 0).tasks, 1u);     // at least one
    const BondSearchPlan two = planBondSearch(2, 8);
    ASSERT_EQ(two.chunks.size(), 1u);
    EXPECT_EQ(two.chunks[0].end, 2u);
    for (const std::uint64_t n : {3ull, 999ull, 12345ull, 1000000ull}) {   // contiguous, ending at n
        const BondSearchPlan plan = planBondSearch(n, 7);
        std::uint64_t previous = 0;
        for (const BondSearchChunk& c : plan.chunks) {
            EXPECT_EQ(c.first, previous);
            previous = c.end;
        }
        EXPECT_EQ(previous, n);
    }
}

struct BondDeterminationTest : testing::Test {
    scenetest::Document doc;
    Structure& s = doc.add();
    Scene::BondDeterminationSettings settings;

    std::vector<std::uint32_t> ids(const std::vector<AtomEntity>& atoms)
    {
        std::vector<std::uint32_t> out;
        for (const AtomEntity& a : atoms)
            out.push_back(id(a));
        return out;
    }
};

TEST_F(BondDeterminationTest, BccIronBondsEightAndSixNeighbours)
{
    for (const unsigned threads : {1u, 3u, 16u}) {
        ForcedThreads forced(threads);
        scenetest::Document d;
        Structure& iron = d.add();
        std::vector<AtomEntity> atoms;
        const double a = 2.87;
        AtomEntity centre;
        for (int i = -2; i <= 2; ++i)
            for (int j = -2; j <= 2; ++j)
                for (int k = -2; k <= 2; ++k) {
                    atoms.push_back(sceneAtom(iron, 26, {a * i, a * j, a * k}));
                    if (i == 0 && j == 0 && k == 0)
                        centre = atoms.back();
                    if (i < 2 && j < 2 && k < 2)
                        atoms.push_back(sceneAtom(iron, 26, {a * (i + 0.5), a * (j + 0.5), a * (k + 0.5)}));
                }
        ASSERT_TRUE(determineBonds(iron, ids(atoms), settings, ExistingBonds::Keep, PeriodicTables::Keep));
        const auto bonds = iron.bondManager->bondsOfAtom(centre.entity);
        EXPECT_EQ(bonds.size(), 14u) << threads << " threads";
        std::shared_lock hold(iron.lock);
        int near = 0;
        for (const entt::entity b : bonds)
            near += BondEntity(&iron, b).getLength() < 2.6f ? 1 : 0;
        EXPECT_EQ(near, 8);
        EXPECT_EQ(BondEntity(&iron, bonds.front()).getType(), 1);
    }
}

TEST_F(BondDeterminationTest, AlternativeDisorderComponentsAreNotBonded)
{
    std::vector<AtomEntity> atoms;
    for (std::size_t i = 0; i < std::size(kDisorderPairs); ++i) {
        const DisorderPair& c = kDisorderPairs[i];
        const double y = 4.0 * static_cast<double>(i);
        atoms.push_back(sceneAtom(s, 6, {0, y, 0}));
        atoms.push_back(sceneAtom(s, 6, {0.8, y, 0}));
        std::unique_lock hold(s.lock);
        atoms[2 * i].setDisorder(c.assemblyA, c.groupA);
        atoms[2 * i + 1].setDisorder(c.assemblyB, c.groupB);
    }
    (void)determineBonds(s, ids(atoms), settings, ExistingBonds::Replace, PeriodicTables::Keep);
    const auto bonds = bondTriples(s);
    for (std::size_t i = 0; i < std::size(kDisorderPairs); ++i) {
        const bool bonded = std::any_of(bonds.begin(), bonds.end(), [&](const auto& b) {
            return b[0] == id(atoms[2 * i]) && b[1] == id(atoms[2 * i + 1]);
        });
        EXPECT_EQ(bonded, kDisorderPairs[i].bonded) << i;
    }
}

TEST_F(BondDeterminationTest, AddModeKeepsExistingBondsAndReplaceModeDropsUserBonds)
{
    std::vector<AtomEntity> atoms = {sceneAtom(s, 6, {0, 0, 0}), sceneAtom(s, 6, {1.5, 0, 0}),
                                     sceneAtom(s, 8, {1.5, 1.4, 0}), sceneAtom(s, 6, {9, 0, 0})};
    ASSERT_TRUE(determineBonds(s, ids(atoms), settings, ExistingBonds::Keep, PeriodicTables::Keep));
    const auto before = bondTriples(s);
    ASSERT_EQ(before.size(), 2u);
    const auto bondIds = s.entityLists.copyOf(&EntityLists::allBonds);
    EXPECT_FALSE(determineBonds(s, ids(atoms), settings, ExistingBonds::Keep, PeriodicTables::Keep));
    EXPECT_EQ(bondTriples(s), before);
    EXPECT_EQ(s.entityLists.copyOf(&EntityLists::allBonds), bondIds);

    s.bondManager->createBond(atoms[0].entity, atoms[3].entity, 5, BondCreationMode::Create);   // drawn by the user
    ASSERT_EQ(bondTriples(s).size(), 3u);
    EXPECT_TRUE(determineBonds(s, ids(atoms), settings, ExistingBonds::Replace, PeriodicTables::Keep));
    EXPECT_EQ(bondTriples(s).size(), 2u);
    for (const auto& t : bondTriples(s))
        EXPECT_NE(t[1], id(atoms[3]));
}

TEST_F(BondDeterminationTest, DistanceWindowEdges)
{
    settings.minDist = 1.25f;
    settings.maxDist = 1.5f;
    const AtomEntity a = sceneAtom(s, 6, {0, 0, 0});
    const AtomEntity atMin = sceneAtom(s, 6, {1.25, 0, 0});
    const AtomEntity atMax = sceneAtom(s, 6, {0, 1.5, 0});
    ASSERT_TRUE(determineBonds(s, ids({a, atMin, atMax}), settings, ExistingBonds::Keep, PeriodicTables::Keep));
    const auto bonds = bondTriples(s);
    ASSERT_EQ(bonds.size(), 1u);
    EXPECT_EQ(bonds[0][1], id(atMin));

    settings.minDist = 1.5f;   // not below the effective maximum
    EXPECT_FALSE(determineBonds(s, ids({a, atMin, atMax}), settings, ExistingBonds::Replace, PeriodicTables::Keep));
    EXPECT_TRUE(bondTriples(s).empty());
}

TEST_F(BondDeterminationTest, MaximumAboveFiveActsAsFive)
{
    settings.maxDist = 6.0f;
    settings.thrHydrogen = 0.0f;   // every examined H–X pair is single
    const AtomEntity h = sceneAtom(s, 1, {0, 0, 0});
    const AtomEntity far = sceneAtom(s, 8, {5, 0, 0});
    const AtomEntity near = sceneAtom(s, 8, {0, 4.75, 0});
    ASSERT_TRUE(determineBonds(s, ids({h, far, near}), settings, ExistingBonds::Keep, PeriodicTables::Keep));
    const auto bonds = bondTriples(s);
    ASSERT_EQ(bonds.size(), 1u);
    EXPECT_EQ(bonds[0][1], id(near));
}

TEST_F(BondDeterminationTest, RepeatedIdsElementZeroAndTooFewAtoms)
{
    const AtomEntity c1 = sceneAtom(s, 6, {0, 0, 0});
    const AtomEntity c2 = sceneAtom(s, 6, {1.5, 0, 0});
    const AtomEntity dummy = sceneAtom(s, 0, {0, 1.0, 0});
    EXPECT_FALSE(determineBonds(s, {id(c1)}, settings, ExistingBonds::Keep, PeriodicTables::Keep));
    ASSERT_TRUE(determineBonds(s, {id(c1), id(c2), id(c1), id(dummy), id(c2)}, settings, ExistingBonds::Keep,
                               PeriodicTables::Keep));
    EXPECT_EQ(bondTriples(s), (std::vector<std::array<std::uint32_t, 3>>{{id(c1), id(c2), 1}}));
}

// The bound on bond partners counts places. A carbon amid 30 places, each held by two atoms (a
// mixed C/N site, or two alternatives of one disorder assembly 0.28 Å apart), keeps all 60 bonds
// (an atom with more than 24 partners lost every bond before). Amid 60 single places it keeps the
// bonds to the 48 nearest and is named once; with an atom closer to it than any bond, or with far
// more partners than places can hold (iodine on a 0.62 Å grid), it is implausible and keeps none.
TEST_F(BondDeterminationTest, ThePartnerBoundCountsPlacesAndKeepsTheNearest)
{
    const auto sphere = [](int n, int k, double radius) {
        const double y = 1.0 - 2.0 * (k + 0.5) / n;
        const double r = std::sqrt(1.0 - y * y);
        const double phi = k * 3.141592653589793 * (3.0 - std::sqrt(5.0));
        return std::array<double, 3>{radius * r * std::cos(phi), radius * y, radius * r * std::sin(phi)};
    };
    enum class Layout { MixedPlaces, AlternativePlaces, SinglePlaces, SinglePlacesAndACloseAtom, Grid };
    struct Case {
        const char* name;
        Layout layout;
        std::size_t centreBonds;
        std::size_t implausible;   // at least, for the grid
        std::size_t nearest;       // the grid's edges keep their nearest: not counted
    };
    const Case cases[] = {
        {"mixed places", Layout::MixedPlaces, 60, 0, 0},
        {"alternative places", Layout::AlternativePlaces, 60, 0, 0},
        {"single places", Layout::SinglePlaces, kMaxBondPlaces, 0, 1},
        {"single places and a close atom", Layout::SinglePlacesAndACloseAtom, 0, 2, 0},
        {"grid", Layout::Grid, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenetest::Document fresh;
        Structure& t = fresh.add();
        std::vector<AtomEntity> atoms;
        AtomEntity centre = sceneAtom(t, c.layout == Layout::Grid ? 53 : 6, {0, 0, 0});
        atoms.push_back(centre);
        std::vector<double> distances;   // of the centre's partners
        switch (c.layout) {
        case Layout::MixedPlaces:
        case Layout::AlternativePlaces:
            for (int k = 0; k < 30; ++k) {
                const std::array<double, 3> p = sphere(30, k, c.layout == Layout::MixedPlaces ? 1.5 : 1.4);
                if (c.layout == Layout::MixedPlaces) {
                    atoms.push_back(sceneAtom(t, 6, {p[0], p[1], p[2]}));
                    atoms.push_back(sceneAtom(t, 7, {p[0], p[1], p[2]}));
                } else {
                    atoms.push_back(sceneAtom(t, 6, {p[0], p[1], p[2]}));
                    atoms.back().setDisorder("A", "1");
                    atoms.push_back(sceneAtom(t, 6, {p[0] * 1.2, p[1] * 1.2, p[2] * 1.2}));   // 0.28 Å out
                    atoms.back().setDisorder("A", "2");
                }
            }
            break;
        case Layout::SinglePlaces:
        case Layout::SinglePlacesAndACloseAtom:
            for (int k = 0; k < 60; ++k) {
                const std::array<double, 3> p = sphere(60, k, 1.2 + 0.008 * k);
                atoms.push_back(sceneAtom(t, 6, {p[0], p[1], p[2]}));
            }
            if (c.layout == Layout::SinglePlacesAndACloseAtom)
                atoms.push_back(sceneAtom(t, 6, {0.3, 0, 0}));
            break;
        case Layout::Grid:
            for (int x = -4; x <= 4; ++x)
                for (int y = -4; y <= 4; ++y)
                    for (int z = -4; z <= 4; ++z)
                        if (x != 0 || y != 0 || z != 0)
                            atoms.push_back(sceneAtom(t, 53, {0.62 * x, 0.62 * y, 0.62 * z}));
            break;
        }
        determineBonds(t, ids(atoms), settings, ExistingBonds::Replace, PeriodicTables::Keep);
        std::size_t centreBonds = 0;
        for (const auto& bond : bondTriples(t))
            centreBonds += bond[0] == id(centre) || bond[1] == id(centre) ? 1 : 0;
        EXPECT_EQ(centreBonds, c.centreBonds);
        const std::size_t implausible = t.bondManager->takeImplausibleAtoms();
        const std::size_t nearest = t.bondManager->takeNearestOnlyAtoms();
        if (c.layout == Layout::Grid) {
            EXPECT_GE(implausible, c.implausible);
        } else {
            EXPECT_EQ(implausible, c.implausible);
            EXPECT_EQ(nearest, c.nearest);
        }
        EXPECT_EQ(t.bondManager->takeNearestOnlyAtoms(), 0u) << "taken once";
    }
    // The centre of the single places keeps its nearest: those on the 48 smallest radii.
    EXPECT_EQ(crowdedBondPartnersMessage(1), "1 atom has bond partners on more than 48 places; each keeps only its "
                                              "bonds to the atoms on the 48 nearest.");
    EXPECT_EQ(implausibleBondPartnersMessage(26),
              "Implausible structure: 26 atoms have more than 256 partners within bond distance, or more than 48 "
              "places with atoms closer than any bond; their bonds are left out.");
}

TEST_F(BondDeterminationTest, WaterKeepsItsBestHydrogenBonds)
{
    // Two waters: O1–H1 points at O2 (D–H···A 180°), H2 of the first water points away.
    const AtomEntity o1 = sceneAtom(s, 8, {0, 0, 0});
    const AtomEntity h1 = sceneAtom(s, 1, {0.96, 0, 0});
    const AtomEntity h2 = sceneAtom(s, 1, {-0.24, 0.93, 0});
    const AtomEntity o2 = sceneAtom(s, 8, {2.86, 0, 0});
    const AtomEntity h3 = sceneAtom(s, 1, {3.1, 0.93, 0});
    const AtomEntity h4 = sceneAtom(s, 1, {3.1, -0.93, 0});
    ASSERT_TRUE(determineBonds(s, ids({o1, h1, h2, o2, h3, h4}), settings, ExistingBonds::Keep, PeriodicTables::Keep));
    int single = 0, hbond = 0;
    for (const auto& t : bondTriples(s)) {
        single += t[2] == 1;
        if (t[2] == 10) {
            ++hbond;
            EXPECT_EQ(t[0], id(h1));
            EXPECT_EQ(t[1], id(o2));
        }
    }
    EXPECT_EQ(single, 4);
    EXPECT_EQ(hbond, 1);
}

}  // namespace

namespace {

// The search and merge give the same sorted, duplicate-free list on any thread count: a rock-salt
// block (every atom bonded to six) large enough for the merge to cut the key space into several
// parts, its ids shuffled and some listed twice, so that duplicates and pairs of both id orders
// reach the merge.
TEST(BondSearchMerge, AnyThreadCountGivesTheSerialResult)
{
    std::vector<std::uint32_t> ids;
    std::vector<float> positions;
    std::vector<std::uint8_t> elements;
    const int edge = 26;
    for (int i = 0; i < edge; ++i)
        for (int j = 0; j < edge; ++j)
            for (int k = 0; k < edge; ++k) {
                ids.push_back(static_cast<std::uint32_t>((ids.size() * 7919u) % 1000003u));
                positions.insert(positions.end(), {2.1f * i, 2.1f * j, 2.1f * k, 0.0f});
                elements.push_back((i + j + k) % 2 == 0 ? 12 : 8);
            }
    for (std::size_t r = 0; r < 500; ++r) {   // repeated rows: the same id at the same place
        const std::size_t from = (r * 37) % ids.size();
        ids.push_back(ids[from]);
        positions.insert(positions.end(), positions.begin() + 4 * from, positions.begin() + 4 * from + 4);
        elements.push_back(elements[from]);
    }
    const Scene::BondDeterminationSettings settings;
    BondCandidateList serial;
    {
        ForcedThreads threads(1);
        serial = searchBondCandidates(ids, positions, elements, settings);
    }
    ASSERT_EQ(serial.size(), 3u * edge * edge * (edge - 1));
    for (std::size_t k = 1; k < serial.size(); ++k)
        ASSERT_TRUE(serial[k - 1].atomA < serial[k].atomA ||
                    (serial[k - 1].atomA == serial[k].atomA && serial[k - 1].atomB < serial[k].atomB))
            << k;
    for (const unsigned threads : {2u, 7u, 16u}) {
        ForcedThreads forced(threads);
        const BondCandidateList parallel = searchBondCandidates(ids, positions, elements, settings);
        ASSERT_EQ(parallel.size(), serial.size()) << threads;
        const auto same = [](const BondCandidate& a, const BondCandidate& b) {
            return a.atomA == b.atomA && a.atomB == b.atomB && a.distance == b.distance &&
                   a.elementA == b.elementA && a.elementB == b.elementB && a.type == b.type;
        };
        EXPECT_TRUE(std::equal(parallel.begin(), parallel.end(), serial.begin(), same)) << threads;
    }
}

}  // namespace

namespace {

// What a run leaves behind, in the order it left it: the bond list, the packed order of the bond
// storages, and each bond's atoms, type and length.
struct BondRecord {
    std::uint32_t bond = 0, atomA = 0, atomB = 0;
    std::uint8_t type = 0;
    float length = 0.0f;
    bool operator==(const BondRecord&) const = default;
};

struct BondOutcome {
    BondDropList drops;   // the filter's, on the search's candidates of the filled block
    std::vector<BondRecord> bonds;
    std::vector<entt::entity> linkPool;
    std::vector<entt::entity> typePool;
};

struct ForcedRebuildThreads {
    explicit ForcedRebuildThreads(unsigned n) { EntityLists::setRebuildThreads(n); }
    ~ForcedRebuildThreads() { EntityLists::setRebuildThreads(0); }
};

// Biachellaite (a cancrinite-group mineral: Na, K and Ca next to O, S and Cl, so that the filter drops)
// imported, filled to a block of 6 × 6 × 1 cells and bonded again, every step on `threads`
// threads. Large enough that the search, the merge, the filter, bond creation and the list
// rebuild all split their work.
BondOutcome bondMineral(unsigned threads)
{
    ForcedThreads forced(threads);
    ForcedRebuildThreads forcedRebuild(threads);
    BondOutcome outcome;
    StructureList list;
    FileImporter importer;
    createFileImporter(importer, false);
    const ImportOutcome imported = importFile(
        importer, list, std::string(QUORVIN_TEST_DATA_DIR) + "/cif/9014915_biachellaite_P3.cif", {}, kFormatDetect, ImportKind::Structure);
    if (imported.failure != ImportFailure::None || imported.structures.size() != 1)
        return outcome;
    std::shared_ptr<Structure> s = imported.structures[0].lock();
    FillCellRangeCommand fill;
    fill.rangeMax[0] = fill.rangeMax[1] = 6.0f;
    if (s == nullptr || !fill.execute(*s))
        return outcome;
    sortPoolsIfRequested(*s);
    {
        std::vector<std::uint32_t> ids;
        std::vector<float> positions;
        std::vector<std::uint8_t> elements;
        std::shared_lock hold(s->lock);
        for (const entt::entity e : s->entityLists.allAtoms) {
            const AtomEntity atom(s.get(), e);
            const std::array<float, 3> p = atom.getCoordinateF();
            ids.push_back(entt::to_integral(e));
            positions.insert(positions.end(), {p[0], p[1], p[2], 0.0f});
            elements.push_back(atom.getElement() & 127u);
        }
        hold.unlock();
        outcome.drops = filterBondCandidates(*s, searchBondCandidates(ids, positions, elements, {}));
    }
    determineBondsOfStructure(*s, Scene::BondDeterminationSettings{}, ExistingBonds::Replace, PeriodicTables::Keep);
    std::shared_lock hold(s->lock);
    for (const entt::entity bond : s->entityLists.allBonds) {
        const auto& link = s->registry.get<Scene::BondConnectivityComponent>(bond);
        outcome.bonds.push_back({entt::to_integral(bond), entt::to_integral(link.atomA), entt::to_integral(link.atomB),
                                 s->registry.get<Scene::BondTypeComponent>(bond).type,
                                 BondEntity(s.get(), bond).getLength()});
    }
    const entt::basic_sparse_set& links = s->registry.storage<Scene::BondConnectivityComponent>();
    outcome.linkPool.assign(links.begin(), links.end());
    const entt::basic_sparse_set& types = s->registry.storage<Scene::BondTypeComponent>();
    outcome.typePool.assign(types.begin(), types.end());
    return outcome;
}

TEST(BondDeterminationThreads, RealStructureGivesTheSameBondEntitiesOnAnyThreadCount)
{
    const BondOutcome serial = bondMineral(1);
    ASSERT_GT(serial.bonds.size(), 35000u);
    std::set<std::uint8_t> types;
    for (const BondRecord& b : serial.bonds)
        types.insert(b.type);
    EXPECT_EQ(types, (std::set<std::uint8_t>{1, 12}));   // single and dative
    EXPECT_FALSE(serial.drops.empty());
    for (const unsigned threads : {3u, 8u}) {
        const BondOutcome parallel = bondMineral(threads);
        ASSERT_EQ(parallel.bonds.size(), serial.bonds.size()) << threads << " threads";
        EXPECT_TRUE(parallel.drops == serial.drops) << threads << " threads";
        EXPECT_TRUE(parallel.bonds == serial.bonds) << threads << " threads";
        EXPECT_TRUE(parallel.linkPool == serial.linkPool) << threads << " threads";
        EXPECT_TRUE(parallel.typePool == serial.typePool) << threads << " threads";
    }
}

// Where a file's own geometry puts two atoms of one component closer than 0.7 Å, as it gives them:
// the high-temperature caffeine phase has its molecule disordered about the threefold axis, its
// overlapping images all at full occupancy and without disorder groups; AlCuTa gives split sites
// of partial occupancy without disorder groups (its own bond table lists M1CS–M1TS at 0.681 Å).
struct FileGeometryPair {
    const char* file;
    const char* labelA;
    const char* labelB;
};
constexpr FileGeometryPair kFileGeometryPairs[] = {
    {"caffeine.cif", "N3", "C6"},
    {"caffeine.cif", "C4", "C5"},
    {"2104374_AlCuTa_F-43m.cif", "A46A", "A46B"},
    {"2104374_AlCuTa_F-43m.cif", "M1CS", "M1TS"},
    {"2104374_AlCuTa_F-43m.cif", "A43S", "A43S"},
};

bool isFileGeometry(const std::string& file, const std::string& a, const std::string& b)
{
    return std::any_of(std::begin(kFileGeometryPairs), std::end(kFileGeometryPairs), [&](const FileGeometryPair& p) {
        return file == p.file && ((a == p.labelA && b == p.labelB) || (a == p.labelB && b == p.labelA));
    });
}

// No bond of a shared structure's first view (the asymmetric unit with complete fragments, the
// program's default, and the unit cell) is shorter than 0.7 Å unless the file's own geometry puts
// two atoms of one component that close: alternative disorder components, which overlap at 0.6 to
// 0.85 Å in 1004001 and thpp, are never bonded.
TEST(BondDeterminationRealFiles, NoBondOfAFirstViewIsShorterThanSevenTenthsOfAnAngstrom)
{
    const std::vector<std::filesystem::path> files = sharedStructureFiles();
    ASSERT_GE(files.size(), 24u);
    std::size_t bondsSeen = 0, fileGeometry = 0;
    for (const std::int32_t mode : {2, 3}) {
        for (const std::filesystem::path& file : files) {
            const std::string name = file.filename().string();
            SCOPED_TRACE(testing::Message() << name << ", view " << mode);
            StructureList list;
            const ImportOutcome outcome = importSharedFile(list, file, mode);
            ASSERT_EQ(outcome.failure, ImportFailure::None) << outcome.errorsReport;
            for (const std::weak_ptr<Structure>& weak : outcome.structures) {
                const std::shared_ptr<Structure> s = weak.lock();
                ASSERT_TRUE(s);
                sortPoolsIfRequested(*s);
                std::vector<std::pair<BondEntity, float>> shortBonds;
                {
                    std::shared_lock hold(s->lock);
                    for (const entt::entity b : s->entityLists.allBonds) {
                        const BondEntity bond(s.get(), b);
                        ++bondsSeen;
                        if (bond.getLength() < 0.7f)
                            shortBonds.emplace_back(bond, bond.getLength());
                    }
                }
                for (const auto& [bond, length] : shortBonds) {
                    const AtomEntity a(s.get(), bond.getAtomA()), c(s.get(), bond.getAtomB());
                    if (isFileGeometry(name, a.getTag(), c.getTag())) {
                        ++fileGeometry;
                        continue;
                    }
                    ADD_FAILURE() << a.getTag() << " (" << a.getDisorderAssembly() << "/" << a.getDisorderGroup()
                                  << ") – " << c.getTag() << " (" << c.getDisorderAssembly() << "/"
                                  << c.getDisorderGroup() << ") at " << length << " Å";
                }
            }
        }
    }
    EXPECT_GT(bondsSeen, 10000u);
    EXPECT_GT(fileGeometry, 0u);
}

}  // namespace
