/*
 * Checks the rule that gives a pair of atoms its bond type from elements, distance and context,
 * together with the element and bond-valence tables and estimates around it. The first tests call
 * plain functions with fixed numbers and need no scene. The later ones build small crystals or
 * import shared files and compare two results for the same contacts: the bonds of the scene and
 * the records of the periodic connectivity table. Those comparisons go through
 * bondingPathDifferences, which fills the surroundings of the cell and replaces the scene's bonds,
 * so a structure is changed by being checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "BondingFixture.h"
#include "chemistry/BondRule.h"
#include "chemistry/BondValenceEstimates.h"
#include "chemistry/ExpandAsymmetricUnitCommand.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "settings/BondDeterminationSettings.h"
#include "scene/StructureList.h"

using namespace bondingtest;

namespace {

// One row of the type table: two elements, their distance and the expected type, where -1 stands
// for no bond. The last two fields differ only where being a cation changes the answer, as for
// 26–26 at 2.48, which is 1 normally and -1 for cations; the mixed pair 26–27 at 2.5 stays 1 in
// both.
struct PairCase {
    std::uint8_t z1, z2;
    float d;
    int plain;    // no context
    int cation;   // either atom a cation
};

TEST(BondRule, TypesOfElementPairsWithDefaultSettings)
{
    const Scene::BondDeterminationSettings s;
    const PairCase cases[] = {
        {1, 8, 0.96f, 1, 1},      {8, 1, 1.9f, 10, 10},    {1, 6, 1.9f, -1, -1},    {6, 6, 1.54f, 1, 1},
        {6, 6, 1.83f, -1, -1},    {26, 8, 2.0f, 12, 12},   {6, 26, 2.0f, 12, 12},   {79, 79, 3.0f, 14, 14},
        {79, 79, 3.6f, -1, -1},   {26, 26, 2.48f, 1, -1},  {22, 22, 2.96f, 1, -1},  {26, 27, 2.5f, 1, 1},
        {11, 11, 3.0f, -1, -1},   {11, 26, 2.5f, -1, -1},  {57, 78, 2.6f, -1, -1},  {1, 1, 0.74f, 1, 1},
        {0, 6, 0.8f, -1, -1},     {0, 0, 0.7f, -1, -1},    {120, 6, 1.1f, -1, -1},  {6, 6, std::nanf(""), -1, -1},
    };
    for (const PairCase& c : cases) {
        // The casts make the elements print as numbers; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(testing::Message() << int(c.z1) << "-" << int(c.z2) << " at " << c.d);
        EXPECT_EQ(bondTypeForPair(c.z1, c.z2, s, c.d), c.plain);
        // The rule must not depend on which atom is named first.
        EXPECT_EQ(bondTypeForPair(c.z2, c.z1, s, c.d), c.plain);
        EXPECT_EQ(bondTypeForPair(c.z1, c.z2, s, c.d, {.cation = true}), c.cation);
        // Disorder alternatives are never bonded, however well the distance fits.
        EXPECT_EQ(bondTypeForPair(c.z1, c.z2, s, c.d, {.alternatives = true}), kNoBond);
        // The callers ask again with cations exactly for the pairs whose answer can change.
        if (c.plain != c.cation) {
            EXPECT_TRUE(dependsOnCations(c.z1, c.z2));
        }
    }
}

TEST(BondRule, CationsAreMetalsBondedToAnions)
{
    // The answer is the position of the cation in the pair, 0 or 1, or -1 if there is none.
    // Swapping 22 and 8 therefore moves it from 0 to 1. The type counts as well: 22–8 with type -1
    // has no bond and so no cation.
    const struct {
        std::uint8_t z1, z2;
        int type, cation;
    } cases[] = {{22, 8, 12, 0},  {8, 22, 12, 1},  {26, 17, 12, 0}, {24, 7, 12, 0},   {26, 6, 12, -1},
                 {26, 1, 1, -1},  {22, 8, -1, -1}, {26, 26, 1, -1}, {11, 17, 12, 0}, {6, 8, 1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(cationOfPair(c.z1, c.z2, c.type), c.cation) << int(c.z1) << "-" << int(c.z2) << " " << c.type;
    for (const std::uint8_t metal : {22, 26, 42, 76})
        EXPECT_TRUE(dependsOnCations(metal, metal)) << int(metal);
    // Being two atoms of one element is not enough, as 79, 11, 57 and 29 show, and a mixed pair of
    // metals does not depend on cations either.
    for (const auto& [a, b] : {std::pair{26, 27}, {79, 79}, {11, 11}, {6, 6}, {57, 57}, {29, 29}})
        EXPECT_FALSE(dependsOnCations(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b))) << a << "-" << b;
}

TEST(BondRule, ZeroHydrogenThresholdMakesEveryHydrogenPairSingle)
{
    Scene::BondDeterminationSettings s;
    // Zero lifts the distance limit instead of forbidding bonds: even 4.9 gives a single bond,
    // while the defaults already refuse 1–6 at 1.9.
    s.thrHydrogen = 0.0f;
    for (const std::uint8_t z : {6, 8, 26, 79})
        EXPECT_EQ(bondTypeForPair(1, z, s, 4.9f), 1) << int(z);
}

TEST(BondRule, TablesHoldTheirFixedRows)
{
    // Rows are indexed by atomic number. Row 0 has a small radius of its own, while row 120 is
    // present but holds zero.
    EXPECT_FLOAT_EQ(elementBondTable[0].covalentRadius, 0.25f);
    EXPECT_EQ(elementBondTable[0].group, 0);
    EXPECT_EQ(elementBondTable[120].covalentRadius, 0.0f);
    EXPECT_EQ(elementBondTable[1].isHydrogen, 1);
    EXPECT_EQ(elementBondTable[1].group, 1);
    EXPECT_EQ(elementBondTable[64].group, 3);   // Gd
    for (const int metal : {3, 4, 11, 12, 13, 19, 31, 37, 50, 55, 83, 87, 112})
        EXPECT_EQ(elementBondTable[metal].isMetal, 1) << metal;
    for (const int nonMetal : {1, 5, 14, 32, 33, 51, 52, 84, 85, 113, 118})
        EXPECT_EQ(elementBondTable[nonMetal].isMetal, 0) << nonMetal;
    EXPECT_FLOAT_EQ(elementBondTable[118].covalentRadius, 1.60f);
    EXPECT_FLOAT_EQ(electronegativityTable[8], 3.78f);
    EXPECT_FLOAT_EQ(electronegativityTable[118], 2.59f);
    EXPECT_EQ(electronegativityTable[0], 0.0f);

    const struct {
        int a, b;
        float r0;
    } r0s[] = {{1, 1, 0.76f},    {1, 8, 0.9388f},  {1, 7, 1.0443f},  {1, 9, 0.8679f},  {1, 17, 1.3075f},
               {1, 6, 1.1254f},  {6, 6, 1.56f},    {6, 7, 1.4934f},  {6, 8, 1.392f},   {8, 8, 1.26f},
               {11, 17, 2.2107f}, {26, 8, 1.7441f}, {26, 26, 2.32f},  {29, 29, 1.74f},  {47, 47, 2.24f},
               {79, 79, 2.70f}};
    for (const auto& c : r0s) {
        EXPECT_NEAR(bondValenceR0Table[c.a][c.b], c.r0, 1e-4) << c.a << "-" << c.b;
        // Both halves of the table must hold the identical value, so callers may index it in
        // either order.
        EXPECT_EQ(bondValenceR0Table[c.a][c.b], bondValenceR0Table[c.b][c.a]);
    }
    EXPECT_EQ(bondValenceR0Table[0][8], 0.0f);
    EXPECT_EQ(bondValenceR0Table[8][119], 0.0f);
}

TEST(BondValenceEstimates, PredictedR0FollowsTheElectronConfiguration)
{
    EXPECT_NEAR(predictBondValenceR0(22, 4, 8), 1.814, 1e-12);
    // Changing the partner from 8 to 17 adds 0.8 * 0.38 = 0.304, which gives 2.118.
    EXPECT_NEAR(predictBondValenceR0(22, 4, 17), 1.814 + 0.8 * 0.38, 1e-12);
    EXPECT_NEAR(predictBondValenceR0(29, 2, 8), 1.895 - 0.22, 1e-12);
    EXPECT_NEAR(predictBondValenceR0(47, 1, 8), 2.06 - 0.22, 1e-12);
    // Zero is the answer when no prediction exists, and bondValence passes it on as a valence of
    // zero below.
    EXPECT_EQ(predictBondValenceR0(6, 5, 8), 0.0);
    EXPECT_EQ(predictBondValenceR0(0, 0, 8), 0.0);
    EXPECT_EQ(bondValence(6, 5, 8, 1.5, 0.0, 0.37), 0.0);
}

TEST(BondValenceEstimates, BondValenceGuardsItsInputs)
{
    const double expected = std::exp((1.6 - 2.0) / 0.37);
    // A softness of zero or less is replaced by 0.37, so both calls give exp(-0.4 / 0.37), about
    // 0.339. A positive value such as 0.5 is used as given.
    EXPECT_NEAR(bondValence(14, 4, 8, 2.0, 1.6, 0.0), expected, 1e-12);
    EXPECT_NEAR(bondValence(14, 4, 8, 2.0, 1.6, -1.0), expected, 1e-12);
    EXPECT_NEAR(bondValence(14, 4, 8, 2.0, 1.6, 0.5), std::exp(-0.4 / 0.5), 1e-12);
    // A distance of zero or less gives no valence instead of a huge one from the exponential.
    EXPECT_EQ(bondValence(14, 4, 8, 0.0, 1.6, 0.37), 0.0);
    EXPECT_EQ(bondValence(14, 4, 8, -1.0, 1.6, 0.37), 0.0);
    EXPECT_EQ(bondValence(119, 1, 8, 2.0, 0.0, 0.37), 0.0);
    // An R0 of zero asks for the predicted one, here 1.814. The distance equals it, so the valence
    // is exp(0) = 1.
    EXPECT_NEAR(bondValence(22, 4, 8, 1.814, 0.0, 0.37), 1.0, 1e-12);
}

TEST(BondValenceEstimates, BreseOKeeffeRule)
{
    const double d = std::sqrt(1.58) - std::sqrt(3.15);
    // Worked through, the correction is 0.1892 / 3.7541 = 0.0504, and 1.75 - 0.0504 = 1.6996. The
    // literal two checks below guards against an error shared by this formula and the code.
    const double expected = 1.12 + 0.63 - 1.12 * 0.63 * d * d / (1.58 * 1.12 + 3.15 * 0.63);
    EXPECT_NEAR(estimateBondValenceR0(14, 8), expected, 1e-6);
    EXPECT_NEAR(estimateBondValenceR0(14, 8), 1.6996, 1e-4);
    EXPECT_EQ(estimateBondValenceR0(8, 14), estimateBondValenceR0(14, 8));
    EXPECT_EQ(estimateBondValenceR0(120, 8), 0.0);
    EXPECT_EQ(estimateBondValenceR0(0, 8), 0.0);
}

// ---- One rule on both paths -----------------------------------------------------------------

struct Site {
    std::uint8_t element;
    std::array<double, 3> f;
};

// A test crystal with alpha and beta fixed at 90. The metal must be the first site, and a second
// site marks the crystal as an oxide, because the test below reads both facts from the list.
struct Crystal {
    const char* name;
    unsigned code;
    double a, b, c, gamma;
    std::vector<Site> sites;
};

// Rutile and a corundum-type sesquioxide put cations of one element at metal–metal distances
// (Ti–Ti 2.96 Å, Cr–Cr 2.65 Å) without a bond between them; bcc iron and hcp titanium are
// metals whose metal–metal bonds stay.
const Crystal kCrystals[] = {
    {"rutile TiO2", 13600, 4.594, 4.594, 2.959, 90, {{22, {0, 0, 0}}, {8, {0.3053, 0.3053, 0}}}},
    {"eskolaite Cr2O3", 16700, 4.958, 4.958, 13.594, 120, {{24, {0, 0, 0.3475}}, {8, {0.3058, 0, 0.25}}}},
    {"bcc Fe", 22900, 2.866, 2.866, 2.866, 90, {{26, {0, 0, 0}}}},
    {"hcp Ti", 19400, 2.951, 2.951, 4.686, 120, {{22, {1.0 / 3, 2.0 / 3, 0.25}}}},
};

// Bonds of the table between two atoms of the element, by type.
std::map<int, int> sameElementTypes(Structure& s, std::uint8_t element)
{
    // Contacts listed without a bond are counted too, under 255. The 3.2 limit keeps the short
    // metal contacts, such as 2.96 in rutile, and drops the longer ones.
    std::map<int, int> types;
    std::shared_lock hold(s.lock);
    for (const PeriodicBondRecord& r : s.periodicConnectivity.records)
        if (AtomEntity(&s, entt::entity{r.atom}).getElement() == element &&
            AtomEntity(&s, entt::entity{r.partner}).getElement() == element && r.distance < 3.2f)
            ++types[r.type];
    return types;
}

TEST(BondRulePaths, CationsOfOxidesAreNotBondedWhileMetalsAre)
{
    for (const Crystal& crystal : kCrystals) {
        SCOPED_TRACE(crystal.name);
        scenetest::Document doc;
        Structure& s = doc.add();
        periodictest::setCell(s, crystal.code, crystal.a, crystal.b, crystal.c, 90, 90, crystal.gamma);
        for (const Site& site : crystal.sites)
            periodictest::addAtom(s, site.element, site.f);
        sortPoolsIfRequested(s);
        ASSERT_TRUE(expandAsymmetricUnit(s));
        const std::uint8_t metal = crystal.sites[0].element;
        const std::map<int, int> types = sameElementTypes(s, metal);
        const bool oxide = crystal.sites.size() > 1;
        ASSERT_EQ(types.size(), 1u) << "one type for every metal–metal contact below 3.2 Å";
        EXPECT_EQ(types.begin()->first, oxide ? 255 : 1);
        std::size_t compared = 0;
        const std::vector<std::string> differences = bondingPathDifferences(s, &compared);
        // Without this, a comparison that found no contacts would pass as agreement.
        EXPECT_GT(compared, 0u);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(differences.empty()) << differences.size() << " differences, the first: " << differences.front();
    }
}

// Every shared periodic structure (CIF, SHELX, VASP and extended XYZ): the scene's bonds and the
// periodic connectivity table agree contact for contact.
TEST(BondRulePaths, SharedStructuresGetTheSameBondsOnBothPaths)
{
    const std::vector<std::filesystem::path> files = sharedStructureFiles();
    // A lower bound, so that missing data files fail the test instead of shrinking it unnoticed.
    ASSERT_GE(files.size(), 24u);
    std::size_t periodic = 0;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        StructureList list;
        const ImportOutcome outcome = bondingtest::importSharedFile(list, file);
        ASSERT_EQ(outcome.failure, ImportFailure::None) << outcome.errorsReport;
        ASSERT_FALSE(outcome.structures.empty());
        for (const std::weak_ptr<Structure>& structure : outcome.structures) {
            // The outcome holds weak pointers only, so the structure is pinned here while it is
            // compared.
            std::shared_ptr<Structure> s = structure.lock();
            ASSERT_TRUE(s);
            // Molecular files have no cell and no periodic table to compare, so they are skipped;
            // the count after the loop makes sure enough periodic ones remain.
            if (!isValidPeriodicCell(*s))
                continue;
            ++periodic;
            std::size_t compared = 0;
            const std::vector<std::string> differences = bondingPathDifferences(*s, &compared);
            EXPECT_GT(compared, 0u);
            EXPECT_TRUE(differences.empty()) << differences.size() << " differences, the first: " << differences.front();
        }
    }
    EXPECT_GE(periodic, 20u);
}

}  // namespace
