#include <gtest/gtest.h>

#include <cmath>

#include "chemistry/BondRule.h"
#include "chemistry/BondValenceEstimates.h"
#include "settings/BondDeterminationSettings.h"

namespace {

struct PairCase {
    std::uint8_t z1, z2;
    float d;
    int pair;        // bondTypeForPair
    int candidate;   // the search form
};

TEST(BondRule, TypesOfElementPairsWithDefaultSettings)
{
    const Scene::BondDeterminationSettings s;
    const PairCase cases[] = {
        {1, 8, 0.96f, 1, 1},      {8, 1, 1.9f, 10, 10},    {1, 6, 1.9f, -1, -1},    {6, 6, 1.54f, 1, 1},
        {6, 6, 1.83f, -1, -1},    {26, 8, 2.0f, 12, 12},   {6, 26, 2.0f, 12, 12},   {79, 79, 3.0f, 14, 14},
        {79, 79, 3.6f, -1, -1},   {26, 26, 2.48f, -1, 1},  {11, 11, 3.0f, -1, -1},  {11, 26, 2.5f, -1, -1},
        {57, 78, 2.6f, -1, -1},   {1, 1, 0.74f, 1, 1},     {0, 6, 0.8f, 1, 1},      {120, 6, 1.1f, -1, -1},
        {6, 6, std::nanf(""), -1, -1},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.z1) << "-" << int(c.z2) << " at " << c.d);
        EXPECT_EQ(bondTypeForPair(c.z1, c.z2, s, c.d), c.pair);
        EXPECT_EQ(bondTypeForPair(c.z2, c.z1, s, c.d), c.pair);
        EXPECT_EQ(bondTypeForCandidate(c.z1, c.z2, s, c.d), c.candidate);
    }
}

TEST(BondRule, ZeroHydrogenThresholdMakesEveryHydrogenPairSingle)
{
    Scene::BondDeterminationSettings s;
    s.thrHydrogen = 0.0f;
    for (const std::uint8_t z : {6, 8, 26, 79, 0})
        EXPECT_EQ(bondTypeForPair(1, z, s, 4.9f), 1) << int(z);
}

TEST(BondRule, TablesHoldTheirFixedRows)
{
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
        EXPECT_EQ(bondValenceR0Table[c.a][c.b], bondValenceR0Table[c.b][c.a]);
    }
    EXPECT_EQ(bondValenceR0Table[0][8], 0.0f);
    EXPECT_EQ(bondValenceR0Table[8][119], 0.0f);
}

TEST(BondValenceEstimates, PredictedR0FollowsTheElectronConfiguration)
{
    EXPECT_NEAR(predictBondValenceR0(22, 4, 8), 1.814, 1e-12);
    EXPECT_NEAR(predictBondValenceR0(22, 4, 17), 1.814 + 0.8 * 0.38, 1e-12);
    EXPECT_NEAR(predictBondValenceR0(29, 2, 8), 1.895 - 0.22, 1e-12);
    EXPECT_NEAR(predictBondValenceR0(47, 1, 8), 2.06 - 0.22, 1e-12);
    EXPECT_EQ(predictBondValenceR0(6, 5, 8), 0.0);
    EXPECT_EQ(predictBondValenceR0(0, 0, 8), 0.0);
    EXPECT_EQ(bondValence(6, 5, 8, 1.5, 0.0, 0.37), 0.0);
}

TEST(BondValenceEstimates, BondValenceGuardsItsInputs)
{
    const double expected = std::exp((1.6 - 2.0) / 0.37);
    EXPECT_NEAR(bondValence(14, 4, 8, 2.0, 1.6, 0.0), expected, 1e-12);
    EXPECT_NEAR(bondValence(14, 4, 8, 2.0, 1.6, -1.0), expected, 1e-12);
    EXPECT_NEAR(bondValence(14, 4, 8, 2.0, 1.6, 0.5), std::exp(-0.4 / 0.5), 1e-12);
    EXPECT_EQ(bondValence(14, 4, 8, 0.0, 1.6, 0.37), 0.0);
    EXPECT_EQ(bondValence(14, 4, 8, -1.0, 1.6, 0.37), 0.0);
    EXPECT_EQ(bondValence(119, 1, 8, 2.0, 0.0, 0.37), 0.0);
    EXPECT_NEAR(bondValence(22, 4, 8, 1.814, 0.0, 0.37), 1.0, 1e-12);
}

TEST(BondValenceEstimates, BreseOKeeffeRule)
{
    const double d = std::sqrt(1.58) - std::sqrt(3.15);
    const double expected = 1.12 + 0.63 - 1.12 * 0.63 * d * d / (1.58 * 1.12 + 3.15 * 0.63);
    EXPECT_NEAR(estimateBondValenceR0(14, 8), expected, 1e-6);
    EXPECT_NEAR(estimateBondValenceR0(14, 8), 1.6996, 1e-4);
    EXPECT_EQ(estimateBondValenceR0(8, 14), estimateBondValenceR0(14, 8));
    EXPECT_EQ(estimateBondValenceR0(120, 8), 0.0);
    EXPECT_EQ(estimateBondValenceR0(0, 8), 0.0);
}

}  // namespace
